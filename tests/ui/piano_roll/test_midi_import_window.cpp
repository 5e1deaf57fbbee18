// The note editor's import window: the typed path
// (FIFOs and folders neither block nor get read, a path typed again is not read again), the import
// with its options into the working clip, and a round trip through the toolbar's export.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "sequencer/midi_file_info.h"
#include "ui/piano_roll/grid_reveal.h"
#include "ui/piano_roll/midi_import_window.h"
#include "ui/piano_roll/note_grid.h"
#include "ui/piano_roll/piano_roll_fixture.h"
#include "ui/piano_roll/transport_fixture.h"

namespace {

using namespace uitest;
using smftest::cat;
using smftest::kEnd;
using smftest::smf;

// A format-1 file: a tempo track of `us` per beat without notes, then a track of `notes` beats.
Bytes tempo_track_file(std::uint32_t us, int notes) {
    Bytes lead;
    for (int i = 0; i < notes; ++i) lead = cat({lead, beat_note(std::uint8_t(60 + i))});
    return smf(1, 480, {cat({tempo_event(us), kEnd}), cat({lead, kEnd})});
}

class ImportWindow : public ::testing::Test {
protected:
    void SetUp() override {
        t.panel().midi_path.clear();
        ASSERT_TRUE(t.click("transport.import"));
        ASSERT_TRUE(t.shown("midi_import.path"));
    }
    // Puts `text` in the path field as typed, one character per frame, after what it holds.
    void type_path(const std::string& text) {
        ASSERT_TRUE(t.click("midi_import.path"));
        t.h.io().KeysDown[ImGuiKey_End] = true;
        t.h.frame();
        t.h.io().KeysDown[ImGuiKey_End] = false;
        for (char c : text) {
            const char s[2] = {c, 0};
            t.h.io().AddInputCharactersUTF8(s);
            t.h.frame();
        }
    }
    void backspace() {
        t.h.io().KeysDown[ImGuiKey_Backspace] = true;
        t.h.frame();
        t.h.io().KeysDown[ImGuiKey_Backspace] = false;
        t.h.frame();
    }
    std::string dir() { return t.h.folder().string() + "/"; }

