// Fluxa's own behaviour: wavetables, octave and glide handling, envelopes, filter modes, unison and pan.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/studios/fluxa.h"
#include "common/signal_analysis.h"
#include "synth_patches.h"
#include "synth_render.h"

namespace lyrabox {
namespace {

using synth_test::render;
using synth_test::render_left;

std::unique_ptr<Fluxa> tone() { return synth_test::tone_engine<Fluxa>(); }

// The search covers 60 to 2000 Hz, which holds the pitches tested here, 440 to 880 Hz. By default
// it begins at frame 2048, so the onset of the note does not disturb the estimate.
double pitch(const std::vector<float>& x, std::size_t begin = 2048) {
    return testkit::autocorr_pitch(x, 48000.0, 60.0, 2000.0, begin, 6000);
}

// The expected values follow one cycle over 2048 samples. Table 2 climbs from -1 to 1 in the first
// half and falls back in the second, so its last entry is one step of 2 / 1024 = 0.00195 above -1,
// just inside the 0.002 allowed.
TEST(Fluxa, WavetablesFollowTheirFormulas) {
    Fluxa e;
    constexpr double pi = 3.14159265358979323846;
    EXPECT_FLOAT_EQ(e.wavetable(0)[0], -1.0f);
    EXPECT_FLOAT_EQ(e.wavetable(0)[1024], 0.0f);
    EXPECT_FLOAT_EQ(e.wavetable(1)[1023], 0.85f);
    EXPECT_FLOAT_EQ(e.wavetable(1)[1024], -0.85f);
    EXPECT_FLOAT_EQ(e.wavetable(2)[0], -1.0f);
    EXPECT_FLOAT_EQ(e.wavetable(2)[1024], 1.0f);
    EXPECT_FLOAT_EQ(e.wavetable(2)[1536], 0.0f);
    EXPECT_NEAR(e.wavetable(2)[2047], -1.0f, 0.002f);
    EXPECT_FLOAT_EQ(e.wavetable(3)[512], 1.0f);
    // One sample of each additive table against its series, at x = 0.1.
    const std::size_t i = 2048 / 10 + 1;  // an index that is not a symmetry point
    // The index is 205, so x is 0.10010 and not 0.1. Deriving x from the index evaluates the
    // series exactly where the table entry lies.
    const double x = double(i) / 2048.0;
    double organ = 0, hollow = 0, nasal = 0;
    for (int k = 1; k <= 16; ++k) organ += std::sin(2 * pi * k * x) / std::pow(k, 1.4);
    for (int k = 1; k <= 24; ++k) hollow += std::sin(2 * pi * k * x) * (1 + 0.6 * std::sin(k / 7.0)) / k;
    for (int k = 1; k <= 20; ++k) nasal += std::sin(2 * pi * k * x) * std::max(1 + 0.9 * std::sin(k / 3.3), 0.05) / k;
    EXPECT_NEAR(e.wavetable(4)[i], 0.25 * organ, 1e-6);
    EXPECT_NEAR(e.wavetable(5)[i], 0.18 * hollow, 1e-6);
    EXPECT_NEAR(e.wavetable(6)[i], 0.2 * nasal, 1e-6);
}

// The octave setting is not rounded to whole octaves: 0.5 gives 440 x 1.41421 = 622.25 Hz, where
// rounding would leave 440 or 880.
TEST(Fluxa, HalfAnOctaveIsSixSemitones) {
    auto e = tone();
    e->set_param(Fluxa::Osc1Octave, 0.5f);
    e->note_on(69, 100);
    EXPECT_NEAR(pitch(render_left(*e, 8192)), 440.0 * std::sqrt(2.0), 1.5);
}

// Oscillator 1's octave goes into a voice's target frequency at note on, so a change leaves
// sounding notes alone. Oscillator 2's octave takes effect while the voice renders.
TEST(Fluxa, Osc2OctaveMovesSoundingNotesButOsc1OctaveOnlyLaterOnes) {
    auto e = tone();
    e->note_on(69, 100);
    render(*e, 1000);
    e->set_param(Fluxa::Osc1Octave, 1.0f);
    EXPECT_NEAR(pitch(render_left(*e, 8192)), 440.0, 1.5);
    e->note_on(57, 100);  // a later note takes the new octave: 220 Hz up an octave
    // Note 69 is still held in voice 0, so the later note lands in voice 1.
    EXPECT_NEAR(e->voice(1).target_hz, 440.0f, 0.01f);

    auto f = tone();
    // Oscillator 1 is silenced so that the pitch found can only be oscillator 2's. Its octave is
    // set to 0 before the note, which makes the move to 1 a doubling from 440 to 880 Hz.
    f->set_param(Fluxa::Osc1Level, 0.0f);
    f->set_param(Fluxa::Osc2Wave, 3.0f);
    f->set_param(Fluxa::Osc2Level, 1.0f);
    f->set_param(Fluxa::Osc2Octave, 0.0f);
    f->note_on(69, 100);
    render(*f, 1000);
    f->set_param(Fluxa::Osc2Octave, 1.0f);
    EXPECT_NEAR(pitch(render_left(*f, 8192)), 880.0, 3.0);
}

TEST(Fluxa, GlideStartsFromTheLastFrequencyEvenAfterAllNotesOff) {
    auto e = tone();
    e->set_param(Fluxa::Glide, 0.2f);
    e->note_on(69, 100);  // the first note glides from the 261.6 Hz a new voice holds
    e->render_frame(48000.0f);
    // Each frame covers the fraction g of the remaining distance, here 1 / 9600. The first step is
    // therefore 178.4 / 9600 = 0.0186 Hz, taking 261.6 to about 261.6186.
    const float g = (1.0f / 48000.0f) / 0.2f;
    EXPECT_NEAR(e->voice(0).current_hz, 261.6f + (440.0f - 261.6f) * g, 1e-3f);
    render(*e, 96000);  // ten time constants; in float the last steps stall a fraction of a hertz short
    EXPECT_NEAR(e->voice(0).current_hz, 440.0f, 0.5f);
    const float reached = e->voice(0).current_hz;
    e->all_notes_off();
    e->note_on(60, 100);
    // Neither the stop nor the new note on touches the current frequency; only rendering moves it.
    // Exact equality holds because no frame is rendered in between.
    EXPECT_EQ(e->voice(0).current_hz, reached);
    e->set_param(Fluxa::Glide, 0.0f);  // no glide: jumps
    e->note_on(62, 100);
    // No frame has been rendered since the note on, so the jump happens in the note on itself and
    // not in the first glide step.
    EXPECT_FLOAT_EQ(e->voice(1).current_hz, e->voice(1).target_hz);
}

TEST(Fluxa, ZeroSustainKeepsAHeldVoiceBusyUntilItsKeyIsReleased) {
    auto e = tone();
    e->set_param(Fluxa::AmpSustain, 0.0f);
    e->set_param(Fluxa::AmpDecay, 0.02f);
    e->note_on(60, 100);
    // 4800 frames are 0.1 s, five times the 0.02 s decay, so the end of the passage is silent
    // while the held key still keeps the voice active.
    const auto x = render_left(*e, 4800);
    EXPECT_TRUE(synth_test::silent(std::vector<float>(x.end() - 100, x.end())));
    EXPECT_TRUE(e->voice(0).active);
    e->note_off(60);
    // The level is already 0, so a single frame after the release is enough to free the voice.
    e->render_frame(48000.0f);
    EXPECT_FALSE(e->voice(0).active);

    // Released during the decay: frees itself when the level reaches 0.
    e->note_on(62, 100);
    // 200 frames are about 4 ms, well inside the 20 ms decay, so the key goes up while the level
    // is still falling. The note uses voice 0 again, which the first half freed.
    render(*e, 200);
    e->note_off(62);
    render(*e, 2000);
    EXPECT_FALSE(e->voice(0).active);
}

TEST(Fluxa, NoteOffDuringSustainForAStolenNoteIsDropped) {
    auto e = tone();
    // Eight notes fill the voices. The four frames between them give them different ages, with
    // note 60 the oldest.
    for (std::uint8_t k = 0; k < 8; ++k) {
        e->note_on(60 + k, 100);
        render(*e, 4);
    }
    e->note_on(80, 100);  // steals the voice of note 60
    e->set_sustain(true);
    e->note_off(60);
    // No voice plays note 60 any more, so there is nothing to defer. Note 61 still sounds, and its
    // note off waits for the pedal.
    EXPECT_EQ(e->pending_note_off_count(), 0u);
    e->note_off(61);
    EXPECT_EQ(e->pending_note_off_count(), 1u);
}

TEST(Fluxa, FilterModeWrapsAndBandPassRemovesTheBass) {
    auto saw = [](float mode) {
        auto e = tone();
        e->set_param(Fluxa::Osc1Wave, 0.0f);
        e->set_param(Fluxa::Cutoff, 2000.0f);
        e->set_param(Fluxa::Resonance, 0.707f);
        e->set_param(Fluxa::FilterMode, mode);
        e->note_on(45, 100);
        return render_left(*e, 12000);
    };
    // Mode 3 must equal mode 0 sample for sample. The saw plays 110 Hz, so 1980 Hz is its 18th
    // harmonic, just under the 2000 Hz cutoff.
    const auto lp = saw(0), hp = saw(1), bp = saw(2), wrapped = saw(3);
    EXPECT_EQ(wrapped, lp);
    const auto s_lp = testkit::spectrum(lp, 48000, 4000, 8000);
    const auto s_hp = testkit::spectrum(hp, 48000, 4000, 8000);
    const auto s_bp = testkit::spectrum(bp, 48000, 4000, 8000);
    // Dividing by the low-pass level at the same harmonic cancels the saw's own fall with
    // frequency, leaving the ratio of the filters. A 12 dB per octave high-pass slope would give
    // (110 / 2000)^2 = 0.003 here.
    EXPECT_LT(s_hp.at(110) / s_lp.at(110), 0.02);
    EXPECT_LT(s_bp.at(110) / s_lp.at(110), 0.1);
    EXPECT_GT(s_bp.at(1980) / s_lp.at(1980), 0.8);
    EXPECT_GT(s_lp.at(110), s_lp.at(1980));
}

// Without detune the unison copies must add no change of level, phase or pan, since both sides are
// compared exactly. The detuned run at the end proves that the unison setting does act on this
// patch.
TEST(Fluxa, UnisonWithoutDetuneSoundsLikeUnisonOff) {
    auto run = [](float unison) {
        auto e = std::make_unique<Fluxa>();  // the default patch with both oscillators
        e->set_param(Fluxa::DetuneSpread, 0.0f);
        e->set_param(Fluxa::UnisonVoices, unison);
        e->note_on(48, 100);
        e->note_on(55, 90);
        return render(*e, 2000);
    };
    const auto off = run(0), on = run(1);
    EXPECT_EQ(off.left, on.left);
    EXPECT_EQ(off.right, on.right);
    auto detuned = std::make_unique<Fluxa>();
    detuned->set_param(Fluxa::UnisonVoices, 1.0f);
    detuned->set_param(Fluxa::DetuneSpread, 1.0f);
    detuned->note_on(48, 100);
    detuned->note_on(55, 90);
    EXPECT_NE(render(*detuned, 2000).left, off.left);
}

TEST(Fluxa, PitchClassPansAcrossTheSpread) {
    auto run = [](std::uint8_t note) {
        auto e = tone();
        e->set_param(Fluxa::PanSpread, 1.0f);
        e->note_on(note, 100);
        return render(*e, 4000);
    };
    const auto c = run(60);  // pan -1: the right side is silent
    EXPECT_GT(testkit::rms(c.left), 0.01);
    EXPECT_TRUE(synth_test::silent(c.right));
    const auto b = run(71);  // pan 11/12 * 2 - 1
    const float p = (11.0f / 12.0f - 0.5f) * 2.0f;
    // The right side keeps its full level while the left falls linearly to 1 - p. For B, p is
    // 0.8333, so the ratio is 0.1667.
    EXPECT_NEAR(testkit::rms(b.left) / testkit::rms(b.right), 1.0f - p, 1e-4);
}

TEST(Fluxa, CutoffIsLimitedBelowNyquist) {
    // 12000 Hz at a 22050 Hz rate would be past Nyquist; limited to 0.49 x 22050 it stays stable.
    auto e = std::make_unique<Fluxa>();
    e->set_param(Fluxa::Cutoff, 12000.0f);
    // The envelope pushes the cutoff above its 12000 Hz setting, so the limit of 10804.5 Hz has to
    // hold for the swept value too.
    e->set_param(Fluxa::FilterEnvAmount, 1.0f);
    e->note_on(60, 127);
    const auto r = render(*e, 4000, 22050.0f);
    EXPECT_TRUE(testkit::all_finite(r.left));
    // Finite samples alone would also pass for a muted engine, so a least level is asked for, and
    // the peak bound catches a filter that rings without overflowing.
    EXPECT_GT(testkit::rms(r.left), 1e-3);
    EXPECT_LT(testkit::peak_abs(r.left), 2.0);
}

}  // namespace
}  // namespace lyrabox
