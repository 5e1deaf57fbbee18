/*
 * Checks the helpers behind the darbuka sound panels: value texts, the ten-segment level meter,
 * the envelope preview and the preset settings. The tests compare results with fixed numbers, and
 * the painted preview goes into a ShapeList whose shapes are looked up by name. Each test builds
 * its own data, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ui/darbuka/sound_panels.h"

using namespace lyrabox;
using namespace lyrabox::ui;

namespace {

TEST(SoundPanels, ValueTexts) {
    struct Case {
        std::string got, expected;
    };
    // 12.25 is exact in binary, so its text shows a tie going to the even digit, 12.2. Gain 2
    // gives 20*log10(2), about 6.0 dB. A gain as small as 0.0009, and NaN too, reads as minus
    // infinity.
    const Case cases[] = {
        {format_percent(0.25f), "25%"},
        {format_percent(0.0f), "0%"},
        {format_percent(1.0f), "100%"},
        {format_signed_percent(5.0f), "\xC2\xB1" "5.0%"},
        {format_signed_percent(12.25f), "\xC2\xB1" "12.2%"},
        {format_decibels(1.0f), "0.0 dB (100%)"},
        {format_decibels(2.0f), "6.0 dB (200%)"},
        {format_decibels(0.5f), "-6.0 dB (50%)"},
        {format_decibels(0.0f), "-\xE2\x88\x9E dB"},
        {format_decibels(0.0009f), "-\xE2\x88\x9E dB"},
        {format_decibels(std::numeric_limits<float>::quiet_NaN()), "-\xE2\x88\x9E dB"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(SoundPanels, TheMeterShowsTheLevelSetting) {
    struct Case {
        float gain;
        int lit;
    };
    // A segment stands for 0.2 of gain and the count is rounded: 0.1 is half a segment and lights
    // 1, while 1.49 is 7.45 segments and lights 7.
    for (const Case c : {Case{0.0f, 0}, Case{1.0f, 5}, Case{2.0f, 10}, Case{0.1f, 1}, Case{1.49f, 7}}) {
        int lit = 0;
        for (int i = 0; i < 10; ++i) lit += vu_segment_lit(c.gain, i) ? 1 : 0;
        EXPECT_EQ(lit, c.lit) << c.gain;
    }
    EXPECT_EQ(vu_segment_colour(2.0f, 5), (Rgba{40, 220, 90, 255}));
    EXPECT_EQ(vu_segment_colour(2.0f, 6), (Rgba{240, 200, 40, 255}));
    EXPECT_EQ(vu_segment_colour(2.0f, 9), (Rgba{240, 60, 50, 255}));
    EXPECT_EQ(vu_segment_colour(1.0f, 9), (Rgba{30, 34, 42, 255}));
}

TEST(SoundPanels, EnvelopePreviewScalesTimeToTheStrip) {
    const Rect2 r{0.0f, 0.0f, 134.0f, 36.0f};  // inner width 130
    const auto p = envelope_preview_points(r, {0.0f, 20.0f, 0.0f, 10.0f});  // every value at its minimum: T = 130
    EXPECT_FLOAT_EQ(p[0].x, 2.0f);
    EXPECT_FLOAT_EQ(p[0].y, 34.0f);
    EXPECT_FLOAT_EQ(p[1].x, 2.0f);  // the attack peak at the left edge
    EXPECT_FLOAT_EQ(p[1].y, 4.0f);
    EXPECT_FLOAT_EQ(p[2].x, 2.0f + 20.0f);  // decay ends at 20/130 of the width
    EXPECT_FLOAT_EQ(p[2].y, 34.0f);
    EXPECT_FLOAT_EQ(p[3].x, 2.0f + 100.0f);
    EXPECT_FLOAT_EQ(p[4].x, 132.0f);
    const auto s = envelope_preview_points(r, {10.0f, 300.0f, 0.5f, 400.0f});
    EXPECT_FLOAT_EQ(s[2].y, 34.0f - 0.5f * 28.0f);
    // The plateau ends 80 after the decay, but the total reserves 100 for it: 10+300+80 = 390 out
    // of 10+300+100+400 = 810.
    EXPECT_FLOAT_EQ(s[3].x, 2.0f + 130.0f * 390.0f / 810.0f);
    EXPECT_FLOAT_EQ(envelope_preview_points(r, {0.0f, 200.0f, 0.0f, 0.0f})[3].x, 2.0f + 130.0f * 0.85f);  // capped

    ShapeList out;
    paint_envelope_preview(r, {0.0f, 320.0f, 0.15f, 220.0f}, {240, 80, 60, 255}, out);
    // The fill is the line colour divided by six, so 240 becomes 40 and 80 becomes 13, with alpha
    // 40.
    EXPECT_EQ(out.find("envelope.area")->colour, (Rgba{40, 13, 10, 40}));
    EXPECT_FLOAT_EQ(out.find("envelope.sustain")->thickness, 1.5f);
    EXPECT_FLOAT_EQ(out.find("envelope.decay")->thickness, 2.0f);
}

TEST(SoundPanels, SnapPresetIsTheStartSettingsAndEnvelopesAreReachedByStroke) {
    DarbukaAudioSettings s = authentic_snap_settings();
    EXPECT_EQ(s, DarbukaAudioSettings{});
    EXPECT_EQ(s.ka_env, (StrokeEnvelope{0.0f, 70.0f, 0.0f, 40.0f}));
    EXPECT_FLOAT_EQ(s.punch_comp, 0.25f);
    // Comparing addresses shows that the result refers into s itself, so a change made through it
    // reaches the settings.
    EXPECT_EQ(&stroke_envelope(s, DarbukaStroke::Slap), &s.slap_env);
    EXPECT_EQ(&stroke_envelope(s, DarbukaStroke::Roll), &s.roll_env);
    EXPECT_NE(envelope_guidance(DarbukaStroke::Tek).find("Decay 60-90ms"), std::string_view::npos);
}

}  // namespace
