// The on-screen keyboard: its layout, mouse play from press to release, recording, lit keys and
// the controls row.
#include <gtest/gtest.h>

#include "ui/piano_roll/piano_roll_fixture.h"
#include "ui/piano_roll/virtual_keyboard.h"

namespace {

using namespace uitest;
using Strings = std::vector<std::string>;

// The area is 1040 px wide so that the 52 white keys of the full range come out at exactly 20 px
// each, and 135 px high, the height at which the velocity checks below reach 127.
constexpr Rect2 kArea{0.0f, 500.0f, 1040.0f, 635.0f};

// Checks the layout functions as plain geometry, without an application. The key range includes
// both ends: 21 to 108 is 88 keys (52 white and 36 black), 36 to 84 is 49 (29 and 20).
TEST(KeyboardLayout, RangesKeysAndVelocity) {
    const KeyboardLayout full = keyboard_layout(kArea, 21, 108);
    EXPECT_EQ(full.white.size(), 52u);
    EXPECT_EQ(full.black.size(), 36u);
    EXPECT_FLOAT_EQ(full.white_width, 20.0f);
    const KeyboardLayout short_range = keyboard_layout(kArea, 36, 84);
    EXPECT_EQ(short_range.white.size(), 29u);
    EXPECT_EQ(short_range.black.size(), 20u);

    // Keys under the pointer: black keys over the white ones, edges included; the white columns
    // run the full height.
    const KeyboardLayout l = keyboard_layout({0.0f, 0.0f, 140.0f, 135.0f}, 60, 71);  // 7 white keys of 20 px
    // White keys 60, 62, 64, 65, 67, 69 and 71 start at x = 0, 20, 40 and so on. Key 61 is centred
    // on x = 20 and reaches down to 0.62 * 135 = 83.7, so (26, 83.7) still hits it while (20, 100)
    // lies below it and falls to 60, the left of the two white keys that meet there. Points beyond
    // the right or bottom edge give no key.
    struct { Point2 p; std::optional<std::uint8_t> key; } hits[] = {
        {{10.0f, 120.0f}, 60}, {{20.0f, 50.0f}, 61},  {{20.0f, 100.0f}, 60}, {{26.0f, 83.7f}, 61},
        {{40.0f, 10.0f}, 63},  {{70.0f, 10.0f}, 65}, {{139.0f, 10.0f}, 71}, {{141.0f, 10.0f}, std::nullopt},
        {{10.0f, 136.0f}, std::nullopt},
    };
    for (const auto& h : hits) EXPECT_EQ(keyboard_key_at(l, h.p), h.key) << h.p.x << "," << h.p.y;
    // E to F has no black key between them.
    EXPECT_EQ(keyboard_key_at(l, {60.0f, 10.0f}), std::optional<std::uint8_t>(64));

    // Velocity grows from 66 at the top edge to 127 at the bottom, and a pointer below the
    // keyboard is held at 127.
    EXPECT_EQ(keyboard_velocity(0.0f, 0.0f), 66);
    EXPECT_EQ(keyboard_velocity(135.0f, 0.0f), 127);
    EXPECT_EQ(keyboard_velocity(500.0f, 0.0f), 127);
    EXPECT_LT(keyboard_velocity(40.0f, 0.0f), keyboard_velocity(110.0f, 0.0f));
    // A keyboard shrunk for the grid keeps the whole range of velocities, and its black keys 0.62
    // of its height.
    EXPECT_EQ(keyboard_velocity(56.0f, 0.0f, 56.0f), 127);
    // Both points are half way down: 28 of 56 px, and 67.5 of the default 135 px. Only the
    // fraction of the height counts.
    EXPECT_EQ(keyboard_velocity(28.0f, 0.0f, 56.0f), keyboard_velocity(67.5f, 0.0f));
    const KeyboardLayout shrunk = keyboard_layout({0, 0, 520, 56}, 21, 108);
    EXPECT_NEAR(shrunk.black.front().rect.height(), 56.0f * 0.62f, 0.01f);
}

// Mouse play through the whole application: one press gives one note-on however long it is held,
// and the release gives the matching note-off and clears the held mouse key.
TEST(VirtualKeyboard, PressHoldAndReleaseSoundsOneNote) {
    PianoRoll r;
    auto keys = r.h.probe("keyboard.keys");
    ASSERT_TRUE(keys);
    // The layout is rebuilt from the rectangle the application drew, with the range it starts
    // with, so the computed key positions match those on screen.
    const KeyboardLayout l = keyboard_layout({keys->min.x, keys->min.y, keys->max.x, keys->max.y}, 21, 108);
    const auto middle_c = std::find_if(l.white.begin(), l.white.end(), [](const KeyboardKey& k) { return k.key == 60; });
    ASSERT_NE(middle_c, l.white.end());
    // Four pixels above the bottom edge is beneath the black keys, so the point can only hit white
    // key 60.
    const ImVec2 low(std::floor((middle_c->rect.x0 + middle_c->rect.x1) * 0.5f), keys->max.y - 4.0f);
    r.h.move_to(low);
    r.h.press_at(low);
    // The expected velocity uses the probed top and height, because the keyboard on screen need
    // not be 135 px high.
    const std::uint8_t v = keyboard_velocity(low.y, keys->min.y, keys->max.y - keys->min.y);
    EXPECT_EQ(r.sent(), Strings{"PianoOn 60 " + std::to_string(v)});
    EXPECT_EQ(r.app().pc_keyboard.mouse_key, std::optional<std::uint8_t>(60));
    for (int i = 0; i < 5; ++i) r.h.frame();  // held: nothing more
    // Reading the sent notes also empties the log, so this sees only what the five held frames
    // added.
    EXPECT_EQ(r.sent(), Strings{});
    r.h.release();
    EXPECT_EQ(r.sent(), Strings{"PianoOff 60"});
    EXPECT_FALSE(r.app().pc_keyboard.mouse_key);

    // A press and release in one frame still sounds, ending on the next frame.
    r.h.io().MouseDown[0] = true;
    r.h.frame();
    r.h.io().MouseDown[0] = false;
    r.h.frame();
    EXPECT_EQ(r.sent(), (Strings{"PianoOn 60 " + std::to_string(v), "PianoOff 60"}));
}

// Drags across three white keys with the button held while setting the playhead by hand, so each
// recorded start and length follows from known ticks.
TEST(VirtualKeyboard, AGlissandoWhileRecordingRecordsOneNotePerKey) {
    PianoRoll r;
    Sequencer& seq = r.app().sequencer;
    seq.set_recording(true);
    seq.preview_kinds.clear();  // the playhead moves only by the test's hand
    seq.running = false;
    auto keys = r.h.probe("keyboard.keys");
    ASSERT_TRUE(keys);
    const KeyboardLayout l = keyboard_layout({keys->min.x, keys->min.y, keys->max.x, keys->max.y}, 21, 108);
    // Looks among the white keys only; a black key or one outside the range would give the point
    // (0, 0). The points all share one height near the bottom, so the drag passes beneath the
    // black keys.
    auto centre = [&](std::uint8_t key) {
        for (const KeyboardKey& k : l.white)
            if (k.key == key) return ImVec2(std::floor((k.rect.x0 + k.rect.x1) * 0.5f), keys->max.y - 10.0f);
        return ImVec2();
    };
    seq.position = 480.0f;
    r.h.move_to(centre(60));
    r.h.press_at(centre(60));
    seq.position = 600.0f;
    // The playhead is set before the pointer moves, and the move takes a single step, so key 60
    // ends and key 62 starts at the same tick, 600.
    r.h.drag_to(centre(62), 1);
    seq.position = 720.0f;
    r.h.drag_to(centre(64), 1);
    seq.position = 1000.0f;
    r.h.release();
    const Strings sent = r.sent();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& s) { return s.rfind("PianoOn", 0) == 0; }), 3);
    EXPECT_EQ(sent.back(), "PianoOff 64");
    ASSERT_EQ(r.notes().size(), 3u);
    // Each note ends where the pointer entered the next key.
    EXPECT_EQ(r.notes()[0], make_note(1, 60, 480, 120, r.notes()[0].velocity));
    // Lengths are the differences of the playhead positions: 600 to 720 gives 120 here, and 720 to
    // the release at 1000 gives 280 for the last note. The velocity is copied from the note
    // itself, so it is not under test.
    EXPECT_EQ(r.notes()[1], make_note(2, 62, 600, 120, r.notes()[1].velocity));
    EXPECT_EQ(r.notes()[2], make_note(3, 64, 720, 280, r.notes()[2].velocity));
    seq.set_recording(false);
}

