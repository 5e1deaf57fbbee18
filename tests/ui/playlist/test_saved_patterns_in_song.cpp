// Patterns saved in the instrument editors used in the song as a user uses them: a Solar 42
// pattern listed in the picker, dragged onto a Solar 42 lane and heard in song mode; a flute or
// clarinet pattern opened from the playlist into its editor with a history and ids of its own.
#include <gtest/gtest.h>

#include <algorithm>

#include "project/project_json.h"
#include "project/project_reader.h"
#include "ui/flute/flute_pattern_save.h"
#include "ui/clarinet/clarinet_pattern_save.h"
#include "ui/playlist/picker_fixture.h"

using namespace uitest;

namespace {

bool logged(const std::vector<std::string>& log, const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// The picker app with a Solar 42 lane (track 3) and one saved Solar 42 pattern.
struct SolarPicker : PickerApp {
    SolarPicker() {
        PlaylistTrack t;
        t.id = 3;
        t.name = "Drone";
        t.track_type = TrackInstrument::solar42();
        t.color_rgb = {255, 185, 60};
        p.tracks.push_back(t);
        p.next_track_id = 4;
        p.solar42_patterns["pat_solar42_1"] = NoteClip{"Solar 42 Ambient Pattern", {{1, 57, 0, 960, 100, false}}, 2};
        h.frame();
        h.frame();
    }
};

}  // namespace

TEST(SavedPatternsInSong, ASolar42PatternIsListedDraggedOntoItsLaneAndHeardInSongMode) {
    SolarPicker t;
    // Listed after the flute section with its note count.
    const auto header = t.h.probe("pattern:pat_solar42_1.select");
    ASSERT_TRUE(header.has_value());
    EXPECT_GT(header->min.y, t.rect("pattern:pat_piano_2.select").max.y);
    EXPECT_LT(header->max.y, t.rect("pattern:pat_studio_1.select").min.y);

    t.drag("pattern:pat_solar42_1.handle", t.on_lane(3, 0));
    ASSERT_TRUE(t.s.drag_payload.has_value());
    EXPECT_EQ(std::get<PickerPatternDrag>(*t.s.drag_payload),
              (PickerPatternDrag{"pat_solar42_1", "Solar 42 Ambient Pattern", 15}));
    t.h.release();
    ASSERT_NE(t.clip_on(3), nullptr);
    EXPECT_EQ(t.clip_on(3)->pattern_id, "pat_solar42_1");

    // Song mode from the start: the note sounds through the Solar 42 section, which is on.
    t.a.song_mode = true;
    t.a.sequencer.position = 0.0f;
    t.a.sequencer.running = t.a.sequencer.playing = true;
    t.h.sink->log.clear();
    for (int i = 0; i < 5; ++i) t.h.frame();
    const std::vector<std::string> log = t.h.sink->log;
    EXPECT_TRUE(logged(log, "Solar42On 57 100")) << testing::PrintToString(log);
    EXPECT_TRUE(logged(log, "Solar42Enable on"));
    EXPECT_FALSE(logged(log, "Solar42Enable off"));
}

TEST(SavedPatternsInSong, ASolar42RowPreviewsThroughTheSolar42Section) {
    SolarPicker t;
    t.h.sink->log.clear();
    t.h.click_at(t.centre("pattern:pat_solar42_1.preview"));
    t.h.frame();
    const std::vector<std::string> log = t.h.sink->log;
    EXPECT_TRUE(logged(log, "Solar42On 57 100")) << testing::PrintToString(log);
    EXPECT_TRUE(logged(log, "Solar42Enable on"));
}

// Opening a pattern from the playlist replaces the editor's phrase from outside: its history goes,
// and notes added afterwards never repeat an id of the opened pattern, also in the saved file.
TEST(SavedPatternsInSong, OpeningAWindPatternClearsTheHistoryAndNewNotesTakeFreshIds) {
    for (const bool flute : {true, false}) {
        PickerApp t;
        PlaylistTrack track;
        track.id = 3;
        track.name = "Wind";
        track.track_type = flute ? TrackInstrument::flute() : TrackInstrument::clarinet();
        t.p.tracks.push_back(track);
        NoteClip opened{"Opened", {{110, 70, 0, 480, 100, false}, {111, 72, 480, 480, 100, false},
                                   {112, 74, 960, 480, 100, false}}, 113};
        (flute ? t.p.flute_patterns : t.p.clarinet_patterns)["pat_wind"] = opened;
        t.p.clips.push_back({10, 3, 0, 1920, "pat_wind", false});
        t.p.next_clip_id = 11;
        // An edit before the open leaves history behind in the editor.
        auto& notes = flute ? t.a.flute_editor.notes : t.a.clarinet_editor.notes;
        if (flute) t.a.flute_editor.push_undo(); else t.a.clarinet_editor.push_undo();
        notes.pop_back();
        t.h.frame();
        t.h.double_click_at(t.centre("clip:10"));
        t.h.frame();
        ASSERT_EQ(t.a.workspace, flute ? Workspace::Flute : Workspace::Clarinet);
        EXPECT_EQ(notes, opened.notes);
        const bool history = flute ? t.a.flute_editor.undo_stack.empty() && t.a.flute_editor.redo_stack.empty()
                                   : t.a.clarinet_editor.undo_stack.empty() && t.a.clarinet_editor.redo_stack.empty();
        EXPECT_TRUE(history) << (flute ? "flute" : "clarinet");
        const std::uint64_t next = flute ? t.a.flute_editor.next_note_id : t.a.clarinet_editor.next_note_id;
        EXPECT_GE(next, 113u) << (flute ? "flute" : "clarinet");

        // A note added the way the grid adds one, then "Save Pattern": every id once in the file.
        Note n{next, 76, 1440, 240, 105, false};
        notes.push_back(n);
        if (flute) {
            t.a.flute_editor.next_note_id++;
            flute::save_flute_phrase(t.a.flute_editor, t.p, [&](Project& q) { return save_project(q, t.h.folder() / "project_autosave.json"); });
        } else {
            t.a.clarinet_editor.next_note_id++;
            clarinet::save_clarinet_phrase(t.a.clarinet_editor, t.p, [&](Project& q) { return save_project(q, t.h.folder() / "project_autosave.json"); });
        }
        auto read = read_project_from_str(t.file());
        ASSERT_TRUE(read.ok());
        const NoteClipMap& saved = flute ? read.value().flute_patterns : read.value().clarinet_patterns;
        auto it = saved.find(t.p.active_pattern_id);
        ASSERT_NE(it, saved.end());
        std::vector<std::uint64_t> ids;
        for (const Note& m : it->second.notes) ids.push_back(m.id);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << testing::PrintToString(ids);
        EXPECT_EQ(ids.size(), 4u);
    }
}