    Transport t;
};

TEST_F(ImportWindow, TypingAPathShowsTheSummaryOnceItNamesAFile) {
    t.write("song.mid", tempo_track_file(631579, 3));
    t.panel().midi_path = dir() + "so";
    type_path("ng.mi");
    EXPECT_FALSE(t.panel().midi_info.has_value());
    EXPECT_FALSE(t.shown("midi_import.summary"));
    type_path("d");
    ASSERT_TRUE(t.panel().midi_info.has_value());
    EXPECT_EQ(t.panel().midi_info->total_notes, 3u);
    EXPECT_FLOAT_EQ(t.panel().midi_info->tempo_bpm, 95.0f);
    EXPECT_TRUE(t.shown("midi_import.summary"));
    EXPECT_FALSE(t.panel().status_text.has_value());  // typing says nothing
}

// A FIFO typed as the path is neither opened nor read (the bytes waiting in it stay there) and
// the frame does not wait for a writer; a folder is passed over the same way.
TEST_F(ImportWindow, AFifoOrAFolderTypedAsThePathNeitherBlocksNorIsRead) {
    const std::string fifo = dir() + "pipe.mid";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    t.panel().midi_path = dir() + "pipe.mi";
    type_path("d");  // no writer: a blocking open would hang here
    EXPECT_FALSE(t.panel().midi_info.has_value());

    const int rd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    const int wr = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(rd, 0);
    ASSERT_GE(wr, 0);
    const Bytes waiting = tempo_track_file(500000, 1);
    ASSERT_EQ(::write(wr, waiting.data(), waiting.size()), ssize_t(waiting.size()));
    backspace();
    type_path("d");
    EXPECT_FALSE(t.panel().midi_info.has_value());
    Bytes left(waiting.size() + 8);
    EXPECT_EQ(::read(rd, left.data(), left.size()), ssize_t(waiting.size()));  // nothing was taken
    ::close(wr);
    ::close(rd);

    fs::create_directory(t.h.folder() / "sub.mid");
    t.panel().midi_path = dir() + "sub.mi";
    type_path("d");
    EXPECT_FALSE(t.panel().midi_info.has_value());
    EXPECT_FALSE(t.panel().status_text.has_value());
}

// The file changes on disk after it was inspected: a path typed again to the same text gives the
// summary it had, without reading; the inspect button reads it afresh.
TEST_F(ImportWindow, APathTypedAgainIsNotReadAgain) {
    const std::string path = t.write("take.mid", tempo_track_file(500000, 1));
    t.panel().midi_path = dir() + "take.mi";
    type_path("d");
    ASSERT_TRUE(t.panel().midi_info);
    EXPECT_EQ(t.panel().midi_info->total_notes, 1u);
    t.write("take.mid", tempo_track_file(500000, 4));
    backspace();
    EXPECT_FALSE(t.panel().midi_info.has_value());
    type_path("d");
    ASSERT_TRUE(t.panel().midi_info);
    EXPECT_EQ(t.panel().midi_info->total_notes, 1u);
    EXPECT_EQ(t.panel().midi_path, path);
    ASSERT_TRUE(t.click("midi_import.inspect"));
    ASSERT_TRUE(t.panel().midi_info);
    EXPECT_EQ(t.panel().midi_info->total_notes, 4u);
}

TEST_F(ImportWindow, InspectButtonSaysWhyAFileCannotBeRead) {
    t.panel().midi_path = dir() + "nothing.mid";
    t.panel().midi_info = MidiFileInfo{};
    ASSERT_TRUE(t.click("midi_import.inspect"));
    EXPECT_FALSE(t.panel().midi_info.has_value());
    EXPECT_EQ(t.panel().status_text, "Inspect error: Failed to read file: No such file or directory");
    EXPECT_FLOAT_EQ(t.panel().status_until, t.app().since_start() + 4.0f);
}

// With merge on, a format-1 file's tempo track counts though it holds no notes.
TEST_F(ImportWindow, ImportWithATempoTrackAndMergeOnTakesTheFilesTempo) {
    Sequencer& s = t.seq();
    t.app().note_editor.push_undo({});
    t.panel().midi_path = t.write("Ballad.mid", tempo_track_file(600000, 3));
    ASSERT_TRUE(t.panel().import_merge_tracks);
    s.playing = s.running = true;
    ASSERT_TRUE(t.click("midi_import.import"));
    EXPECT_EQ(s.bpm, 100.0f);
    EXPECT_EQ(s.pattern.name, "Ballad");
    EXPECT_EQ(s.pattern.notes.size(), 3u);
    EXPECT_EQ(s.pattern.next_id, 4u);
    EXPECT_EQ(s.pattern_length, 3u * 480u);
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.position, 0.0f);
    EXPECT_EQ(t.panel().status_text, "Successfully imported 3 notes at 100.0 BPM!");
    EXPECT_FLOAT_EQ(t.panel().status_until, t.app().since_start() + 4.5f);
    EXPECT_FALSE(t.panel().show_midi_import);
    EXPECT_FALSE(t.shown("midi_import.import"));
    EXPECT_TRUE(t.app().note_editor.undo_stack.empty());  // a new clip, a new history
    EXPECT_FALSE(t.app().project.modified);
}

