#include "audio/studios/savor.h"

#include <cmath>

#include "audio/dsp/fast_sine.h"
#include "audio/dsp/fast_tanh.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

namespace {

// The four waves; widths of the two narrow pulses follow PWM Width.
float wave(unsigned kind, float p, float width25, float width10) {
    switch (kind) {
    case 0: return 2.0f * p - 1.0f;
    case 1: return p < 0.5f ? 0.9f : -0.9f;
    case 2: return p < width25 ? 0.9f : -0.9f;
    default: return p < width10 ? 0.9f : -0.9f;
    }
}

// Each filter stage is held to -8..8; a NaN stage restarts from 0.
float stage_limit(float s) {
    if (s != s) return 0.0f;
    return s < -8.0f ? -8.0f : (s > 8.0f ? 8.0f : s);
}

}  // namespace

Savor::Savor() : PresetTableEngine(kSavorParamSpecs, kSavorPresets) {}

void Savor::note_on(std::uint8_t note, std::uint8_t velocity) {
    note = fold_into_midi_range(note);
    Voice& vo = voicekit::claim_voice(voices_, note);
    vo.velocity_gain = voicekit::velocity_gain(velocity);
    vo.target_hz = voicekit::note_hz(float(note) + 12.0f * v(Octave));
    if (!(v(Glide) > 0.001f && vo.current_hz > 20.0f)) vo.current_hz = vo.target_hz;
    const float attack = v(Attack), decay = v(Decay), release = v(Release);
    voicekit::start_envelope(vo.amp, attack / (1.0f + 0.35f * v(Punch) * vo.velocity_gain), decay, v(Sustain), release);
    voicekit::start_envelope(vo.filter, 0.7f * attack, 1.2f * decay, 0.35f, 1.1f * release);
}

void Savor::release_note(std::uint8_t note) { voicekit::release_envelopes(voices_, note, &Voice::amp, &Voice::filter); }

void Savor::stop_all_voices() { voicekit::stop_voices(voices_, &Voice::amp, &Voice::filter); }

StereoFrame Savor::render_frame(float sample_rate) {
    const float sr = sample_rate;
    const float dt = 1.0f / sr;
    voicekit::advance_phase(lfo_phase_, v(LfoRate) * dt);

    if (!voicekit::any_active(voices_)) {
        return finish_frame(0.0f, 0.0f);
    }

    const float s = std::sin(lfo_phase_);  // the phase itself, in radians
    const float vib = 1.0f + 0.03f * v(VibratoDepth) * s;
    const float lfo_filter = 1.0f + 0.35f * v(LfoFilterDepth) * s + 0.04f * v(VibratoDepth) * s;
    const float glide = v(Glide);
    const bool gliding = glide > 0.001f;
    const float g = std::min(dt / at_least(glide, 0.001f), 1.0f);
    const float k = std::min(0.35f * v(Resonance) + 0.4f, 3.2f);
    const float tone = 0.9f * v(MasterTone) + 0.6f;
    const float overdrive = v(Overdrive);
    const float drive_in = 7.0f * overdrive + 1.0f;
    const float drive_out = 1.0f / (1.4f * overdrive + 1.0f);
    const unsigned wave1 = voicekit::choice_index(v(Osc1Wave), 4);
    const unsigned wave2 = voicekit::choice_index(v(Osc2Wave), 4);
    const float width25 = 0.25f + 0.2f * v(PwmWidth);
    const float width10 = 0.1f + 0.15f * v(PwmWidth);
    const float level1 = v(Osc1Level), level2 = v(Osc2Level), sub_level = v(SubLevel);
    const float noise_level = 0.3f * v(NoiseLevel);
    const float osc2_ratio = 1.0f + v(Osc2Detune);
    const float cutoff = v(Cutoff), env_amount = 5.0f * v(FilterEnv), tracking = 0.8f * v(KeyTracking);
    const float leak = 0.02f * v(AnalogLeak);
    const float fc_max = 0.45f * sr;

    float sum = 0.0f;
    for (Voice& vo : voices_) {
        if (!vo.active) continue;
        vo.age += dt;
        const float amp = vo.amp.step(dt);
        if (amp <= 0.0f) {
            vo.active = false;
            continue;
        }
        if (gliding && std::fabs(vo.current_hz - vo.target_hz) > 0.01f)
            vo.current_hz += (vo.target_hz - vo.current_hz) * g;
        const float e = vo.filter.step(dt);

        float fc = cutoff * (1.0f + env_amount * e) * lfo_filter * (1.0f + tracking * (vo.current_hz / 261.6f - 1.0f));
        fc = clamped(fc, 40.0f, fc_max) * (1.0f + leak * dsp::sin_radians(13.7f * vo.age));

        const float step = vo.current_hz * vib * dt;
        vo.phase1 += step;
        if (vo.phase1 >= 1.0f) vo.phase1 -= 1.0f;
        vo.phase2 += step * osc2_ratio;
        if (vo.phase2 >= 1.0f) vo.phase2 -= 1.0f;
        vo.sub_phase += 0.5f * step;
        if (vo.sub_phase >= 1.0f) vo.sub_phase -= 1.0f;

        const float n = noise_.next();
        const float sub = vo.sub_phase < 0.5f ? 0.8f : -0.8f;
        const float x = level1 * wave(wave1, vo.phase1, width25, width10) +
                        level2 * wave(wave2, vo.phase2, width25, width10) + sub_level * sub + noise_level * n;

        // The factor is the exponential itself, so a higher cutoff smooths more.
        const float a = clamped(std::exp(-kTwoPi * fc / sr), 0.02f, 0.98f);
        vo.s1 = stage_limit(vo.s1 + (x - k * vo.s4 - vo.s1) * a);
        vo.s2 = stage_limit(vo.s2 + (vo.s1 - vo.s2) * a);
        vo.s3 = stage_limit(vo.s3 + (vo.s2 - vo.s3) * a);
        vo.s4 = stage_limit(vo.s4 + (vo.s3 - vo.s4) * a);

        float y = vo.s4 * tone;
        if (overdrive > 0.001f) y = dsp::tanh_fast(y * drive_in) * drive_out;
        const float out = amp * y * vo.velocity_gain;
        if (!std::isfinite(out) || !std::isfinite(vo.phase1 + vo.phase2 + vo.sub_phase)) {
            // A bad parameter value reached this voice: reset it and let it go silent.
            vo.active = false;
            vo.amp.silence();
            vo.filter.silence();
            vo.s1 = vo.s2 = vo.s3 = vo.s4 = 0.0f;
            vo.phase1 = vo.phase2 = vo.sub_phase = 0.0f;
            vo.current_hz = vo.target_hz = 261.6f;
            continue;
        }
        sum += out;
    }
    if (!std::isfinite(sum)) sum = 0.0f;
    return finish_frame(sum, sum) * 0.42f;
}

MacroKnobs Savor::macro_knobs() const {
    return make_macro_knobs({
        {"Cutoff", clamped((v(Cutoff) - 60.0f) / 8940.0f, 0.0f, 1.0f)},
        {"Reso", clamped(v(Resonance) / 16.0f, 0.0f, 1.0f)},
        {"Drive", v(Overdrive)},
    });
}

}  // namespace lyrabox
