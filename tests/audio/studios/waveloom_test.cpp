// Waveloom: synthesised zones, zone selection, loop modes, tuning and pitch at two rates.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/studios/render_probe.h"
#include "audio/studios/waveloom.h"
#include "common/signal_analysis.h"
#include "common/sweep.h"

using lyrabox::SampleZone;
using lyrabox::Waveloom;

namespace {
// A plain player: no filters, vibrato, pitch bend or pan; sustain 1 and an instant attack.
Waveloom plain(float library, float loop_mode) {
    Waveloom w;
    w.set_param(Waveloom::SampleLibrary, library);
    w.set_param(Waveloom::LoopMode, loop_mode);
    w.set_param(Waveloom::VelocityBrightness, 0.0f);
    w.set_param(Waveloom::FilterCutoff, 14000.0f);
    w.set_param(Waveloom::FilterEnv, 0.0f);
    w.set_param(Waveloom::VibratoDepth, 0.0f);
    w.set_param(Waveloom::PitchEnvAmount, 0.0f);
    w.set_param(Waveloom::KeyPanSpread, 0.0f);
    w.set_param(Waveloom::Attack, 0.001f);
    w.set_param(Waveloom::Sustain, 1.0f);
    return w;
}
}  // namespace

TEST(Waveloom, ZonesAreNormalisedWithRootsAndLoopPoints) {
    Waveloom w;
    for (std::size_t i = 0; i < 12; ++i) {
        const SampleZone& z = w.zone(i);
        float peak = 0.0f;
        for (float s : z.samples) peak = std::max(peak, std::fabs(s));
        EXPECT_NEAR(peak, 0.8f, 1e-6f) << i;
        EXPECT_EQ(z.root, 48 + 12 * (i % 3));
        EXPECT_EQ(z.loop_start, 22050u);
        EXPECT_EQ(z.loop_end, 66086u);
    }
    // The choir zone rooted at 60 is a harmonic series on 261.6 Hz.
    std::vector<float> choir(w.zone(4).samples.begin(), w.zone(4).samples.begin() + 32768);
    EXPECT_NEAR(testkit::spectrum(choir, 44100.0).peak_hz(150, 400), 261.63, 2.0);
}

TEST(Waveloom, SplitPointPicksTheZone) {
    Waveloom w;  // split 0.5 -> 78
    struct Case {
        std::uint8_t note;
        unsigned zone;
    };
    for (auto c : {Case{40, 0}, Case{77, 0}, Case{78, 1}, Case{89, 1}, Case{90, 2}, Case{120, 2}}) {
        w.all_notes_off();
        w.note_on(c.note, 100);
        EXPECT_EQ(w.voice(0).zone, c.zone) << int(c.note);
    }
    w.set_param(Waveloom::SampleLibrary, 6.0f);  // wraps to library 2
    w.set_param(Waveloom::ZoneSplitPoint, 0.0f);  // split 60
    w.all_notes_off();
    w.note_on(60, 100);
    EXPECT_EQ(w.voice(0).zone, 2u * 3u + 1u);
}

TEST(Waveloom, PitchHoldsAtBothRatesAndMasterTuneShiftsIt) {
    for (float sr : {44100.0f, 48000.0f}) {
        for (auto [note, tune] : {std::pair{57, 0.0f}, {60, 0.5f}, {52, 0.0f}}) {
            Waveloom w = plain(2.0f, 0.0f);  // the keys: a clean fundamental
            w.set_param(Waveloom::MasterTune, tune);
            w.note_on(std::uint8_t(note), 100);
            const auto m = probe::mono(probe::render(w, std::size_t(0.5f * sr), sr));
            const double expect = 440.0 * std::exp2((note + tune - 69.0) / 12.0);
            const double f = testkit::spectrum(m, sr, std::size_t(0.1f * sr), std::size_t(0.4f * sr))
                                 .peak_hz(expect * 0.8, expect * 1.2);
            EXPECT_NEAR(f / expect, 1.0, 0.003) << "sr " << sr << " note " << note;
        }
    }
}

TEST(Waveloom, OneShotEndsAtTheZoneEndWhateverTheEnvelope) {
    for (float sr : {44100.0f, 48000.0f}) {
        Waveloom w = plain(0.0f, 0.0f);
        w.note_on(48, 100);  // rate 1: the zone lasts 1.5 s at any output rate
        const auto frames = std::size_t(1.5 * sr);
        probe::render(w, frames - 3, sr);
        EXPECT_TRUE(w.voice(0).active);
        probe::render(w, 6, sr);
        EXPECT_FALSE(w.voice(0).active) << sr;
    }
}

TEST(Waveloom, LoopSustainedLoopsWhileHeldThenPlaysOut) {
    Waveloom w = plain(0.0f, 2.0f);  // loop start 0.3, length 0.4 of the span
    w.note_on(48, 100);
    w.render_frame(44100.0f);
    const double span = 66086.0 - 22050.0;
    const double l0 = 22050.0 + double(0.3f) * span;
    const double p = w.zone(0).loop_window(0.4f);
    EXPECT_NEAR(p, 52.0 * 44100.0 / 130.8128, 0.01) << "the whole periods of the root nearest 0.4 of the span";
    EXPECT_DOUBLE_EQ(w.voice(0).position, l0) << "a looping voice starts at the loop start";
    for (int i = 0; i < 3 * 44100; ++i) {
        w.render_frame(44100.0f);
        ASSERT_GE(w.voice(0).position, l0);
        ASSERT_LT(w.voice(0).position, l0 + p);
    }
    EXPECT_TRUE(w.voice(0).active);
    w.note_off(48);  // release 0.7 s, but the zone ends sooner
    EXPECT_FALSE(w.voice(0).looping);
    const double left = double(SampleZone::length) - w.voice(0).position;
    probe::render(w, std::size_t(left) + 2, 44100.0f);
    EXPECT_FALSE(w.voice(0).active);
}

