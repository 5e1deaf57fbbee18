// Biotox: eight-voice hybrid wavetable synthesizer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "audio/dsp/fast_round.h"
#include "audio/dsp/linear_adsr.h"
#include "audio/dsp/safe_biquad.h"
#include "audio/dsp/single_cycle_table.h"
#include "audio/studios/midi_note_range.h"
#include "audio/studios/preset_table_engine.h"

namespace lyrabox {

extern const std::array<ParamSpec, 24> kBiotoxParamSpecs;
extern const std::array<StudioPreset, 5> kBiotoxPresets;

// Per voice: one of six single-cycle tables morphed toward the next, a phase-modulated copy
// ("FM"), up to two phase-shifted copies ("Unison"), a sub square and a buzz, then a resonant
// lowpass with its own envelope, a bit crusher, tanh drive and a feedback delay of its own.
class Biotox final : public PresetTableEngine<24, 5> {
public:
    enum Param : unsigned {
        Wave, WaveMorph, WaveLevel, FmRatio, FmDepth, Unison, SuperSpread, SubLevel, NoiseLevel, Cutoff,
        Resonance, FilterEnv, Bitcrush, Drive, Attack, Decay, Sustain, Release, Punch, DelayMix,
        DelayFeedback, DelayTime, Octave, StereoWidth,
    };
    static constexpr std::size_t voice_count = 8;
    static constexpr std::size_t table_size = 2048;
    static constexpr std::size_t wave_count = 6;
    static constexpr std::size_t delay_size = 8192;

    struct Voice {
        bool active = false;
        std::uint8_t note = 60;
        std::array<float, delay_size> delay{};
        std::uint32_t write_pos = 0;
        dsp::LinearAdsr amp, filter;
        float velocity_gain = 0.8f;
        float age = 0.0f;
        float table_phase = 0.0f, fm_phase = 0.0f, sub_phase = 0.0f;
        float hz = 261.6f;
        dsp::SafeBiquad lowpass;
    };

    Biotox();

    void note_on(std::uint8_t note, std::uint8_t velocity) override;
    void note_off(std::uint8_t note) override { PresetTableEngine::note_off(fold_into_midi_range(note)); }
    StereoFrame render_frame(float sample_rate) override { return block_frame(sample_rate); }
    std::size_t render_block(float sample_rate, float* left, float* right, std::size_t frames) override;
    MacroKnobs macro_knobs() const override;

    const Voice& voice(std::size_t i) const { return voices_[i]; }
    const dsp::SingleCycleTable<table_size>& wavetable(std::size_t i) const { return tables_[i]; }
    // Table reading at a position in cycles, as the voices do it. A negative position reads from
    // index 0 with a negative weight.
    float read(std::size_t wave, float x) const {
        const auto& t = tables_[wave];
        const float f = x - dsp::trunc_fast(x);
        const float s = f * float(table_size);
        const float ts = dsp::trunc_fast(s);
        const std::size_t i = ts > 0.0f ? std::size_t(ts) % table_size : 0;
        const float w = s - ts;
        return (1.0f - w) * t[i] + w * t[(i + 1) % table_size];
    }

private:
    float v(std::size_t i) const { return values_[i]; }
    void stop_all_voices() override;
    void release_note(std::uint8_t note) override;
    void render_chunk(float sample_rate, float* left, float* right, std::size_t frames);

    std::array<dsp::SingleCycleTable<table_size>, wave_count> tables_;
    // Each table followed by its first sample again, so a sample and the next one sit side by side.
    std::array<std::array<float, table_size + 1>, wave_count> wrapped_{};
    Voice voices_[voice_count];
};

}  // namespace lyrabox
