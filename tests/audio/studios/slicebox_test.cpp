// Slicebox: loops, slice points, note-to-slice mapping, reverse, pitch, grain stack, two rates.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/studios/render_probe.h"
#include "audio/studios/slicebox.h"
#include "common/signal_analysis.h"

using lyrabox::Slicebox;

namespace {
// Long envelope and no stutter, swing, filter colour or crush, so a slice plays to its end.
Slicebox plain() {
    Slicebox s;
    s.set_param(Slicebox::Gate, 1.0f);
    s.set_param(Slicebox::SliceDecay, 2.0f);
    s.set_param(Slicebox::Filter, 16000.0f);
    s.set_param(Slicebox::Drive, 0.0f);
    return s;
}
std::size_t frames_until_silent(Slicebox& s, float sr, std::size_t limit) {
    for (std::size_t i = 0; i < limit; ++i) {
        s.render_frame(sr);
        if (!s.voice(0).active) return i;
    }
    return limit;
}
}  // namespace

TEST(Slicebox, LoopsHaveTheirLengthsAndTheBreakStartsCutInFifteen) {
    Slicebox s;
    EXPECT_EQ(s.loop(0).size(), 173489u);
    EXPECT_EQ(s.loop(1).size(), 141120u);
    EXPECT_EQ(s.loop(2).size(), 141120u);
    const auto& sp = s.slice_points(0);
    ASSERT_EQ(sp.count, 16u);
    for (std::size_t i = 0; i < 15; ++i) {
        const auto len = sp.points[i + 1] - sp.points[i];
        EXPECT_TRUE(len == 11565 || len == 11566) << i;
        EXPECT_EQ(sp.points[i], i * 173489 / 15);
    }
    EXPECT_EQ(s.slice_points(1).count, 0u) << "other loops are cut when selected";
    // The kick on step 0 is a 52 Hz sine.
    std::vector<float> kick(s.loop(0).begin(), s.loop(0).begin() + 4000);
    EXPECT_NEAR(testkit::spectrum(kick, 44100.0).peak_hz(30, 100), 52.0, 3.0);
    s.set_param(Slicebox::SourceLoop, 2.0f);
    s.set_param(Slicebox::SliceCount, 70.0f);  // clamped to 64
    EXPECT_EQ(s.slice_points(2).count, 65u);
}

TEST(Slicebox, NotesMapToSlicesModuloTheCount) {
    Slicebox s;
    struct Case {
        std::uint8_t note;
        unsigned slice;
    };
    for (auto c : {Case{20, 0}, Case{36, 0}, Case{37, 1}, Case{50, 14}, Case{51, 0}, Case{66, 0}, Case{67, 1}}) {
        s.all_notes_off();
        s.note_on(c.note, 100);
        EXPECT_EQ(s.voice(0).slice, c.slice) << int(c.note);
    }
}

TEST(Slicebox, ReverseChanceThresholdsAndStartPositions) {
    struct Case {
        float chance;
        unsigned slice;
        bool reversed;
    };
    for (auto c : {Case{0.0f, 1, false}, Case{0.01f, 1, true}, Case{0.01f, 11, true}, Case{0.01f, 2, false},
                   Case{0.95f, 8, true}, Case{0.9f, 8, false}, Case{1.0f, 0, true}}) {
        Slicebox s;
        s.set_param(Slicebox::ReverseChance, c.chance);
        s.set_param(Slicebox::StartOffset, 0.5f);
        s.set_param(Slicebox::SliceCount, 20.0f);
        s.note_on(std::uint8_t(36 + c.slice), 100);
        const auto& sp = s.slice_points(0);
        const float a = float(sp.points[c.slice]), e = float(sp.points[c.slice + 1]);
        EXPECT_EQ(s.voice(0).direction < 0.0f, c.reversed) << c.chance << " " << c.slice;
        if (c.reversed)
            EXPECT_EQ(s.voice(0).position, e - (std::floor(0.5f * (e - a)) + 1.0f));
        else
            EXPECT_EQ(s.voice(0).position, a + 50.0f);
    }
}

