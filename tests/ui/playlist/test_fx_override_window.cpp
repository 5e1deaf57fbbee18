// The effect-override window's body: which parameter rows an effect shows, and its buttons worked
// with the mouse, each frame's edit reaching the project.
#include <gtest/gtest.h>

#include "project/fx_factory.h"
#include "ui/playlist/fx_override_window.h"
#include "ui/playlist/picker_fixture.h"

using namespace uitest;

TEST(FxOverrideWindow, TheFirstKeywordGroupOfTheNameChoosesTheRows) {
    const std::pair<const char*, FxParamGroup> cases[] = {
        {"Pitch Echo", FxParamGroup::Pitch},        {"Lowpass Sweep", FxParamGroup::Filter},
        {"Tape Delay", FxParamGroup::Delay},        {"Spacey Pad", FxParamGroup::Reverb},
        {"NOISE", FxParamGroup::Crush},             {"Transition Riser", FxParamGroup::Modulation},
        {"Chorus", FxParamGroup::Modulation},       {"Backspin", FxParamGroup::Brake},
        {"Gate/Comp", FxParamGroup::None},          {"", FxParamGroup::None},
        {"BAC\xE2\x84\xAASPIN", FxParamGroup::Brake},  // the Kelvin sign lower-cases to "k" by Unicode rules
    };
    for (const auto& [name, group] : cases) EXPECT_EQ(fx_param_group(name), group) << name;
    EXPECT_EQ(fx_stereo_mode("Ping Pong Delay"), "Ping-Pong (Alternating L/R)");
    EXPECT_EQ(fx_stereo_mode("Tape Delay"), "Stereo Crossfeed");
}

namespace {

// An effect clip on each of the two tracks sharing one pattern, and its window open.
struct OpenWindow : PickerApp {
    OpenWindow() {
        p.fx_patterns["pat_fx_1"] = make_track_fx("Pitch", "Beat FX", "3/7", 0.5f, 0.5f);
        p.clips = {{10, 1, 0, 1920, "pat_fx_1", false}, {11, 2, 1920, 1920, "pat_fx_1", false},
                   {12, 2, 0, 1920, "pat_piano_1", false}};
        p.next_clip_id = 13;
        a.playlist_view.fx_edit = FxOverrideEdit{1, "Keys", p.fx_patterns["pat_fx_1"], "pat_fx_1", true, false};
        p.modified = false;
        h.frame();
    }
};

}  // namespace

TEST(FxOverrideWindow, QuickJumpsEditTheEffectPatternInTheSameFrame) {
    OpenWindow t;
    EXPECT_FALSE(t.p.modified);
    t.h.click_at(t.centre("jump.+7 st"));
    EXPECT_FLOAT_EQ(t.p.fx_patterns.at("pat_fx_1").pitch_semitones, 7.0f);
    EXPECT_TRUE(t.p.modified);
    // No division label names "3/7"; a click on one sets it.
    t.h.click_at(t.centre("division.1/8"));
    EXPECT_EQ(t.p.fx_patterns.at("pat_fx_1").beat_division, "1/8");
    t.h.click_at(t.centre("fx.done"));
    EXPECT_FALSE(t.a.playlist_view.fx_edit.has_value());
    EXPECT_FLOAT_EQ(t.p.fx_patterns.at("pat_fx_1").pitch_semitones, 7.0f);
}

TEST(FxOverrideWindow, RemoveTakesThePatternAndEveryClipThatUsesIt) {
    OpenWindow t;
    t.h.click_at(t.centre("fx.remove"));
    EXPECT_FALSE(t.p.fx_patterns.contains("pat_fx_1"));
    ASSERT_EQ(t.p.clips.size(), 1u);
    EXPECT_EQ(t.p.clips[0].id, 12u);
    EXPECT_TRUE(t.p.modified);
    EXPECT_FALSE(t.a.playlist_view.fx_edit.has_value());
}
