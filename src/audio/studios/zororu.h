// Zororu: eight-voice analog-style polysynth (pulse + saw + square sub, highpass, resonant lowpass).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/dsp/linear_adsr.h"
#include "audio/dsp/safe_biquad.h"
#include "audio/studios/midi_note_range.h"
#include "audio/studios/preset_table_engine.h"

namespace lyrabox {

extern const std::array<ParamSpec, 24> kZororuParamSpecs;
extern const std::array<StudioPreset, 4> kZororuPresets;

// Each voice blends a variable-width pulse with a sawtooth and a square sub an octave down, runs the
// mix through a fixed-Q highpass and a resonant lowpass with its own envelope, and an optional tanh
// overdrive. One engine-wide slow phase moves a stereo one-pole smoothing stage (the "chorus") and a
// slight pitch wobble. The Exo variant (set at construction) loads darker, more driven presets:
// cutoff x 0.65, resonance x 1.2 (at most 10), overdrive + 0.4 (at most 1).
class Zororu final : public PresetTableEngine<24, 4> {
public:
    enum Param : unsigned {
        Blend, SawLevel, SubLevel, PwmWidth, Highpass, Cutoff, Resonance, FilterEnv, AmpAttack, AmpDecay,
        AmpSustain, AmpRelease, FltAttack, FltDecay, FltSustain, FltRelease, ChorusMix, ChorusRate,
        ChorusDepth, Overdrive, VibratoRate, VibratoDepth, Octave, StereoSpread,
    };
    static constexpr std::size_t voice_count = 8;

    struct Voice {
        dsp::LinearAdsr amp, filter;
        float velocity_gain = 0.8f;
        float age = 0.0f;
        float phase = 0.0f, sub_phase = 0.0f;
        float frequency = 261.6f;
        dsp::SafeBiquad highpass, lowpass;
        float chorus_left = 0.0f, chorus_right = 0.0f;
        std::uint8_t note = 60;
        bool active = false;
    };

    explicit Zororu(bool exo = false);

    std::string preset_name(std::size_t index) const override;
    std::string_view preset_category(std::size_t index) const override;
    void load_preset(std::size_t index) override;

    void note_on(std::uint8_t note, std::uint8_t velocity) override;
    void note_off(std::uint8_t note) override { PresetTableEngine::note_off(fold_into_midi_range(note)); }
    StereoFrame render_frame(float sample_rate) override { return block_frame(sample_rate); }
    std::size_t render_block(float sample_rate, float* left, float* right, std::size_t frames) override;
    MacroKnobs macro_knobs() const override;

    bool exo() const { return exo_; }
    // For tests.
    const Voice& voice(std::size_t i) const { return voices_[i]; }
    float lfo_phase() const { return lfo_phase_; }

private:
    void stop_all_voices() override;
    void release_note(std::uint8_t note) override;
    void apply_exo();
    void render_chunk(float sample_rate, float* left, float* right, std::size_t frames);

    Voice voices_[voice_count];
    float lfo_phase_ = 0.0f;
    bool exo_ = false;
};

}  // namespace lyrabox
