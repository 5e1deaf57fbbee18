// The preset settings window through its buttons and fields: saving the note roll, adding MIDI
// files, reordering, renaming and deleting, each written to the cache at once; a cache that
// cannot be written keeps its old file and says so.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>

#include "project/project_json.h"
#include "ui/piano_roll/preset_window.h"
#include "ui/piano_roll/transport_fixture.h"

namespace {

using namespace uitest;

class PresetWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.click("transport.presets"));
        ASSERT_TRUE(t.shown("preset.done"));
    }
    std::vector<PresetItem>& items() { return t.seq().presets.items; }
    fs::path cache() { return t.h.folder() / "presets_cache.json"; }
    // The library as the cache file holds it.
    std::vector<PresetItem> on_disk() {
        PresetReadResult r = presets_from_json(read_file(cache()));
        EXPECT_TRUE(r.ok()) << r.error;
        return r.items;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const PresetItem& i : items()) out.push_back(i.name);
        return out;
    }
    void set_field(std::string& field, const std::string& text) {
        field = text;
        t.h.frame();
    }

    Transport t;
};

// Two saves in the same millisecond get different ids; a deleted preset frees no name number,
// and the count of the list names the next unnamed save.
TEST_F(PresetWindow, SaveCurrentNoteRollAddsUserPresetsWithTheirOwnIds) {
    ASSERT_EQ(items().size(), 2u);
    t.seq().bpm = 96.0f;
    const NoteClip clip = t.seq().pattern;
    ASSERT_TRUE(t.click("preset.save_roll"));
    ASSERT_EQ(items().size(), 3u);
    EXPECT_EQ(items()[2].name, "User Preset 3");
    EXPECT_EQ(items()[2].id, "preset_1700000000000");
    EXPECT_EQ(items()[2].source, PresetSource(PresetSourceCustomClip{clip, 96.0f}));
    EXPECT_EQ(preset_source_label(items()[2].source), "[Custom Sequence]");

    set_field(t.panel().preset_user_name, "   ");  // only spaces: unnamed
    ASSERT_TRUE(t.click("preset.save_roll"));
    ASSERT_EQ(items().size(), 4u);
    EXPECT_EQ(items()[3].name, "User Preset 4");
    EXPECT_EQ(items()[3].id, "preset_1700000000001");  // the clock has not moved
    EXPECT_TRUE(t.panel().preset_user_name.empty());

    ASSERT_TRUE(t.click("preset.delete.2"));
    set_field(t.panel().preset_user_name, "  Evening Chords ");
    ASSERT_TRUE(t.click("preset.save_roll"));
    EXPECT_EQ(items().back().name, "Evening Chords");
    EXPECT_EQ(items().back().id, "preset_1700000000000");  // free again: the list holds no such id
    ASSERT_TRUE(t.click("preset.save_roll"));
    EXPECT_EQ(items().back().name, "User Preset 5");
    EXPECT_EQ(on_disk(), items());
}

TEST_F(PresetWindow, AddMidiFileNamesThePresetFromItsFieldsOrPath) {
    struct Case {
        const char* name;
        const char* path;
        const char* added_name;
        const char* stored_path;
        const char* label;
    } cases[] = {
        {"", " D:/midi/Night Drive.mid ", "Night Drive", "D:/midi/Night Drive.mid", "[MIDI] Night Drive.mid"},
        {"", "C:/", "MIDI Preset", "C:/", "[MIDI] file.mid"},
        {" Theme ", "songs/a.b.mid", "Theme", "songs/a.b.mid", "[MIDI] a.b.mid"},
    };
    for (const Case& c : cases) {
        t.panel().preset_midi_name = c.name;
        set_field(t.panel().preset_midi_path, c.path);
        ASSERT_TRUE(t.click("preset.add_midi")) << c.path;
        EXPECT_EQ(items().back().name, c.added_name) << c.path;
        EXPECT_EQ(items().back().source, PresetSource(PresetSourceMidiFile{c.stored_path})) << c.path;
        EXPECT_EQ(preset_source_label(items().back().source), c.label) << c.path;
        EXPECT_TRUE(t.panel().preset_midi_name.empty());
        EXPECT_TRUE(t.panel().preset_midi_path.empty());
    }
    // A blank path adds nothing and keeps both fields.
    const std::size_t count = items().size();
    t.panel().preset_midi_name = "Kept";
    set_field(t.panel().preset_midi_path, "  ");
    ASSERT_TRUE(t.click("preset.add_midi"));
    EXPECT_EQ(items().size(), count);
    EXPECT_EQ(t.panel().preset_midi_name, "Kept");
    EXPECT_EQ(on_disk(), items());
    // A file name that is not text is not shown as one.
    EXPECT_EQ(preset_source_label(PresetSourceMidiFile{"songs/\xFF.mid"}), "[MIDI] file.mid");
    EXPECT_EQ(preset_source_label(PresetSourceBuiltinDreamer{}), "[Built-in Dreamer]");
    EXPECT_EQ(preset_source_label(PresetSourceBuiltinScale{}), "[Built-in Scale]");
}