// After an import the grid shows what came in: the notes' keys in the middle of the grid and the
// rewound playhead at its left, wherever the grid was scrolled before.
TEST_F(ImportWindow, ImportScrollsTheGridToTheNotesAndThePlayhead) {
    Sequencer& s = t.seq();
    Bytes high;  // four beats of notes high up, keys 96..99
    for (int i = 0; i < 4; ++i) high = cat({high, beat_note(std::uint8_t(96 + i))});
    t.panel().midi_path = t.write("High.mid", smf(0, 480, {cat({high, kEnd})}));
    NoteEditorState& ed = t.app().note_editor;
    ed.scroll_x = 5000.0f;  // far to the right and down low
    ed.scroll_y = 1200.0f;
    s.position = 20000.0f;
    ASSERT_TRUE(t.click("midi_import.import"));
    t.h.frame();
    ASSERT_EQ(s.pattern.notes.size(), 4u);
    EXPECT_EQ(s.position, 0.0f);
    EXPECT_EQ(ed.scroll_x, 0.0f);
    // The four rows lie inside the note area, around its middle.
    const auto grid = t.h.probe("grid");
    ASSERT_TRUE(grid);
    const GridGeometry g = grid_geometry({grid->min.x, grid->min.y, grid->max.x, grid->max.y}, ed);
    const float top = g.row_top(99), bottom = g.row_top(96) + ed.row_height;
    EXPECT_GE(top, g.y0);
    EXPECT_LE(bottom, grid->max.y);
    EXPECT_NEAR((top + bottom) * 0.5f, (g.y0 + grid->max.y) * 0.5f, ed.row_height);
}

TEST(GridReveal, NotesAndPlayheadComeIntoView) {
    NoteEditorState st;
    const Rect2 frame{0.0f, 0.0f, 854.0f, 424.0f};  // an 800 x 400 note area
    // Notes a bar in: the playhead at 0 shows with them.
    reveal_notes(st, {seqtest::note(1, 60, 1920, 480)}, 0.0f, frame);
    EXPECT_EQ(st.scroll_x, 0.0f);
    // Notes far beyond one screen: the first note, 40 px in.
    reveal_notes(st, {seqtest::note(1, 60, 192000, 480)}, 0.0f, frame);
    EXPECT_FLOAT_EQ(st.scroll_x, 192000.0f * st.px_per_tick - 40.0f);
    // Keys 60..71 in the middle of 400 px (rows of 16 px: 192 px of notes, 104 px above).
    std::vector<Note> octave;
    for (std::uint8_t k = 60; k < 72; ++k) octave.push_back(seqtest::note(k, k, 0, 240));
    reveal_notes(st, octave, 0.0f, frame);
    EXPECT_FLOAT_EQ(st.scroll_y, float(108 - 71) * 16.0f - 104.0f);
    // The lowest keys: clamped at the bottom of the range.
    reveal_notes(st, {seqtest::note(1, 21, 0, 240)}, 0.0f, frame);
    EXPECT_FLOAT_EQ(st.scroll_y, max_scroll_y(st, st.row_height, 400.0f));
    // More keys than fit: the highest at the top, one row below the edge.
    std::vector<Note> wide = {seqtest::note(1, 30, 0, 240), seqtest::note(2, 100, 0, 240)};
    reveal_notes(st, wide, 0.0f, frame);
    EXPECT_FLOAT_EQ(st.scroll_y, float(108 - 100) * 16.0f - 16.0f);
    // No notes: only the playhead.
    st.scroll_y = 123.0f;
    reveal_notes(st, {}, 10000.0f, frame);
    EXPECT_FLOAT_EQ(st.scroll_x, 10000.0f * st.px_per_tick - 40.0f);
    EXPECT_EQ(st.scroll_y, 123.0f);
}

