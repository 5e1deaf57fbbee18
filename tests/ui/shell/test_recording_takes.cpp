// A recorded take, played as a musician does (REC, keys over frames, REC again), in every editor
// that records: it marks the project modified, so closing asks, and it is one undo step per pass.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "project/demo_project.h"
#include "project/project_reader.h"
#include "ui/app_harness.h"
#include "ui/shell/menu_bar.h"

using namespace uitest;

namespace {

struct Editor {
    Workspace w;
    std::string keys;  // played one after another in one pass
    std::function<std::size_t(StudioApp&)> notes;
    std::function<std::size_t(StudioApp&)> undo_steps;
};

std::vector<Editor> recording_editors() {
    auto studio = [](StudioApp& a) -> StudioState& { return a.studio_panel.studio_states.at(std::uint8_t(StudioKind::Sazra)); };
    return {
        {Workspace::PianoRoll, "as", [](StudioApp& a) { return a.sequencer.pattern.notes.size(); },
         [](StudioApp& a) { return a.note_editor.undo_stack.size(); }},
        // The playlist's piano: the working clip too (D is the Delete tool there).
        {Workspace::Playlist, "aw", [](StudioApp& a) { return a.sequencer.pattern.notes.size(); },
         [](StudioApp& a) { return a.note_editor.undo_stack.size(); }},
        {Workspace::Flute, "as", [](StudioApp& a) { return a.flute_editor.notes.size(); },
         [](StudioApp& a) { return a.flute_editor.undo_stack.size(); }},
        {Workspace::Clarinet, "as", [](StudioApp& a) { return a.clarinet_editor.notes.size(); },
         [](StudioApp& a) { return a.clarinet_editor.undo_stack.size(); }},
        // A plate key and a piano key.
        {Workspace::Solar42, "ak", [](StudioApp& a) { return a.solar42_editor.notes.size(); },
         [](StudioApp& a) { return a.solar42_editor.undo_stack.size(); }},
        // A stroke key and a piano key, on two steps apart.
        {Workspace::Darbuka, "da", [](StudioApp& a) { return a.darbuka_editor.pattern.hits.size(); },
         [](StudioApp& a) { return a.darbuka_editor.undo_stack.size(); }},
        {Workspace::Sazra, "as", [studio](StudioApp& a) { return studio(a).notes.size(); },
         [studio](StudioApp& a) { return studio(a).undo_stack.size(); }},
    };
}

void settle(AppHarness& h, Workspace w) {
    WidgetProbe::instance().enable(true);
    h.app->workspace = w;
    h.frame();
    h.frame();
    h.frame({}, 0.5);
}

// One pass: REC, each key held for a few frames with the transport running, REC again.
void record_pass(AppHarness& h, const std::string& keys) {
    ASSERT_TRUE(h.click("transport.rec"));
    ASSERT_TRUE(h.app->sequencer.recording);
    for (const char k : keys) {
        h.frame({key_down(k)}, 0.1);
        h.frame({}, 0.1);
        h.frame({key_up(k)}, 0.1);
        h.frame({}, 0.2);
    }
    h.frame({}, 0.5);
    ASSERT_TRUE(h.click("transport.rec"));
    ASSERT_FALSE(h.app->sequencer.recording);
}

}  // namespace

TEST(RecordingTakes, ATakeMarksTheProjectAndIsOneUndoStepPerPass) {
    for (const Editor& e : recording_editors()) {
        AppHarness h;
        settle(h, e.w);
        StudioApp& a = *h.app;
        ASSERT_TRUE(a.save_now());
        ASSERT_FALSE(a.project.modified);
        if (e.w == Workspace::Sazra) a.studio_panel.studio_states.at(std::uint8_t(StudioKind::Sazra)).notes.clear();
        const std::size_t notes = e.notes(a), steps = e.undo_steps(a);

        record_pass(h, e.keys);
        EXPECT_EQ(e.notes(a), notes + e.keys.size()) << int(e.w);
        EXPECT_TRUE(a.project.modified) << int(e.w);
        EXPECT_EQ(bar_texts(BarStep::Full, a.workspace, a.project.modified).status.find("Unsaved edits") !=
                      std::string::npos,
                  true)
            << int(e.w);
        EXPECT_EQ(e.undo_steps(a), steps + 1) << int(e.w);

        // Closing now asks.
        h.next.close_requested = true;
        h.frame();
        EXPECT_TRUE(a.close_dialog_open) << int(e.w);
        a.close_dialog_open = false;

        // A second pass is a step of its own; Undo takes the passes back one by one, Redo
        // brings them again. (The playlist has no undo of its own: its piano takes are undone in
        // the piano roll.)
        record_pass(h, e.keys);
        EXPECT_EQ(e.undo_steps(a), steps + 2) << int(e.w);
        if (e.w == Workspace::Playlist) a.workspace = Workspace::PianoRoll;
        h.frame({key_down('z', false, KMOD_LCTRL)});
        h.frame({key_up('z')});
        EXPECT_EQ(e.notes(a), notes + e.keys.size()) << int(e.w);
        h.frame({key_down('z', false, KMOD_LCTRL)});
        h.frame({key_up('z')});
        EXPECT_EQ(e.notes(a), notes) << int(e.w);
        h.frame({key_down('y', false, KMOD_LCTRL)});
        h.frame({key_up('y')});
        EXPECT_EQ(e.notes(a), notes + e.keys.size()) << int(e.w);
    }
}

