#include "audio/studios/biotox.h"

#include <cmath>

#include "audio/dsp/fast_round.h"
#include "audio/dsp/fast_sine.h"
#include "audio/dsp/fast_tanh.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

Biotox::Biotox() : PresetTableEngine(kBiotoxParamSpecs, kBiotoxPresets) {
    constexpr double n = double(table_size);
    constexpr double two_pi = 6.283185307179586;
    tables_[0].fill([](std::size_t i) { return double(i) / 1024.0 - 1.0; });
    tables_[1].fill_harmonics(24, [](int h) { return (1.0 + 0.6 * std::sin(h / 7.0)) / h; }, 0.18);
    tables_[2].fill_harmonics(20, [](int h) { return std::max(1.0 + 0.9 * std::sin(h / 3.3), 0.05) / h; }, 0.2);
    tables_[3].fill_harmonics(16, [](int h) { return std::pow(double(h), -1.4); }, 0.25);
    tables_[4].fill([](std::size_t i) { return i < table_size / 2 ? 0.85 : -0.85; });
    tables_[5].fill([](std::size_t i) { return std::sin(two_pi * double(i) / n); });
}

void Biotox::note_on(std::uint8_t note, std::uint8_t velocity) {
    note = fold_into_midi_range(note);
    Voice& vo = voicekit::claim_voice(voices_, note);
    vo.table_phase = vo.fm_phase = vo.sub_phase = 0.0f;
    vo.hz = voicekit::note_hz(float(note) + 12.0f * v(Octave));
    vo.velocity_gain = voicekit::velocity_gain(velocity);
    const float attack = v(Attack), decay = v(Decay), release = v(Release);
    voicekit::start_envelope(vo.amp, attack / (1.0f + 0.4f * v(Punch) * vo.velocity_gain), decay, v(Sustain), release);
    voicekit::start_envelope(vo.filter, 0.5f * attack, 1.1f * decay, 0.3f, release);
}

void Biotox::release_note(std::uint8_t note) { voicekit::release_envelopes(voices_, note, &Voice::amp, &Voice::filter); }

void Biotox::stop_all_voices() { voicekit::stop_voices(voices_, &Voice::amp, &Voice::filter); }

