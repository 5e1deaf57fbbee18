// The editors' two-bar loops and grid auditions on their own: what a step sends and in which
// order, that every note it started is ended (at its end, when its note changes or goes, when the
// loop stops), and that time carries its fraction of a tick from frame to frame.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "sequencer/editor_loop.h"
#include "sequencer/playlist_builders.h"

using namespace lyrabox;
using seqtest::note;

namespace {

std::vector<std::string> texts(const std::vector<LoopEvent>& events) {
    std::vector<std::string> out;
    for (const LoopEvent& e : events)
        out.push_back(e.on ? "On " + std::to_string(e.key) + " " + std::to_string(e.velocity) : "Off " + std::to_string(e.key));
    return out;
}

// A loop at `from` that has sounded what starting there left sounding.
struct Loop {
    EditorLoopPlayback playback;
    std::uint32_t position = 0;
    std::vector<std::string> step(const std::vector<Note>& notes, std::uint32_t ticks) {
        return texts(step_editor_loop(playback, position, notes, ticks));
    }
};

TEST(EditorLoop, StepsSendWhatTheyPassInTimeOrder) {
    struct Case {
        const char* what;
        std::vector<Note> notes;
        std::uint32_t from;
        std::vector<std::uint32_t> steps;  // the last step's commands are checked
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"a start inside, an end outside", {note(1, 60, 100, 500)}, 50, {100}, {"On 60 100"}},
        {"the span holds its start, not its end", {note(1, 60, 100, 500)}, 100, {500}, {"On 60 100"}},
        {"its end comes in the next frame", {note(1, 60, 100, 500)}, 100, {500, 1}, {"Off 60"}},
        {"legato: the end before the start", {note(1, 60, 0, 480), note(2, 62, 480, 480)}, 0, {470, 20},
         {"Off 60", "On 62 100"}},
        {"across the wrap, tail before head", {note(1, 50, 0, 3840), note(2, 57, 3830, 20)}, 0, {3820, 35},
         {"On 57 100", "Off 50", "On 50 100", "Off 57"}},
        {"the same key ending at the loop's end and starting at 0", {note(1, 70, 0, 480), note(10, 70, 3360, 480)},
         3300, {100, 450}, {"Off 70", "On 70 100"}},
        {"a note past the loop's end comes round", {note(1, 60, 3600, 480)}, 3590, {20, 260, 200, 20}, {"Off 60"}},
        {"a note longer than the loop ends where it starts again", {note(1, 60, 100, 5000)}, 90, {20, 3831},
         {"Off 60", "On 60 100"}},
        {"a note without length starts and ends", {note(1, 60, 300, 0)}, 290, {20}, {"On 60 100", "Off 60"}},
        {"a start at or past 3840 plays where it comes round", {note(1, 60, 3940, 100)}, 90, {20}, {"On 60 100"}},
        {"no time, no notes", {note(1, 60, 300, 100)}, 300, {0}, {}},
    };
    for (const Case& c : cases) {
        Loop loop;
        loop.position = c.from;
        std::vector<std::string> last;
        for (std::uint32_t t : c.steps) last = loop.step(c.notes, t);
        EXPECT_EQ(last, c.sent) << c.what;
    }
}

TEST(EditorLoop, ANoteThatChangesOrGoesWhileItSoundsEndsAtOnce) {
    const std::vector<Note> phrase = {note(1, 60, 0, 960), note(2, 64, 0, 960)};
    struct Case {
        const char* what;
        std::vector<Note> now;
        std::vector<std::string> sent;
        std::size_t still_sounding;
    };
    std::vector<Note> moved = phrase;
    moved[1].start_tick = 120;
    std::vector<Note> longer = phrase;
    longer[0].duration_tick = 1920;
    std::vector<Note> other_ids = phrase;
    other_ids[0].id = other_ids[1].id = 7;  // the same pitches loaded again as new notes
    const Case cases[] = {
        {"cleared", {}, {"Off 60", "Off 64"}, 0},
        {"one removed", {phrase[1]}, {"Off 60"}, 1},
        {"moved", moved, {"Off 64"}, 1},
        {"made longer", longer, {"Off 60"}, 1},
        {"replaced by a phrase with other ids", other_ids, {"Off 60", "Off 64"}, 0},
        {"the same notes again (an undo that brings them back)", phrase, {}, 2},
    };
    for (const Case& c : cases) {
        Loop loop;
        ASSERT_EQ(loop.step(phrase, 10), (std::vector<std::string>{"On 60 100", "On 64 100"}));
        EXPECT_EQ(loop.step(c.now, 0), c.sent) << c.what;
        EXPECT_EQ(loop.playback.sounding.size(), c.still_sounding) << c.what;
    }
}

