// The note-edit toolbar: quantize, transpose, Save Pattern, undo and redo, snap and zoom.
#include <gtest/gtest.h>

#include "project/project_reader.h"
#include "ui/piano_roll/note_edit_tools.h"
#include "ui/piano_roll/piano_roll_fixture.h"

namespace {

using namespace uitest;
using Strings = std::vector<std::string>;

TEST(NoteEditTools, QuantizeAndTranspose) {
    struct { std::uint32_t snap, start, length, out_start, out_length; } q[] = {
        {480, 250, 100, 480, 480},  // nearest grid line, at least one snap long
        {480, 200, 700, 0, 480},
        {120, 180, 60, 240, 120},   // halves go away from zero
        {60, 1000, 30, 1020, 60},
        {480, 0xFFFFFFFFu, 480, 0xFFFFFFFFu, 480},  // saturates instead of wrapping
    };
    for (const auto& c : q) {
        std::vector<Note> notes = {make_note(1, 60, c.start, c.length, 77)};
        quantize_notes(notes, c.snap);
        EXPECT_EQ(notes[0], make_note(1, 60, c.out_start, c.out_length, 77)) << c.start << " " << c.length;
    }
    // Notes at the edges stay there, so repeated transposes press them together.
    std::vector<Note> notes = {make_note(1, 108, 0, 1), make_note(2, 60, 0, 1), make_note(3, 21, 0, 1)};
    transpose_notes(notes, 1);
    EXPECT_EQ(notes[0].pitch, 108);
    EXPECT_EQ(notes[1].pitch, 61);
    EXPECT_EQ(notes[2].pitch, 22);
    transpose_notes(notes, -1);
    transpose_notes(notes, -1);
    EXPECT_EQ(notes[2].pitch, 21);
    EXPECT_EQ(notes[1].pitch, 59);
}

TEST(NoteEditTools, SavePatternWritesOnlyIntoAPianoPattern) {
    NoteClip clip{"Melody", {make_note(4, 60, 0, 240), make_note(9, 62, 240, 240)}, 5};
    struct Case {
        const char* what;
        std::string active;
        std::string id;
        bool created;
    };
    const Case cases[] = {
        {"a piano pattern is replaced", "pat_piano_1", "pat_piano_1", false},
        {"an unknown id gets the clip", "my_riff", "my_riff", false},
        {"an empty id makes a new pattern", "", "pat_piano_3", true},
        {"a darbuka id makes a new pattern", "pat_darbuka_1", "pat_piano_3", true},
        {"an effect id makes a new pattern", "pat_fx_1", "pat_piano_3", true},
        {"an audio-pool id makes a new pattern", "audio_sample_1", "pat_piano_3", true},
    };
    for (const Case& c : cases) {
        Project p;
        p.piano_patterns["pat_piano_1"] = {};
        p.piano_patterns["pat_piano_2"] = {};
        p.darbuka_patterns["pat_darbuka_1"] = {};
        p.fx_patterns["pat_fx_1"] = {};
        p.audio_pool.push_back({});
        p.audio_pool.back().id = "audio_sample_1";
        p.active_pattern_id = c.active;
        const Project before = p;
        const SavedPattern saved = save_pattern(p, clip);
        EXPECT_EQ(saved.id, c.id) << c.what;
        EXPECT_EQ(saved.created, c.created) << c.what;
        EXPECT_EQ(p.active_pattern_id, c.id) << c.what;
        ASSERT_TRUE(p.piano_patterns.count(c.id)) << c.what;
        EXPECT_EQ(p.piano_patterns[c.id].notes, clip.notes) << c.what;
        EXPECT_EQ(p.piano_patterns[c.id].next_id, 10u) << c.what;  // above every note id
        // Nothing else changes; one id never lives in two maps.
        EXPECT_EQ(p.darbuka_patterns, before.darbuka_patterns) << c.what;
        EXPECT_EQ(p.fx_patterns.size(), 1u) << c.what;
        EXPECT_EQ(p.audio_pool, before.audio_pool) << c.what;
    }
    // The counted id taken by another kind is skipped too.
    Project p;
    p.darbuka_patterns["pat_piano_1"] = {};
    EXPECT_EQ(save_pattern(p, clip).id, "pat_piano_2");
    EXPECT_EQ(p.darbuka_patterns.size(), 1u);
}

TEST(NoteEditTools, SavePatternFromTheToolbarSavesTheProjectAndSaysWhenItMadeAPattern) {
    struct Case {
        std::string active;
        std::string saved_as;
        bool message;
    };
    const Case cases[] = {{"pat_piano_1", "pat_piano_1", false}, {"", "pat_piano_2", true},
                          {"pat_darbuka_1", "pat_piano_2", true}};
    for (const Case& c : cases) {
        PianoRoll r({make_note(1, 60, 0, 480), make_note(2, 64, 480, 480)});
        Project& project = r.app().project;
        const auto darbuka = project.darbuka_patterns;
        project.active_pattern_id = c.active;
        project.modified = true;
        ASSERT_TRUE(r.h.click("notes.save"));
        EXPECT_FALSE(project.modified) << c.active;
        EXPECT_EQ(project.active_pattern_id, c.saved_as) << c.active;
        EXPECT_EQ(project.piano_patterns.at(c.saved_as).notes, r.notes()) << c.active;
        EXPECT_EQ(project.darbuka_patterns, darbuka) << c.active;
        // The file on disk holds the saved pattern.
        const auto read = read_project_from_str(read_file(r.h.folder() / "project_autosave.json"));
        ASSERT_TRUE(read.ok()) << c.active;
        EXPECT_EQ(read.value().piano_patterns.at(c.saved_as).notes, r.notes()) << c.active;
        // The status line says when a new pattern was made.
        r.h.frame();
        EXPECT_EQ(r.h.probe("transport.status").has_value(), c.message) << c.active;
        if (c.message) {
            EXPECT_EQ(r.app().note_editor_dialogs.status_text, "Saved as new piano pattern " + c.saved_as);
        }
        EXPECT_TRUE(r.editor().undo_stack.empty());  // saving is no edit
    }
}

TEST(NoteEditTools, ButtonsEditTheClipInOneUndoStepEach) {
    PianoRoll r;
    // Quantize All on an empty clip still makes an undo step and marks the project.
    ASSERT_TRUE(r.h.click("notes.quantize"));
    EXPECT_EQ(r.editor().undo_stack.size(), 1u);
    EXPECT_TRUE(r.app().project.modified);

    r.set_notes({make_note(1, 108, 250, 100), make_note(2, 60, 200, 700)});
    ASSERT_TRUE(r.h.click("notes.snap.480"));
    EXPECT_EQ(r.editor().snap_ticks, 480u);
    ASSERT_TRUE(r.h.click("notes.quantize"));
    EXPECT_EQ(r.notes()[0], make_note(1, 108, 480, 480));
    EXPECT_EQ(r.notes()[1], make_note(2, 60, 0, 480));
    ASSERT_TRUE(r.h.click("notes.transpose_up"));
    EXPECT_EQ(r.notes()[0].pitch, 108);
    EXPECT_EQ(r.notes()[1].pitch, 61);
    ASSERT_TRUE(r.h.click("notes.transpose_down"));
    EXPECT_EQ(r.notes()[1].pitch, 60);
    EXPECT_EQ(r.editor().undo_stack.size(), 3u);

    // Undo and Redo buttons walk the steps; a new edit greys Redo out.
    ASSERT_TRUE(r.h.click("notes.undo"));
    ASSERT_TRUE(r.h.click("notes.undo"));
    EXPECT_EQ(r.notes()[0], make_note(1, 108, 480, 480));
    EXPECT_EQ(r.editor().redo_stack.size(), 2u);
    ASSERT_TRUE(r.h.click("notes.redo"));
    EXPECT_EQ(r.notes()[1].pitch, 61);
    ASSERT_TRUE(r.h.click("notes.transpose_up"));
    EXPECT_TRUE(r.editor().redo_stack.empty());
    ASSERT_TRUE(r.h.click("notes.redo"));  // disabled: nothing happens
    EXPECT_EQ(r.notes()[1].pitch, 62);
    EXPECT_EQ(r.sent(), Strings{});  // the toolbar sends no sound
}

TEST(NoteEditTools, SnapAndZoomButtonsStopAtTheirLimits) {
    PianoRoll r;
    NoteEditorState& e = r.editor();
    for (auto [probe, ticks] : {std::pair{"notes.snap.60", 60u}, {"notes.snap.240", 240u}, {"notes.snap.120", 120u}}) {
        ASSERT_TRUE(r.h.click(probe));
        EXPECT_EQ(e.snap_ticks, ticks);
    }
    e.scroll_x = 300.0f;
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(r.h.click("notes.zoom_out"));
    EXPECT_FLOAT_EQ(e.px_per_tick, 0.015f);
    EXPECT_FLOAT_EQ(e.scroll_x, 300.0f);  // the buttons leave the scroll alone
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(r.h.click("notes.zoom_in"));
    EXPECT_FLOAT_EQ(e.px_per_tick, 1.2f);
    // The wheel may set rows taller than the buttons go; Vertical Zoom In brings them to 40.
    e.row_height = 42.0f;
    ASSERT_TRUE(r.h.click("notes.rows_in"));
    EXPECT_FLOAT_EQ(e.row_height, 40.0f);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(r.h.click("notes.rows_out"));
    EXPECT_FLOAT_EQ(e.row_height, 10.0f);
    EXPECT_TRUE(e.undo_stack.empty());
}

}  // namespace
