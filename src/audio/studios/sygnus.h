// Sygnus: eight-voice, six-operator FM synthesizer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "audio/dsp/linear_adsr.h"
#include "audio/dsp/safe_biquad.h"
#include "audio/studios/midi_note_range.h"
#include "audio/studios/preset_table_engine.h"

namespace lyrabox {

extern const std::array<ParamSpec, 26> kSygnusParamSpecs;
extern const std::array<StudioPreset, 6> kSygnusPresets;

// Six sine operators per voice at ratios of the note frequency, routed by one of five fixed
// algorithms (operator 2 always feeds back on itself); the heard operators pass a resonant
// lowpass, one amplitude envelope and a slow stereo wobble. Every modulation input reads the
// previous frame's operator outputs, so the order of the operators does not matter.
class Sygnus final : public PresetTableEngine<26, 6> {
public:
    enum Param : unsigned {
        Algorithm,
        Op1Ratio, Op1Fine, Op1Level, Op2Ratio, Op2Fine, Op2Level, Op3Ratio, Op3Fine, Op3Level,
        Op4Ratio, Op4Fine, Op4Level, Op5Ratio, Op5Fine, Op5Level, Op6Ratio, Op6Fine, Op6Level,
        OperatorFeedback, OutputCutoff, Resonance, Attack, Decay, Sustain, Release,
    };
    static constexpr std::size_t voice_count = 8;
    static constexpr std::size_t operator_count = 6;

    // Routing of one algorithm: bit j of modulators[k] set when operator j modulates operator k
    // (operators counted from 0); bit k of heard set when operator k is heard.
    struct Routing {
        std::uint8_t modulators[operator_count];
        std::uint8_t heard;
    };
    static const std::array<Routing, 5> routings;

    struct Voice {
        bool active = false;
        std::uint8_t note = 60;
        float phase[operator_count] = {};
        float out[operator_count] = {};
        float feedback = 0.0f;
        dsp::LinearAdsr env;
        float velocity_gain = 0.8f;
        float age = 0.0f;
        float hz = 261.6f;
        dsp::SafeBiquad lowpass;
    };

    Sygnus();

    void note_on(std::uint8_t note, std::uint8_t velocity) override;
    void note_off(std::uint8_t note) override { PresetTableEngine::note_off(fold_into_midi_range(note)); }
    StereoFrame render_frame(float sample_rate) override { return block_frame(sample_rate); }
    std::size_t render_block(float sample_rate, float* left, float* right, std::size_t frames) override;
    MacroKnobs macro_knobs() const override;

    const Voice& voice(std::size_t i) const { return voices_[i]; }

private:
    float v(std::size_t i) const { return values_[i]; }
    void stop_all_voices() override;
    void release_note(std::uint8_t note) override;
    void render_chunk(float sample_rate, float* left, float* right, std::size_t frames);

    Voice voices_[voice_count];
};

}  // namespace lyrabox
