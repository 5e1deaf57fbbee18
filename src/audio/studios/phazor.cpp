#include "audio/studios/phazor.h"

#include <cmath>

#include "audio/dsp/fast_sine.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

Phazor::Phazor() : PresetTableEngine(kPhazorParamSpecs, kPhazorPresets) {}

float Phazor::bent_wave(float p, float corner, float k) {
    const float c = clamped(corner, 0.02f, 0.98f);
    const float m = c * (1.0f - k + k * c);
    float q = p < c ? p * m / c : c + (p - c) * (1.0f - m) / (1.0f - c);
    q = clamped(q, 0.0f, 1.0f);
    return dsp::sin_turns(q);
}

void Phazor::note_on(std::uint8_t note, std::uint8_t velocity) {
    note = fold_into_midi_range(note);
    Voice& vo = voicekit::claim_voice(voices_, note);
    vo.velocity_gain = voicekit::velocity_gain(velocity);
    vo.target_hz = voicekit::note_hz(float(note) + 12.0f * v(Octave));
    if (!(v(Glide) > 0.001f && vo.current_hz > 20.0f)) vo.current_hz = vo.target_hz;
    vo.phase1 = 0.0f;
    vo.sub_phase = 0.0f;
    vo.phase2 = 0.5f;
    const float attack = v(Attack), decay = v(Decay), release = v(Release);
    voicekit::start_envelope(vo.amp, attack, decay, v(Sustain), release);
    voicekit::start_envelope(vo.dcw, 0.6f * attack, 1.3f * decay, 0.3f, 1.2f * release);
}

void Phazor::release_note(std::uint8_t note) { voicekit::release_envelopes(voices_, note, &Voice::amp, &Voice::dcw); }

void Phazor::stop_all_voices() { voicekit::stop_voices(voices_, &Voice::amp, &Voice::dcw); }

StereoFrame Phazor::render_frame(float sample_rate) {
    const float sr = sample_rate;
    const float dt = 1.0f / sr;
    voicekit::advance_phase(lfo_phase_, v(VibratoRate) * dt);

    if (!voicekit::any_active(voices_)) {
        return finish_frame(0.0f, 0.0f);
    }

    const float vib = 1.0f + 0.05f * v(VibratoDepth) * std::sin(lfo_phase_);  // the phase itself, in radians
    const float ratio2 = 1.0f + v(Pd2Detune) + 0.002f * v(DetuneSpread);
    const float glide = v(Glide);
    const bool gliding = glide > 0.001f;
    const float g = std::min(dt / at_least(glide, 0.001f), 1.0f);
    const float pulse_level = v(PulseWidth);
    const float width = at_least(pulse_level, 0.05f);
    const float q1 = 2.0f * at_least(v(DcwResonance), 0.1f);
    const float q2 = 2.0f * at_least(0.7f * v(DcwResonance), 0.1f);
    const float corner1 = v(Pd1Corner), bend1 = 0.25f * v(Pd1Resonance), level1 = v(Pd1Level);
    const float corner2 = v(Pd2Corner), level2 = v(Pd2Level);
    const float ring = 1.6f * v(RingMod);
    const float sub_level = 0.5f * v(SubSquare);
    const float cutoff = v(DcwCutoff), env_amount = 3.5f * v(DcwEnv);
    const float fc_max = 0.45f * sr, fc2_max = 0.49f * sr;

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
        const float e = vo.dcw.step(dt);

        const float step = vo.current_hz * vib * dt;
        vo.phase1 += step;
        if (vo.phase1 >= 1.0f) vo.phase1 -= 1.0f;
        vo.sub_phase += 0.5f * step;
        if (vo.sub_phase >= 1.0f) vo.sub_phase -= 1.0f;
        vo.phase2 += step * ratio2;
        if (vo.phase2 >= 1.0f) vo.phase2 -= 1.0f;
        vo.mod_phase += 3.7f * step;
        if (vo.mod_phase >= 1.0f) vo.mod_phase -= 1.0f;

        const float s1 = level1 * bent_wave(vo.phase1, corner1, bend1);
        const float s2 = bent_wave(vo.phase2, corner2, 0.025f);
        const float product = ring != 0.0f ? ring * s1 * dsp::sin_turns(vo.mod_phase) : 0.0f;
        const float sub = vo.sub_phase < 0.5f ? 0.7f : -0.7f;
        const float pulse = vo.phase1 < width ? 0.6f : -0.6f;
        const float x = s1 + level2 * s2 + product + sub_level * sub + 0.5f * pulse_level * pulse;

        const float fc = clamped(cutoff * (1.0f + env_amount * e), 150.0f, fc_max);
        const float w1 = kTwoPi * fc / sr;
        voicekit::set_lowpass(vo.section1, w1, std::sin(w1) / q1);
        const float fc2 = std::min(at_least(1.2f * fc, 20.0f), fc2_max);
        const float w2 = kTwoPi * fc2 / sr;
        voicekit::set_lowpass(vo.section2, w2, std::sin(w2) / q2);
        const float y = vo.section2.process(vo.section1.process(x));

        const float out = amp * y * vo.velocity_gain;
        if (!std::isfinite(out) || !std::isfinite(vo.phase1 + vo.phase2 + vo.sub_phase + vo.mod_phase)) {
            // A bad parameter value reached this voice: reset it and let it go silent.
            vo.active = false;
            vo.amp.silence();
            vo.dcw.silence();
            vo.section1.clear();
            vo.section2.clear();
            vo.phase1 = vo.phase2 = vo.sub_phase = vo.mod_phase = 0.0f;
            vo.current_hz = vo.target_hz = 261.6f;
            continue;
        }
        sum += out;
    }
    if (!std::isfinite(sum)) sum = 0.0f;
    return voicekit::limit_output(finish_frame(sum, sum) * 0.4f);
}

MacroKnobs Phazor::macro_knobs() const {
    return make_macro_knobs({
        {"Corner 1", v(Pd1Corner)},
        {"Corner 2", v(Pd2Corner)},
        {"DCW", clamped((v(DcwCutoff) - 200.0f) / 13800.0f, 0.0f, 1.0f)},
    });
}

}  // namespace lyrabox
