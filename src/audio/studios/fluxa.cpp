#include "audio/studios/fluxa.h"

#include <cmath>

#include "audio/dsp/fast_round.h"
#include "audio/dsp/fast_tanh.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

Fluxa::Fluxa() : PresetTableEngine(kFluxaParamSpecs, kFluxaPresets) {
    constexpr double n = double(table_size);
    constexpr double two_pi = 6.283185307179586;
    tables_[0].fill([](std::size_t i) { return 2.0 * double(i) / n - 1.0; });
    tables_[1].fill([](std::size_t i) { return i < table_size / 2 ? 0.85 : -0.85; });
    tables_[2].fill([](std::size_t i) {
        const double x = double(i) / n;
        return x < 0.5 ? 4.0 * x - 1.0 : 3.0 - 4.0 * x;
    });
    tables_[3].fill([](std::size_t i) { return std::sin(two_pi * double(i) / n); });
    tables_[4].fill_harmonics(16, [](int k) { return 1.0 / std::pow(double(k), 1.4); }, 0.25);
    tables_[5].fill_harmonics(24, [](int k) { return (1.0 + 0.6 * std::sin(k / 7.0)) / k; }, 0.18);
    tables_[6].fill_harmonics(20, [](int k) { return std::max(1.0 + 0.9 * std::sin(k / 3.3), 0.05) / k; }, 0.2);
}

float Fluxa::read(std::size_t wave, float phase) const {
    const auto& t = tables_[wave];
    const float p = dsp::frac_fast(phase) * float(table_size);
    const float fl = dsp::floor_fast(p);
    const std::size_t i0 = std::size_t(fl) % table_size;  // p < 2048 except by rounding
    const std::size_t i1 = (i0 + 1) % table_size;
    const float f = p - fl;
    return (1.0f - f) * t[i0] + f * t[i1];
}

void Fluxa::note_on(std::uint8_t note, std::uint8_t velocity) {
    note = fold_into_midi_range(note);
    Voice& vo = voicekit::claim_voice(voices_, note);
    vo.released = false;
    vo.velocity_gain = voicekit::velocity_gain(velocity);
    vo.target_hz = voicekit::note_hz(float(note) + 12.0f * v(Osc1Octave));
    if (!(v(Glide) > 0.001f && vo.current_hz > 20.0f)) vo.current_hz = vo.target_hz;
    vo.phase1 = 0.0f;
    vo.phase2 = 0.0f;
    voicekit::start_envelope(vo.amp, v(AmpAttack), v(AmpDecay), v(AmpSustain), v(AmpRelease));
    voicekit::start_envelope(vo.filter, v(FilterAttack), v(FilterDecay), v(FilterSustain), v(FilterRelease));
    vo.pan = (float(note % 12) / 12.0f - 0.5f) * 2.0f * v(PanSpread);
}

void Fluxa::note_off(std::uint8_t note) {
    note = fold_into_midi_range(note);
    bool any = false;
    for (Voice& vo : voices_) {
        if (vo.active && vo.note == note) {
            vo.released = true;
            any = true;
        }
    }
    if (!any) return;
    if (sustain_)
        pending_.push(note);
    else
        release_note(note);
}

// Also marks the voices released: a recorded note-off replayed after the pedal lifts reaches
// voices started on the note after it was recorded.
void Fluxa::release_note(std::uint8_t note) {
    for (Voice& vo : voices_) {
        if (!vo.active || vo.note != note) continue;
        vo.released = true;
        vo.amp.note_off();
        vo.filter.note_off();
    }
}

void Fluxa::stop_all_voices() {
    for (Voice& vo : voices_) {
        vo.active = false;
        vo.amp.silence();
        vo.filter.silence();
    }
}