// A key lights from any of three sources: a note the transport is sounding (72), a held computer
// key (60) or the mouse (65).
TEST(VirtualKeyboard, SoundingAndHeldKeysLight) {
    PianoRoll r;
    Sequencer& seq = r.app().sequencer;
    seq.active_notes.push_back(ActiveNote{16, 72, 1});  // a clarinet note of the transport
    r.h.frame({key_down('a')});                         // C4 on the computer keyboard
    // Set directly, with no button down, and read before another frame runs, so no mouse handling
    // comes in between.
    r.app().pc_keyboard.mouse_key = 65;
    const std::set<std::uint8_t> lit = lit_keys(r.app().pc_keyboard, seq);
    EXPECT_EQ(lit, (std::set<std::uint8_t>{60, 65, 72}));
    ShapeList shapes;
    const KeyboardLayout l = keyboard_layout(kArea, 21, 108);
    // The lit set is passed in by hand, so the colours checked here do not depend on the
    // application's state: 60 and 61 are lit, 62 and 63 are not.
    paint_keyboard(shapes, l, {60, 61}, {});
    EXPECT_EQ(shapes.find("white:60")->colour, rgb(100, 210, 255));
    EXPECT_EQ(shapes.find("white:62")->colour, rgb(245, 246, 248));
    EXPECT_EQ(shapes.find("black:61")->colour, rgb(0, 220, 240));
    EXPECT_EQ(shapes.find("black:63")->colour, rgb(28, 32, 40));
    EXPECT_TRUE(shapes.has_text("C4"));
    EXPECT_TRUE(shapes.has_text("C1"));
    EXPECT_TRUE(shapes.has_text("C8"));
    r.app().pc_keyboard.mouse_key.reset();
    r.h.frame({key_up('a')});
}

