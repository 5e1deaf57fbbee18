// Note gestures on the grid as a user makes them: press, drag over several frames, release, through
// the headless application; asserted on the working clip, the history and the commands sent.
#include <gtest/gtest.h>

#include "ui/piano_roll/piano_roll_fixture.h"

#include <imgui_stdlib.h>

namespace {

using namespace uitest;
using Strings = std::vector<std::string>;

// 0.125 px per tick puts every multiple of 8 ticks on a whole pixel (the toolkit floors the pointer).
constexpr float kZoom = 0.125f;

// A roll with the test's notes, key 72 in the top row.
struct Roll : PianoRoll {
    explicit Roll(std::vector<Note> notes = {}) : PianoRoll(std::move(notes)) {
        editor().px_per_tick = kZoom;
        editor().scroll_y = (108 - 72) * 16.0f;
    }
};

TEST(GridDraw, APressDrawsOneSnapThenDraggingSetsTheLengthForTheNextNote) {
    Roll r;
    // An off-grid press starts the note on the grid line before it, one snap long at once.
    r.h.move_to(r.at(490, 60));
    r.h.press_at(r.at(490, 60));
    ASSERT_EQ(r.notes().size(), 1u);
    EXPECT_EQ(r.notes()[0], make_note(1, 60, 480, 120));
    EXPECT_TRUE(r.app().project.modified);
    EXPECT_EQ(r.sent(), Strings{"PianoOn 60 100"});
    // Dragging 5.8 snaps to the right makes it six snaps long.
    r.h.drag_to(r.at(480 + 700, 60), 6);
    EXPECT_EQ(r.notes()[0].duration_tick, 720u);
    // Jumping left of its start it keeps its length.
    r.h.drag_to(r.at(100, 60), 1);
    EXPECT_EQ(r.notes()[0].duration_tick, 720u);
    r.h.release();
    EXPECT_EQ(r.sent(), Strings{"PianoOff 60"});
    EXPECT_EQ(r.editor().undo_stack.size(), 1u);
    EXPECT_EQ(r.editor().last_note_length, 720u);

    // A press right on a grid line keeps the last length; a quick click is one undo step.
    r.h.click_at(r.at(1920, 62));
    ASSERT_EQ(r.notes().size(), 2u);
    EXPECT_EQ(r.notes()[1], make_note(2, 62, 1920, 720));
    EXPECT_EQ(r.sent(), (Strings{"PianoOn 62 100", "PianoOff 62"}));
    EXPECT_EQ(r.editor().undo_stack.size(), 2u);

    // Ctrl+Z through the shell takes the notes away one by one, Ctrl+Y brings one back.
    r.ctrl_key(SDLK_z);
    r.ctrl_key(SDLK_z);
    EXPECT_TRUE(r.notes().empty());
    r.ctrl_key(SDLK_y);
    EXPECT_EQ(r.notes().size(), 1u);
    // The next note takes a new id.
    r.h.click_at(r.at(3840, 64));
    EXPECT_EQ(r.notes().back().id, 3u);
}

TEST(GridMove, SnapOnAndOffAndTheEdges) {
    struct Case {
        const char* what;
        Note note;
        float dx, dy;  // pointer travel in px
        bool alt;
        std::uint32_t start;
        std::uint8_t pitch;
        std::size_t undo_steps;
    };
    const Case cases[] = {
        {"on-grid click", make_note(1, 60, 480, 240, 90), 0, 0, false, 480, 60, 0},
        {"an off-grid click leaves it where it is", make_note(1, 60, 500, 240, 90), 0, 0, false, 500, 60, 0},
        {"an off-grid note moved lands on the nearest line", make_note(1, 60, 500, 240, 90), 60, 0, false, 960, 60, 1},
        {"a beat right, two rows up", make_note(1, 60, 480, 240, 90), 60, -32, false, 960, 62, 1},
        {"less than half a snap moves nothing", make_note(1, 60, 480, 240, 90), 7.0f, 0, false, 480, 60, 0},
        {"half a snap or more: the next line", make_note(1, 60, 480, 240, 90), 8.0f, 0, false, 600, 60, 1},
        {"Alt: off the grid", make_note(1, 60, 480, 240, 90), 7.0f, 0, true, 536, 60, 1},
        {"left of 0 pins to 0", make_note(1, 60, 480, 240, 90), -400, 0, false, 0, 60, 1},
        {"above the top key", make_note(1, 106, 480, 240, 90), 0, -200, false, 480, 108, 1},
    };
    for (const Case& c : cases) {
        Roll r({c.note});
        r.editor().scroll_y = std::max(float(108 - int(c.note.pitch) - 3) * 16.0f, 0.0f);
        const ImVec2 p = r.at(c.note.start_tick + 40, c.note.pitch);
        r.h.move_to(p);
        r.h.io().KeyAlt = c.alt;
        r.h.press_at(p);
        EXPECT_EQ(r.sent().front(), "PianoOn " + std::to_string(c.note.pitch) + " 90") << c.what;
        r.h.drag_to(ImVec2(p.x + c.dx, p.y + c.dy), 5);
        r.h.release();
        r.h.io().KeyAlt = false;
        EXPECT_EQ(r.notes()[0].start_tick, c.start) << c.what;
        EXPECT_EQ(r.notes()[0].pitch, c.pitch) << c.what;
        EXPECT_EQ(r.notes()[0].duration_tick, 240u) << c.what;
        EXPECT_EQ(r.editor().undo_stack.size(), c.undo_steps) << c.what;
        EXPECT_EQ(r.app().project.modified, c.undo_steps > 0) << c.what;
        const Strings sent = r.sent();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), "PianoOff " + std::to_string(c.pitch)) << c.what;  // the audition ends on release
        if (c.undo_steps) {
            r.ctrl_key(SDLK_z);
            EXPECT_EQ(r.notes()[0], c.note) << c.what;
        }
    }
}

