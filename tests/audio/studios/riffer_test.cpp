// Riffer: string and fret placement, loop period and pitch at two rates, ramp times, output bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/studios/render_probe.h"
#include "audio/studios/riffer.h"
#include "common/signal_analysis.h"

using lyrabox::Riffer;

TEST(Riffer, NotesAreTakenOnTheHighestStringThatFits) {
    struct Case {
        int note;
        unsigned string;
        int fret;
    };
    // Strings count from 0 at the low E (note 40) to 5 at the high E (note 64). Note 44 stays on
    // string 0 at fret 4 because string 1 starts at 45, and 83 is the last fret, 19.
    for (auto c : {Case{40, 0, 0}, Case{60, 4, 1}, Case{64, 5, 0}, Case{83, 5, 19}, Case{45, 1, 0}, Case{44, 0, 4}}) {
        const auto p = Riffer::place(float(c.note));
        EXPECT_EQ(p.string, c.string) << c.note;
        EXPECT_EQ(p.fret, c.fret) << c.note;
    }
    // The low E's period, 535.1 samples, less the loop filter's delay: 534 whole samples, the rest
    // in the allpass.
    Riffer r;
    r.note_on(40, 100);
    // The loop length depends on the output rate, so a frame is rendered before it is read.
    r.render_frame(44100.0f);
    EXPECT_EQ(r.voice(0).length, 534u);
    // A coefficient strictly inside -1 to 1 keeps the allpass stable in the loop.
    EXPECT_GT(r.voice(0).allpass, -1.0f);
    EXPECT_LT(r.voice(0).allpass, 1.0f);
}

TEST(Riffer, NotesOffTheNeckSoundAnOctaveInside) {
    // Below the low E and above fret 19 of the high E, notes move by octaves to the nearest fit.
    for (auto [note, sounds] : {std::pair{39, 51}, {28, 40}, {84, 72}, {100, 76}}) {
        // Note 100 needs two octaves: 88 would still be fret 24 of the high E, while 76 is fret
        // 12.
        const auto p = Riffer::place(float(note));
        const auto q = Riffer::place(float(sounds));
        EXPECT_EQ(p.string, q.string) << note;
        EXPECT_EQ(p.fret, q.fret) << note;
    }
}

TEST(Riffer, PitchHoldsAtBothRates) {
    for (float sr : {44100.0f, 48000.0f}) {
        for (int note : {45, 64}) {
            Riffer r;
            r.set_param(Riffer::Drive, 0.0f);
            r.set_param(Riffer::ReverbSend, 0.0f);
            r.note_on(std::uint8_t(note), 100);
            const auto m = probe::mono(probe::render(r, std::size_t(0.4f * sr), sr));
            const auto p = Riffer::place(float(note));
            // The expected pitch comes from the string and fret chosen, so the test follows the
            // engine's own tuning.
            const double hz = Riffer::fretted_hz(p);
            // One sample of the period is given to the loop filter, and the rest is split between
            // the whole-sample length and the allpass. Note 45 near 110 Hz at 44100 Hz gives about
            // 400.
            EXPECT_NEAR(double(r.voice(0).length), sr / hz - 1.0, 1.0);
            const double f = testkit::autocorr_pitch(m, sr, 70.0, 1000.0, std::size_t(0.05f * sr), m.size() - std::size_t(0.05f * sr) - 1);
            EXPECT_NEAR(f / hz, 1.0, 0.002) << sr << " " << note;
        }
    }
}

TEST(Riffer, SustainRampLastsFourTimesTAndReleaseCutsIt) {
    for (float sr : {44100.0f, 48000.0f}) {
        Riffer r;
        r.set_param(Riffer::PalmMute, 1.0f);
        r.set_param(Riffer::Sustain, 0.5f);
        r.note_on(52, 100);
        // T is 0.3 x 1.9 = 0.57 s, so the voice should stop after about 2.28 s, counted in frames
        // at each rate.
        const double t = 0.3 * (3 * 0.5 + 0.4);
        EXPECT_NEAR(r.voice(0).sustain_time, t, 1e-6);
        std::size_t n = 0;
        while (r.voice(0).active) r.render_frame(sr), ++n;
        EXPECT_NEAR(double(n) / sr, 4 * t, 0.002) << sr;
    }
    Riffer r;
    r.note_on(52, 100);  // Stadium Crunch: T = 2.65 s, a 10.6 s ramp
    probe::render(r, 4410, 44100.0f);
    r.note_off(52);
    // The release shortens T to 0.2 s, so what is left of the ramp takes at most 4 x 0.2 = 0.8 s
    // instead of more than ten.
    EXPECT_FLOAT_EQ(r.voice(0).sustain_time, 0.2f);
    std::size_t n = 0;
    while (r.voice(0).active) r.render_frame(44100.0f), ++n;
    EXPECT_LE(double(n) / 44100.0, 0.8);
}

TEST(Riffer, ResultStaysWithinBoundsWithEightLoudVoices) {
    Riffer r;
    r.load_preset(2);
    r.set_param(Riffer::Level, 1.0f);
    r.set_param(Riffer::Drive, 1.0f);
    for (int n = 0; n < 8; ++n) r.note_on(std::uint8_t(40 + n), 127);
    const auto out = probe::render(r, 20000, 48000.0f);
    // The limit is written as a float widened to double because 1.2f is slightly above 1.2; an
    // output of exactly 1.2f would fail against the plain double.
    EXPECT_LE(testkit::peak_abs(out.left), double(1.2f));
    EXPECT_LE(testkit::peak_abs(out.right), double(1.2f));
    EXPECT_TRUE(testkit::all_finite(out.left));
}

TEST(Riffer, StringLoopDecaysInsteadOfGrowing) {
    for (int preset = 0; preset < 4; ++preset) {
        Riffer r;
        r.load_preset(std::size_t(preset));
        r.set_param(Riffer::Drive, 0.0f);
        r.set_param(Riffer::Sustain, 1.0f);
        r.note_on(45, 127);
        // Two windows of 0.1 s with one second between them: the later one must have lost more
        // than half the level, yet still sound.
        const double early = testkit::rms(probe::mono(probe::render(r, 4410, 44100.0f)));
        probe::render(r, 44100, 44100.0f);
        const double late = testkit::rms(probe::mono(probe::render(r, 4410, 44100.0f)));
        EXPECT_LT(late, 0.5 * early) << preset;
        EXPECT_GT(late, 0.0) << preset;
    }
}

TEST(Riffer, PinchHarmonicsAttenuateEvenSamplesOnlyAboveOneHalf) {
    auto loop = [](float pinch) {
        Riffer r;
        r.set_param(Riffer::PinchHarmonics, pinch);
        r.note_on(64, 100);
        r.render_frame(44100.0f);
        // The lambda returns by value, so the voice is a copy that outlives its engine.
        return r.voice(0);
    };
    const auto off = loop(0.5f), on = loop(0.51f), none = loop(0.0f);
    // A setting of exactly 0.5 leaves the loop as it is at 0; the effect starts only above it, as
    // 0.51 shows.
    EXPECT_EQ(off.loop[3], none.loop[3]);
    EXPECT_NE(on.loop[3], none.loop[3]);
}