// The octave buttons stop at 1 and 7. Eight clicks up from 1 would otherwise reach 9.
TEST(VirtualKeyboard, ControlsSetTheOctaveAndTheRange) {
    PianoRoll r;
    VirtualKeyboardState& kb = r.app().pc_keyboard;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(r.h.click("keyboard.octave_down"));
    EXPECT_EQ(kb.octave, 1);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(r.h.click("keyboard.octave_up"));
    EXPECT_EQ(kb.octave, 7);
    // Octave 0 is below what the down button reaches; stepping up from it must still give 1.
    kb.octave = 0;
    octave_up(kb.octave);
    EXPECT_EQ(kb.octave, 1);
    kb.octave = 4;
    // The keyboard starts in full range, so the first click narrows it to 36 to 84 and the second
    // restores 21 to 108.
    ASSERT_TRUE(r.h.click("keyboard.full_range"));
    EXPECT_FALSE(kb.full_range);
    EXPECT_EQ(kb.low_key, 36);
    EXPECT_EQ(kb.high_key, 84);
    ASSERT_TRUE(r.h.click("keyboard.full_range"));
    EXPECT_EQ(kb.low_key, 21);
    EXPECT_EQ(kb.high_key, 108);
    // None of the clicks on the controls may play a note.
    EXPECT_EQ(r.sent(), Strings{});
}

}  // namespace
