/*
 * Checks how a whole Project becomes JSON text, is read back and reaches the disk. The text of the
 * demo, rich and many-pattern projects is compared with an expected file, with exact strings, or
 * with the tree that nlohmann's ordered_json parses from it, which keeps keys in written order.
 * Further cases send projects through save, read and snapshot restore and demand the same bytes.
 * The Autosave cases make saves fail at different points and check that what was on disk stays and
 * that modified remains set.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>
#include <algorithm>
#include <limits>
#include <random>
#include <sys/resource.h>
#include <string>
#include <vector>

#include "model_test_util.h"
#include "project/demo_project.h"
#include "project/project_json.h"
#include "project/project_reader.h"
#include "rich_project.h"

using namespace lyrabox;
using model_test::read_file;
using model_test::rich_project;
using model_test::strip_json_whitespace;
using ojson = nlohmann::ordered_json;

namespace {

// LYRABOX_TEST_DATA is a macro that supplies the test data folder. A deliberate change to the
// written format or to the demo project has to be carried into this expected file too.
const std::string kGoldenPath = std::string(LYRABOX_TEST_DATA) + "/project/demo_project_expected.json";

TEST(ProjectJson, DemoProjectPrettyTextMatchesTheExpectedFileByteForByte) {
  const std::string expected = read_file(kGoldenPath);
  // Stops with the path when nothing was read, so a misplaced file is not reported as a difference
  // at byte 0.
  ASSERT_FALSE(expected.empty()) << kGoldenPath;
  const std::string actual = project_to_json(default_project(), JsonLayout::Pretty);
  EXPECT_EQ(actual.size(), expected.size());
  // Using == inside EXPECT_TRUE limits a failure to one byte offset, where EXPECT_EQ would print
  // both whole texts. The four-iterator form of mismatch stays in bounds when the lengths differ.
  EXPECT_TRUE(actual == expected) << "first difference at byte "
                                  << std::mismatch(actual.begin(), actual.end(), expected.begin(),
                                                   expected.end())
                                             .first -
                                         actual.begin();
  // The text ends at the closing brace, with no newline after it.
  EXPECT_EQ(actual.back(), '}');
}

TEST(ProjectJson, CompactTextIsThePrettyTextWithoutWhitespaceOutsideStrings) {
  for (const Project& p : {default_project(), rich_project(), Project{}}) {
    const std::string pretty = project_to_json(p, JsonLayout::Pretty);
    const std::string compact = project_to_json_bytes(p);
    EXPECT_EQ(strip_json_whitespace(pretty), compact);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(compact.rfind("{\"name\":", 0), 0u);
    EXPECT_TRUE(compact.ends_with("\"next_track_id\":" + std::to_string(p.next_track_id) + "}"));
  }
}

// Unset values are written as null and empty containers as [] or {}, not left out, so the set of
// keys does not depend on the content.
TEST(ProjectJson, EmptyProjectWritesEveryMemberWithEmptyContainersAndNulls) {
  EXPECT_EQ(project_to_json_bytes(Project{}),
            "{\"name\":\"\",\"bpm\":120.0,\"tracks\":[],\"clips\":[],\"piano_patterns\":{},"
            "\"darbuka_patterns\":{},\"solar42_patterns\":{},\"clarinet_patterns\":{},"
            "\"flute_patterns\":{},\"studio_patterns\":{},\"audio_pool\":[],"
            "\"default_midi_import_instrument\":\"\",\"active_pattern_id\":\"\","
            "\"darbuka_settings\":null,\"fx_patterns\":{},\"global_fx\":null,\"ai_chats\":[],"
            "\"active_ai_chat_id\":null,\"next_clip_id\":0,\"next_track_id\":0}");
}

// Gives the keys in written order only because ojson is the ordered type; the default nlohmann
// object would return them sorted.
std::vector<std::string> keys_of(const ojson& o) {
  std::vector<std::string> k;
  for (auto it = o.begin(); it != o.end(); ++it) k.push_back(it.key());
  return k;
}

TEST(ProjectJson, RecordsCarryEveryKeyInDeclarationOrderAndTheirValueForms) {
  const Project p = rich_project();
  const ojson j = ojson::parse(project_to_json(p, JsonLayout::Pretty));

  // The indexes from here on follow the content of rich_project: the third track is the studio
  // one, and the first chat holds a user message and then a reply. Reordering that project means
  // changing them here.
  const ojson& studio = j["tracks"][2];
  EXPECT_EQ(keys_of(studio),
            (std::vector<std::string>{"id", "name", "track_type", "volume", "pan", "muted", "solo",
                                      "locked", "color_rgb", "play_style", "start_sync",
                                      "height_scale", "active_fx", "studio_params",
                                      "studio_preset"}));
  // A value with a payload is written as an object with one key, here the studio kind under
  // "Studio", while a plain choice such as start_sync is just its name as a string.
  EXPECT_EQ(studio["track_type"], ojson::parse(R"({"Studio":"Sazra"})"));
  EXPECT_EQ(studio["start_sync"], "BarsOnly");
  // The parameter name holds a quote and a newline, so the lookup succeeds only if map keys are
  // escaped like other strings.
  EXPECT_EQ(studio["studio_params"]["res \"onance\n"].get<float>(), 1e-7f);
  EXPECT_EQ(keys_of(studio["active_fx"]),
            (std::vector<std::string>{"name", "category_name", "beat_division", "depth", "param",
                                      "is_active", "pitch_semitones", "pitch_fine_cents",
                                      "cutoff_hz", "resonance", "filter_type", "feedback",
                                      "drive", "bit_depth", "rate_hz", "room_size",
                                      "brake_speed"}));
  EXPECT_EQ(studio["active_fx"]["filter_type"], 7);
  // The largest 32-bit value, which must be written as unsigned and not turn into -1.
  EXPECT_EQ(j["clips"][2]["start_tick"], 4294967295u);
  EXPECT_EQ(j["studio_patterns"]["pat_studio_1"]["notes"], ojson::array());

  const ojson& user = j["ai_chats"][0]["messages"][0];
  EXPECT_EQ(keys_of(user), (std::vector<std::string>{"id", "is_user", "text", "timestamp",
                                                     "action", "tokens_used", "clarification",
                                                     "project_snapshot", "is_reverted"}));
  EXPECT_TRUE(user["action"].is_null());
  EXPECT_TRUE(user["tokens_used"].is_null());
  EXPECT_TRUE(user["clarification"].is_null());
  // The snapshot is JSON text stored inside a JSON string, so it must come back unchanged after
  // one round of escaping and parsing.
  EXPECT_EQ(user["project_snapshot"], *p.ai_chats[0].messages[0].project_snapshot);

  const ojson& reply = j["ai_chats"][0]["messages"][1];
  EXPECT_EQ(reply["tokens_used"], 4294967295u);
  EXPECT_EQ(keys_of(reply["clarification"]),
            (std::vector<std::string>{"question", "kind", "options", "selected", "answered"}));
  EXPECT_EQ(reply["clarification"]["selected"], ojson::array());

  const ojson& batch = reply["action"]["Batch"];
  ASSERT_EQ(batch.size(), 11u);
  // Actions with fields are objects keyed by their name, and an action without fields is the bare
  // string "ClearAllTracks". A batch can hold further batches, including an empty one.
  EXPECT_EQ(batch[0], ojson::parse(R"({"Batch":[{"Batch":[]},"ClearAllTracks"]})"));
  // 96.5 is exact in binary, as is the -0.5 below, so a written float equals the parsed double
  // with no tolerance.
  EXPECT_EQ(batch[1], ojson::parse(R"({"SetBpm":96.5})"));
  EXPECT_EQ(keys_of(batch[2]["AddTrack"]),
            (std::vector<std::string>{"name", "studio", "track_type", "volume", "pan"}));
  EXPECT_TRUE(batch[2]["AddTrack"]["volume"].is_null());
  EXPECT_EQ(batch[2]["AddTrack"]["pan"], -0.5);
  // Notes are written here as bare arrays of four numbers and hits as arrays of three, so the
  // position alone gives each number its meaning.
  EXPECT_EQ(batch[5]["AddPianoNotes"]["notes"], ojson::parse("[[60,0,480,100],[0,1,2,3]]"));
  EXPECT_EQ(batch[6]["AddDarbukaHits"]["hits"], ojson::parse("[[0,0,110],[240,9,90]]"));
  EXPECT_EQ(keys_of(batch[7]["AddFxClip"]),
            (std::vector<std::string>{"track_id", "start_tick", "duration_ticks", "name", "fx"}));
  // The largest 64-bit value is not exact as a double, so this holds only if the id is written as
  // an integer.
  EXPECT_EQ(batch[7]["AddFxClip"]["track_id"], 18446744073709551615u);
  EXPECT_EQ(keys_of(batch[9]["SetStudioParam"]),
            (std::vector<std::string>{"track_name", "studio", "param_name", "value"}));
  EXPECT_EQ(keys_of(batch[10]["SetStudioPreset"]),
            (std::vector<std::string>{"track_name", "studio", "preset"}));
  EXPECT_EQ(j["active_ai_chat_id"], "chat_1700000005000");
}

// A project with many patterns of every kind, each map filled in the order `order` gives.
Project many_patterns_project(std::uint32_t seed) {
  // The seed affects only the order of insertion. Each map gets entries made from the numbers 1 to
  // 40 whatever the order, so two seeds must give equal projects.
  Project p = default_project();
  std::vector<int> order(40);
  for (int i = 0; i < 40; ++i) order[static_cast<std::size_t>(i)] = i + 1;
  std::mt19937 rng(seed);
  auto shuffled = [&] {
    std::shuffle(order.begin(), order.end(), rng);
    // Returns a copy, so a loop walks its own list even though later calls shuffle the shared one
    // again.
    return order;
  };
  auto clip = [](int i) {
    NoteClip c;
    c.name = "Pattern " + std::to_string(i);
    c.notes.push_back({1, static_cast<std::uint8_t>(40 + i), static_cast<std::uint32_t>(i * 120),
                       240, 100, false});
    // One past the 1 given to the single note, so the counter does not lag behind it.
    c.next_id = 2;
    return c;
  };
  // Pointers to the maps inside p let one loop fill all five; p must not be moved while they are
  // in use.
  const std::pair<NoteClipMap*, const char*> note_maps[] = {
      {&p.piano_patterns, "pat_piano_"},       {&p.solar42_patterns, "pat_solar42_"},
      {&p.clarinet_patterns, "pat_clarinet_"}, {&p.flute_patterns, "pat_flute_"},
      {&p.studio_patterns, "pat_studio_"}};
  for (const auto& [map, prefix] : note_maps) {
    for (int i : shuffled()) map->emplace(prefix + std::to_string(i), clip(i));
    // Each note map also gets 40 ids with a second prefix, which makes 80 entries and lets the
    // order across prefixes be checked as well.
    for (int i : shuffled()) map->emplace("pat_ai_" + std::to_string(i), clip(i));
  }
  for (int i : shuffled()) {
    DarbukaPattern d;
    d.id = "pat_darbuka_" + std::to_string(i);
    d.name = "Rhythm " + std::to_string(i);
    d.hits.push_back({1, DarbukaStroke::Tek, static_cast<std::uint32_t>(i * 60), 90});
    d.next_id = 2;
    p.darbuka_patterns.emplace(d.id, d);
  }
  for (int i : shuffled()) {
    TrackFxInstance fx;
    fx.name = "Echo " + std::to_string(i);
    p.fx_patterns.emplace("pat_fx_" + std::to_string(i), fx);
  }
  PlaylistTrack studio;
  studio.id = 3;
  studio.name = "Studio";
  studio.track_type = TrackInstrument::studio(StudioKind::Zororu);
  for (int i : shuffled()) studio.studio_params.emplace("param_" + std::to_string(i), 0.01f * i);
  // written_keys reads this track at index 2, so it has to be the third one: the demo project must
  // bring exactly two tracks.
  p.tracks.push_back(studio);
  p.next_track_id = 4;
  return p;
}

// The object keys directly under `member` in the compact text, in the order written.
std::vector<std::string> written_keys(const std::string& compact, const std::string& member) {
  const ojson doc = ojson::parse(compact);
  // The studio parameters are not a top-level member, so they are taken from the third track.
  return keys_of(member == "studio_params" ? doc["tracks"][2]["studio_params"] : doc[member]);
}

TEST(ProjectJson, MapsAreWrittenInByteOrderOfTheirIdsWhateverTheirHistory) {
  const Project a = many_patterns_project(1);
  const Project b = many_patterns_project(2);  // the same content, filled in another order
  // Has to hold first, since otherwise a difference in the texts could come from different content
  // and not from the order of insertion.
  ASSERT_EQ(a, b);
  const std::string text = project_to_json(a, JsonLayout::Pretty);
  EXPECT_TRUE(text == project_to_json(b, JsonLayout::Pretty));
  const std::string compact = project_to_json_bytes(a);
  for (const char* member : {"piano_patterns", "darbuka_patterns", "solar42_patterns",
                             "clarinet_patterns", "flute_patterns", "studio_patterns",
                             "fx_patterns", "studio_params"}) {
    const auto keys = written_keys(compact, member);
    // Keeps the sorted check below from passing on a map that is empty or nearly so.
    EXPECT_GE(keys.size(), 40u) << member;
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << member;
  }
  // Byte order, not number order: pat_piano_1, pat_piano_10, ..., pat_piano_2.
  const auto piano = written_keys(compact, "piano_patterns");
  // "pat_ai_" sorts before "pat_piano_", and a shorter id comes before a longer one that starts
  // with it, so 1 is followed by 10 and not by 2.
  EXPECT_EQ(piano[0], "pat_ai_1");
  EXPECT_EQ(piano[1], "pat_ai_10");
}

TEST(ProjectJson, ReadingAndWritingAnUnchangedFileGivesTheSameBytes) {
  model_test::TempDir dir;
  const auto file = dir / "project_autosave.json";
  for (const Project& original : {default_project(), many_patterns_project(3), rich_project()}) {
    // Accepts a const project, so the original cannot be changed by its own save; save_project,
    // used further down, also updates the modified flag.
    ASSERT_TRUE(autosave_project(original, file).ok());
    const std::string first = read_file(file);
    // Read back from the file and saved again.
    std::FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    auto read = read_project_from_file(f);
    std::fclose(f);
    ASSERT_TRUE(read.ok()) << read.error().message();
    ASSERT_TRUE(autosave_project(read.value(), file).ok());
    EXPECT_TRUE(read_file(file) == first);
    // A revert to a snapshot of the same project writes the same file.
    Project reverted = read.value();
    // The project already has the content of the snapshot, so after the restore the saved bytes
    // must not move.
    ASSERT_TRUE(restore_project_from_snapshot(reverted, project_to_json_bytes(original)));
    ASSERT_TRUE(autosave_project(reverted, file).ok());
    EXPECT_TRUE(read_file(file) == first);
  }
  // The demo file as shipped reads and writes back byte for byte.
  const std::string golden = read_file(kGoldenPath);
  // Starts from the text and not from default_project, which tests the reader on the expected file
  // itself.
  auto demo = read_project_from_str(golden);
  ASSERT_TRUE(demo.ok());
  EXPECT_TRUE(project_to_json(demo.value(), JsonLayout::Pretty) == golden);
}

TEST(ProjectJson, NonFiniteFloatsAreWrittenAsNullInBothLayouts) {
  Project p;
  p.bpm = std::numeric_limits<float>::quiet_NaN();
  AudioSampleItem s;
  s.duration_secs = std::numeric_limits<float>::infinity();
  // The infinite peak stays in the array as null, so the number of peaks and their positions are
  // kept.
  s.waveform_peaks = {0.5f, -std::numeric_limits<float>::infinity()};
  p.audio_pool.push_back(s);
  const ojson j = ojson::parse(project_to_json(p, JsonLayout::Pretty));
  EXPECT_TRUE(j["bpm"].is_null());
  EXPECT_TRUE(j["audio_pool"][0]["duration_secs"].is_null());
  EXPECT_EQ(j["audio_pool"][0]["waveform_peaks"], ojson::parse("[0.5,null]"));
  EXPECT_NE(project_to_json_bytes(p).find("\"bpm\":null"), std::string::npos);
}

TEST(ProjectJson, SnapshotTextLeavesOutTheChatsAndNestedSnapshotsStayExact) {
  Project p = rich_project();
  // Because the chats are left out, a snapshot carries none of the earlier snapshots stored in
  // messages, and its size does not grow with each one taken.
  const std::string snap = project_snapshot_text(p);
  EXPECT_EQ(snap, project_to_json_bytes(snapshot_source(p)));
  EXPECT_NE(snap.find("\"ai_chats\":[],\"active_ai_chat_id\":null"), std::string::npos);
  EXPECT_EQ(p.ai_chats.size(), 2u);  // the project itself keeps its chats

  // A snapshot text stored in a message and written again, twice nested, parses
  // back to exactly the stored text.
  p.ai_chats[1].messages.push_back({"msg_2", true, "again", "00:00:00", {}, {}, {}, snap, false});
  const std::string outer = project_to_json_bytes(p);
  const ojson j = ojson::parse(outer);
  // Parsing the outer text removes one level of escaping and must give the stored snapshot
  // exactly; the second parse then reads that string as a document of its own.
  EXPECT_EQ(j["ai_chats"][1]["messages"][0]["project_snapshot"].get<std::string>(), snap);
  const ojson inner = ojson::parse(snap);
  EXPECT_EQ(inner["name"].get<std::string>(), p.name);
}

TEST(Autosave, WritesThePrettyTextAndReplacesAnOldFile) {
  model_test::TempDir dir;
  const auto file = dir / "project_autosave.json";
  model_test::write_file(file, "old content");
  Project p = default_project();
  // Set first so that the false after the save shows that save_project cleared it.
  p.modified = true;
  const SaveResult r = save_project(p, file);
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_FALSE(p.modified);
  EXPECT_EQ(read_file(file), project_to_json(p, JsonLayout::Pretty));
  // Only the project file is left in the folder: no temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(Autosave, UnwritableTargetsReportAnErrorAndLeaveModifiedSet) {
  model_test::TempDir dir;
  model_test::write_file(dir / "plain_file", "x");
  // Neither path has a usable parent folder. The save must report this as an error and not create
  // the missing folder.
  const std::filesystem::path targets[] = {
      dir / "plain_file" / "project_autosave.json",  // parent is a regular file
      dir / "missing_folder" / "project_autosave.json",
  };
  for (const auto& target : targets) {
    Project p = default_project();
    const SaveResult r = save_project(p, target);
    EXPECT_FALSE(r.ok()) << target;
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(p.modified) << target;
  }
  EXPECT_EQ(read_file(dir / "plain_file"), "x");
}

TEST(Autosave, TargetThatCannotBeReplacedKeepsItsOldContent) {
  model_test::TempDir dir;
  // A folder of that name cannot be replaced by a file; its content stays.
  const auto target = dir / "project_autosave.json";
  std::filesystem::create_directory(target);
  // Shows whether a save cleared the target away before it failed: the file would then be gone.
  model_test::write_file(target / "inside", "kept");
  Project p = default_project();
  const SaveResult r = save_project(p, target);
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(p.modified);
  EXPECT_EQ(read_file(target / "inside"), "kept");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);  // the temporary file was removed
}

TEST(Autosave, WriteThatFailsPartWayKeepsTheOldFile) {
  model_test::TempDir dir;
  const auto file = dir / "project_autosave.json";
  model_test::write_file(file, "previous");
  // A file-size limit makes the write fail after the first 4 KiB, like a full disk.
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // A write beyond the size limit raises SIGXFSZ, whose default action ends the process. With the
  // signal ignored, the write returns an error that the save can report.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
  // without special rights. The demo text must be longer than 4096 bytes for the write to fail at
  // all.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Project p = default_project();
  const SaveResult r = save_project(p, file);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  // The limit and the signal handler belong to the whole process, so both are put back before the
  // first expectation, and later tests can write files of normal size.
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("cannot write"), std::string::npos) << r.error;
  EXPECT_TRUE(p.modified);
  // The old content survives only if the new text is written somewhere else first and replaces the
  // file after a complete write.
  EXPECT_EQ(read_file(file), "previous");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
