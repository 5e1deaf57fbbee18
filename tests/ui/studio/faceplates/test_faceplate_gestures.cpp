// The faceplate in the running workspace, played as a user plays it: press, drag over frames,
// release; the wheel; clicks on switches and buttons. Asserts on the state and the commands sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../studio_fixture.h"
#include "ui/studio/faceplates/faceplate_layout.h"

namespace {

using namespace studiotest;

class FaceplateHarness : public StudioHarness {
public:
    explicit FaceplateHarness(StudioKind kind) : StudioHarness(kind) {
        state().view.faceplate_view = true;
        frame();
        frame();
        const ProbeRect r = rect("studio.faceplate");
        plate = {r.min.x, r.min.y, r.max.x, r.max.y};
        studio_log();
    }
    // The n-th control of the kind's layout whose caption is `caption`.
    const FaceplateControl& control(std::string_view caption, int n = 0) {
        for (const auto& c : faceplate_layout(kind()))
            if (c.caption == caption && n-- == 0) return c;
        ADD_FAILURE() << caption;
        return faceplate_layout(kind()).front();
    }
    ImVec2 at(const FaceplateControl& c) {
        const Point2 p = control_centre(plate, c);
        return ImVec2(p.x, p.y);
    }
    Rect2 plate;
};

TEST(FaceplateGestures, DraggingAKnobUpRaisesItFrameByFrame) {
    FaceplateHarness h(StudioKind::Fluxa);
    const ImVec2 c = h.at(h.control("CUTOFF"));
    const float before = h.state().params[9];
    h.press_at(c);
    h.drag_to(ImVec2(c.x, c.y - 16.0f), 4);  // 4 points a frame, 16 in all
    const auto log = h.studio_log();
    ASSERT_EQ(log.size(), 4u);  // one parameter command per moving frame
    for (const auto& s : log) EXPECT_EQ(s.rfind("StudioParam", 0), 0u) << s;
    // 200 points cover 60..12000 Hz, each octave the same stretch of them.
    const float turned = std::log(before / 60.0f) / std::log(200.0f) + 16.0f * 0.005f;
    EXPECT_NEAR(h.state().params[9], 60.0f * std::pow(200.0f, turned), 0.5f);
    EXPECT_EQ(h.state().preset_index, kPresetModified);
    h.release();
    EXPECT_TRUE(h.studio_log().empty());
    // Dragged off the knob with the button held, it stops following.
    const float kept = h.state().params[9];
    h.press_at(c);
    h.drag_to(ImVec2(c.x + 200.0f, c.y - 200.0f), 2);
    h.drag_to(ImVec2(c.x + 200.0f, c.y - 260.0f), 3);
    h.release();
    EXPECT_LT(std::abs(std::log(h.state().params[9] / kept)), std::log(200.0f) * 0.005f * 120.0f);
}

TEST(FaceplateGestures, ZororuCutoffFaderDragsThroughItsLogScale) {
    for (StudioKind kind : {StudioKind::Zororu, StudioKind::ZororuExo}) {
        FaceplateHarness h(kind);
        const FaceplateControl& f = h.control("CUTOFF");
        const ImVec2 c = h.at(f);
        const float height = f.b * h.plate.height(), travel = 0.8f * height;
        // From the head of the hit area to its foot: past the whole travel, without leaving it.
        h.press_at(ImVec2(c.x, c.y - 0.5f * height));
        h.drag_to(ImVec2(c.x, c.y + 0.5f * height), 5);
        EXPECT_FLOAT_EQ(h.state().params[5], 80.0f);
        h.drag_to(ImVec2(c.x, c.y + 0.5f * height - travel * 0.5f), 4);  // half-way up: the geometric middle
        EXPECT_NEAR(h.state().params[5], std::sqrt(80.0f * 12000.0f), 120.0f);  // a linear map: 6040
        h.release();
        const auto& sent = h.sink->sent;
        bool kind_ok = false;
        for (const auto& cmd : sent)
            if (auto* p = std::get_if<cmd::StudioSetParam>(&cmd); p && p->index == 5) kind_ok = p->kind == kind;
        EXPECT_TRUE(kind_ok);
    }
}

TEST(FaceplateGestures, APadSoundsFromPressToRelease) {
    FaceplateHarness h(StudioKind::Fluxa);
    const ImVec2 slot1 = h.at(h.control("SLOT 1")), slot2 = h.at(h.control("SLOT 2"));
    // Tap: on at the press, off at the release.
    h.move_to(slot1);
    h.press_at(slot1);
    EXPECT_EQ(h.studio_log(), (std::vector<std::string>{"StudioOn Fluxa 36 115"}));
    EXPECT_EQ(h.state().ripples.size(), 1u);
    h.release();
    EXPECT_EQ(h.studio_log(), (std::vector<std::string>{"StudioOff Fluxa 36"}));
    // Hold: nothing while held, the slide to the next pad ends the first note first.
    h.press_at(slot1);
    for (int i = 0; i < 10; ++i) h.frame();
    EXPECT_EQ(h.studio_log(), (std::vector<std::string>{"StudioOn Fluxa 36 115"}));
    h.drag_to(slot2, 6);
    EXPECT_EQ(h.studio_log(), (std::vector<std::string>{"StudioOff Fluxa 36", "StudioOn Fluxa 48 115"}));
    h.release();
    EXPECT_EQ(h.studio_log(), (std::vector<std::string>{"StudioOff Fluxa 48"}));
    EXPECT_FALSE(h.state().pad_active);
}

TEST(FaceplateGestures, SlidingAcrossTheSazraStrings) {
    FaceplateHarness h(StudioKind::Sazra);
    const ImVec2 top = h.at(h.control("Rast (G)"));
    const float pitch = 0.025f * h.plate.height();
    const float x = h.plate.x0 + 0.3f * h.plate.width();
    h.press_at(ImVec2(x, top.y));
    EXPECT_EQ(h.studio_log(), (std::vector<std::string>{"StudioOn Sazra 43 115"}));
    h.drag_to(ImVec2(x + 10.0f, top.y + 2.0f), 2);  // staying on the string: nothing more
    EXPECT_TRUE(h.studio_log().empty());
    h.drag_to(ImVec2(x, top.y + pitch), 3);
    h.drag_to(ImVec2(x, top.y + 2.0f * pitch), 3);
    EXPECT_EQ(h.studio_log(), (std::vector<std::string>{"StudioOff Sazra 43", "StudioOn Sazra 45 115",
                                                        "StudioOff Sazra 45", "StudioOn Sazra 46 115"}));
    h.release();
    EXPECT_EQ(h.studio_log(), (std::vector<std::string>{"StudioOff Sazra 46"}));
}

TEST(FaceplateGestures, TheWheelTurnsTheKnobUnderThePointer) {
    FaceplateHarness h(StudioKind::Savor);
    const ImVec2 c = h.at(h.control("RESONANCE"));
    h.move_to(c);
    const float before = h.state().params[10];
    h.wheel_at(c, 1.0f);
    const auto log = h.studio_log();
    ASSERT_EQ(log.size(), 1u);
    // One notch: a fortieth of the knob's travel, mapped onto resonance 0.5..16.
    EXPECT_NEAR(h.state().params[10], before + (16.0f - 0.5f) * 0.025f, 0.02f);
    h.wheel_at(ImVec2(h.plate.x0 + 5.0f, h.plate.y1 - 5.0f), 1.0f);  // over bare panel: nothing
    EXPECT_TRUE(h.studio_log().empty());
}

TEST(FaceplateGestures, ZororuWheelsFollowOnlyWhileThePointerIsOnThem) {
    FaceplateHarness h(StudioKind::Zororu);
    const FaceplateControl& mod = h.control("MOD");
    const ImVec2 c = h.at(mod);
    h.state().params[7] = 0.5f;
    h.press_at(c);
    h.drag_to(ImVec2(c.x, c.y - 20.0f), 4);
    EXPECT_NEAR(h.state().params[7], 0.7f, 1e-4f);
    const float at_edge = h.state().params[7];
    h.drag_to(ImVec2(c.x + 200.0f, c.y - 40.0f), 2);  // off the wheel: it stays
    h.drag_to(ImVec2(c.x + 200.0f, c.y - 80.0f), 2);
    h.release();
    EXPECT_NEAR(h.state().params[7], at_edge, 0.11f);
}

TEST(FaceplateGestures, SwitchesFlipAndSendNothing) {
    FaceplateHarness h(StudioKind::Savor);
    h.click_at(h.at(h.control("LIMIT")));
    EXPECT_EQ(h.state().switches, (std::array<std::uint8_t, 8>{0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(h.studio_log().empty());
    // A press that drags away before it lets go is no click.
    const ImVec2 sat = h.at(h.control("SAT"));
    h.press_at(sat);
    h.drag_to(ImVec2(sat.x + 8.0f, sat.y), 2);
    h.drag_to(sat, 2);
    h.release();
    EXPECT_EQ(h.state().switches[1], 0);

    FaceplateHarness harmia(StudioKind::Harmia);
    const auto& layout = faceplate_layout(StudioKind::Harmia);
    const auto power = std::find_if(layout.begin(), layout.end(),
                                    [](const FaceplateControl& c) { return c.type == FaceplateControlType::PowerSwitch; });
    harmia.click_at(harmia.at(*power));
    EXPECT_TRUE(harmia.state().bypass);
    EXPECT_TRUE(harmia.studio_log().empty());
}

TEST(FaceplateGestures, SliceboxStopAndPlayButtons) {
    FaceplateHarness h(StudioKind::Slicebox);
    const auto params = h.state().params;
    h.click_at(h.at(h.control("STOP")));
    EXPECT_EQ(h.studio_log(), (std::vector<std::string>{"StudioAllNotesOff Slicebox"}));
    EXPECT_EQ(h.state().params, params);
    h.click_at(h.at(h.control("PLAY")));
    EXPECT_EQ(h.studio_log(), (std::vector<std::string>{"StudioGain Slicebox 0.9"}));
    h.click_at(h.at(h.control("AUTO")));
    EXPECT_TRUE(h.studio_log().empty());
    EXPECT_GT(h.state().meter_level, 0.9f);
}

TEST(FaceplateGestures, HarmiaDrawbarJumpsToThePointer) {
    FaceplateHarness h(StudioKind::Harmia);
    const auto& layout = faceplate_layout(StudioKind::Harmia);
    const FaceplateControl& bar = layout[layout.size() - 8];  // the first drawbar
    const Rect2 track = control_rect(h.plate, bar);
    h.press_at(ImVec2((track.x0 + track.x1) * 0.5f, track.y0 + 0.25f * track.height()));
    EXPECT_NEAR(h.state().params[0], 0.75f, 0.01f);
    h.release();
}

}  // namespace
