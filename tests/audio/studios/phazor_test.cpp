// Phazor's own behaviour: the bent-phase wave and its spectrum, the sub square, the pulse level,
// the DCW floor, glide and the mono output.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>

#include "audio/studios/phazor.h"
#include "common/signal_analysis.h"
#include "synth_patches.h"
#include "synth_render.h"

namespace lyrabox {
namespace {

using synth_test::render;
using synth_test::render_left;

std::unique_ptr<Phazor> tone() { return synth_test::tone_engine<Phazor>(); }

// Harmonic h of one cycle of the bent sine, by a direct DFT of the bend in double precision.
double bent_harmonic(double corner, double k, int h) {
    const double c = std::clamp(corner, 0.02, 0.98);
    // m is the bent phase reached just before the corner. With a corner of 0.3 and k = 0.25 it is
    // 0.3 x (0.75 + 0.075) = 0.2475; with k = 0 it equals the corner and the bend vanishes.
    const double m = c * (1.0 - k + k * c);
    const int n = 1 << 14;
    std::complex<double> acc = 0;
    for (int i = 0; i < n; ++i) {
        const double p = double(i) / n;
        // The second segment starts at c, not m, so with m below c it would end at 1 + c - m. In
        // the same example that is 1.0525, and the clamp holds the phase at 1, where the sine is
        // zero, from about p = 0.951 on.
        double q = p < c ? p * m / c : c + (p - c) * (1.0 - m) / (1.0 - c);
        q = std::clamp(q, 0.0, 1.0);
        acc += std::sin(2 * M_PI * q) * std::polar(1.0, -2 * M_PI * h * p);
    }
    // A plain sine gives 0.5 here, not 1; the callers use only ratios of harmonics, so the factor
    // cancels.
    return std::abs(acc) / n;
}

TEST(Phazor, BendIsTheIdentityWithoutResonanceAndCornersAreLimited) {
    for (float p : {0.0f, 0.1f, 0.37f, 0.5f, 0.81f, 0.99f}) {
        for (float c : {0.02f, 0.3f, 0.72f, 0.98f}) EXPECT_NEAR(Phazor::bent_wave(p, c, 0.0f), std::sin(2 * M_PI * p), 2e-6) << p << " " << c;
        // Exact equality, because an out-of-range corner must be limited before it enters the
        // arithmetic.
        EXPECT_EQ(Phazor::bent_wave(p, -1.0f, 0.25f), Phazor::bent_wave(p, 0.02f, 0.25f));
        EXPECT_EQ(Phazor::bent_wave(p, 1.5f, 0.25f), Phazor::bent_wave(p, 0.98f, 0.25f));
    }
    // With k > 0 the bent phase jumps from m up to c at the corner.
    const float c = 0.4f, k = 0.25f, m = c * (1 - k + k * c);
    // Here m is 0.34, so the wave falls from about 0.844 just before the corner to 0.588 on it.
    EXPECT_NEAR(Phazor::bent_wave(c - 1e-6f, c, k), std::sin(2 * M_PI * m), 1e-4);
    EXPECT_NEAR(Phazor::bent_wave(c, c, k), std::sin(2 * M_PI * c), 1e-4);
}

TEST(Phazor, BentPhaseSpectrumMatchesTheBend) {
    struct Case {
        float corner, resonance;
    };
    for (Case cs : {Case{0.3f, 1.0f}, Case{0.72f, 0.4f}, Case{0.15f, 0.8f}}) {
        auto e = tone();
        e->set_param(Phazor::Pd1Corner, cs.corner);
        e->set_param(Phazor::Pd1Resonance, cs.resonance);
        e->note_on(45, 127);  // 110 Hz: the DCW lowpass sits far above the harmonics measured
        const auto s = testkit::spectrum(render_left(*e, 24000), 48000, 4000, 16384);
        // The resonance setting is scaled by a quarter to give k: 1.0 becomes 0.25 and 0.4 becomes
        // 0.1.
        const double k = 0.25 * cs.resonance;
        const double h1 = bent_harmonic(cs.corner, k, 1);
        for (int h : {2, 3, 4}) {
            const double expected = bent_harmonic(cs.corner, k, h) / h1;
            // Dividing by the first harmonic removes the level. The small absolute allowance keeps
            // a nearly absent harmonic from failing on a purely relative tolerance.
            EXPECT_NEAR(s.at(110.0 * h) / s.at(110.0), expected, 0.05 * expected + 2e-4) << cs.corner << " h" << h;
        }
    }
    // No resonance: a plain sine, whatever the corner ("Crystal Bells" and "Digital Flute").
    auto e = tone();
    e->set_param(Phazor::Pd1Corner, 0.2f);
    e->note_on(45, 127);
    const auto s = testkit::spectrum(render_left(*e, 24000), 48000, 4000, 16384);
    EXPECT_LT(s.at(220.0) / s.at(110.0), 1e-3);
}

TEST(Phazor, SubSquareIsAnOctaveBelowAndStartsPositive) {
    auto e = tone();
    // With the main wave muted, what is heard is the sub alone.
    e->set_param(Phazor::Pd1Level, 0.0f);
    e->set_param(Phazor::SubSquare, 1.0f);
    e->note_on(69, 100);
    const auto x = render_left(*e, 12000);
    EXPECT_GT(x[0], 0.0f);
    const auto s = testkit::spectrum(x, 48000, 2000, 8192);
    EXPECT_NEAR(s.peak_hz(100, 1000), 220.0, 1.0);
    // A symmetric square has no even harmonics, so 440 Hz, the second of 220 Hz, must be almost
    // absent; leakage of the played pitch would show here too.
    EXPECT_LT(s.at(440.0), 0.02 * s.at(220.0));
}

TEST(Phazor, PulseWidthZeroGivesNoPulse) {
    auto run = [](float width) {
        auto e = tone();
        e->set_param(Phazor::Pd1Level, 0.0f);
        e->set_param(Phazor::PulseWidth, width);
        e->note_on(60, 100);
        return render_left(*e, 2000);
    };
    EXPECT_TRUE(synth_test::silent(run(0.0f)));
    EXPECT_GT(testkit::rms(run(0.3f)), 1e-3);
}

TEST(Phazor, DcwCutoffBelowItsFloorActsAsTheFloor) {
    auto run = [](float cutoff) {
        auto e = std::make_unique<Phazor>();
        // Without its envelope the DCW cutoff stays where it is set, so nothing lifts it over the
        // floor.
        e->set_param(Phazor::DcwEnv, 0.0f);
        e->set_param(Phazor::DcwCutoff, cutoff);
        e->note_on(60, 100);
        return render_left(*e, 1500);
    };
    EXPECT_EQ(run(10.0f), run(150.0f));
    // Shows that the cutoff does reach the sound, so the equality above is not met merely by a
    // filter that ignores it.
    EXPECT_NE(run(300.0f), run(150.0f));
}

TEST(Phazor, TranceBladeGlidesFromThePreviousPitch) {
    Phazor e;  // "Trance Blade": Glide 0.02
    e.note_on(57, 100);
    render(e, 4800);
    e.all_notes_off();
    // The voice keeps its last frequency after being stopped, and the next note glides from there.
    const float from = e.voice(0).current_hz;
    EXPECT_NEAR(from, 220.0f, 0.5f);
    e.note_on(69, 100);
    e.render_frame(48000.0f);
    // Each frame covers this fraction of the remaining distance: 1 / 960 of 220 Hz, a first step
    // of about 0.23 Hz.
    const float g = (1.0f / 48000.0f) / 0.02f;
    EXPECT_NEAR(e.voice(0).current_hz, from + (440.0f - from) * g, 1e-3f);

    Phazor bells;
    bells.load_preset(2);  // no glide; Octave 1
    bells.note_on(57, 100);
    // Read before any frame is rendered: without glide, note_on itself sets the full pitch, 220 Hz
    // raised by one octave.
    EXPECT_FLOAT_EQ(bells.voice(0).current_hz, 440.0f);
}

TEST(Phazor, BothChannelsCarryTheSameSignal) {
    Phazor e;
    for (std::uint8_t n : {48, 55, 60, 64}) e.note_on(n, 100);
    const auto r = render(e, 3000);
    EXPECT_EQ(r.left, r.right);
    // Guards the comparison above, which two silent channels would also pass.
    EXPECT_GT(testkit::rms(r.left), 1e-3);
}

}  // namespace
}  // namespace lyrabox