// Keys still held when REC goes off become notes of the same pass.
TEST(RecordingTakes, HeldKeysFlushedAtTheEndJoinThePass) {
    AppHarness h;
    settle(h, Workspace::PianoRoll);
    StudioApp& a = *h.app;
    a.save_now();
    const std::size_t notes = a.sequencer.pattern.notes.size(), steps = a.note_editor.undo_stack.size();
    ASSERT_TRUE(h.click("transport.rec"));
    h.frame({key_down('a')}, 0.1);
    h.frame({key_up('a')}, 0.1);
    h.frame({key_down('s')}, 0.1);
    h.frame({}, 0.2);
    ASSERT_TRUE(h.click("transport.rec"));  // S still down
    EXPECT_EQ(a.sequencer.pattern.notes.size(), notes + 2);
    EXPECT_EQ(a.note_editor.undo_stack.size(), steps + 1);
    h.frame({key_up('s')});
    // Only held keys, nothing released during the pass: still a step that marks the project.
    a.save_now();
    ASSERT_TRUE(h.click("transport.rec"));
    h.frame({key_down('d')}, 0.1);
    h.frame({}, 0.2);
    ASSERT_TRUE(h.click("transport.stop"));
    h.frame({key_up('d')});
    EXPECT_EQ(a.sequencer.pattern.notes.size(), notes + 3);
    EXPECT_EQ(a.note_editor.undo_stack.size(), steps + 2);
    EXPECT_TRUE(a.project.modified);
}

// The take reaches the project file with the piano roll's "Save Pattern".
TEST(RecordingTakes, SavedPatternHoldsTheTake) {
    AppHarness h;
    settle(h, Workspace::PianoRoll);
    StudioApp& a = *h.app;
    a.sequencer.pattern.notes.clear();
    record_pass(h, "as");
    ASSERT_EQ(a.sequencer.pattern.notes.size(), 2u);
    ASSERT_TRUE(h.click("notes.save"));
    EXPECT_FALSE(a.project.modified);
    const Project saved = read_project_from_str(read_file(h.folder() / "project_autosave.json")).take();
    const auto it = saved.piano_patterns.find(a.project.active_pattern_id);
    ASSERT_NE(it, saved.piano_patterns.end());
    ASSERT_EQ(it->second.notes.size(), 2u);
    EXPECT_EQ(it->second.notes[0].pitch, 60);
    EXPECT_EQ(it->second.notes[1].pitch, 62);
}

namespace {

// The ways a user saves the whole project: each keeps the takes no "Save Pattern" stored.
enum class UserSave { SaveAndExit, SaveProject, Sigterm, SaveAndNew };

void user_save(AppHarness& h, UserSave how) {
    switch (how) {
    case UserSave::SaveAndExit:
        h.next.close_requested = true;
        h.frame();
        ASSERT_TRUE(h.app->close_dialog_open);
        h.frame();
        h.frame();
        ASSERT_TRUE(h.click("close.save"));
        EXPECT_TRUE(h.last.close);
        break;
    case UserSave::SaveProject:
        ASSERT_TRUE(h.click("menu.file"));
        ASSERT_TRUE(h.click("menu.file.save"));
        break;
    case UserSave::Sigterm:
        h.next.terminate_requested = true;
        h.frame();
        ASSERT_TRUE(h.last.end_now.has_value());
        EXPECT_EQ(*h.last.end_now, "");
        break;
    case UserSave::SaveAndNew:
        ASSERT_TRUE(h.click("menu.file"));
        ASSERT_TRUE(h.click("menu.file.new"));
        ASSERT_TRUE(h.app->new_project_dialog_open);
        h.frame();
        h.frame();
        ASSERT_TRUE(h.click("new_project.save"));
        EXPECT_EQ(h.app->project, default_project());
        break;
    }
}

Project saved_project(AppHarness& h) {
    return read_project_from_str(read_file(h.folder() / "project_autosave.json")).take();
}

// What the editor holds, and what the file holds under the active pattern id, as note lists.
std::vector<Note> editor_notes(StudioApp& a, Workspace w) {
    switch (w) {
    case Workspace::Flute: return a.flute_editor.notes;
    case Workspace::Clarinet: return a.clarinet_editor.notes;
    case Workspace::Solar42: return a.solar42_editor.notes;
    default: return a.sequencer.pattern.notes;
    }
}
std::optional<std::vector<Note>> file_notes(const Project& p, Workspace w) {
    const NoteClipMap* map = &p.piano_patterns;
    if (w == Workspace::Flute) map = &p.flute_patterns;
    if (w == Workspace::Clarinet) map = &p.clarinet_patterns;
    if (w == Workspace::Solar42) map = &p.solar42_patterns;
    const auto it = map->find(p.active_pattern_id);
    if (it == map->end()) return std::nullopt;
    return it->second.notes;
}

}  // namespace

