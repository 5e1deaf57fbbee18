#include "audio/studios/zororu.h"

#include <algorithm>
#include <cmath>

#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

namespace {
constexpr float kOutputGain = 0.38f;

void wrap_once(float& phase) {
    if (phase >= 1.0f) phase -= 1.0f;
}
}  // namespace

Zororu::Zororu(bool exo) : PresetTableEngine(kZororuParamSpecs, kZororuPresets), exo_(exo) {
    if (exo_) apply_exo();
}

void Zororu::apply_exo() {
    values_[Cutoff] = values_[Cutoff] * 0.65f;
    values_[Resonance] = std::min(values_[Resonance] * 1.2f, 10.0f);
    values_[Overdrive] = std::min(values_[Overdrive] + 0.4f, 1.0f);
}

std::string Zororu::preset_name(std::size_t index) const {
    if (!exo_) return PresetTableEngine::preset_name(index);
    if (index == 3) return std::string(kZororuPresets[3].name);  // already carries the prefix
    if (index >= preset_count()) return "Exo ";
    return "Exo " + std::string(kZororuPresets[index].name);
}

std::string_view Zororu::preset_category(std::size_t index) const {
    if (exo_) return "Exo";
    return PresetTableEngine::preset_category(index);
}

void Zororu::load_preset(std::size_t index) {
    const unsigned row = std::min(index, preset_count() - 1);
    std::copy_n(kZororuPresets[row].values.begin(), param_count, values_.begin());
    if (exo_) apply_exo();
    current_preset_ = index;
    stop_all_voices();
    pending_.clear();
}

void Zororu::stop_all_voices() { voicekit::stop_voices(voices_, &Voice::amp, &Voice::filter); }

void Zororu::release_note(std::uint8_t note) { voicekit::release_envelopes(voices_, note, &Voice::amp, &Voice::filter); }

void Zororu::note_on(std::uint8_t note, std::uint8_t velocity) {
    note = fold_into_midi_range(note);
    Voice& v = voices_[voicekit::choose_voice(voices_)];
    v.active = true;
    v.note = note;
    v.velocity_gain = voicekit::velocity_gain(velocity);
    v.frequency = voicekit::note_hz(float(note) + 12.0f * values_[Octave]);
    v.age = 0.0f;
    v.phase = 0.0f;
    v.sub_phase = 0.0f;
    voicekit::start_envelope(v.amp, values_[AmpAttack], values_[AmpDecay], values_[AmpSustain], values_[AmpRelease]);
    voicekit::start_envelope(v.filter, values_[FltAttack], values_[FltDecay], values_[FltSustain], values_[FltRelease]);
}

StereoFrame Zororu::render_frame(float sample_rate) {
    const float sr = sample_rate > 0.0f ? sample_rate : 44100.0f;
    const float dt = 1.0f / sr;
    voicekit::advance_phase(lfo_phase_, values_[ChorusRate] * dt);

    if (!voicekit::any_active(voices_)) {
        return finish_frame(0.0f, 0.0f);
    }

    // Frame constants.
    const float lfo = lfo_phase_;
    const float vib = 1.0f + 0.04f * values_[VibratoDepth] * std::sin(voicekit::frac(1.618f * lfo));
    const float width = clamped(0.5f + 0.3f * values_[PwmWidth], 0.1f, 0.9f);
    dsp::SafeBiquad hp;
    {
        const float f = std::min(at_least(values_[Highpass], 20.0f), 0.49f * sr);
        const float w = kTwoPi * f / sr;
        voicekit::set_highpass(hp, w, std::sin(w) / 1.4f);
    }
    const float q = 2.0f * at_least(values_[Resonance], 0.1f);
    const float drive = values_[Overdrive];
    const float drive_in = 1.0f + 8.0f * drive, drive_out = 1.0f / (1.0f + 1.6f * drive);
    const float depth = values_[ChorusDepth];
    const float chorus_l = 0.3f + 0.4f * depth * (0.5f + 0.5f * std::sin(kTwoPi * lfo));
    const float chorus_r = 0.3f + 0.4f * depth * (0.5f + 0.5f * std::sin(kTwoPi * lfo + 2.1f));
    const float spread = values_[StereoSpread];
    const float direct = 1.0f - 0.2f * spread;
    const float dry_l = 1.0f - 0.15f * spread, dry_r = 1.0f + 0.15f * spread;
    const float blend = values_[Blend], saw_level = values_[SawLevel], sub_level = values_[SubLevel];
    const float cutoff = values_[Cutoff], env_amount = values_[FilterEnv], mix = values_[ChorusMix];
    const float cutoff_hi = std::max(0.45f * sr, 80.0f);

    float left = 0.0f, right = 0.0f;
    for (auto& v : voices_) {
        if (!v.active) continue;
        v.age += dt;
        const float amp = v.amp.step(dt);
        if (amp <= 0.0f) {
            v.active = false;
            continue;
        }
        const float fenv = v.filter.step(dt);

        v.phase += v.frequency * vib * dt;
        v.sub_phase += 0.5f * v.frequency * vib * dt;
        wrap_once(v.phase);
        wrap_once(v.sub_phase);
        const float pulse = v.phase < width ? 0.85f : -0.85f;
        const float saw = 2.0f * v.phase - 1.0f;
        const float sub = v.sub_phase < 0.5f ? 0.75f : -0.75f;
        const float x = blend * pulse + (1.0f - blend) * saw_level * saw + 0.7f * sub_level * sub;

        voicekit::copy_coefficients(v.highpass, hp);
        float y = v.highpass.process(x);

        const float fc = clamped(cutoff * (1.0f + 4.0f * env_amount * fenv), 80.0f, cutoff_hi);
        const float w = kTwoPi * fc / sr;
        voicekit::set_lowpass(v.lowpass, w, std::sin(w) / q);
        y = v.lowpass.process(y);

        if (drive > 0.001f) y = std::tanh(y * drive_in) * drive_out;

        const float g = amp * v.velocity_gain;
        float l, r;
        if (mix > 0.001f) {
            v.chorus_left += (y - v.chorus_left) * chorus_l;
            v.chorus_right += (y - v.chorus_right) * chorus_r;
            l = g * (direct * y + mix * v.chorus_left);
            r = g * (direct * y + mix * v.chorus_right);
        } else {
            l = g * y * dry_l;
            r = g * y * dry_r;
        }
        if (!std::isfinite(l) || !std::isfinite(r) || !std::isfinite(v.phase) || !std::isfinite(v.sub_phase)) {
            // A bad value silences this voice only.
            v.active = false;
            v.amp.silence();
            v.phase = v.sub_phase = 0.0f;
            v.chorus_left = v.chorus_right = 0.0f;
            v.highpass.clear();
            v.lowpass.clear();
            continue;
        }
        left += l;
        right += r;
    }
    return finish_finite_frame(left, right) * kOutputGain;
}

MacroKnobs Zororu::macro_knobs() const {
    return make_macro_knobs({{"Chorus", values_[ChorusMix]},
            {"Cutoff", clamped((values_[Cutoff] - 80.0f) / 11920.0f, 0.0f, 1.0f)},
            {"Drive", values_[Overdrive]},
            {"Blend", values_[Blend]}});
}

}  // namespace lyrabox