TEST(MidiImportOptions, WhatEachOptionDoesToTheWorkingClip) {
    struct Case {
        const char* what;
        Bytes file;
        bool apply_tempo = true;
        bool merge = true;
        ImportQuantize quantize = ImportQuantize::Off;
        std::int8_t transpose = 0;
        std::vector<Note> notes;
        float bpm;
        std::uint32_t length;
        const char* message;
    };
    const Bytes off_grid = smf(0, 480, {cat({{0x81, 0x02, 0x90, 100, 90, 0x64, 0x80, 100, 0}, kEnd})});  // 130..230
    const Case cases[] = {
        {"merge off reads the tempo track too", tempo_track_file(600000, 1), true, false, ImportQuantize::Off, 0,
         {make_note(1, 60, 0, 480)}, 100.0f, 480, "Successfully imported 1 notes at 100.0 BPM!"},
        {"tempo off keeps the transport's", tempo_track_file(600000, 1), false, true, ImportQuantize::Off, 0,
         {make_note(1, 60, 0, 480)}, 140.0f, 480, "Successfully imported 1 notes at 140.0 BPM!"},
        {"a half tempo is reported as it is", tempo_track_file(489796, 1), true, true, ImportQuantize::Off, 0,
         {make_note(1, 60, 0, 480)}, 122.5f, 480, "Successfully imported 1 notes at 122.5 BPM!"},
        {"1/8 quantize raises a short note to one step", off_grid, true, true, ImportQuantize::Eighth, 0,
         {make_note(1, 100, 240, 240, 90)}, 120.0f, 480, "Successfully imported 1 notes at 120.0 BPM!"},
        {"up an octave stops at 108", off_grid, true, true, ImportQuantize::Sixteenth, 12,
         {make_note(1, 108, 120, 120, 90)}, 120.0f, 240, "Successfully imported 1 notes at 120.0 BPM!"},
        {"down an octave stops at 21", smf(0, 480, {cat({beat_note(25), kEnd})}), true, true, ImportQuantize::Off, -12,
         {make_note(1, 21, 0, 480)}, 120.0f, 480, "Successfully imported 1 notes at 120.0 BPM!"},
        {"a file without notes empties the clip", smf(0, 480, {kEnd}), true, true, ImportQuantize::Off, 0, {}, 120.0f,
         7680, "Successfully imported 0 notes at 120.0 BPM!"},
    };
    for (const Case& c : cases) {
        smftest::TempDir dir;
        NoteEditorPanelState panel;
        panel.midi_path = dir.write("in.mid", c.file);
        panel.import_apply_tempo = c.apply_tempo;
        panel.import_merge_tracks = c.merge;
        panel.import_quantize = c.quantize;
        panel.import_transpose = c.transpose;
        panel.show_midi_import = true;
        Sequencer s;
        s.bpm = 140.0f;
        Recorder sink;
        import_into_working_clip(panel, s, sink, 10.0f);
        EXPECT_EQ(s.pattern.notes, c.notes) << c.what;
        EXPECT_EQ(s.bpm, c.bpm) << c.what;
        EXPECT_EQ(s.pattern_length, c.length) << c.what;
        EXPECT_EQ(panel.status_text, c.message) << c.what;
        EXPECT_FALSE(panel.show_midi_import) << c.what;
    }
}

TEST_F(ImportWindow, AFailedImportStopsTheTransportAndKeepsTheClipAndWindow) {
    Sequencer& s = t.seq();
    const NoteClip before = s.pattern;
    const float bpm = s.bpm;
    s.playing = s.running = true;
    t.panel().midi_path = dir() + "gone.mid";
    ASSERT_TRUE(t.click("midi_import.import"));
    EXPECT_EQ(t.panel().status_text, "Import error: Failed to read file: No such file or directory");
    EXPECT_EQ(s.pattern, before);
    EXPECT_EQ(s.bpm, bpm);
    EXPECT_FALSE(s.running);
    EXPECT_TRUE(t.panel().show_midi_import);
    EXPECT_TRUE(t.shown("midi_import.import"));
}

TEST_F(ImportWindow, CancelKeepsTheSummaryForTheNextOpening) {
    t.panel().midi_path = t.write("keep.mid", tempo_track_file(500000, 2));
    ASSERT_TRUE(t.click("midi_import.inspect"));
    ASSERT_TRUE(t.panel().midi_info);
    t.panel().import_transpose = 5;
    ASSERT_TRUE(t.click("midi_import.cancel"));
    EXPECT_FALSE(t.shown("midi_import.cancel"));
    ASSERT_TRUE(t.click("transport.import"));
    EXPECT_TRUE(t.shown("midi_import.summary"));
    EXPECT_EQ(t.panel().midi_info->total_notes, 2u);
    EXPECT_EQ(t.panel().import_transpose, 5);
}