// A take recorded and never stored with "Save Pattern" reaches the file when the user saves the
// project, whichever way: the dialog's "Save & Exit", File > Save Project, SIGTERM or "Save & New"
// (after which the editors may hold other notes: what they held is taken before).
TEST(RecordingTakes, SavingTheProjectKeepsEveryEditorsTake) {
    for (const UserSave how : {UserSave::SaveAndExit, UserSave::SaveProject, UserSave::Sigterm, UserSave::SaveAndNew}) {
        for (const Editor& e : recording_editors()) {
            if (e.w == Workspace::Sazra) continue;  // a studio's pattern is not kept in the project
            AppHarness h;
            settle(h, e.w);
            StudioApp& a = *h.app;
            ASSERT_TRUE(a.save_now());
            record_pass(h, e.keys);
            ASSERT_TRUE(a.project.modified);
            const auto hits = a.darbuka_editor.pattern.hits;
            const std::vector<Note> notes_played = editor_notes(a, e.w);
            user_save(h, how);
            EXPECT_FALSE(a.project.modified) << int(e.w) << " " << int(how);
            const Project saved = saved_project(h);
            if (e.w == Workspace::Darbuka) {
                const auto it = saved.darbuka_patterns.find(saved.active_pattern_id);
                ASSERT_NE(it, saved.darbuka_patterns.end()) << int(how);
                EXPECT_EQ(it->second.hits, hits) << int(how);
                continue;
            }
            const auto notes = file_notes(saved, e.w);
            ASSERT_TRUE(notes.has_value()) << int(e.w) << " " << int(how) << " " << saved.active_pattern_id;
            EXPECT_EQ(*notes, notes_played) << int(e.w) << " " << int(how);
        }
    }
}

// The piano roll's take goes into the pattern the grid was showing; it never writes over another
// pattern chosen meanwhile, but becomes a new one.
TEST(RecordingTakes, ThePianoTakeNeverWritesOverAnotherPattern) {
    {
        AppHarness h;
        settle(h, Workspace::PianoRoll);
        StudioApp& a = *h.app;
        ASSERT_EQ(a.project.active_pattern_id, "pat_piano_1");
        ASSERT_EQ(a.project.piano_patterns.at("pat_piano_1").notes, a.sequencer.pattern.notes);
        record_pass(h, "as");
        user_save(h, UserSave::SaveProject);
        const Project saved = saved_project(h);
        EXPECT_EQ(saved.active_pattern_id, "pat_piano_1");
        EXPECT_EQ(saved.piano_patterns.size(), a.project.piano_patterns.size());
        EXPECT_EQ(saved.piano_patterns.at("pat_piano_1").notes, a.sequencer.pattern.notes);
    }
    {
        AppHarness h;
        settle(h, Workspace::PianoRoll);
        StudioApp& a = *h.app;
        NoteClip other;
        other.name = "Bass Line";
        other.notes = {Note{1, 36, 0, 480, 100, false}};
        other.next_id = 2;
        a.project.piano_patterns["pat_piano_2"] = other;
        a.project.active_pattern_id = "pat_piano_2";
        ASSERT_TRUE(a.save_now());
        record_pass(h, "as");
        user_save(h, UserSave::SaveAndExit);
        const Project saved = saved_project(h);
        EXPECT_EQ(saved.piano_patterns.at("pat_piano_2"), other);
        EXPECT_NE(saved.active_pattern_id, "pat_piano_2");
        ASSERT_TRUE(saved.piano_patterns.count(saved.active_pattern_id));
        EXPECT_EQ(saved.piano_patterns.at(saved.active_pattern_id).notes, a.sequencer.pattern.notes);
    }
}

// A take stored with "Save Pattern" is not stored again by the next save of the project.
TEST(RecordingTakes, ATakeSavedAsAPatternIsNotSavedTwice) {
    AppHarness h;
    settle(h, Workspace::Flute);
    StudioApp& a = *h.app;
    a.flute_editor.view = FluteEditorTab::NoteEditor;
    h.frame();
    record_pass(h, "as");
    ASSERT_TRUE(h.click("flute.save"));
    const std::size_t patterns = a.project.flute_patterns.size();
    user_save(h, UserSave::SaveProject);
    EXPECT_EQ(saved_project(h).flute_patterns.size(), patterns);
}