StereoFrame Fluxa::render_frame(float sample_rate) {
    const float sr = sample_rate;
    const float dt = 1.0f / sr;
    lfo_phase_ += 0.9f * dt;
    if (lfo_phase_ >= 1.0f) lfo_phase_ -= 1.0f;

    if (!voicekit::any_active(voices_)) {
        return finish_frame(0.0f, 0.0f);
    }

    const unsigned wave1 = voicekit::choice_index(v(Osc1Wave), wave_count);
    const unsigned wave2 = voicekit::choice_index(v(Osc2Wave), wave_count);
    const unsigned mode = voicekit::choice_index(v(FilterMode), 3);
    const float glide = v(Glide);
    const bool gliding = glide > 0.001f;
    const float g = std::min(dt / at_least(glide, 0.001f), 1.0f);
    const float detune = 0.12f * v(DetuneSpread);
    const bool unison = v(UnisonVoices) >= 0.5f;
    const float osc2_shift = 12.0f * v(Osc2Octave);
    const float q = 2.0f * at_least(v(Resonance), 0.1f);
    const float drive = v(Drive);
    const float drive_gain = 8.0f * drive + 1.0f;
    const float drive_norm = 1.0f / std::sqrt(drive_gain);
    const float d = std::floor((0.0018f * std::sin(kTwoPi * lfo_phase_) + 0.004f) * sr);
    const float c_left = d / (d + 1.0f);
    const float c_right =
        clamped(0.0018f * std::sin(kTwoPi * dsp::frac_fast(lfo_phase_ + 0.5f)) + 0.004f, 0.0f, 1.0f);
    const float chorus = v(Chorus);
    const float level1 = v(Osc1Level), level2 = v(Osc2Level);
    const float cutoff = v(Cutoff), env_amount = v(FilterEnvAmount);
    const float fc_max = 0.49f * sr;

    float left = 0.0f, right = 0.0f;
    for (Voice& vo : voices_) {
        if (!vo.active) continue;
        vo.age += dt;
        if (gliding && std::fabs(vo.current_hz - vo.target_hz) > 0.01f)
            vo.current_hz += (vo.target_hz - vo.current_hz) * g;

        const float amp = vo.amp.step(dt);
        if (amp <= 0.0f && vo.released) {
            vo.active = false;
            continue;
        }
        const float fenv = vo.filter.step(dt);

        float osc1 = read(wave1, vo.phase1);
        if (unison) osc1 = (osc1 + read(wave1, vo.phase1 + 0.02f * detune / vo.current_hz)) / 2.0f;
        const float osc2_hz = voicekit::note_hz(float(vo.note) + (unison ? detune : 0.0f) + osc2_shift);
        const float osc2 = read(wave2, vo.phase2);
        vo.phase1 += vo.current_hz * dt;
        if (vo.phase1 >= 1.0f) vo.phase1 -= 1.0f;
        vo.phase2 += osc2_hz * dt;
        if (vo.phase2 >= 1.0f) vo.phase2 -= 1.0f;
        const float x = level1 * osc1 + level2 * osc2;

        const float fc = clamped(cutoff * (1.0f + 6.0f * env_amount * fenv), 20.0f, fc_max);
        const float w = kTwoPi * fc / sr;
        const float alpha = std::sin(w) / q;
        if (mode == 0)
            voicekit::set_lowpass(vo.biquad, w, alpha);
        else if (mode == 1)
            voicekit::set_highpass(vo.biquad, w, alpha);
        else
            vo.biquad.set_band_pass(w, alpha);
        float y = vo.biquad.process(x);
        if (drive > 0.001f) y = dsp::tanh_fast(y * drive_gain) * drive_norm;

        const float p = clamped(vo.pan, -1.0f, 1.0f);
        float pl = y * (p > 0.0f ? 1.0f - p : 1.0f);
        float pr = y * (p < 0.0f ? 1.0f + p : 1.0f);
        if (chorus > 0.001f) {
            const float s = vo.chorus_state;
            pl += 0.8f * chorus * (s + (y - s) * c_left);
            pr += 0.8f * chorus * (s + (y - s) * c_right);
            vo.chorus_state = s + (y - s) * c_left;
        }
        const float gain = amp * vo.velocity_gain;
        const float out_l = pl * gain, out_r = pr * gain;
        if (!std::isfinite(out_l) || !std::isfinite(out_r) || !std::isfinite(vo.chorus_state) ||
            !std::isfinite(vo.phase1) || !std::isfinite(vo.phase2)) {
            // A bad parameter value reached this voice: reset it and let it go silent.
            vo.active = false;
            vo.amp.silence();
            vo.filter.silence();
            vo.biquad.clear();
            vo.chorus_state = 0.0f;
            vo.phase1 = vo.phase2 = 0.0f;
            vo.current_hz = vo.target_hz = 261.6f;
            continue;
        }
        left += out_l;
        right += out_r;
    }
    return finish_finite_frame(left, right) * 0.45f;
}

MacroKnobs Fluxa::macro_knobs() const {
    return make_macro_knobs({
        {"Cutoff", clamped((v(Cutoff) - 60.0f) / 11940.0f, 0.0f, 1.0f)},
        {"Chorus", clamped(v(Chorus), 0.0f, 1.0f)},
        {"Drive", clamped(v(Drive), 0.0f, 1.0f)},
    });
}

}  // namespace lyrabox