TEST(Slicebox, SliceLengthAndPitchSetTheNoteTimeAtBothRates) {
    for (float sr : {44100.0f, 48000.0f}) {
        for (float pitch : {0.0f, 12.0f}) {
            Slicebox s = plain();
            s.set_param(Slicebox::SlicePitch, pitch);
            s.note_on(37, 127);  // slice 1: 11566 samples
            const auto& sp = s.slice_points(0);
            const double len = double(sp.points[2] - sp.points[1]);
            const double expect = len / std::exp2(pitch / 12.0) / 44100.0 * sr;
            const auto n = frames_until_silent(s, sr, 100000);
            EXPECT_NEAR(double(n), expect, 2.0) << sr << " " << pitch;
        }
    }
}

// "Phrase Remix" (Swing Shift 0.05): the swing moves the slice's timing a little but never its
// pitch; the first phrase note (62, 293.7 Hz) holds its pitch across the slice at both rates.
TEST(Slicebox, SwingShiftLeavesThePitchAlone) {
    for (float sr : {44100.0f, 48000.0f}) {
        for (float swing : {0.05f, 1.0f}) {
            Slicebox s;
            s.load_preset(2);
            s.set_param(Slicebox::SwingShift, swing);
            s.note_on(36, 120);
            const auto m = probe::mono(probe::render(s, std::size_t(0.28f * sr), sr));
            for (double at : {0.02, 0.14}) {
                const double f = testkit::autocorr_pitch(m, sr, 200.0, 500.0, std::size_t(at * sr), std::size_t(0.1 * sr));
                EXPECT_NEAR(testkit::cents(f, 293.665), 0.0, 10.0) << sr << " swing " << swing << " at " << at;
            }
        }
    }
}

TEST(Slicebox, ReversedSlicePlaysBackwardsTheSameSamples) {
    Slicebox fwd = plain(), rev = plain();
    rev.set_param(Slicebox::ReverseChance, 1.0f);
    fwd.set_param(Slicebox::Attack, 0.1f);
    rev.set_param(Slicebox::Attack, 0.1f);
    fwd.note_on(40, 127);
    rev.note_on(40, 127);
    std::vector<float> f, r;
    while (fwd.voice(0).active) f.push_back(float(fwd.voice(0).position)), fwd.render_frame(44100.0f);
    while (rev.voice(0).active) r.push_back(float(rev.voice(0).position)), rev.render_frame(44100.0f);
    ASSERT_NEAR(double(f.size()), double(r.size()), 2.0);
    EXPECT_LT(r[10], r[2]);
    EXPECT_GT(f[10], f[2]);
    const auto& sp = fwd.slice_points(0);
    EXPECT_EQ(r[1], float(sp.points[5]) - 1.0f - 1.0f);
}

TEST(Slicebox, DecayEndsAFullSliceAndGrainStackRestartsIt) {
    Slicebox s = plain();
    s.set_param(Slicebox::SliceCount, 2.0f);  // slices of 86744 samples, ~2 s
    s.set_param(Slicebox::SliceDecay, 0.7f);
    s.note_on(36, 127);
    const auto n = frames_until_silent(s, 44100.0f, 200000);
    EXPECT_NEAR(double(n) / 44100.0, 0.002 + 0.7 / 0.6, 0.01);

    Slicebox g = plain();
    g.set_param(Slicebox::GrainStack, 1.0f);
    g.set_param(Slicebox::SliceCount, 64.0f);  // 2710-sample slices end within the first 0.25 s
    g.note_on(36, 127);
    float low = 1e9f;
    for (int i = 0; i < 8000; ++i) {
        g.render_frame(44100.0f);
        if (i > 2800) low = std::min(low, float(g.voice(0).position));
    }
    EXPECT_TRUE(g.voice(0).active);
    EXPECT_LT(low, 10.0f) << "restarted at the slice start";
    const auto n2 = frames_until_silent(g, 44100.0f, 100000);
    EXPECT_LT(n2, 30000u) << "stops once frac(2 age) passes one half";
}

