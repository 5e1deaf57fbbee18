#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "sequencer/recording_sink.h"
#include "ui/darbuka/stroke_input.h"

using namespace lyrabox;
using namespace lyrabox::ui;

namespace {

platform::KeyEvent press(std::int32_t key, bool repeat = false, std::uint16_t mods = 0) {
    return {key, 0, true, repeat, mods};
}

TEST(HeadStroke, AClickPlaysTheStrokeOfItsPlaceOnTheHead) {
    const Point2 c{500.0f, 300.0f};
    struct Case {
        float dx, dy;
        std::optional<HeadStroke> expected;
    };
    const Case cases[] = {
        {0, 0, HeadStroke{0, 127}},        // the centre: Doum at full force
        {0, 6, HeadStroke{3, 123}},        // just below it: Slap
        {0, 5, HeadStroke{0, 123}},        // 5 below is still Doum
        {100, 0, HeadStroke{1, 106}},      // right rim: Tek, softer
        {-100, 0, HeadStroke{2, 106}},     // left rim: Ka
        {0, -30, HeadStroke{4, 108}},      // above the centre, past the inner circle: Roll
        {20, 25, HeadStroke{0, 111}},      // outer ring, near the middle line: Doum
        {138 * 1.04f, 0, HeadStroke{1, 97}},  // a little past the rim still counts
        {0, 47, HeadStroke{0, 98}},
        {138 * 1.06f, 0, std::nullopt},    // off the head
        {0, 60, std::nullopt},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(head_stroke_at({c.x + k.dx, c.y + k.dy}, c), k.expected) << k.dx << "," << k.dy;
    }
    // Velocity never drops below 75 on the head.
    for (float dx = 0; dx <= 144; dx += 6) {
        if (auto s = head_stroke_at({c.x + dx, c.y}, c)) {
            EXPECT_GE(s->velocity, 75);
        }
    }
}

TEST(StrokeKeys, TheFirstStrokeKeyOfTheFrameWins) {
    struct Case {
        std::vector<platform::KeyEvent> keys;
        bool blocked;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {{press(SDLK_d)}, false, 0},
        {{press(SDLK_5)}, false, 4},
        {{press(SDLK_t), press(SDLK_d)}, false, 0},  // D and T together: only Doum
        {{press(SDLK_k, true)}, false, 2},           // a held key's repeats keep playing
        {{press(SDLK_s), press(SDLK_3)}, false, 2},
        {{{SDLK_d, 0, false, false, 0}}, false, kNoStroke},  // a release plays nothing
        {{press(SDLK_a)}, false, kNoStroke},
        {{press(SDLK_d)}, true, kNoStroke},                  // a text field has the keyboard
        {{press(SDLK_d, false, KMOD_LCTRL)}, false, kNoStroke},
        {{press(SDLK_r, false, KMOD_LALT)}, false, kNoStroke},
        {{press(SDLK_r, false, KMOD_LSHIFT)}, false, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(hotkey_stroke(c.keys, c.blocked), c.expected);
    for (std::int32_t k : {SDLK_d, SDLK_t, SDLK_k, SDLK_s, SDLK_r, SDLK_1, SDLK_5}) EXPECT_TRUE(darbuka_claims_key(k));
    for (std::int32_t k : {SDLK_a, SDLK_w, SDLK_SPACE, SDLK_z, SDLK_6}) EXPECT_FALSE(darbuka_claims_key(k));
}

TEST(StrokeKeys, AHotkeyPlaysOnceWithItsRingAtTheStrokesPlace) {
    DarbukaEditorState e = default_darbuka_editor_state();
    e.darbuka_type = DarbukaType::ClayCeramic;
    e.heat_lamp = 40.0f;
    seqtest::RecordingSink sink;
    const Point2 head{400.0f, 200.0f};
    EXPECT_EQ(handle_stroke_keys(e, {press(SDLK_t), press(SDLK_s)}, false, sink, head, 7.0), 1);
    EXPECT_EQ(sink.log, std::vector<std::string>{"Hit 40 112 1 2"});
    ASSERT_EQ(e.ripples.size(), 1u);
    EXPECT_FLOAT_EQ(e.ripples[0].x, 499.36f);
    EXPECT_FLOAT_EQ(e.ripples[0].y, 200.0f);
    EXPECT_EQ(handle_stroke_keys(e, {}, false, sink, head, 7.1), kNoStroke);
    EXPECT_EQ(sink.log.size(), 1u);
}

}  // namespace