TEST(GridMove, ANoteMovedOneBarAtTheStartingZoomLandsOnTheBar) {
    // 0.12 px per tick: a bar is 230.4 px, and the pointer moves in whole pixels.
    PianoRoll r({make_note(1, 60, 480, 240, 90)});
    r.editor().scroll_y = (108 - 72) * 16.0f;
    const ImVec2 at = r.at(520, 60);
    const ImVec2 p(std::floor(at.x), at.y);
    r.h.move_to(p);
    r.h.press_at(p);
    r.h.drag_to(ImVec2(p.x + 230.0f, p.y), 8);
    r.h.release();
    EXPECT_EQ(r.notes()[0].start_tick, 2400u);
    // And back by the same pixels.
    const ImVec2 q(std::floor(r.at(2440, 60).x), at.y);
    r.h.press_at(q);
    r.h.drag_to(ImVec2(q.x - 230.0f, q.y), 8);
    r.h.release();
    EXPECT_EQ(r.notes()[0].start_tick, 480u);
}

TEST(GridMove, TheAuditionFollowsTheKey) {
    Roll r({make_note(1, 60, 480, 240, 90)});
    const ImVec2 p = r.at(520, 60);
    r.h.move_to(p);
    r.h.press_at(p);
    r.h.drag_to(ImVec2(p.x, p.y - 32.0f), 2);  // one row per frame
    r.h.release();
    EXPECT_EQ(r.sent(), (Strings{"PianoOn 60 90", "PianoOff 60", "PianoOn 61 90", "PianoOff 61", "PianoOn 62 90",
                                 "PianoOff 62"}));
}

TEST(GridResize, SnapOnAndOff) {
    struct Case {
        const char* what;
        std::uint32_t length;
        float dx;
        bool alt;
        std::uint32_t out;
    };
    const Case cases[] = {
        {"a snap longer", 240, 15, false, 360},
        {"click leaves an on-grid length", 240, 0, false, 240},
        {"click cuts an off-grid length down", 250, 0, false, 240},
        {"never below one snap", 240, -300, false, 120},
        {"Alt: any length", 240, 5, true, 280},
        {"Alt: at least 30 ticks", 240, -300, true, 30},
    };
    for (const Case& c : cases) {
        const Note before = make_note(1, 60, 480, c.length);
        Roll r({before});
        const ImVec2 p = r.near_end(before);
        r.h.move_to(p);
        r.h.io().KeyAlt = c.alt;
        r.h.press_at(p);
        r.h.drag_to(ImVec2(p.x + c.dx, p.y), 4);
        r.h.release();
        r.h.io().KeyAlt = false;
        EXPECT_EQ(r.notes()[0].duration_tick, c.out) << c.what;
        EXPECT_EQ(r.notes()[0].start_tick, 480u) << c.what;
        EXPECT_EQ(r.editor().undo_stack.size(), c.out == c.length ? 0u : 1u) << c.what;
        EXPECT_EQ(r.sent(), Strings{}) << c.what;  // resizing sounds nothing
        if (c.out != c.length) {
            EXPECT_EQ(r.editor().last_note_length, c.out) << c.what;
        }
    }
}

