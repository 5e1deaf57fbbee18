// Savor's own behaviour: the sub-oscillator, wave choices and pulse widths, the feedback cap,
// the bounded filter stages, glide and the mono output.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/studios/savor.h"
#include "common/signal_analysis.h"
#include "synth_patches.h"
#include "synth_render.h"

namespace lyrabox {
namespace {

using synth_test::render;
using synth_test::render_left;

// Oscillator 1 alone through the filter at its most open (the lowest cutoff, no feedback).
std::unique_ptr<Savor> tone() { return synth_test::tone_engine<Savor>(); }

TEST(Savor, SubOscillatorSoundsAnOctaveBelow) {
    auto e = tone();
    e->set_param(Savor::Osc1Level, 0.0f);
    e->set_param(Savor::SubLevel, 1.0f);
    e->note_on(69, 100);
    const auto x = render_left(*e, 12000);
    EXPECT_NEAR(testkit::autocorr_pitch(x, 48000, 60, 2000, 2000, 8000), 220.0, 0.7);
    const auto s = testkit::spectrum(x, 48000, 2000, 8192);
    EXPECT_NEAR(s.peak_hz(100, 1000), 220.0, 1.0);
    EXPECT_LT(s.at(440.0), 0.02 * s.at(220.0));  // a square: odd harmonics only
    EXPECT_GT(s.at(660.0), 0.2 * s.at(220.0));
}

TEST(Savor, WaveChoiceWrapsModuloFour) {
    auto run = [](float wave) {
        auto e = std::make_unique<Savor>();
        e->set_param(Savor::Osc1Wave, wave);
        e->note_on(57, 100);
        return render_left(*e, 1500);
    };
    EXPECT_EQ(run(4.0f), run(0.0f));
    EXPECT_EQ(run(5.0f), run(1.0f));
    EXPECT_EQ(run(-2.0f), run(0.0f));
    EXPECT_NE(run(1.0f), run(0.0f));
}

TEST(Savor, PulseWidthsFollowTheirWaveAndPwm) {
    struct Case {
        float wave, pwm, duty;
    };
    for (Case c : {Case{1, 0, 0.5f}, Case{1, 1, 0.5f}, Case{2, 0, 0.25f}, Case{2, 1, 0.45f}, Case{3, 0, 0.1f},
                   Case{3, 1, 0.25f}}) {
        auto e = tone();
        e->set_param(Savor::Osc1Wave, c.wave);
        e->set_param(Savor::PwmWidth, c.pwm);
        e->note_on(45, 127);
        const auto x = render_left(*e, 9600);
        int positive = 0;
        for (std::size_t i = 4800; i < 9600; ++i) positive += x[i] > 0.0f;
        EXPECT_NEAR(positive / 4800.0, c.duty, 0.01) << c.wave << " " << c.pwm;
    }
}

TEST(Savor, ResonanceFeedbackStopsAtItsCap) {
    auto run = [](float resonance) {
        auto e = std::make_unique<Savor>();
        e->load_preset(4);
        e->set_param(Savor::Resonance, resonance);
        e->note_on(45, 120);
        return render_left(*e, 2000);
    };
    const auto capped = run(8.0f);  // 0.35 x 8 + 0.4 = 3.2 exactly
    EXPECT_EQ(run(16.0f), capped);
    EXPECT_EQ(run(100.0f), capped);
    EXPECT_NE(run(6.0f), capped);
}

TEST(Savor, FilterStagesStayWithinEightAtFullResonance) {
    Savor e;
    e.load_preset(4);
    e.set_param(Savor::Resonance, 16.0f);
    e.set_param(Savor::Osc1Level, 1.0f);
    e.set_param(Savor::SubLevel, 1.0f);
    for (std::uint8_t n : {33, 40, 45, 52, 57, 64, 69, 76}) e.note_on(n, 127);
    float most = 0.0f;
    for (int i = 0; i < 6000; ++i) {
        e.render_frame(48000.0f);
        for (std::size_t k = 0; k < Savor::voice_count; ++k) {
            const auto& vo = e.voice(k);
            for (float s : {vo.s1, vo.s2, vo.s3, vo.s4}) most = std::max(most, std::fabs(s));
        }
    }
    EXPECT_LE(most, 8.0f);
    EXPECT_GT(most, 1.0f);
}

// A low cutoff makes the filter factor near 1, where the four stages pass the top of the band and
// the feedback rang there: every preset's notes with the cutoff at 60 to 160 Hz once became a tone
// at Nyquist with nothing left below 2 kHz. They now keep their energy where the notes are.
TEST(Savor, LowCutoffsKeepEveryPresetOffNyquist) {
    for (float sr : {44100.0f, 48000.0f}) {
        for (std::size_t preset = 0; preset < 5; ++preset) {
            for (float cutoff : {60.0f, 110.0f, 160.0f, 400.0f}) {
                Savor e;
                e.load_preset(preset);
                e.set_param(Savor::Cutoff, cutoff);
                for (std::uint8_t n : {36, 48, 60}) e.note_on(n, 110);
                std::vector<float> x(std::size_t(0.4f * sr));
                for (auto& v : x) v = e.render_frame(sr).left;
                const auto s = testkit::spectrum(x, sr, 0, 0, 1 << 15);
                double total = 0.0, top = 0.0, low = 0.0;
                for (std::size_t b = 1; b < s.mag.size(); ++b) {
                    const double p = s.mag[b] * s.mag[b];
                    total += p;
                    if (s.freq_of(b) >= 0.45 * sr) top += p;
                    if (s.freq_of(b) < 2000.0) low += p;
                }
                EXPECT_LT(top / total, 0.05) << "preset " << preset << " cutoff " << cutoff << " at " << sr;
                EXPECT_GT(low / total, 0.5) << "preset " << preset << " cutoff " << cutoff << " at " << sr;
            }
        }
    }
}

TEST(Savor, GlideRunsFromTheNewVoiceFrequencyAndFromThePreviousNote) {
    auto e = tone();
    e->set_param(Savor::Glide, 0.1f);
    e->note_on(69, 100);
    e->render_frame(48000.0f);
    const float g = (1.0f / 48000.0f) / 0.1f;
    EXPECT_NEAR(e->voice(0).current_hz, 261.6f + (440.0f - 261.6f) * g, 1e-3f);
    render(*e, 48000);
    e->all_notes_off();
    const float last = e->voice(0).current_hz;
    e->note_on(57, 100);  // reuses voice 0 and glides down from where it was
    EXPECT_EQ(e->voice(0).current_hz, last);
    e->set_param(Savor::Glide, 0.001f);  // at or below 0.001: jumps at once
    e->all_notes_off();
    e->note_on(81, 100);
    EXPECT_FLOAT_EQ(e->voice(0).current_hz, 880.0f);
}

TEST(Savor, OctaveShiftsThePitch) {
    auto e = tone();
    e->set_param(Savor::Octave, -1.0f);
    e->note_on(69, 100);
    EXPECT_NEAR(testkit::autocorr_pitch(render_left(*e, 8192), 48000, 60, 2000, 2048, 6000), 220.0, 0.7);
}

TEST(Savor, BothChannelsCarryTheSameSignal) {
    Savor e;
    for (std::uint8_t n : {48, 55, 60, 64}) e.note_on(n, 100);
    const auto r = render(e, 3000);
    EXPECT_EQ(r.left, r.right);
    EXPECT_GT(testkit::rms(r.left), 1e-3);
}

}  // namespace
}  // namespace lyrabox