TEST_F(PresetWindow, ArrowsReorderAndTheEndsDoNotRewriteTheCache) {
    ASSERT_TRUE(t.click("preset.save_roll"));
    ASSERT_EQ(names(), (std::vector<std::string>{"Brenvik - Dreamer (122 BPM)", "C Major Scale", "User Preset 3"}));
    write_file(cache(), "untouched");
    ASSERT_TRUE(t.click("preset.up.0"));
    ASSERT_TRUE(t.click("preset.down.2"));
    EXPECT_EQ(read_file(cache()), "untouched");
    ASSERT_TRUE(t.click("preset.up.2"));
    EXPECT_EQ(names(), (std::vector<std::string>{"Brenvik - Dreamer (122 BPM)", "User Preset 3", "C Major Scale"}));
    EXPECT_EQ(on_disk(), items());
    ASSERT_TRUE(t.click("preset.down.0"));
    EXPECT_EQ(names(), (std::vector<std::string>{"User Preset 3", "Brenvik - Dreamer (122 BPM)", "C Major Scale"}));
    // The toolbar's list shows the new order.
    ASSERT_TRUE(t.click("transport.preset"));
    ASSERT_TRUE(t.click("preset.item.0"));
    EXPECT_EQ(t.seq().pattern.name, "User Preset 3");
}

TEST_F(PresetWindow, RenamingWritesEachChangeAndAnEmptyNameStays) {
    const std::string loaded = t.seq().pattern.name;
    ASSERT_TRUE(t.click("preset.name.1"));
    t.h.io().KeyCtrl = true;
    t.h.io().KeysDown[ImGuiKey_A] = true;
    t.h.frame();
    t.h.io().KeyCtrl = false;
    t.h.io().KeysDown[ImGuiKey_A] = false;
    t.h.io().AddInputCharactersUTF8("S");
    t.h.frame();
    EXPECT_EQ(items()[1].name, "S");
    EXPECT_EQ(on_disk()[1].name, "S");  // written as typed
    t.h.io().AddInputCharactersUTF8("cale");
    t.h.frame();
    EXPECT_EQ(on_disk()[1].name, "Scale");
    EXPECT_EQ(items()[1].id, "c_major_scale");
    for (int i = 0; i < 5; ++i) {
        t.h.io().KeysDown[ImGuiKey_Backspace] = true;
        t.h.frame();
        t.h.io().KeysDown[ImGuiKey_Backspace] = false;
        t.h.frame();
    }
    EXPECT_EQ(items().size(), 2u);
    EXPECT_EQ(on_disk()[1].name, "");
    EXPECT_EQ(t.seq().pattern.name, loaded);  // the loaded clip keeps its name
}

TEST_F(PresetWindow, DeletingEveryPresetLeavesAnEmptyList) {
    ASSERT_TRUE(t.click("preset.delete.0"));
    ASSERT_TRUE(t.click("preset.delete.0"));
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(read_file(cache()), "{\n  \"items\": []\n}");
    // The toolbar then offers only the clearing entry.
    ASSERT_TRUE(t.click("transport.preset"));
    EXPECT_FALSE(t.shown("preset.item.0"));
    EXPECT_TRUE(t.shown("preset.clear"));
}

TEST_F(PresetWindow, DoneClosesAndTheFieldsWaitForTheNextOpening) {
    set_field(t.panel().preset_midi_name, "Half typed");
    ASSERT_TRUE(t.click("preset.done"));
    EXPECT_FALSE(t.panel().show_preset_settings);
    EXPECT_FALSE(t.shown("preset.done"));
    ASSERT_TRUE(t.click("transport.presets"));
    EXPECT_EQ(t.panel().preset_midi_name, "Half typed");
}

// A write that fails part-way (a file-size limit, like a full disk) keeps the old cache whole;
// the list keeps the change and the status line says the cache was not saved.
TEST_F(PresetWindow, AnUnwritableCacheKeepsTheOldFile) {
    const std::string before = read_file(cache());
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool clicked = t.click("preset.save_roll");
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    ASSERT_TRUE(clicked);
    EXPECT_EQ(items().size(), 3u);
    EXPECT_EQ(read_file(cache()), before);
    ASSERT_TRUE(t.panel().status_text);
    EXPECT_EQ(t.panel().status_text->rfind("Preset cache save failed: cannot write", 0), 0u) << *t.panel().status_text;
    EXPECT_TRUE(t.shown("transport.status"));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(t.h.folder())) ++files;
    ASSERT_TRUE(t.click("preset.up.2"));  // the next save that works writes the whole list
    EXPECT_EQ(on_disk(), items());
    std::size_t after = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(t.h.folder())) ++after;
    EXPECT_EQ(after, files);  // no temporary file left behind
}

}  // namespace