TEST(Slicebox, NoteOffAndSustainDoNothing) {
    Slicebox s = plain();
    s.note_on(38, 100);
    s.set_sustain(true);
    s.note_off(38);
    s.set_sustain(false);
    s.note_off(38);
    probe::render(s, 100, 44100.0f);
    EXPECT_TRUE(s.voice(0).active);
    EXPECT_EQ(s.pending_note_off_count(), 0u);
}

TEST(Slicebox, SliceCountChangeMovesBordersUnderSoundingNotes) {
    Slicebox s = plain();
    s.note_on(37, 127);  // slice 1 of 15: ends at 23131
    probe::render(s, 100, 44100.0f);
    s.set_param(Slicebox::SliceCount, 30.0f);  // slice 1 of 30 ends at 11565, already passed
    probe::render(s, 2, 44100.0f);
    EXPECT_FALSE(s.voice(0).active);
}

TEST(Slicebox, StutterReturnsToTheSliceStartInTheSecondHalfOfEachCycle) {
    Slicebox s = plain();
    s.set_param(Slicebox::Stutter, 1.0f);  // 28 cycles per second
    s.note_on(38, 127);
    const double start = double(s.slice_points(0).points[2]);
    double furthest = 0.0;
    for (int i = 0; i < 44100 / 4; ++i) {
        s.render_frame(44100.0f);
        furthest = std::max(furthest, s.voice(0).position - start);
        const double age = double(s.voice(0).age);
        if (age * 28.0 - std::floor(age * 28.0) > 0.52) {
            ASSERT_LE(s.voice(0).position - start, 1.01) << i;
        }
    }
    EXPECT_LT(furthest, 44100.0 / 28.0 * 0.5 + 4.0) << "never plays past half a stutter cycle";
    EXPECT_GT(furthest, 700.0);
}

// A stutter holds the head for half of each cycle: held in the gap between two hits, a slice whose
// sound starts later than that never sounded ("Stutter Edit" cuts the break into 31 slices, off its
// sixteenths, and C4 and a dozen other keys were silent). The hold moves to the quiet sample next to
// the sound, so the stutter repeats the slice's sound; a slice that starts on its sound holds there.
TEST(Slicebox, StutterHoldsAtTheSliceSoundNotTheGapBeforeIt) {
    Slicebox s;
    s.load_preset(1);  // "Stutter Edit"
    const auto& sp = s.slice_points(0);
    const auto& loop = s.loop(0);
    for (std::size_t k = 0; k + 1 < sp.count; ++k) {
        const float forward = sp.hold_forward[k], reversed = sp.hold_reversed[k];
        EXPECT_GE(forward, float(sp.points[k]));
        EXPECT_LT(reversed, float(sp.points[k + 1]));
        if (forward > float(sp.points[k])) {
            // Moved out of a gap: the held read stays quiet, and the sound begins right after it.
            EXPECT_LT(std::fabs(loop[std::size_t(forward) + 1]), 0.02f) << k;
            EXPECT_GE(std::fabs(loop[std::size_t(forward) + 2]), 0.02f) << k;
        }
        if (reversed < float(sp.points[k + 1]) - 1.0f) {
            EXPECT_LT(std::fabs(loop[std::size_t(reversed) - 1]), 0.02f) << k;
            EXPECT_GE(std::fabs(loop[std::size_t(reversed) - 2]), 0.02f) << k;
        }
    }
    for (std::uint8_t note : {51, 54, 55, 58, 59, 60}) {
        s.all_notes_off();
        s.note_on(note, 100);
        const auto m = probe::mono(probe::render(s, 22050, 44100.0f));
        EXPECT_GT(testkit::rms(m), 0.01) << int(note);
    }
}