// The toolbar exports the working clip; importing that file gives the same notes back.
TEST(MidiImportRoundTrip, ExportThenImportGivesTheSameNotes) {
    PianoRoll r({make_note(1, 60, 0, 480, 100), make_note(2, 64, 0, 960, 1), make_note(3, 67, 480, 10, 127),
                 make_note(7, 72, 1920, 240, 64)});
    Sequencer& s = r.app().sequencer;
    s.bpm = 97.0f;
    const std::vector<Note> exported = s.pattern.notes;
    ASSERT_TRUE(r.h.click("transport.export"));
    ASSERT_EQ(r.app().note_editor_dialogs.status_text, "Exported to dreamer_export.mid!");

    s.pattern.notes.clear();
    s.bpm = 120.0f;
    NoteEditorPanelState& panel = r.app().note_editor_dialogs;
    panel.midi_path = (r.h.folder() / "dreamer_export.mid").string();
    ASSERT_TRUE(r.h.click("transport.import"));
    ASSERT_TRUE(r.h.click("midi_import.import"));
    ASSERT_EQ(s.pattern.notes.size(), exported.size());
    for (std::size_t i = 0; i < exported.size(); ++i) {
        const Note& a = exported[i];
        const Note& b = s.pattern.notes[i];
        EXPECT_EQ(b.pitch, a.pitch) << i;
        EXPECT_EQ(b.start_tick, a.start_tick) << i;
        EXPECT_EQ(b.velocity, a.velocity) << i;
        EXPECT_EQ(b.duration_tick, std::max<std::uint32_t>(a.duration_tick, 30)) << i;
    }
    EXPECT_EQ(s.bpm, 97.0f);
    EXPECT_EQ(s.pattern.name, "dreamer_export");
}

}  // namespace

namespace {

// The window takes the height its summary and options need: with a file of three tracks, and
// of many (their list scrolls inside the summary), the Import button lies inside the window and
// the window inside the screen, at the default and the least window size.
TEST(ImportWindowSize, TheImportButtonStaysInsideTheWindowAndTheScreen) {
    for (const ImVec2 display : {ImVec2(1280.0f, 880.0f), ImVec2(1024.0f, 700.0f)}) {
        for (const int tracks : {1, 3, 12}) {
            Transport t(Workspace::PianoRoll, {.fonts = true});
            t.h.io().DisplaySize = display;
            std::vector<Bytes> list = {cat({name_event("Conductor"), tempo_event(500000), kEnd})};
            for (int i = 1; i < tracks; ++i)
                list.push_back(cat({name_event("Track " + std::to_string(i)), beat_note(std::uint8_t(60 + i)), kEnd}));
            t.panel().midi_path = t.write("three.mid", smf(1, 480, list));
            ASSERT_TRUE(t.click("transport.import"));
            for (int i = 0; i < 3; ++i) t.h.frame();
            ASSERT_TRUE(t.shown("midi_import.summary"));
            ImGuiWindow* w = ImGui::FindWindowByName("###midi_import_window");
            ASSERT_TRUE(w);
            auto button = WidgetProbe::instance().find("midi_import.import");
            auto cancel = WidgetProbe::instance().find("midi_import.cancel");
            ASSERT_TRUE(button && cancel);
            const ImRect inner = w->InnerClipRect;
            EXPECT_LE(button->max.y, inner.Max.y + 0.5f) << tracks << " tracks at " << display.y;
            EXPECT_LE(cancel->max.x, inner.Max.x + 0.5f) << tracks << " tracks";
            EXPECT_GE(w->Pos.y, 0.0f);
            EXPECT_LE(w->Pos.y + w->Size.y, display.y + 0.5f) << tracks << " tracks at " << display.y;
            EXPECT_LE(w->Pos.x + w->Size.x, display.x + 0.5f);
            EXPECT_FLOAT_EQ(w->ContentSize.x, 520.0f);
        }
    }
}

}  // namespace
