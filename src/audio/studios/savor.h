// Savor: eight-voice analog-style subtractive synthesizer with a mono output.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "audio/dsp/linear_adsr.h"
#include "audio/studios/midi_note_range.h"
#include "audio/studios/preset_table_engine.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

extern const std::array<ParamSpec, 26> kSavorParamSpecs;
extern const std::array<StudioPreset, 5> kSavorPresets;

// Per voice: two sawtooth/pulse oscillators, a square sub-oscillator an octave down and white
// noise, with glide; a four-stage resonant filter with its own envelope, key tracking, an LFO
// and a slight wobble ("Analog Leak"); then the "Master Tone" gain and tanh overdrive.
class Savor final : public PresetTableEngine<26, 5> {
public:
    enum Param : unsigned {
        Osc1Wave, Osc1Level, PwmWidth, Osc2Wave, Osc2Detune, Osc2Level, SubLevel, NoiseLevel, Glide, Cutoff,
        Resonance, FilterEnv, KeyTracking, Overdrive, Attack, Decay, Sustain, Release, VibratoRate,
        VibratoDepth, Punch, AnalogLeak, Octave, LfoRate, LfoFilterDepth, MasterTone,
    };
    static constexpr std::size_t voice_count = 8;

    struct Voice {
        bool active = false;
        std::uint8_t note = 60;
        dsp::LinearAdsr amp, filter;
        float velocity_gain = 0.8f;
        float age = 0.0f;
        float phase1 = 0.0f, phase2 = 0.0f, sub_phase = 0.0f;
        float current_hz = 261.6f, target_hz = 261.6f;
        float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
    };

    Savor();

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
    float lfo_phase_ = 0.0f;
    voicekit::Lcg noise_{777u};
};

}  // namespace lyrabox
