// Sazra: string period and pitch at two rates, octave folding, muted strokes, decay and release.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/studios/render_probe.h"
#include "audio/studios/sazra.h"
#include "audio/studios/voice_kit.h"
#include "common/signal_analysis.h"

using lyrabox::Sazra;

TEST(Sazra, PeriodFollowsTheNoteAndPitchHoldsAtBothRates) {
    for (float sr : {44100.0f, 48000.0f}) {
        for (int note : {57, 69}) {
            Sazra s;
            s.set_param(Sazra::CourseDetune, 0.0f);
            s.set_param(Sazra::SympatheticBuzz, 0.0f);
            s.note_on(std::uint8_t(note), 100);
            const auto m = probe::mono(probe::render(s, std::size_t(0.4f * sr), sr));
            const double hz = 440.0 * std::exp2((note - 69) / 12.0);
            // The period less the loss filter's delay in whole samples, the rest in the allpass.
            EXPECT_NEAR(double(s.voice(0).length), sr / hz - 1.0, 1.0);
            const double f = testkit::autocorr_pitch(m, sr, 100.0, 1000.0, std::size_t(0.05f * sr), m.size() - std::size_t(0.05f * sr) - 1);
            EXPECT_NEAR(f / hz, 1.0, 0.002) << sr << " " << note;
        }
    }
    Sazra s;
    s.note_on(69, 100);
    s.render_frame(44100.0f);
    EXPECT_EQ(s.voice(0).length, 99u);  // 100 samples less 0.7 of filter delay and the allpass's 0.3 or more
}

TEST(Sazra, NotesOutsideTheStringRangeFoldByOctaves) {
    // Periods of 24..2400 samples at 44.1 kHz: 18.4 Hz to 1837.5 Hz.
    EXPECT_FLOAT_EQ(Sazra::note_frequency(69.0f), 440.0f);
    EXPECT_NEAR(Sazra::note_frequency(120.0f), lyrabox::voicekit::note_hz(84.0f), 1e-2f);  // 4186 and 2093 Hz are above
    EXPECT_NEAR(Sazra::note_frequency(2.0f), lyrabox::voicekit::note_hz(26.0f), 1e-4f);   // 18.35 Hz rounds to 2403
    for (int n = 0; n < 128; ++n) {
        const float f = Sazra::note_frequency(float(n));
        const float period = std::round(44100.0f / f);
        EXPECT_GE(period, 24.0f) << n;
        EXPECT_LE(period, 2400.0f) << n;
    }
}

TEST(Sazra, KomaShiftRaisesAQuarterToneAtNoteOnOnly) {
    Sazra s;
    s.set_param(Sazra::KomaShift, 0.5f);
    s.note_on(45, 100);
    s.render_frame(44100.0f);
    EXPECT_NEAR(double(s.voice(0).length), 44100.0 / (440.0 * std::exp2((45.5 - 69.0) / 12.0)) - 1.0, 1.0);
    const auto len = s.voice(0).length;
    s.set_param(Sazra::KomaShift, -0.5f);
    s.render_frame(44100.0f);
    EXPECT_EQ(s.voice(0).length, len);
}

TEST(Sazra, MutedStrokesAndHeldNotesDecayOnTime) {
    struct Case {
        std::uint8_t velocity;
        float mute_strokes;
        bool muted;
    };
    for (auto c : {Case{20, 0.0f, true}, Case{59, 0.9f, true}, Case{60, 0.9f, false}, Case{59, 0.8f, false}}) {
        Sazra s;
        s.set_param(Sazra::MuteStrokes, c.mute_strokes);
        s.note_on(60, c.velocity);
        EXPECT_EQ(s.voice(0).muted, c.muted) << int(c.velocity);
    }
    // Damping 0.35: a held note lasts (2 - 0.28) / 0.35 = 4.914 s, a muted one 0.12 of that.
    for (float sr : {44100.0f, 48000.0f}) {
        for (auto [velocity, seconds] : {std::pair{100, 4.914}, {20, 0.12 * 4.914}}) {
            Sazra s;
            s.note_on(60, std::uint8_t(velocity));
            std::size_t n = 0;
            while (s.voice(0).active && n < std::size_t(6 * sr)) s.render_frame(sr), ++n;
            EXPECT_NEAR(double(n) / sr, seconds, 0.003 * seconds) << sr << " " << velocity;  // float steps
        }
    }
}

