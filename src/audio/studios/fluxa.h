// Fluxa: eight-voice subtractive synthesizer with wavetable oscillators.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "audio/dsp/linear_adsr.h"
#include "audio/dsp/safe_biquad.h"
#include "audio/dsp/single_cycle_table.h"
#include "audio/studios/midi_note_range.h"
#include "audio/studios/preset_table_engine.h"

namespace lyrabox {

extern const std::array<ParamSpec, 24> kFluxaParamSpecs;
extern const std::array<StudioPreset, 16> kFluxaPresets;

// Per voice: two wavetable oscillators (seven built-in waves, osc 1 with glide), a resonant
// low/high/band-pass biquad with its own envelope, optional tanh drive, a pitch-class stereo pan
// and a one-pole smoothing "chorus" moved by one slow engine-wide phase.
class Fluxa final : public PresetTableEngine<24, 16> {
public:
    enum Param : unsigned {
        Osc1Wave, Osc1Octave, Osc1Level, Osc2Wave, Osc2Octave, Osc2Level, UnisonVoices, DetuneSpread,
        FilterMode, Cutoff, Resonance, FilterEnvAmount, Drive, AmpAttack, AmpDecay, AmpSustain, AmpRelease,
        FilterAttack, FilterDecay, FilterSustain, FilterRelease, Chorus, Glide, PanSpread,
    };
    static constexpr std::size_t voice_count = 8;
    static constexpr std::size_t table_size = 2048;
    static constexpr std::size_t wave_count = 7;

    struct Voice {
        dsp::LinearAdsr amp, filter;
        float velocity_gain = 0.8f;
        float age = 0.0f;
        float phase1 = 0.0f, phase2 = 0.0f;
        float current_hz = 261.6f, target_hz = 261.6f;
        dsp::SafeBiquad biquad;
        float chorus_state = 0.0f;
        float pan = 0.0f;
        std::uint8_t note = 60;
        bool active = false;
        bool released = false;
    };

    Fluxa();

    void note_on(std::uint8_t note, std::uint8_t velocity) override;
    void note_off(std::uint8_t note) override;
    StereoFrame render_frame(float sample_rate) override { return block_frame(sample_rate); }
    std::size_t render_block(float sample_rate, float* left, float* right, std::size_t frames) override;
    MacroKnobs macro_knobs() const override;

    // For tests.
    const Voice& voice(std::size_t i) const { return voices_[i]; }
    const dsp::SingleCycleTable<table_size>& wavetable(std::size_t i) const { return tables_[i]; }
    float lfo_phase() const { return lfo_phase_; }

private:
    float v(std::size_t i) const { return values_[i]; }
    void stop_all_voices() override;
    void release_note(std::uint8_t note) override;
    void render_chunk(float sample_rate, float* left, float* right, std::size_t frames);

    std::array<dsp::SingleCycleTable<table_size>, wave_count> tables_;
    Voice voices_[voice_count];
    float lfo_phase_ = 0.0f;
};

}  // namespace lyrabox
