// Waveloom: eight-voice player of synthesised multisample libraries.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "audio/dsp/linear_adsr.h"
#include "audio/dsp/safe_biquad.h"
#include "audio/studios/midi_note_range.h"
#include "audio/studios/preset_table_engine.h"

namespace lyrabox {

extern const std::array<ParamSpec, 20> kWaveloomParamSpecs;
extern const std::array<StudioPreset, 4> kWaveloomPresets;

// One multisample: 1.5 s at 44100 Hz with its loop span and root note.
struct SampleZone {
    static constexpr std::size_t length = 66150;
    std::array<float, length> samples{};
    std::uint32_t loop_start = 22050;
    std::uint32_t loop_end = 66086;
    std::uint8_t root = 60;

    // One period of the root note, in samples.
    double period() const { return 44100.0 / (440.0 * std::exp2((double(root) - 69.0) / 12.0)); }
    // The loop window for a loop length (a share of the loop span, at least 0.02): the whole number of root
    // periods nearest that share, at least one, so the wave runs on across the loop's seam and the
    // note keeps its pitch (a window cut mid-period sounded up to 25 cents off).
    double loop_window(float length_share) const;
};

// Four libraries (strings, choir, keys, nylon guitar) of three zones each, rooted at 48, 60 and 72,
// synthesised once and shared read-only by every Waveloom. Index: library * 3 + zone.
using WaveloomLibraries = std::array<SampleZone, 12>;
const WaveloomLibraries& waveloom_libraries();

// A voice plays one zone resampled to its note (the read step scales with the output rate, so
// pitch holds at any rate), with one-shot, forward-loop and loop-while-held modes, a velocity
// low-pass followed by an enveloped main low-pass, an amplitude envelope, a decaying pitch bend at
// note start, one shared vibrato and a pitch-class pan.
class Waveloom final : public PresetTableEngine<20, 4> {
public:
    enum Param : unsigned {
        SampleLibrary, ZoneSplitPoint, VelocityBrightness, MasterTune, LoopMode, LoopStart, LoopLength,
        Attack, Decay, Sustain, Release, FilterCutoff, Resonance, FilterEnv, KeyPanSpread, VibratoRate,
        VibratoDepth, PitchEnvAmount, PitchEnvTime, SampleGain,
    };
    static constexpr std::size_t voice_count = 8;

    struct Voice {
        unsigned zone = 0;
        dsp::LinearAdsr amp, filter;
        float velocity_gain = 0.8f;
        float age = 0.0f;
        double position = 0.0;  // in zone samples; double so the step holds over a whole zone
        float rate = 1.0f;
        dsp::SafeBiquad biquad;       // the velocity low-pass
        dsp::SafeBiquad main_biquad;  // the enveloped main low-pass, with a history of its own
        float pitch_env = 1.0f;
        float pan = 0.0f;
        std::uint8_t note = 60;
        bool active = false;
        bool looping = false;
    };

    Waveloom();

    void note_on(std::uint8_t note, std::uint8_t velocity) override;
    void note_off(std::uint8_t note) override { PresetTableEngine::note_off(fold_into_midi_range(note)); }
    StereoFrame render_frame(float sample_rate) override { return block_frame(sample_rate); }
    std::size_t render_block(float sample_rate, float* left, float* right, std::size_t frames) override;
    MacroKnobs macro_knobs() const override;

    // For tests.
    const Voice& voice(std::size_t i) const { return voices_[i]; }
    const SampleZone& zone(std::size_t i) const { return (*libraries_)[i]; }

private:
    void stop_all_voices() override;
    void release_note(std::uint8_t note) override;
    void render_voices(float sample_rate, const float* vib, float* left, float* right, std::size_t frames);

    const WaveloomLibraries* libraries_;
    Voice voices_[voice_count];
    float vibrato_phase_ = 0.0f;
};

}  // namespace lyrabox