TEST(Sazra, ReleaseShortensTheDecayAndTheStringLosesEnergy) {
    Sazra s;
    s.note_on(57, 110);
    const auto early = probe::mono(probe::render(s, 4410, 44100.0f));
    probe::render(s, 44100, 44100.0f);
    const auto later = probe::mono(probe::render(s, 4410, 44100.0f));
    EXPECT_LT(testkit::rms(later), 0.7 * testkit::rms(early)) << "the loop filter damps the string";
    s.note_off(57);
    EXPECT_FLOAT_EQ(s.voice(0).decay_time, 0.25f);
    std::size_t n = 0;
    while (s.voice(0).active) s.render_frame(44100.0f), ++n;
    EXPECT_LT(double(n) / 44100.0, 0.72);  // the envelope falls at least 1.4 per second
}

TEST(Sazra, PickPositionCombAndStrokeLayersShapeTheBurst) {
    // Same seed, hardness 1, no smoothing: the comb mixes in the sample half a period back.
    auto burst = [](float pick, float layers) {
        Sazra s;
        s.set_param(Sazra::PickPosition, pick);
        s.set_param(Sazra::StrokeLayers, layers);
        s.set_param(Sazra::PickHardness, 1.0f);
        s.set_param(Sazra::Brightness, 1.0f);  // smoothing factor 0.15
        s.note_on(69, 127);
        s.render_frame(44100.0f);
        return s.voice(0);
    };
    const auto open = burst(0.0f, 1.0f), comb = burst(1.0f, 1.0f);
    EXPECT_EQ(open.length, 99u);
    // Sample 10 precedes the comb (at 49) in both; later samples differ.
    EXPECT_EQ(open.string[10], comb.string[10]);
    EXPECT_NE(open.string[80], comb.string[80]);
}

TEST(Sazra, StrokeLayersRepeatTheNoiseRampAcrossThePeriod) {
    // The burst amplitude ramps 0.6 -> 1 once per layer; with hardness 1 and no comb, the ramp
    // shows as the ratio between two bursts of the same seed.
    auto burst = [](float layers) {
        Sazra s;
        s.set_param(Sazra::PickPosition, 0.0f);
        s.set_param(Sazra::PickHardness, 1.0f);
        s.set_param(Sazra::Brightness, 0.0f);  // smoothing factor 0.95: close to the raw burst
        s.set_param(Sazra::StrokeLayers, layers);
        s.note_on(69, 127);
        s.render_frame(44100.0f);
        return s.voice(0);
    };
    const auto one = burst(1.0f), three = burst(3.0f);
    ASSERT_EQ(one.length, 99u);
    // At j = 40 one layer is 40 % up its ramp, three layers are about 20 % into their second ramp.
    // Undo the smoothing: x_j = (y_j - 0.05 y_{j-1}) / 0.95.
    auto raw = [](const Sazra::Voice& v, std::size_t j) { return (v.string[j] - 0.05f * v.string[j - 1]) / 0.95f; };
    for (std::size_t j : {10u, 40u, 70u}) {
        const float r1 = 0.6f + 0.4f * float(j) / 99.0f;
        const float r3 = 0.6f + 0.4f * (float(j * 3 % 99) / 99.0f);
        // The first sample is read once before the write-back, so the loop holds the burst as made.
        EXPECT_NEAR(raw(three, j) / raw(one, j), r3 / r1, 1e-3f) << j;
    }
}
