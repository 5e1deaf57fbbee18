/*
 * Exercises edits made directly on a Project: moving tracks, splitting clips, adding tracks,
 * finding the active chat and choosing unused ids. The cases build a small project by hand, apply
 * an edit and compare the resulting order, ids and counters. Splitting and adding take a target
 * path and save at once, so their cases also check the file and the modified flag, which a good
 * save clears and a failed one leaves set. Moving a track takes no path and only marks the project
 * as modified.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model_test_util.h"
#include "project/demo_project.h"
#include "project/project_json.h"

using namespace lyrabox;

namespace {

PlaylistTrack track(std::uint64_t id, TrackInstrument type = TrackInstrument::piano()) {
  PlaylistTrack t;
  t.id = id;
  t.name = "T" + std::to_string(id);
  t.track_type = type;
  return t;
}

std::vector<std::uint64_t> track_ids(const Project& p) {
  std::vector<std::uint64_t> ids;
  for (const auto& t : p.tracks) ids.push_back(t.id);
  return ids;
}

TEST(MoveTrack, ClampsToTheListAndSetsModifiedOnlyWhenItMoved) {
  struct Case {
    std::uint64_t id;
    std::int32_t step;
    std::vector<std::uint64_t> order;
    bool modified;
  };
  // The step counts from the track's present position and the result is clamped to the list: 10
  // moved by 1000 from index 0 lands at index 2, and 20 and 30 close up in front of it. The row
  // with -2147483647 - 1 uses the smallest 32-bit value, so the sum of position and step must not
  // overflow. Steps that clamp back to the same place count as no move.
  const Case cases[] = {
      {10, -1, {10, 20, 30}, false},  // first track up
      {30, 1, {10, 20, 30}, false},   // last track down
      {10, 1, {20, 10, 30}, true},
      {30, -1, {10, 30, 20}, true},
      {10, 1000, {20, 30, 10}, true},
      {30, -2147483647 - 1, {30, 10, 20}, true},
      {99, 1, {10, 20, 30}, false},  // unknown id
      {20, 0, {10, 20, 30}, false},
  };
  for (const auto& c : cases) {
    // A fresh project for each row keeps a modified flag set by one row from hiding a missing one
    // in the next.
    Project p;
    p.tracks = {track(10), track(20), track(30)};
    p.move_track(c.id, c.step);
    EXPECT_EQ(track_ids(p), c.order) << "id " << c.id << " step " << c.step;
    EXPECT_EQ(p.modified, c.modified) << "id " << c.id << " step " << c.step;
  }
  // With one track both directions clamp to index 0, so neither call counts as a move.
  Project one;
  one.tracks = {track(5)};
  one.move_track(5, 1);
  one.move_track(5, -1);
  EXPECT_EQ(track_ids(one), std::vector<std::uint64_t>{5});
  EXPECT_FALSE(one.modified);
}

TEST(MoveTrack, KeepsAModifiedFlagThatWasAlreadySet) {
  Project p;
  p.tracks = {track(1), track(2)};
  // Moving the first track up changes nothing, but it must not clear a flag that stands for
  // earlier unsaved edits.
  p.modified = true;
  p.move_track(1, -1);
  EXPECT_TRUE(p.modified);
}

class SplitClip : public ::testing::Test {
 protected:
  model_test::TempDir dir;
  // Must stay below dir, since members are initialised in declaration order and this one is built
  // from dir. The file is not created here, so a case can check that an edit wrote nothing.
  std::filesystem::path file = dir / "project_autosave.json";
};

TEST_F(SplitClip, OutsideOrAtTheEndsChangesNothingAndWritesNothing) {
  // The clip covers ticks 1000 to 1960. Ticks 0 and 99 lie before it and 5000 after it; a cut at
  // 1000 or 1960 would leave one part with no length, so the ends are refused as well.
  for (std::uint32_t tick : {0u, 1000u, 1960u, 5000u, 99u}) {
    Project p;
    p.clips = {{7, 1, 1000, 960, "pat_piano_1", false}};
    p.next_clip_id = 50;
    const Project before = p;
    EXPECT_FALSE(p.split_clip(7, tick, file)) << tick;
    EXPECT_EQ(p, before) << tick;
  }
  Project p;
  p.clips = {{7, 1, 1000, 960, "x", false}};
  EXPECT_FALSE(p.split_clip(8, 1500, file));  // unknown clip
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SplitClip, LeftPartStaysAndRightPartIsAppendedWithTheNextClipIdAndTheSameMute) {
  Project p;
  p.clips = {{1, 4, 0, 15360, "pat_a", true}, {2, 5, 0, 100, "pat_b", false}};
  p.next_clip_id = 9;
  // Set beforehand so that the false at the end proves that the save cleared it.
  p.modified = true;
  SaveResult r;
  // Cutting 0..15360 at 7680 gives two parts of 7680 ticks. The right part goes to the back of the
  // list, behind clip 2, and not next to its left part; it takes id 9 and the counter moves on to
  // 10.
  ASSERT_TRUE(p.split_clip(1, 7680, file, &r));
  EXPECT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(p.clips.size(), 3u);
  EXPECT_EQ(p.clips[0], (PlaylistClip{1, 4, 0, 7680, "pat_a", true}));
  EXPECT_EQ(p.clips[1].id, 2u);
  EXPECT_EQ(p.clips[2], (PlaylistClip{9, 4, 7680, 7680, "pat_a", true}));
  EXPECT_EQ(p.next_clip_id, 10u);
  EXPECT_FALSE(p.modified);
  // The file must hold the state after the edit, with both parts and the raised counter, so the
  // save has to come last.
  EXPECT_EQ(model_test::read_file(file), project_to_json(p, JsonLayout::Pretty));
}

TEST_F(SplitClip, ClipReachingPastTheTickRangeSplitsWithoutWrapping) {
  Project p;
  // In 32 bits the end 4294967000 + 1000 would wrap to 704, and the cut at 4294967200 would seem
  // to lie outside the clip. The lengths must come out as 200 and 800.
  p.clips = {{1, 1, 4294967000u, 1000, "x", false}};  // ends at 4294968000
  ASSERT_TRUE(p.split_clip(1, 4294967200u, file));
  EXPECT_EQ(p.clips[0].duration_tick, 200u);
  EXPECT_EQ(p.clips[1].start_tick, 4294967200u);
  EXPECT_EQ(p.clips[1].duration_tick, 800u);
}

TEST_F(SplitClip, FailedSaveKeepsTheChangeAndLeavesModifiedSet) {
  Project p;
  p.clips = {{1, 1, 0, 960, "x", false}};
  SaveResult r;
  // The return value tells whether the clip was split and r tells whether the save worked, so a
  // failed save still returns true.
  ASSERT_TRUE(p.split_clip(1, 480, dir / "no_such_folder" / "p.json", &r));
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(p.clips.size(), 2u);
  EXPECT_TRUE(p.modified);
}

TEST(Identifiers, CountersThatLagBehindTheIdsInUseSkipTakenIds) {
  // A file may carry counters behind its own ids (next clip id 0 beside clips 0, 1 and 2).
  model_test::TempDir dir;
  Project p;
  p.tracks = {track(0), track(1), track(3)};
  p.clips = {{0, 0, 0, 960, "x", false}, {1, 0, 960, 960, "x", false}, {2, 1, 0, 960, "x", false}};
  p.next_clip_id = 0;
  p.next_track_id = 1;
  // The clip counter starts at 0, passes the taken ids 0, 1 and 2, hands out 3 and stops at 4. For
  // tracks the counter starts at 1, which is taken, so the first add gets 2; the second passes 3,
  // which is taken, and gets 4.
  ASSERT_TRUE(p.split_clip(2, 480, dir / "p.json"));
  EXPECT_EQ(p.clips.back().id, 3u);
  EXPECT_EQ(p.next_clip_id, 4u);
  EXPECT_EQ(p.add_track(TrackInstrument::piano(), dir / "p.json"), 2u);
  EXPECT_EQ(p.add_track(TrackInstrument::piano(), dir / "p.json"), 4u);
  EXPECT_EQ(p.next_track_id, 5u);
}

TEST(DefaultTrackNames, EveryInstrumentCode) {
  // The position in this table is the instrument code, so the order of the names matters.
  const char* expected[19] = {"Fluxa Studio",    "Sygnus Studio",   "Harmia Studio",
                              "Savor Studio",    "Phazor Studio",   "Biotox Studio",
                              "Zororu Studio",   "Zororu Exo Studio", "Waveloom Studio",
                              "KeyForge Studio", "Slicebox Studio", "Sazra Studio",
                              "Riffer Studio",   "Piano Track",     "Darbuka Track",
                              "Solar 42 Synth",  "Clarinet Studio", "Flute Studio",
                              "Audio Track"};
  for (std::uint8_t code = 0; code < 19; ++code) {
    auto type = TrackInstrument::from_code(code);
    ASSERT_TRUE(type.has_value());
    EXPECT_EQ(type->code(), code);
    EXPECT_EQ(default_track_name(*type), expected[code]);
  }
  // 19 is the first code past the table and gives an empty result, not a fallback instrument.
  EXPECT_FALSE(TrackInstrument::from_code(19).has_value());
}

// A studio track takes its colour from its studio kind, while piano, Solar 42 and audio tracks
// have one colour per track type.
TEST(DefaultTrackColors, ByGroupAndStudio) {
  EXPECT_EQ(default_track_color(TrackInstrument::piano()), (ColorRgb{80, 160, 220}));
  EXPECT_EQ(default_track_color(TrackInstrument::solar42()), (ColorRgb{240, 160, 45}));
  EXPECT_EQ(default_track_color(TrackInstrument::audio()), (ColorRgb{120, 200, 140}));
  EXPECT_EQ(default_track_color(TrackInstrument::studio(StudioKind::Fluxa)), (ColorRgb{90, 200, 250}));
  EXPECT_EQ(default_track_color(TrackInstrument::studio(StudioKind::ZororuExo)),
            (ColorRgb{255, 90, 110}));
  EXPECT_EQ(default_track_color(TrackInstrument::studio(StudioKind::Riffer)),
            (ColorRgb{255, 110, 90}));
}

class AddTrack : public ::testing::Test {
 protected:
  model_test::TempDir dir;
  std::filesystem::path file = dir / "project_autosave.json";
};

TEST_F(AddTrack, NumbersWithinTheSameTypeAndStudioKind) {
  Project p;
  // These tracks are named T0 and T1, so the number in a new name comes from counting tracks of
  // the same kind and not from reading names. One Fluxa track exists, so the next is number 2; the
  // Sygnus track does not count towards Harmia, which starts at 1.
  p.tracks = {track(0, TrackInstrument::studio(StudioKind::Fluxa)),
              track(1, TrackInstrument::studio(StudioKind::Sygnus))};
  p.next_track_id = 2;
  EXPECT_EQ(p.add_track(TrackInstrument::studio(StudioKind::Fluxa), file), 2u);
  EXPECT_EQ(p.add_track(TrackInstrument::studio(StudioKind::Harmia), file), 3u);
  EXPECT_EQ(p.tracks[2].name, "Fluxa Studio 2");
  EXPECT_EQ(p.tracks[3].name, "Harmia Studio 1");
  EXPECT_EQ(p.next_track_id, 4u);
}

TEST_F(AddTrack, NewTrackHasTheCreationDefaultsAndIsSaved) {
  Project p;
  p.next_track_id = 41;
  p.modified = true;
  SaveResult r;
  EXPECT_EQ(p.add_track(TrackInstrument::darbuka(), file, &r), 41u);
  EXPECT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(p.tracks.size(), 1u);
  const PlaylistTrack& t = p.tracks[0];
  EXPECT_EQ(t.name, "Darbuka Track 1");
  EXPECT_EQ(t.track_type, TrackInstrument::darbuka());
  EXPECT_EQ(t.volume, 1.0f);
  EXPECT_EQ(t.pan, 0.0f);
  EXPECT_FALSE(t.muted || t.solo || t.locked);
  EXPECT_EQ(t.color_rgb, (ColorRgb{230, 140, 60}));
  EXPECT_EQ(t.play_style, PlayStyle::PlayOnce);
  EXPECT_EQ(t.start_sync, StartSync::FollowToolbar);
  EXPECT_EQ(t.height_scale, 1.0f);
  EXPECT_FALSE(t.active_fx.has_value());
  EXPECT_TRUE(t.studio_params.empty());
  EXPECT_FALSE(t.studio_preset.has_value());
  EXPECT_FALSE(p.modified);
  EXPECT_EQ(model_test::read_file(file), project_to_json(p, JsonLayout::Pretty));
}

TEST_F(AddTrack, NamesMayRepeatAfterADeleteAndAFailedSaveKeepsModified) {
  Project p;
  p.add_track(TrackInstrument::piano(), file);
  p.add_track(TrackInstrument::piano(), file);
  // One piano track is left, so the next name is numbered 2 again, while the id goes on to 2 after
  // 0 and 1. Names may therefore repeat and only the id identifies a track.
  p.tracks.erase(p.tracks.begin());
  SaveResult r;
  EXPECT_EQ(p.add_track(TrackInstrument::piano(), dir / "missing" / "x.json", &r), 2u);
  EXPECT_EQ(p.tracks.back().name, "Piano Track 2");
  EXPECT_EQ(p.tracks.front().name, "Piano Track 2");
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(p.modified);
}

TEST(ActiveChat, CreatesOneSessionFromTheClockAndReturnsItAgain) {
  Project p;
  int calls = 0;
  const WallClock clock = [&] {
    ++calls;
    return std::int64_t{1700000000123};
  };
  ChatSession& s = p.active_chat_or_new(clock);
  EXPECT_EQ(s.id, "chat_1700000000123");
  EXPECT_EQ(s.title, "New Chat");
  // The time of day in UTC: 1700000000 seconds leave 80000 after whole days of 86400, which is 22
  // h 13 min 20 s. The 123 ms appear in the id only.
  EXPECT_EQ(s.created_at, "22:13:20");
  EXPECT_TRUE(s.messages.empty());
  EXPECT_EQ(p.active_ai_chat_id, "chat_1700000000123");
  ChatSession& again = p.active_chat_or_new(clock);
  EXPECT_EQ(&again, &p.ai_chats.front());
  EXPECT_EQ(p.ai_chats.size(), 1u);
  // Creating the session is not treated as an edit that needs saving.
  EXPECT_FALSE(p.modified);
  EXPECT_GE(calls, 1);
}

// A negative clock value is raised to 0 before both the id and the time are made from it.
TEST(ActiveChat, ClockBefore1970GivesZeroIdAndMidnight) {
  Project p;
  ChatSession& s = p.active_chat_or_new([] { return std::int64_t{-5000}; });
  EXPECT_EQ(s.id, "chat_0");
  EXPECT_EQ(s.created_at, "00:00:00");
}

TEST(ActiveChat, PicksTheNamedSessionElseTheFirst) {
  Project p;
  p.ai_chats = {{"chat_1", "A", "00:00:01", {}}, {"chat_2", "B", "00:00:02", {}}};
  // Fails the test when called: finding an existing session needs no new id or time, so the clock
  // must stay unread.
  const WallClock never = [] {
    ADD_FAILURE() << "clock read";
    return std::int64_t{0};
  };
  p.active_ai_chat_id = "chat_2";
  EXPECT_EQ(&p.active_chat_or_new(never), &p.ai_chats[1]);
  // No session has this id, so the first one is chosen and its id is stored as the active one. An
  // unset id takes the same path below.
  p.active_ai_chat_id = "chat_9";
  EXPECT_EQ(&p.active_chat_or_new(never), &p.ai_chats[0]);
  EXPECT_EQ(p.active_ai_chat_id, "chat_1");
  p.active_ai_chat_id.reset();
  EXPECT_EQ(&p.active_chat_or_new(never), &p.ai_chats[0]);
  EXPECT_EQ(p.active_ai_chat_id, "chat_1");
}

// The number is raised until the id is free across the whole project: msg_100 and msg_101 sit in
// different chats, yet both are passed over, giving msg_102. The prefix is part of the id, so
// msg_err_100 is still free. A negative time becomes 0.
TEST(Identifiers, ChatAndMessageIdsSkipTakenMilliseconds) {
  Project p;
  p.ai_chats = {{"chat_100", "A", "", {}}, {"chat_101", "B", "", {}}};
  p.ai_chats[1].messages.push_back({"msg_100", true, "", "", {}, {}, {}, {}, false});
  p.ai_chats[0].messages.push_back({"msg_101", false, "", "", {}, {}, {}, {}, false});
  EXPECT_EQ(unique_chat_id(p, 100), "chat_102");
  EXPECT_EQ(unique_chat_id(p, 99), "chat_99");
  EXPECT_EQ(unique_message_id(p, "msg_", 100), "msg_102");
  EXPECT_EQ(unique_message_id(p, "msg_err_", 100), "msg_err_100");
  EXPECT_EQ(unique_message_id(p, "msg_", -1), "msg_0");
}

// The search starts at the number of patterns plus one, so an empty map gives 1 and a map with ids
// 1 and 2 gives 3.
TEST(Identifiers, NewPatternIdNeverReplacesAnExistingPattern) {
  NoteClipMap m;
  EXPECT_EQ(new_pattern_id(m, "pat_piano_"), "pat_piano_1");
  m["pat_piano_2"] = {};
  EXPECT_EQ(new_pattern_id(m, "pat_piano_"), "pat_piano_3");  // counted id 2 is taken
  m["pat_piano_1"] = {};
  EXPECT_EQ(new_pattern_id(m, "pat_piano_"), "pat_piano_3");
  DarbukaPatternMap d;
  d["pat_darbuka_1"] = {};
  EXPECT_EQ(new_pattern_id(d, "pat_darbuka_"), "pat_darbuka_2");
}

}  // namespace