TEST(GridErase, ARightDragSweepsNotesAwayWithAStepPerFrameThatRemovedOne) {
    const std::vector<Note> notes = {make_note(1, 60, 0, 240), make_note(2, 60, 480, 240), make_note(3, 60, 960, 240),
                                     make_note(4, 62, 480, 240)};
    Roll r(notes);
    r.h.move_to(r.at(100, 60));
    r.h.press_at(r.at(100, 60), 1);
    r.h.drag_to(r.at(1100, 60), 10);
    r.h.release(1);
    ASSERT_EQ(r.notes().size(), 1u);
    EXPECT_EQ(r.notes()[0].id, 4u);
    EXPECT_EQ(r.editor().undo_stack.size(), 3u);
    EXPECT_TRUE(r.app().project.modified);
    EXPECT_EQ(r.sent(), Strings{});
    for (int i = 0; i < 3; ++i) r.ctrl_key(SDLK_z);
    EXPECT_EQ(r.notes(), notes);
}

TEST(GridSelect, RubberBandSelectsAndTheSelectionMovesTogether) {
    const std::vector<Note> notes = {make_note(1, 60, 480, 240), make_note(2, 62, 960, 240), make_note(3, 67, 1920, 240)};
    Roll r(notes);
    // Ctrl+drag on empty grid from left of the first note to past the second.
    r.h.io().KeyCtrl = true;
    r.h.move_to(r.at(240, 59));
    r.h.press_at(r.at(240, 59));
    r.h.drag_to(r.at(1300, 63), 5);
    r.h.release();
    r.h.io().KeyCtrl = false;
    EXPECT_TRUE(r.notes()[0].selected);
    EXPECT_TRUE(r.notes()[1].selected);
    EXPECT_FALSE(r.notes()[2].selected);
    EXPECT_TRUE(r.editor().undo_stack.empty());  // selecting is no edit
    EXPECT_EQ(r.sent(), Strings{});

    // Dragging one selected note a beat right and a row up moves both, in one undo step.
    const ImVec2 p = r.at(520, 60);
    r.h.move_to(p);
    r.h.press_at(p);
    r.h.drag_to(ImVec2(p.x + 60.0f, p.y - 16.0f), 6);
    r.h.release();
    EXPECT_EQ(r.notes()[0].start_tick, 960u);
    EXPECT_EQ(r.notes()[0].pitch, 61);
    EXPECT_EQ(r.notes()[1].start_tick, 1440u);
    EXPECT_EQ(r.notes()[1].pitch, 63);
    EXPECT_EQ(r.notes()[2], notes[2]);
    EXPECT_EQ(r.editor().undo_stack.size(), 1u);

    // Delete is inert while a text field has the keyboard, then removes the selection.
    std::string text;
    const auto field = [&] {
        ImGui::Begin("test");
        ImGui::InputText("##field", &text);
        probe_item("test.field");
        ImGui::End();
    };
    ASSERT_TRUE(r.h.click("test.field", field));
    r.h.io().KeysDown[ImGuiKey_Delete] = true;
    r.h.frame({}, 1.0 / 60.0, field);
    r.h.io().KeysDown[ImGuiKey_Delete] = false;
    r.h.frame({}, 1.0 / 60.0, field);
    EXPECT_EQ(r.notes().size(), 3u);
    r.h.click_at(r.at(3000, 70));  // focus back on the grid (this draws a note)
    r.ctrl_key(SDLK_z);
    ASSERT_EQ(r.notes().size(), 3u);
    r.h.io().KeysDown[ImGuiKey_Delete] = true;
    r.h.frame();
    r.h.io().KeysDown[ImGuiKey_Delete] = false;
    r.h.frame();
    ASSERT_EQ(r.notes().size(), 1u);
    EXPECT_EQ(r.notes()[0].id, 3u);
    r.ctrl_key(SDLK_z);
    EXPECT_EQ(r.notes().size(), 3u);

    // Ctrl+click toggles one note; Escape clears the selection.
    r.h.io().KeyCtrl = true;
    r.h.click_at(r.at(1960, 67));
    r.h.io().KeyCtrl = false;
    EXPECT_TRUE(r.notes()[2].selected);
    r.h.io().KeysDown[ImGuiKey_Escape] = true;
    r.h.frame();
    r.h.io().KeysDown[ImGuiKey_Escape] = false;
    r.h.frame();
    for (const Note& n : r.notes()) EXPECT_FALSE(n.selected);
}

