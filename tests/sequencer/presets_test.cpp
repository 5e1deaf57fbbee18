/*
 * Checks the preset library from its JSON cache on disk to the clip a sequencer starts with. Each
 * test that touches files works in its own temporary directory and compares contents exactly, so
 * both the stored format and the decision whether to write at all are pinned. The cases follow a
 * cache through its states: missing, readable, unreadable, too large, and impossible to move
 * aside. The rest cover turning an item into notes and tempo, and the list edits that save
 * themselves. The Dreamer file path is state shared by the process, so the test that changes it
 * puts it back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "project/file_io.h"
#include "sequencer/midi_export.h"
#include "sequencer/playlist_builders.h"
#include "sequencer/presets.h"
#include "sequencer/sequencer.h"
#include "sequencer/smf_builder.h"

using namespace lyrabox;
using seqtest::note;
namespace fs = std::filesystem;

namespace {

// Goes through raw bytes, so comparisons also cover line ends and a missing final newline.
std::string read_text(const fs::path& p) {
    const smftest::Bytes b = smftest::read_all(p.string());
    return std::string(b.begin(), b.end());
}

void write_text(const fs::path& p, const std::string& text) {
    smftest::TempDir::write_to(p.string(), smftest::Bytes(text.begin(), text.end()));
}

// Returns bare names in sorted order, because directory iteration has no defined order and the
// tests index into the result.
std::vector<fs::path> files_in(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

// The exact cache for the default items, compared byte for byte: two-space indent, this key order
// and no newline at the end. A change to the writer or to the defaults has to be repeated here.
const char* kDefaultText = R"J({
  "items": [
    {
      "id": "dreamer",
      "name": "Brenvik - Dreamer (122 BPM)",
      "source": "BuiltinDreamer"
    },
    {
      "id": "c_major_scale",
      "name": "C Major Scale",
      "source": "BuiltinScale"
    }
  ]
})J";

}  // namespace

TEST(Presets, MissingCacheGivesDefaultsWrittenAtOnce) {
    smftest::TempDir dir;
    const fs::path cache = dir.path() / "presets_cache.json";
    Sequencer s = Sequencer::start(cache);
    EXPECT_EQ(s.presets.items, default_preset_items());
    EXPECT_EQ(read_text(cache), kDefaultText);
    EXPECT_EQ(s.pattern.name, "Brenvik - Dreamer");
    EXPECT_EQ(s.pattern.notes.size(), 144u);
    // One above the 144 notes, so the next note added gets a fresh id.
    EXPECT_EQ(s.pattern.next_id, 145u);
    EXPECT_EQ(s.bpm, 122.0f);
}

TEST(Presets, SavedLibraryReadsBackInOrder) {
    NoteClip clip;
    clip.name = "stored name";
    clip.notes = {note(1, 60, 0, 480), note(2, 67, 480, 240)};
    clip.next_id = 3;
    std::vector<PresetItem> items = default_preset_items();
    items.push_back({"file", "From file", PresetSourceMidiFile{"songs/x.mid"}});
    // The quotes in the name force the writer to escape and the reader to undo it. 97.5 is exact
    // in binary, so the equality below does not hang on rounding.
    items.push_back({"mine", "My \"riff\"", PresetSourceCustomClip{clip, 97.5f}});
    smftest::TempDir dir;
    PresetManager m{items, dir.path() / "presets_cache.json"};
    ASSERT_TRUE(m.save().ok());
    PresetReadResult back = presets_from_json(read_text(m.path));
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.items, items);
    EXPECT_EQ(files_in(dir.path()), (std::vector<fs::path>{"presets_cache.json"}));  // no temporary left

    // An empty list is written as `[]` on one line, not opened and closed on two.
    PresetManager empty{{}, dir.path() / "empty.json"};
    ASSERT_TRUE(empty.save().ok());
    EXPECT_EQ(read_text(empty.path), "{\n  \"items\": []\n}");
}

// Unknown keys are skipped, both at the top and inside a source, and a source without data may be
// a string or an object holding null. Refused are repeated known keys, missing fields, unknown
// source names, text after the closing brace and empty input.
TEST(Presets, ReadingRules) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {R"({"items": [], "extra": {"a": [1, 2]}})", true},
        {R"({"items": [{"id": "s", "name": "S", "source": {"BuiltinScale": null}}]})", true},
        {R"({"items": [["s", "S", "BuiltinDreamer"]]})", true},  // array form of a record
        {R"({"items": [{"id": "f", "name": "F", "source": {"MidiFile": {"path": "a.mid", "x": 1}}}]})", true},
        {R"({"items": []} trailing)", false},
        {R"({"items": [], "items": []})", false},
        {R"({"items": [{"id": "a", "id": "b", "name": "S", "source": "BuiltinScale"}]})", false},
        {R"({"items": [{"id": "a", "name": "S"}]})", false},
        {R"({"items": [{"id": "a", "name": "S", "source": "Builtin"}]})", false},
        {R"({"items": [{"id": "a", "name": "S", "source": {"MidiFile": {}}}]})", false},
        {R"({"items": [{"id": "a", "name": "S", "source": {"CustomClip": {"clip": {"name": "c", "notes": [], "next_id": 1}}}}]})", false},
        {R"({"other": 1})", false},
        {"", false},
    };
    // EXPECT lets the loop go on after a failure, so one run reports every case that breaks, with
    // its text and the reader's error.
    for (const Case& c : cases) {
        const PresetReadResult r = presets_from_json(c.text);
        EXPECT_EQ(r.ok(), c.ok) << c.text << " -> " << r.error;
    }
}

TEST(Presets, UnreadableCacheIsKeptAsideAndDefaultsWritten) {
    smftest::TempDir dir;
    const fs::path cache = dir.path() / "presets_cache.json";
    // The object itself is valid and only the ` x` behind it makes the file unreadable, which
    // leads to the "trailing characters" reason checked below.
    const std::string broken = R"({"items": [{"id": "mine", "name": "Mine", "source": "BuiltinScale"}]} x)";
    write_text(cache, broken);
    // Capture has to begin before the load, since the message is printed during it, and ends
    // before the checks so that their own output is not swallowed.
    testing::internal::CaptureStderr();
    const PresetManager m = load_preset_manager(cache);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m.items, default_preset_items());
    EXPECT_EQ(read_text(cache), kDefaultText);
    const std::vector<fs::path> files = files_in(dir.path());
    ASSERT_EQ(files.size(), 2u);
    // The cache name is a prefix of the kept file's name and so sorts first, which puts the kept
    // file at index 1.
    const std::string aside = files[1].string();
    EXPECT_EQ(aside.rfind("presets_cache.json.unreadable-", 0), 0u) << aside;
    // This load uses the real clock, so only the length of the stamp can be checked, not its
    // digits.
    EXPECT_EQ(aside.size(), std::string("presets_cache.json.unreadable-yyyymmdd-hhmmss").size());
    EXPECT_EQ(read_text(dir.path() / aside), broken);  // nothing the user had is lost
    EXPECT_NE(err.find(aside), std::string::npos) << err;
    EXPECT_NE(err.find("could not be read (trailing characters"), std::string::npos) << err;  // and why
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);

    // A second unreadable file in the same second does not replace the first one kept aside.
    write_text(cache, "[");
    testing::internal::CaptureStderr();
    load_preset_manager(cache);
    testing::internal::GetCapturedStderr();
    const std::vector<fs::path> now = files_in(dir.path());
    // The new cache and two files kept aside.
    ASSERT_GE(now.size(), 3u);
    EXPECT_EQ(read_text(dir.path() / aside), broken);
}

// A cache past the size bound is not read into memory at all: kept aside like any unreadable one.
TEST(Presets, ACacheLargerThanTheBoundIsKeptAsideUnread) {
    smftest::TempDir dir;
    const fs::path cache = dir.path() / "presets_cache.json";
    write_text(cache, "{");
    // One byte past the bound, the smallest size that must be refused.
    fs::resize_file(cache, kPresetCacheMaxBytes + 1);  // sparse: no disk is used
    testing::internal::CaptureStderr();
    // A clock fixed at 0 makes the kept file's name predictable: the stamp becomes
    // 19700101-000000.
    const PresetManager m = load_preset_manager(cache, [] { return std::int64_t(0); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m.items, default_preset_items());
    EXPECT_EQ(read_text(cache), kDefaultText);
    const fs::path kept = dir.path() / "presets_cache.json.unreadable-19700101-000000";
    // The full size shows that the file was moved whole, not cut down to the bound.
    EXPECT_EQ(fs::file_size(kept), kPresetCacheMaxBytes + 1);
    EXPECT_NE(err.find("larger than"), std::string::npos) << err;
}

// A cache that can't be read nor kept aside is never written over, by start-up or a later save.
TEST(Presets, ACacheThatCannotBeKeptAsideIsNeverWrittenOver) {
    smftest::TempDir dir;
    // The suffix adds 12 characters and the stamp 15, so 240 + 27 = 267, above the 255 that common
    // file systems allow for one name. The cache itself still fits.
    const fs::path cache = dir.path() / std::string(240, 'c');  // no room for the ".unreadable-" suffix
    write_text(cache, "{ mine");
    testing::internal::CaptureStderr();
    // Receives the outcome of the write at start-up, which the returned manager alone would not
    // show.
    SaveResult written;
    PresetManager m = load_preset_manager(cache, [] { return std::int64_t(0); }, &written);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m.items, default_preset_items());
    EXPECT_NE(err.find("could not be read ("), std::string::npos) << err;
    EXPECT_FALSE(written.ok());
    // Removing always saves, so this is a direct way to provoke a later write. The manager must
    // still remember that its file is off limits, long after loading.
    const SaveResult later = m.remove(m.items.front().id);
    EXPECT_FALSE(later.ok());
    EXPECT_NE(later.error.find("not written over"), std::string::npos) << later.error;
    EXPECT_EQ(read_text(cache), "{ mine");
}

TEST(Presets, ResolvingItems) {
    NoteClip clip;
    clip.name = "ignored";
    clip.notes = {note(4, 50, 10, 20)};
    clip.next_id = 5;
    smftest::TempDir dir;
    const std::string mid = dir.file("take.mid");
    // An empty string from the export means success; otherwise the text is the error.
    ASSERT_EQ(export_midi_file({note(1, 64, 0, 480)}, 130.0f, "t", mid), "");
    const std::vector<PresetItem> items = {
        {"c", "Custom", PresetSourceCustomClip{clip, 90.0f}},
        {"c", "Second", PresetSourceBuiltinScale{}},
        {"m", "My file", PresetSourceMidiFile{mid}},
        {"gone", "Gone", PresetSourceMidiFile{dir.file("gone.mid")}},
        {"s", "Scale", PresetSourceBuiltinScale{}},
    };
    const auto custom = resolve_preset(items, "c");  // the first of two items with this id
    ASSERT_TRUE(custom);
    // The name comes from the item and not from the clip's "ignored"; notes, next id and tempo
    // come from the stored clip.
    EXPECT_EQ(*custom, (ImportedClip{"Custom", clip.notes, 5, 90.0f}));
    const auto file = resolve_preset(items, "m");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->name, "My file");
    EXPECT_EQ(file->bpm, 130.0f);
    ASSERT_EQ(file->notes.size(), 1u);
    EXPECT_EQ(file->notes[0].pitch, 64);
    // A missing MIDI file gives no clip at all; no built-in one is put in its place.
    EXPECT_EQ(resolve_preset(items, "gone"), std::nullopt);
    EXPECT_EQ(resolve_preset(items, "C"), std::nullopt);  // ids compare exactly
    const auto scale = resolve_preset(items, "s");
    ASSERT_TRUE(scale);
    // Unlike files and custom clips, the built-in scale keeps its own name and ignores the item's
    // "Scale".
    EXPECT_EQ(scale->name, "C Major Scale");
    EXPECT_EQ(scale->bpm, 110.0f);
    EXPECT_EQ(scale->next_id, 9u);
    ASSERT_EQ(scale->notes.size(), 8u);
    EXPECT_EQ(scale->notes[7].pitch, 72);
    // The eighth note starts at 7 * 480 = 3360, and its 450 ticks leave a gap of 30 before the
    // next step.
    EXPECT_EQ(scale->notes[7].start_tick, 3360u);
    EXPECT_EQ(scale->notes[7].duration_tick, 450u);
}

TEST(Presets, StartWithoutDreamerItemUsesTheBuiltInClip) {
    smftest::TempDir dir;
    const fs::path cache = dir.path() / "presets_cache.json";
    // The cache is readable but has no "dreamer" item, so start-up must find its clip elsewhere
    // and must not add the item back to the list.
    PresetManager m{{{"c_major_scale", "C Major Scale", PresetSourceBuiltinScale{}}}, cache};
    ASSERT_TRUE(m.save().ok());
    Sequencer s = Sequencer::start(cache);
    EXPECT_EQ(s.presets.items.size(), 1u);
    EXPECT_EQ(s.pattern.name, "Brenvik - Dreamer");
    EXPECT_EQ(s.bpm, 122.0f);
    EXPECT_EQ(read_text(cache), presets_to_json(m.items));  // a readable cache is not rewritten
}

TEST(Presets, DreamerMidiFileIsLookedUpFirst) {
    smftest::TempDir dir;
    // The function hands out a reference to a setting shared by the process; the old value is put
    // back at the end for the tests that follow.
    const fs::path saved = dreamer_midi_path();
    dreamer_midi_path() = dir.path() / "dreamer.mid";
    EXPECT_EQ(dreamer_clip(), builtin_dreamer_clip());  // no file
    // A header cut short: the tag is right but its four-byte length field is incomplete.
    smftest::TempDir::write_to(dreamer_midi_path().string(), {'M', 'T', 'h', 'd', 0, 0});
    EXPECT_EQ(dreamer_clip(), builtin_dreamer_clip());  // a broken file
    ASSERT_EQ(export_midi_file({note(1, 62, 0, 960)}, 100.0f, "x", dreamer_midi_path().string()), "");
    const ImportedClip c = dreamer_clip();
    // The name stays fixed and the "x" given to the export is dropped, while tempo and notes do
    // come from the file.
    EXPECT_EQ(c.name, "Brenvik - Dreamer");
    EXPECT_EQ(c.bpm, 100.0f);
    ASSERT_EQ(c.notes.size(), 1u);
    EXPECT_EQ(c.notes[0].duration_tick, 960u);
    dreamer_midi_path() = saved;
}

// The list edits of the preset window: each saves only when it changed something (removing always
// saves), and a new id is the clock's millisecond raised until no item has it.
TEST(Presets, ListEditsSaveWhatChangedAndAddFreeIds) {
    smftest::TempDir dir;
    PresetManager m{default_preset_items(), dir.path() / "presets_cache.json"};
    // Parses the file afresh on each call, so it shows what was really saved and not what the
    // manager holds in memory.
    auto on_disk = [&] { return presets_from_json(read_text(m.path)).items; };
    // Not valid preset JSON, so any save would replace it; finding it intact proves that the
    // refused edits below wrote nothing.
    write_text(m.path, "marker");
    EXPECT_FALSE(m.move_up(0).has_value());
    EXPECT_FALSE(m.move_down(1).has_value());
    EXPECT_FALSE(m.move_up(5).has_value());
    // The largest index: adding 1 wraps it to 0, so a bounds check written as `i + 1 < size` would
    // let it through.
    EXPECT_FALSE(m.move_down(std::size_t(-1)).has_value());
    EXPECT_FALSE(m.rename("nobody", "x").has_value());
    EXPECT_EQ(read_text(m.path), "marker");

    EXPECT_EQ(m.add_preset("A", PresetSourceMidiFile{"a.mid"}, 1700000000000), "preset_1700000000000");
    // The same millisecond as the item before, so the number is raised by one, and by two for the
    // third.
    EXPECT_EQ(m.add_preset("B", PresetSourceMidiFile{"b.mid"}, 1700000000000), "preset_1700000000001");
    EXPECT_EQ(m.add_preset("C", PresetSourceMidiFile{"c.mid"}, 1700000000000), "preset_1700000000002");
    EXPECT_EQ(m.add_preset("Old", PresetSourceBuiltinScale{}, -5), "preset_1");  // a clock before 1970
    EXPECT_EQ(on_disk(), m.items);

    // The list now has six items, indexes 0 to 5. This swaps the first two, and the move up below
    // takes the last one from 5 to 4.
    ASSERT_TRUE(m.move_down(0).has_value());
    EXPECT_EQ(m.items[1].id, "dreamer");
    ASSERT_TRUE(m.move_up(5).has_value());
    EXPECT_EQ(m.items[4].id, "preset_1");
    ASSERT_TRUE(m.rename("dreamer", "Mine")->ok());
    EXPECT_EQ(m.items[1].name, "Mine");
    EXPECT_EQ(m.items[1].source, PresetSource(PresetSourceBuiltinDreamer{}));
    EXPECT_EQ(on_disk(), m.items);

    write_text(m.path, "marker");
    EXPECT_TRUE(m.remove("nobody").ok());
    EXPECT_EQ(on_disk(), m.items);  // saved although nothing went
    // A copy of the first item makes seven with one id used twice; removing that id takes both and
    // leaves five.
    m.items.push_back(m.items[0]);
    EXPECT_TRUE(m.remove(m.items[0].id).ok());  // every item with the id, named by one of them
    EXPECT_EQ(m.items.size(), 5u);
}