TEST(Waveloom, LoopForwardWithZeroLengthLoopsTheWholePeriodsNearestTwoPercent) {
    Waveloom w = plain(0.0f, 1.0f);
    w.set_param(Waveloom::LoopStart, 0.0f);
    w.set_param(Waveloom::LoopLength, 0.0f);
    w.note_on(48, 100);
    double lo = 1e9, hi = 0.0;
    for (int i = 0; i < 5000; ++i) {
        w.render_frame(44100.0f);
        lo = std::min(lo, w.voice(0).position);
        hi = std::max(hi, w.voice(0).position);
    }
    const double window = 3.0 * 44100.0 / 130.8128;  // 880 samples are 2.6 periods of the root
    EXPECT_EQ(lo, 22050.0);
    EXPECT_GE(hi, 22050.0 + window - 2.0);
    EXPECT_LT(hi, 22050.0 + window);
}

// A looped note keeps its pitch: the loop window holds whole periods of the zone's root, so the
// wave runs on across the seam and its partials stay on the note's harmonics. A window cut mid-period
// put them on the loop's own grid instead, up to tens of cents off (Cinematic Strings once sounded
// 25 cents sharp at its fundamental).
TEST(Waveloom, LoopedNotesKeepTheirPitchWhateverTheLoopWindow) {
    const struct {
        float start, length;
    } loops[] = {{0.3f, 0.4f}, {0.0f, 0.0f}, {0.5f, 0.1f}, {0.8f, 0.17f}, {0.1f, 0.63f}};
    const float rates[] = {44100.0f, 48000.0f};
    for (float sr : testkit::sweep_passes(rates)) {
        for (float library : {1.0f, 2.0f}) {  // the choir and the keys: partials on the harmonics
            for (const auto& loop : loops) {
                for (int note : testkit::sweep_values({48, 57, 60, 72, 77})) {
                    Waveloom w = plain(library, 1.0f);
                    w.set_param(Waveloom::LoopStart, loop.start);
                    w.set_param(Waveloom::LoopLength, loop.length);
                    w.note_on(std::uint8_t(note), 100);
                    // Past the first pass through the zone, well into the loop.
                    const auto m = probe::mono(probe::render(w, std::size_t(3.0f * sr), sr));
                    const double hz = 440.0 * std::exp2((note - 69) / 12.0);
                    const auto sp = testkit::spectrum(m, sr, std::size_t(1.6f * sr), std::size_t(1.4f * sr));
                    EXPECT_NEAR(testkit::cents(sp.peak_hz(hz / 1.035, hz * 1.035), hz), 0.0, 3.0)
                        << "library " << library << " loop " << loop.start << "/" << loop.length << " note " << note
                        << " at " << sr;
                }
            }
        }
    }
}

TEST(Waveloom, FiltersOffPassTheSampleAndSustainZeroEndsAfterDecay) {
    Waveloom w = plain(2.0f, 0.0f);
    w.set_param(Waveloom::SampleGain, 1.0f);
    w.note_on(60, 127);
    w.render_frame(44100.0f);
    const auto f = w.render_frame(44100.0f);
    const auto& z = w.zone(2 * 3 + 0);
    // Zone rooted at 48 played at 60: two samples per frame, so frame two reads sample 4 as it is.
    EXPECT_EQ(w.voice(0).position, 4.0);
    EXPECT_NEAR(f.left, z.samples[4] * w.voice(0).amp.level * 1.6f, 1e-7f);

    Waveloom d = plain(0.0f, 1.0f);
    d.set_param(Waveloom::Decay, 0.05f);
    d.set_param(Waveloom::Sustain, 0.0f);
    d.note_on(60, 100);
    probe::render(d, std::size_t(0.0505 * 48000), 48000.0f);
    EXPECT_TRUE(d.voice(0).active);
    probe::render(d, std::size_t(0.002 * 48000), 48000.0f);
    EXPECT_FALSE(d.voice(0).active);
}

// Velocity -> Brightness and Filter Env high together (both in range): the velocity filter and the
// main filter each keep their own history, so no note grows without end.
TEST(Waveloom, BrightnessAndFilterEnvelopeTogetherStayBounded) {
    for (std::size_t preset = 0; preset < 4; ++preset) {
        lyrabox::Waveloom w;
        w.load_preset(preset);
        w.set_param(lyrabox::Waveloom::VelocityBrightness, 0.7f);
        w.set_param(lyrabox::Waveloom::FilterEnv, 1.0f);
        for (int note : {36, 48, 60, 72, 84, 96}) {
            w.all_notes_off();
            w.note_on(std::uint8_t(note), 127);
            const auto m = probe::mono(probe::render(w, 24000, 48000.0f));
            EXPECT_LT(testkit::peak_abs(m), 2.0) << "preset " << preset << " note " << note;
            EXPECT_GT(testkit::rms(m), 0.01) << "preset " << preset << " note " << note;
        }
    }
}