TEST(GridView, WheelZoomScrollAndPan) {
    Roll r;
    NoteEditorState& e = r.editor();
    e.px_per_tick = 0.12f;
    e.scroll_x = 0.0f;
    const ImVec2 p = r.at(3000, 66);
    r.h.move_to(p);
    // Ctrl+wheel zooms around the tick under the pointer, up to 1.2 and down to 0.015.
    for (int i = 0; i < 30; ++i) {
        r.h.wheel_at(p, 1.0f, true);
        EXPECT_NEAR(r.geometry().tick_at(p.x), 3000.0, 2.0) << i;
    }
    EXPECT_FLOAT_EQ(e.px_per_tick, 1.2f);
    for (int i = 0; i < 40; ++i) r.h.wheel_at(p, -1.0f, true);
    EXPECT_FLOAT_EQ(e.px_per_tick, 0.015f);
    EXPECT_GE(e.scroll_x, 0.0f);
    // Ctrl+Shift+wheel: rows from 10 to 42 px.
    for (int i = 0; i < 20; ++i) r.h.wheel_at(p, 1.0f, true, true);
    EXPECT_FLOAT_EQ(e.row_height, 42.0f);
    for (int i = 0; i < 20; ++i) r.h.wheel_at(p, -1.0f, true, true);
    EXPECT_FLOAT_EQ(e.row_height, 10.0f);
    // A notch scrolls 75 px down (clamped to the rows), Shift 100 px sideways.
    e.row_height = 16.0f;
    e.scroll_y = 400.0f;
    e.scroll_x = 0.0f;
    r.h.wheel_at(p, -1.0f);
    EXPECT_FLOAT_EQ(e.scroll_y, 475.0f);
    for (int i = 0; i < 40; ++i) r.h.wheel_at(p, -1.0f);
    EXPECT_FLOAT_EQ(e.scroll_y, r.geometry().max_scroll_y());
    r.h.wheel_at(p, -1.0f, false, true);
    EXPECT_FLOAT_EQ(e.scroll_x, 100.0f);
    // The wheel outside the grid leaves it alone.
    r.h.wheel_at(ImVec2(p.x, r.grid_rect.y0 - 40.0f), 1.0f, true);
    EXPECT_FLOAT_EQ(e.px_per_tick, 0.015f);

    // Middle-drag pans: the view follows the hand.
    e.scroll_y = 400.0f;
    r.h.move_to(p);
    r.h.press_at(p, 2);
    r.h.drag_to(ImVec2(p.x - 50.0f, p.y - 30.0f), 5);
    EXPECT_TRUE(std::holds_alternative<note_drag::Pan>(e.drag));
    r.h.release(2);
    EXPECT_FLOAT_EQ(e.scroll_x, 150.0f);
    EXPECT_FLOAT_EQ(e.scroll_y, 430.0f);
    EXPECT_TRUE(std::holds_alternative<note_drag::None>(e.drag));
    EXPECT_TRUE(r.notes().empty());
}

TEST(GridView, APanThatCutsAGestureShortKeepsItsUndoStep) {
    Roll r({make_note(1, 60, 480, 240)});
    const ImVec2 p = r.at(520, 60);
    r.h.move_to(p);
    r.h.press_at(p);
    r.h.drag_to(ImVec2(p.x + 60.0f, p.y), 3);  // the note moves a beat
    r.h.press_at(r.h.io().MousePos, 2);         // the middle button takes over
    EXPECT_TRUE(std::holds_alternative<note_drag::Pan>(r.editor().drag));
    r.h.release(0);
    r.h.release(2);
    EXPECT_EQ(r.notes()[0].start_tick, 960u);
    ASSERT_EQ(r.editor().undo_stack.size(), 1u);
    r.ctrl_key(SDLK_z);
    EXPECT_EQ(r.notes()[0].start_tick, 480u);
    const Strings sent = r.sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "PianoOff 60");
}