TEST(EditorLoop, StoppingEndsEveryNoteItSounds) {
    Loop loop;
    loop.playback.tick_fraction = 0.5;
    const std::vector<Note> notes = {note(1, 57, 0, 3840), note(2, 62, 0, 100), note(3, 66, 50, 3000)};
    EXPECT_EQ(loop.step(notes, 60), (std::vector<std::string>{"On 57 100", "On 62 100", "On 66 100"}));
    EXPECT_EQ(texts(stop_editor_loop(loop.playback)), (std::vector<std::string>{"Off 57", "Off 62", "Off 66"}));
    EXPECT_TRUE(loop.playback.sounding.empty());
    EXPECT_EQ(loop.playback.tick_fraction, 0.0);
    EXPECT_TRUE(stop_editor_loop(loop.playback).empty());
}

// At 122 BPM a second is 976 ticks, however the second is cut into frames.
TEST(EditorLoop, TimeCarriesItsFractionAtAnyFrameRate) {
    for (int fps : {24, 30, 55, 60, 75, 144, 240}) {
        double fraction = 0.0;
        std::uint64_t ticks = 0;
        for (int i = 0; i < 10 * fps; ++i) ticks += carry_whole_ticks(fraction, frame_ticks(122.0f, 1.0f / float(fps)));
        EXPECT_NEAR(double(ticks), 9760.0, 1.0) << fps << " fps";
    }
    EXPECT_EQ(frame_ticks(120.0f, -0.1f), 0.0);
    EXPECT_EQ(frame_ticks(std::numeric_limits<float>::quiet_NaN(), 0.1f), 0.0);
    double fraction = 0.75;
    EXPECT_EQ(carry_whole_ticks(fraction, 2.5), 3u);
    EXPECT_DOUBLE_EQ(fraction, 0.25);
}

TEST(GridAudition, LastsItsNoteLengthOrUntilItsNoteChanges) {
    std::vector<Note> notes = {note(1, 60, 0, 240), note(2, 64, 480, 240)};
    std::vector<GridAudition> auditions;
    start_grid_audition(auditions, notes[0]);
    EXPECT_TRUE(step_grid_auditions(auditions, notes, 239.5).empty());
    EXPECT_EQ(step_grid_auditions(auditions, notes, 0.5), std::vector<std::uint8_t>{60});
    EXPECT_TRUE(auditions.empty());

    // Its note removed (an undo of the click) or edited: the audition ends at once.
    start_grid_audition(auditions, notes[0]);
    start_grid_audition(auditions, notes[1]);
    notes[1].pitch = 65;
    EXPECT_EQ(step_grid_auditions(auditions, notes, 0.0), std::vector<std::uint8_t>{64});
    notes.erase(notes.begin());
    EXPECT_EQ(step_grid_auditions(auditions, notes, 0.0), std::vector<std::uint8_t>{60});

    // A second click on the same key takes the first one's place: one note-off at its end.
    notes = {note(1, 60, 0, 240), note(2, 60, 960, 240)};
    start_grid_audition(auditions, notes[0]);
    EXPECT_TRUE(step_grid_auditions(auditions, notes, 200.0).empty());
    start_grid_audition(auditions, notes[1]);
    EXPECT_TRUE(step_grid_auditions(auditions, notes, 200.0).empty());
    EXPECT_EQ(step_grid_auditions(auditions, notes, 40.0), std::vector<std::uint8_t>{60});
}

}  // namespace
