// The piano sound panel: the model matrix, the badges, the sliders and the glyphs its texts need.
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include "ui/piano_roll/piano_roll_fixture.h"
#include "ui/piano_roll/piano_sound_panel.h"

namespace {

using namespace uitest;
using Strings = std::vector<std::string>;

TEST(PianoSoundPanel, ModelClassesAndBadges) {
    // The panel's classification agrees with the engine's table of the same models.
    for (std::size_t i = 0; i < kPianoModelCount; ++i) {
        const PianoModel& m = kPianoModels[i];
        const PianoModelClass& c = kPianoModelClasses[i];
        EXPECT_EQ(int(c.body), int(m.form)) << m.name;
        EXPECT_EQ(int(c.sound_source), int(m.technology)) << m.name;
        EXPECT_EQ(int(c.key_action), int(m.velocity_curve)) << m.name;
    }
    EXPECT_STREQ(kPianoModels[0].title, "Steinway Model M (5'7\")");
    EXPECT_STREQ(kPianoModels[5].title, "Yamaha U1 (48\")");
    EXPECT_NE(std::string(kPianoModels[7].description).find("B\xC3\xB6sendorfer"), std::string::npos);

    struct { Badge badge; std::string text; Rgba bg; } badges[] = {
        {body_badge(PianoBody::Grand), "GRAND", {70, 130, 180, 255}},
        {body_badge(PianoBody::Portable), "PORTABLE", {170, 120, 80, 255}},
        {sound_source_badge(PianoSoundSource::AcousticDigitalHybrid), "ACOUSTIC + DIGITAL (HYBRID)", {60, 140, 200, 255}},
        {sound_source_badge(PianoSoundSource::AcousticSolenoids), "ACOUSTIC + SOLENOIDS", {190, 80, 80, 255}},
        {key_action_badge(PianoKeyAction::VerticalSpring), "VERTICAL SPRING ACTION", {100, 140, 100, 255}},
        {key_action_badge(PianoKeyAction::SimulatedWeighted), "SIMULATED WEIGHTED ACTION", {110, 120, 140, 255}},
    };
    for (const auto& b : badges) {
        EXPECT_EQ(b.badge.label.substr(4), b.text);  // a three-byte icon glyph and a space first
        EXPECT_EQ(b.badge.background, b.bg) << b.text;
    }
    EXPECT_EQ(body_badge(PianoBody::Upright).label, "\xEE\x8B\x82 UPRIGHT");  // U+E2C2
}

TEST(PianoSoundPanel, ModelButtonsSendTheirModelEveryClick) {
    PianoRoll r;
    // Nothing is sent until a control is used; model 0 is shown as current.
    for (int i = 0; i < 3; ++i) r.h.frame();
    EXPECT_EQ(r.sent(), Strings{});
    ShapeList s;
    paint_model_button(s, {0, 0, 148, 46}, 0, true, false, {});
    EXPECT_EQ(s.find("model:0")->colour, rgb(255, 205, 80));
    EXPECT_TRUE(s.has_text("Traditional Grand"));
    EXPECT_TRUE(s.has_text("Steinway Model M"));
    s.clear();
    paint_model_button(s, {0, 0, 148, 46}, 3, false, false, {});
    EXPECT_EQ(s.find("model:3")->colour, rgb(32, 38, 50));
    EXPECT_EQ(s.of_kind(ShapeKind::Text).front()->colour, rgb(210, 220, 230));

    ASSERT_TRUE(r.h.click("piano.model.2"));
    EXPECT_EQ(r.app().piano_panel.model, 2);
    EXPECT_EQ(r.sent(), Strings{"PianoModel 2"});
    ASSERT_TRUE(r.h.click("piano.model.2"));  // the current model again: sent again
    EXPECT_EQ(r.sent(), Strings{"PianoModel 2"});
    // Buttons past the window's edge are reached by scrolling the row, not by wrapping.
    auto first = r.h.probe("piano.model.0"), last = r.h.probe("piano.model.9");
    ASSERT_TRUE(first && last);
    EXPECT_FLOAT_EQ(first->min.y, last->min.y);
    EXPECT_GT(last->min.x, 1280.0f);
}

TEST(PianoSoundPanel, SlidersSendWhileTheyMoveAndStayInRange) {
    PianoRoll r;
    PianoPanelSettings& p = r.app().piano_panel;
    EXPECT_EQ(p.model, 0);
    EXPECT_FLOAT_EQ(p.master_volume, 0.85f);
    EXPECT_FLOAT_EQ(p.lid_position, 1.0f);
    EXPECT_FLOAT_EQ(p.string_resonance, 0.65f);
    EXPECT_FLOAT_EQ(p.acoustic_reverb, 0.28f);
    // Dragging the lid slider past its left end gives 0.1, never 0, one command per frame it moved.
    auto lid = r.h.probe("piano.lid_position");
    ASSERT_TRUE(lid);
    const ImVec2 grab(lid->min.x + 116.0f, lid->centre().y);  // the slider's 120 px frame; its text follows
    r.h.move_to(grab);
    r.h.press_at(grab);
    r.h.drag_to(ImVec2(lid->min.x - 200.0f, grab.y), 4);
    r.h.release();
    EXPECT_FLOAT_EQ(p.lid_position, 0.1f);
    const Strings sent = r.sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "Lid 0.1");
    EXPECT_LE(sent.size(), 5u);
    // A value put out of range is written back clamped when drawn.
    p.acoustic_reverb = 3.0f;
    p.master_volume = -1.0f;
    r.h.frame();
    EXPECT_FLOAT_EQ(p.acoustic_reverb, 0.8f);
    EXPECT_FLOAT_EQ(p.master_volume, 0.0f);
    EXPECT_EQ(r.sent(), Strings{});
}

TEST(PianoSoundPanel, TheBakedFontsHoldEveryGlyphOfItsTexts) {
    HarnessOptions opt;
    opt.fonts = true;
    PianoRoll r({}, opt);
    std::vector<std::string> texts = {"10 Physical Models (Grand / Upright / Portable \xC3\x97 Acoustic / Hybrid / "
                                      "Solenoid / Digital)",
                                      "Controls: \xE2\x80\xA2"};
    for (const PianoModel& m : kPianoModels) {
        texts.insert(texts.end(), {m.name, m.category, m.title, m.description});
    }
    for (ImFont* font : {r.app().font(11.5f), r.app().font(12.0f), r.app().font(12.0f, true), r.app().font(13.0f, true),
                         r.app().font(14.0f)}) {
        ASSERT_NE(font, nullptr);
        for (const std::string& t : texts) {
            const char* p = t.c_str();
            const char* end = p + t.size();
            while (p < end) {
                unsigned int c = 0;
                p += ImTextCharFromUtf8(&c, p, end);
                EXPECT_NE(font->FindGlyphNoFallback(ImWchar(c)), nullptr) << std::hex << c << " in " << t;
            }
        }
    }
}

}  // namespace