TEST(GridView, RulerSeeksAndThePlayheadIsFollowed) {
    Roll r;
    Sequencer& seq = r.app().sequencer;
    seq.active_notes.push_back(ActiveNote{13, 64, 1});
    seq.last_beat = 3;
    r.h.move_to(r.in_ruler(1920));
    r.h.press_at(r.in_ruler(1920));
    EXPECT_FLOAT_EQ(seq.position, 1920.0f);
    EXPECT_EQ(seq.last_beat, -1);
    EXPECT_EQ(r.sent(), Strings{"PianoOff 64"});  // sounding notes are silenced
    r.h.drag_to(r.in_ruler(960), 2);  // scrubbing
    r.h.release();
    EXPECT_FLOAT_EQ(seq.position, 960.0f);
    EXPECT_TRUE(r.notes().empty());

    // While the transport runs, the view jumps to keep the playhead 100 px in.
    const float width = r.grid_rect.x1 - (r.grid_rect.x0 + kKeyColumnWidth);
    r.editor().scroll_x = 0.0f;
    seq.position = (width - 60.0f) / kZoom;
    seq.running = true;
    r.h.frame();
    seq.running = false;
    EXPECT_NEAR(r.editor().scroll_x, seq.position * kZoom - 100.0f, 4.0f);
}

TEST(GridView, TheKeyColumnGlidesFromKeyToKey) {
    Roll r;
    r.h.move_to(r.in_key_column(60));
    r.h.press_at(r.in_key_column(60));
    EXPECT_EQ(r.sent(), Strings{"PianoOn 60 100"});
    EXPECT_TRUE(r.editor().audition_active);
    r.h.drag_to(r.in_key_column(58), 2);
    EXPECT_EQ(r.sent(), (Strings{"PianoOff 60", "PianoOn 59 100", "PianoOff 59", "PianoOn 58 100"}));
    // The sounding key is lit in the column.
    ShapeList shapes;
    paint_grid(shapes, r.editor(), r.app().sequencer, r.grid_rect, {}, {});
    EXPECT_EQ(shapes.find("key:58")->colour, rgb(100, 220, 255));
    r.h.release();
    EXPECT_EQ(r.sent(), Strings{"PianoOff 58"});
    EXPECT_TRUE(r.notes().empty());
}

TEST(GridView, APressThatBeganElsewhereEditsNothing) {
    Roll r({make_note(1, 60, 480, 240)});
    auto snap = r.h.probe("notes.snap.480");
    ASSERT_TRUE(snap);
    r.h.move_to(snap->centre());
    r.h.press_at(snap->centre());
    r.h.drag_to(r.at(2000, 64), 6);
    r.h.drag_to(r.at(520, 60), 4);
    r.h.release();
    EXPECT_EQ(r.notes().size(), 1u);
    EXPECT_EQ(r.notes()[0], make_note(1, 60, 480, 240));
    EXPECT_TRUE(r.editor().undo_stack.empty());
    EXPECT_EQ(r.sent(), Strings{});
}

TEST(GridHistory, ClearedWhenAPresetIsLoaded) {
    Roll r;
    r.h.click_at(r.at(480, 60));
    r.h.click_at(r.at(960, 62));
    ASSERT_EQ(r.editor().undo_stack.size(), 2u);
    ImportedClip preset;
    preset.name = "C Major Scale";
    preset.notes = {make_note(1, 60, 0, 450), make_note(2, 62, 480, 450)};
    preset.next_id = 3;
    r.app().sequencer.load_clip(preset, *r.h.sink);
    r.h.frame();
    EXPECT_TRUE(r.editor().undo_stack.empty());
    r.ctrl_key(SDLK_z);
    EXPECT_EQ(r.notes(), preset.notes);
    // The toolbar's Undo is greyed out with nothing to undo.
    auto undo = r.h.probe("notes.undo");
    ASSERT_TRUE(undo);
    r.h.click_at(undo->centre());
    EXPECT_EQ(r.notes(), preset.notes);
    // Drawing on the loaded clip continues its ids.
    r.h.click_at(r.at(1920, 64));
    EXPECT_EQ(r.notes().back().id, 3u);
    r.h.click_at(undo->centre());
    EXPECT_EQ(r.notes(), preset.notes);
}

}  // namespace