StereoFrame Biotox::render_frame(float sample_rate) {
    if (!voicekit::any_active(voices_)) {
        return finish_frame(0.0f, 0.0f);
    }

    const float sr = sample_rate;
    const float dt = 1.0f / sr;
    const unsigned table_a = voicekit::choice_index(v(Wave), wave_count);
    const unsigned table_b = (table_a + 1) % wave_count;
    const unsigned unison = voicekit::choice_index(v(Unison), 1u << 30);  // 0 off, 1 two copies, 2+ three
    const float d1 = 0.006f * v(SuperSpread), d2 = 0.003f * v(SuperSpread);
    float delay_len = std::trunc(v(DelayTime) * sr);
    delay_len = clamped(delay_len, 64.0f, 8000.0f);
    const std::uint32_t length = std::uint32_t(delay_len);
    const float crush = v(Bitcrush);
    const float steps = (1.0f - crush) * 62.0f + 2.0f;
    const float drive = v(Drive);
    const float drive_in = 6.0f * drive + 1.0f, drive_out = 1.0f / (drive + 1.0f);
    const float morph = 0.5f * v(WaveMorph);
    const float fm_ratio = v(FmRatio), fm_depth = v(FmDepth);
    const float sub_level = 0.6f * v(SubLevel), noise_level = 0.16f * v(NoiseLevel);
    const float cutoff = v(Cutoff), env_amount = 5.0f * v(FilterEnv);
    const float inv_q = 1.0f / (2.0f * at_least(v(Resonance), 0.1f));
    const float inv_sr = 1.0f / sr;
    const float fc_max = 0.45f * sr;
    const float mix = v(DelayMix), feedback = v(DelayFeedback), width = v(StereoWidth);

    float left = 0.0f, right = 0.0f;
    for (Voice& vo : voices_) {
        if (!vo.active) continue;
        vo.age += dt;
        const float amp = vo.amp.step(dt);
        if (amp <= 0.0f) {
            vo.active = false;
            continue;
        }
        const float e = vo.filter.step(dt);

        float a = (1.0f - morph) * read(table_a, vo.table_phase) + morph * read(table_b, vo.table_phase);
        vo.table_phase += vo.hz * dt;
        if (vo.table_phase >= 1.0f) vo.table_phase -= 1.0f;
        vo.fm_phase += fm_ratio * vo.hz * dt;
        if (vo.fm_phase >= 1.0f) vo.fm_phase -= 1.0f;
        vo.sub_phase += 0.5f * vo.hz * dt;
        if (vo.sub_phase >= 1.0f) vo.sub_phase -= 1.0f;
        const float phi = vo.table_phase;

        a += 0.5f * fm_depth * read(table_a, phi + 0.4f * fm_depth * dsp::sin_radians(vo.fm_phase));  // phase in radians
        if (unison >= 1) a = 0.7f * a + 0.5f * read(table_a, phi + d1);
        if (unison >= 2) a = 0.55f * a + 0.4f * read(table_a, phi - d1) + 0.3f * read(table_a, phi + d2);
        const float sub = vo.sub_phase < 0.5f ? 0.8f : -0.8f;
        a += sub_level * sub + noise_level * (2.0f * dsp::frac_fast(1999.0f * vo.age) - 1.0f);

        const float fc = clamped(cutoff * (1.0f + env_amount * e), 60.0f, fc_max);
        // Cookbook lowpass; one reciprocal of a0 instead of four divisions (this is the hot path).
        const float w = kTwoPi * fc * inv_sr;
        const float cw = std::cos(w), alpha = std::sin(w) * inv_q;
        const float inv_a0 = 1.0f / (1.0f + alpha);
        const float b1 = (1.0f - cw) * inv_a0;
        vo.lowpass.set(0.5f * b1, b1, 0.5f * b1, -2.0f * cw * inv_a0, (1.0f - alpha) * inv_a0);
        float y = vo.lowpass.process(a);
        if (crush > 0.001f) y = dsp::round_fast(y * steps) / steps;
        if (drive > 0.001f) y = dsp::tanh_fast(y * drive_in) * drive_out;

        const float gain = amp * vo.velocity_gain;
        float out_l, out_r;
        if (mix > 0.001f) {
            const float r = vo.delay[(vo.write_pos + delay_size - length) % delay_size];
            vo.delay[vo.write_pos] = (feedback * r * 0.85f + y) * 0.9f;
            vo.write_pos = (vo.write_pos + 1) % delay_size;
            out_l = gain * (y + mix * r * width);
            out_r = gain * (y + mix * r * (1.0f - 0.5f * width));
        } else {
            out_l = (1.0f - 0.1f * width) * gain * y;
            out_r = gain * y;
        }
        if (!std::isfinite(out_l) || !std::isfinite(out_r) || !std::isfinite(vo.delay[(vo.write_pos + delay_size - 1) % delay_size]) ||
            !std::isfinite(vo.table_phase + vo.fm_phase + vo.sub_phase)) {
            // A bad parameter value reached this voice: reset it, its echoes included.
            vo.active = false;
            vo.amp.silence();
            vo.filter.silence();
            vo.lowpass.clear();
            vo.delay.fill(0.0f);
            vo.table_phase = vo.fm_phase = vo.sub_phase = 0.0f;
            continue;
        }
        left += out_l;
        right += out_r;
    }
    return finish_finite_frame(left, right) * 0.4f;
}

MacroKnobs Biotox::macro_knobs() const {
    return make_macro_knobs({{"FM", v(FmDepth)}, {"Crush", v(Bitcrush)}, {"Delay", v(DelayMix)}, {"Spread", v(SuperSpread)}});
}

}  // namespace lyrabox
