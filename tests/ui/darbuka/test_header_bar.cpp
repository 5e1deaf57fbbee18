#include <gtest/gtest.h>

#include "ui/app_harness.h"
#include "project/demo_project.h"
#include "project/project_json.h"
#include "project/project_reader.h"
#include "ui/darbuka/header_bar.h"
#include "ui/playlist/pattern_factories.h"

using namespace lyrabox;
using namespace lyrabox::ui;

namespace {

struct Saves {
    int count = 0;
    std::optional<std::string> error;
    ProjectSaver saver() {
        return [this] {
            ++count;
            return error;
        };
    }
};

TEST(RhythmMenu, LoadingARhythmReplacesThePatternAndItsHistory) {
    for (const LibraryRhythm& r : kLibraryRhythms) {
        DarbukaEditorState e = default_darbuka_editor_state();
        Project p;
        e.set_step_hit(3, 100, 0, p);  // an edit of the start-up pattern
        e.step_count = 32;
        e.heat_lamp = 33.0f;
        p.modified = false;
        load_library_rhythm(e, p, r);
        EXPECT_EQ(e.pattern, r.make());
        EXPECT_EQ(e.darbuka_type, r.make().darbuka_type);
        EXPECT_TRUE(p.modified);
        EXPECT_EQ(e.step_count, 32u);
        EXPECT_FLOAT_EQ(e.heat_lamp, 33.0f);
        EXPECT_FALSE(e.status);
        EXPECT_TRUE(p.darbuka_patterns.empty());
        // Undo brings nothing of the old pattern back.
        e.undo(p);
        EXPECT_EQ(e.pattern, r.make()) << r.menu_text;
    }
}

TEST(RhythmMenu, ClearingEmptiesTheHitsOnce) {
    DarbukaEditorState e = default_darbuka_editor_state();
    Project p;
    const std::uint64_t next = e.pattern.next_id;
    clear_pattern_hits(e, p);
    EXPECT_TRUE(e.pattern.hits.empty());
    EXPECT_TRUE(p.modified);
    EXPECT_EQ(e.undo_stack.size(), 1u);
    p.modified = false;
    clear_pattern_hits(e, p);  // nothing left: no snapshot, no edit
    EXPECT_EQ(e.undo_stack.size(), 1u);
    EXPECT_FALSE(p.modified);
    e.set_step_hit(0, 100, 0, p);
    EXPECT_EQ(e.pattern.hits[0].id, next);  // ids go on where they were
    EXPECT_EQ(e.pattern.name, "Maqsum Rhythm (4/4)");
}

TEST(DrumFamily, ChoosingAFamilySetsTheEditorsAndThePatternsShell) {
    DarbukaEditorState e = default_darbuka_editor_state();
    Project p;
    choose_drum_family(e, p, DarbukaType::ClayCeramic);
    EXPECT_EQ(e.darbuka_type, DarbukaType::ClayCeramic);
    EXPECT_EQ(e.pattern.darbuka_type, DarbukaType::ClayCeramic);
    EXPECT_TRUE(p.modified);
    EXPECT_TRUE(e.undo_stack.empty());
}

// Saving: a pattern the project does not hold yet gets a new "pat_darbuka_N"; later saves update
// it; a pattern opened from the project goes back under its key.
TEST(SavePattern, TheFirstSaveOfALibraryPatternMakesANewPattern) {
    Project p = default_project();
    const DarbukaPattern demo = p.darbuka_patterns.at("pat_darbuka_1");
    DarbukaEditorState e = default_darbuka_editor_state();
    Saves saves;
    save_darbuka_pattern(e, p, saves.saver());
    EXPECT_EQ(saves.count, 1);
    ASSERT_EQ(p.darbuka_patterns.size(), 2u);
    EXPECT_EQ(p.darbuka_patterns.at("pat_darbuka_1"), demo);
    EXPECT_EQ(p.darbuka_patterns.at("pat_darbuka_2").hits, maqsum_pattern().hits);
    EXPECT_EQ(p.darbuka_patterns.at("pat_darbuka_2").id, "pat_darbuka_2");
    EXPECT_EQ(p.active_pattern_id, "pat_darbuka_2");
    EXPECT_EQ(p.darbuka_patterns.count("pat_maqsum"), 0u);
    EXPECT_FALSE(p.modified);
    EXPECT_EQ(e.status, std::string(kPatternSavedText));
    EXPECT_FALSE(e.status_is_error);
    EXPECT_FLOAT_EQ(e.status_timer, 3.0f);

    // Edited and saved again: the same entry.
    e.set_step_hit(3, 90, 480, p);
    save_darbuka_pattern(e, p, saves.saver());
    EXPECT_EQ(p.darbuka_patterns.size(), 2u);
    EXPECT_EQ(p.darbuka_patterns.at("pat_darbuka_2"), e.pattern);
    // A rhythm loaded afterwards is new again.
    load_library_rhythm(e, p, kLibraryRhythms[1]);
    save_darbuka_pattern(e, p, saves.saver());
    EXPECT_EQ(p.darbuka_patterns.size(), 3u);
    EXPECT_EQ(p.darbuka_patterns.at("pat_darbuka_3").name, "Baladi Rhythm (4/4)");
    EXPECT_EQ(saves.count, 3);
}

TEST(SavePattern, APatternOpenedFromTheProjectGoesBackUnderItsKey) {
    Project p = default_project();
    DarbukaEditorState e = default_darbuka_editor_state();
    e.load_pattern(p.darbuka_patterns.at("pat_darbuka_1"), "pat_darbuka_1");  // its id reads "pat_maqsum"
    e.set_step_hit(4, 100, 1800, p);
    Saves saves;
    save_darbuka_pattern(e, p, saves.saver());
    ASSERT_EQ(p.darbuka_patterns.size(), 1u);
    EXPECT_EQ(p.darbuka_patterns.at("pat_darbuka_1").hits.size(), 9u);
    EXPECT_EQ(p.darbuka_patterns.at("pat_darbuka_1").id, "pat_darbuka_1");
    EXPECT_EQ(p.active_pattern_id, "pat_darbuka_1");
}

TEST(SavePattern, AFailedWriteSaysSoAndKeepsTheEditUnsaved) {
    Project p = default_project();
    DarbukaEditorState e = default_darbuka_editor_state();
    Saves saves;
    saves.error = "Autosave failed: disk full";
    save_darbuka_pattern(e, p, saves.saver());
    EXPECT_TRUE(p.modified);
    EXPECT_EQ(e.status, "Autosave failed: disk full");
    EXPECT_TRUE(e.status_is_error);
    EXPECT_EQ(p.darbuka_patterns.count("pat_darbuka_2"), 1u);  // in the project, not yet on disk
    saves.error.reset();
    save_darbuka_pattern(e, p, saves.saver());  // the retry updates the same pattern
    EXPECT_EQ(p.darbuka_patterns.size(), 2u);
    EXPECT_FALSE(p.modified);
    EXPECT_FALSE(e.status_is_error);
}

// The pattern the project read from disk.
std::optional<DarbukaPattern> saved_darbuka(const std::filesystem::path& file, const std::string& key) {
    auto read = read_project_from_str(uitest::read_file(file));
    if (!read.ok()) return std::nullopt;
    auto it = read.value().darbuka_patterns.find(key);
    if (it == read.value().darbuka_patterns.end()) return std::nullopt;
    return it->second;
}

// The editor remembers the key of the pattern it saved; when the project under it is replaced (a
// new project, a revert) or the entry changes elsewhere, the key names another pattern, which a
// save never writes over.
TEST(SavePattern, APatternUnderTheRememberedKeyThatIsNoLongerTheEditorsIsNeverWrittenOver) {
    uitest::TempDir dir;
    const std::filesystem::path file = dir.path / "project_autosave.json";
    Project p = default_project();
    auto saver = [&] () -> ProjectSaver {
        return [&]() -> std::optional<std::string> {
            const SaveResult r = save_project(p, file);
            return r.ok() ? std::nullopt : std::optional<std::string>(r.error);
        };
    };
    const PlaylistSaver playlist_saver{file, {}};
    const std::string before_new = project_snapshot_text(p);

    DarbukaEditorState e = default_darbuka_editor_state();
    load_library_rhythm(e, p, kLibraryRhythms[1]);  // Baladi
    save_darbuka_pattern(e, p, saver());
    ASSERT_EQ(e.pattern_key, "pat_darbuka_2");

    struct Replacement {
        const char* what;
        std::function<void(Project&)> replace;
    };
    const Replacement replacements[] = {
        {"new project", [](Project& q) { q = default_project(); }},
        {"revert", [&](Project& q) { ASSERT_TRUE(restore_project_from_snapshot(q, before_new)); }},
    };
    for (const Replacement& r : replacements) {
        r.replace(p);
        // A darbuka pattern made in the playlist takes the free "pat_darbuka_2".
        const std::string made = new_darbuka_pattern(p, "Mine", playlist_saver);
        ASSERT_EQ(made, "pat_darbuka_2") << r.what;
        const DarbukaPattern mine = p.darbuka_patterns.at(made);
        save_darbuka_pattern(e, p, saver());
        EXPECT_EQ(p.darbuka_patterns.at(made), mine) << r.what;
        EXPECT_EQ(saved_darbuka(file, made), mine) << r.what;
        EXPECT_EQ(e.pattern_key, "pat_darbuka_3") << r.what;
        EXPECT_EQ(p.active_pattern_id, "pat_darbuka_3") << r.what;
        EXPECT_EQ(saved_darbuka(file, "pat_darbuka_3"), e.pattern) << r.what;
        // From now on the new pattern is the editor's: later saves update it.
        e.set_step_hit(2, 90, 240, p);
        save_darbuka_pattern(e, p, saver());
        EXPECT_EQ(p.darbuka_patterns.size(), 3u) << r.what;
        EXPECT_EQ(saved_darbuka(file, "pat_darbuka_3"), e.pattern) << r.what;
        // Back to a project without it, for the next case.
        p = default_project();
        e.load_pattern(e.pattern);
        save_darbuka_pattern(e, p, saver());
        ASSERT_EQ(e.pattern_key, "pat_darbuka_2");
    }

    // The entry changed elsewhere (renamed, say) while the editor holds it: a new pattern.
    p.darbuka_patterns.at("pat_darbuka_2").name = "Renamed";
    save_darbuka_pattern(e, p, saver());
    EXPECT_EQ(p.darbuka_patterns.at("pat_darbuka_2").name, "Renamed");
    EXPECT_EQ(e.pattern_key, "pat_darbuka_3");
    EXPECT_EQ(saved_darbuka(file, "pat_darbuka_2")->name, "Renamed");
}

}  // namespace
