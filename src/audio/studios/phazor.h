// Phazor: eight-voice phase-distortion synthesizer with a mono output.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "audio/dsp/linear_adsr.h"
#include "audio/dsp/safe_biquad.h"
#include "audio/studios/midi_note_range.h"
#include "audio/studios/preset_table_engine.h"

namespace lyrabox {

extern const std::array<ParamSpec, 22> kPhazorParamSpecs;
extern const std::array<StudioPreset, 5> kPhazorPresets;

// Per voice: two sines whose phase is bent at a corner before the sine is taken, a modulator
// sine at 3.7 times the pitch multiplying oscillator 1, a sub square, a narrow pulse, glide, and
// the "DCW" stage: two resonant lowpass sections swept by their own envelope.
class Phazor final : public PresetTableEngine<22, 5> {
public:
    enum Param : unsigned {
        Pd1Corner, Pd1Resonance, Pd1Level, Pd2Corner, Pd2Detune, Pd2Level, RingMod, SubSquare, DcwCutoff,
        DcwEnv, DcwResonance, Attack, Decay, Sustain, Release, MetalNoise, PulseWidth, DetuneSpread, Glide,
        Octave, VibratoRate, VibratoDepth,
    };
    static constexpr std::size_t voice_count = 8;

    struct Voice {
        bool active = false;
        std::uint8_t note = 60;
        dsp::LinearAdsr amp, dcw;
        float velocity_gain = 0.8f;
        float age = 0.0f;
        float phase1 = 0.0f, phase2 = 0.0f, sub_phase = 0.0f, mod_phase = 0.0f;
        float current_hz = 261.6f, target_hz = 261.6f;
        dsp::SafeBiquad section1, section2;
    };

    Phazor();

    void note_on(std::uint8_t note, std::uint8_t velocity) override;
    void note_off(std::uint8_t note) override { PresetTableEngine::note_off(fold_into_midi_range(note)); }
    StereoFrame render_frame(float sample_rate) override { return block_frame(sample_rate); }
    std::size_t render_block(float sample_rate, float* left, float* right, std::size_t frames) override;
    MacroKnobs macro_knobs() const override;

    // The bent sine: phase p (0..1) bent at corner c (limited to 0.02..0.98) by k.
    static float bent_wave(float p, float corner, float k);

    const Voice& voice(std::size_t i) const { return voices_[i]; }

private:
    float v(std::size_t i) const { return values_[i]; }
    void stop_all_voices() override;
    void release_note(std::uint8_t note) override;
    void render_chunk(float sample_rate, float* left, float* right, std::size_t frames);

    Voice voices_[voice_count];
    float lfo_phase_ = 0.0f;
};

}  // namespace lyrabox
