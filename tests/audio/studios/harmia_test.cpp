// Harmia's own behaviour: partial count, spectral envelope, the frequency limit, the formant
// stage, the noise bed and self-ending bells.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/studios/harmia.h"
#include "common/signal_analysis.h"
#include "synth_patches.h"
#include "synth_render.h"

namespace lyrabox {
namespace {

using synth_test::render;
using synth_test::render_left;

// The patch gives the partials equal strength, so the tests below can read spectral ratios
// directly as envelope gains.
std::unique_ptr<Harmia> flat() {
    auto e = std::make_unique<Harmia>();
    synth_test::Patches<Harmia>::flat(*e);
    return e;
}

// Harmonics of 110 Hz standing clearly above the noise floor of the spectrum.
int count_partials(const testkit::Spectrum& s) {
    // The search goes to harmonic 40, past the largest partial count of 24, so surplus partials
    // would be counted too. The threshold is relative to the strongest harmonic, which makes the
    // count independent of level. It fits note 45 only, whose fundamental is 110 Hz.
    int n = 0;
    double top = 0;
    for (int h = 1; h <= 40; ++h) top = std::max(top, s.at(110.0 * h));
    for (int h = 1; h <= 40; ++h) n += s.at(110.0 * h) > 0.1 * top;
    return n;
}

TEST(Harmia, HarmonicsUsedSetsThePartialCount) {
    struct Case {
        float used;
        int partials;
    };
    // The count is 24 times the setting, held between 2 and 24: 0.02 gives 0.48 and is raised to
    // 2, 0.75 gives 18, and 3.0 gives 72 and is cut to 24. Both the reported count and the audible
    // harmonics must agree.
    for (Case c : {Case{0.0f, 2}, Case{0.02f, 2}, Case{0.5f, 12}, Case{0.75f, 18}, Case{1.0f, 24}, Case{3.0f, 24}}) {
        auto e = flat();
        e->set_param(Harmia::HarmonicsUsed, c.used);
        EXPECT_EQ(e->partial_count(), unsigned(c.partials));
        e->note_on(45, 100);
        const auto x = render_left(*e, 12000);
        EXPECT_EQ(count_partials(testkit::spectrum(x, 48000, 2000, 8192)), c.partials) << c.used;
    }
}

TEST(Harmia, SpectralEnvelopeShapesThePartials) {
    // A Gaussian peak at the middle of 24 partials over a base of 1 - 0.85 = 0.15.
    auto e = flat();
    e->set_param(Harmia::HarmonicsUsed, 1.0f);
    e->set_param(Harmia::SpectralTilt, 1.0f);
    e->set_param(Harmia::PeakGain, 1.0f);
    e->set_param(Harmia::PeakPosition, 0.5f);
    e->set_param(Harmia::PeakWidth, 0.1f);
    e->note_on(45, 100);
    const auto s = testkit::spectrum(render_left(*e, 12000), 48000, 2000, 8192);
    // Here j counts from 0, so partial j sounds at 110 x (j + 1) Hz. At j = 12 the gain is 1.6 +
    // 0.15 = 1.75; at j = 0 the peak has faded and 0.15 remains, so the expected ratio is about
    // 11.7.
    auto gain = [](int j) { return 1.6 * std::exp(-std::pow((j / 24.0 - 0.5) / 0.1, 2)) + 0.15; };
    for (int j : {6, 10, 12, 14, 20}) EXPECT_NEAR(s.at(110.0 * (j + 1)) / s.at(110.0), gain(j) / gain(0), 0.02 * gain(j) / gain(0)) << j;

    // Odd / even bias: even j (odd harmonics) at 1 - 0.6, odd j at 1 + 0.6.
    auto b = flat();
    b->set_param(Harmia::HarmonicsUsed, 0.5f);
    b->set_param(Harmia::OddEvenBias, 1.0f);
    b->note_on(45, 100);
    const auto sb = testkit::spectrum(render_left(*b, 12000), 48000, 2000, 8192);
    // 220 Hz is j = 1 and 110 Hz is j = 0, so the ratio is 1.6 / 0.4 = 4. 330 Hz is j = 2, weak
    // again, which gives the inverse.
    EXPECT_NEAR(sb.at(220.0) / sb.at(110.0), 4.0, 0.08);
    EXPECT_NEAR(sb.at(330.0) / sb.at(220.0), 1.0 / 4.0, 0.005);

    // Tilt 1 without a peak leaves the base level 0.15, not silence.
    auto t = flat();
    t->set_param(Harmia::SpectralTilt, 1.0f);
    t->note_on(45, 100);
    auto u = flat();
    u->note_on(45, 100);
    // The two engines differ in tilt alone, so the level ratio over the later half is the
    // envelope's base gain itself.
    EXPECT_NEAR(testkit::rms(render_left(*t, 4800), 2400, 4800) / testkit::rms(render_left(*u, 4800), 2400, 4800), 0.15, 1e-3);
}

TEST(Harmia, PartialsAboveTheLimitAreSilentAndKeepTheirPhase) {
    auto e = flat();
    e->set_param(Harmia::HarmonicsUsed, 1.0f);
    // The limit is 21600 Hz. The 20th partial lies at 20930 Hz and plays; the 21st would lie at
    // 21976 Hz and is left out.
    e->note_on(84, 100);  // 1046.5 Hz: partials from the 21st up pass 0.45 x 48000
    render(*e, 3000);
    const auto& vo = e->voice(0);
    // Partial j starts at phase 0.13 x j. Indexes 20 and 23, the 21st and 24th partials, still
    // hold that value after 3000 frames, while index 19 has moved on.
    EXPECT_FLOAT_EQ(vo.phase[23], 0.13f * 23.0f);
    EXPECT_FLOAT_EQ(vo.phase[20], 0.13f * 20.0f);
    EXPECT_NE(vo.phase[19], 0.13f * 19.0f);
    const auto s = testkit::spectrum(render_left(*e, 8192), 48000);
    EXPECT_GT(s.at(1046.5 * 20), 0.01 * s.at(1046.5));
    double above = 0;
    for (double f = 21600; f < 24000; f += 50) above = std::max(above, s.at(f));
    EXPECT_LT(above, 1e-3 * s.at(1046.5));
}

TEST(Harmia, RaisingHarmonicsWhileAVoiceSoundsKeepsItsOwnList) {
    auto e = flat();
    e->set_param(Harmia::HarmonicsUsed, 0.25f);
    e->note_on(60, 100);
    render(*e, 100);
    e->set_param(Harmia::HarmonicsUsed, 1.0f);
    const auto x = render_left(*e, 1000);
    EXPECT_TRUE(testkit::all_finite(x));
    // The voice keeps the count it took at note on, 0.25 x 24 = 6, though the setting now asks for
    // 24. Index 6 does not even hold the starting phase 0.78 that a listed partial would get.
    EXPECT_EQ(e->voice(0).partials, 6);
    EXPECT_FLOAT_EQ(e->voice(0).phase[6], 0.0f);  // never listed, never moved
}

TEST(Harmia, FormantScalesTheLeftChannelAndBlendsItIntoTheRight) {
    auto run = [](float mix) {
        auto e = std::make_unique<Harmia>();
        // With the noise bed off, the runs differ in the formant mix alone and can be compared
        // sample by sample.
        e->set_param(Harmia::NoiseBed, 0.0f);
        e->set_param(Harmia::FormantMix, mix);
        e->note_on(57, 100);
        return render(*e, 2000);
    };
    const auto dry = run(0.0f), tiny = run(0.001f), wet = run(0.5f);
    // A mix of 0.001 still counts as off, so the result is identical and not merely close.
    EXPECT_EQ(dry.left, tiny.left);
    EXPECT_EQ(dry.right, tiny.right);
    // Left: both sections from rest give b0 x b0'.
    const float sr = 48000.0f, q = 4.0f, m = 0.5f;
    auto b0 = [&](float hz, float db) {
        const float w = 2.0f * float(M_PI) * hz / sr, alpha = std::sin(w) / (2.0f * q), g = std::pow(10.0f, db / 40.0f);
        return (1.0f + alpha * g) / (1.0f + alpha / g);
    };
    // At m = 0.5 the sections are a 6 dB peak at 1150 Hz and a 4.5 dB peak at 2550 Hz. Their first
    // coefficients are about 1.013 and 1.021, so the left side is the dry signal times about
    // 1.034.
    const float gain = b0(700.0f + 900.0f * m, 12.0f * m) * b0(1900.0f + 1300.0f * m, 9.0f * m);
    for (std::size_t i : {500u, 1000u, 1999u}) EXPECT_NEAR(wet.left[i], dry.left[i] * gain, 1e-5f + 1e-4f * std::fabs(dry.left[i]));
    double off = 0;
    // The right side must not be a plain multiple of the dry signal, so one sample that departs
    // from the scaled copy is enough.
    for (std::size_t i = 500; i < 2000; ++i) off = std::max(off, double(std::fabs(wet.right[i] - dry.right[i] * gain)));
    EXPECT_GT(off, 1e-4);
}

TEST(Harmia, NoiseBedSoundsOnlyWhileAVoiceIsActive) {
    auto e = flat();
    e->set_param(Harmia::NoiseBed, 1.0f);
    // Full noise with no note must stay silent, so the bed depends on a sounding voice and not on
    // its level setting alone.
    EXPECT_TRUE(synth_test::silent(render_left(*e, 500)));
    e->set_param(Harmia::HarmonicsUsed, 0.0f);
    e->set_param(Harmia::PeakGain, 0.0f);
    // The base is 1 - 0.85 x tilt, so a tilt of 1 / 0.85 brings it to 0. With no peak either, what
    // is heard afterwards is noise alone, with the right side at 0.9 of the left.
    e->set_param(Harmia::SpectralTilt, 1.0f / 0.85f);  // base level 0: the partials are silent
    e->note_on(60, 100);
    const auto r = render(*e, 2000);
    EXPECT_GT(testkit::rms(r.left), 1e-3);
    for (std::size_t i = 0; i < r.left.size(); ++i) ASSERT_NEAR(r.right[i], 0.9f * r.left[i], 1e-6f);
}

TEST(Harmia, ZeroSustainBellsEndByThemselves) {
    Harmia e;
    e.load_preset(1);  // "Glass Harmonics": decay 1.8, sustain 0
    e.note_on(72, 100);
    const float sr = 8000.0f;
    // No note off is sent. The voice is checked at 1.75 s, just before the 1.8 s decay ends, and
    // again at 1.85 s, just after. The 8000 Hz rate keeps this to 14800 frames.
    render(e, std::size_t(1.75f * sr), sr);
    EXPECT_TRUE(e.voice(0).active);
    render(e, std::size_t(0.1f * sr), sr);
    EXPECT_FALSE(e.voice(0).active);
}

}  // namespace
}  // namespace lyrabox
