// Slicebox: eight-voice slicer of three synthesised source loops.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "audio/dsp/safe_biquad.h"
#include "audio/studios/preset_table_engine.h"

namespace lyrabox {

extern const std::array<ParamSpec, 18> kSliceboxParamSpecs;
extern const std::array<StudioPreset, 4> kSliceboxPresets;

// The three source loops at 44100 Hz (a two-bar break at 122 BPM, a melodic phrase, a bell
// arpeggio), synthesised once and shared read-only by every Slicebox.
struct SliceboxLoops {
    std::array<std::vector<float>, 3> samples;
    // The quiet stretches of each loop, [begin, end) in samples and in order: at least 64 samples
    // below 0.02 (the gaps between the break's hits).
    struct Run {
        std::uint32_t begin = 0, end = 0;
    };
    std::array<std::vector<Run>, 3> quiet;
};
const SliceboxLoops& slicebox_loops();

// Cuts the selected loop into 2..64 equal slices and plays slice (note - 36) per note, forward or
// reversed, with stutter retriggers, a swing drift, a resonant low-pass, tanh drive and bit
// reduction. Notes run until their slice or their attack-decay envelope ends (no note-off).
class Slicebox final : public PresetTableEngine<18, 4> {
public:
    enum Param : unsigned {
        SourceLoop, SliceCount, SlicePitch, Gate, ReverseChance, StartOffset, Stutter, SwingShift, Filter,
        Resonance, Drive, Bitcrush, SliceDecay, PanSpread, Attack, Release, GrainStack, Level,
    };
    static constexpr std::size_t voice_count = 8;
    static constexpr std::size_t max_slices = 64;

    struct SlicePoints {
        std::array<std::uint32_t, max_slices + 1> points{};
        std::size_t count = 0;  // number of points (slices + 1), 0 until first sliced
        // Where a stutter holds the head of each slice, forward and reversed: the slice's own ends,
        // or, when an end lies in a quiet stretch, the edge of that stretch next to the sound, so a
        // stuttered slice repeats its sound and not the silence before it.
        std::array<float, max_slices> hold_forward{}, hold_reversed{};
    };

    struct Voice {
        unsigned slice = 0;
        double position = 0.0;  // in loop samples; double so the step holds across a slice
        float direction = 1.0f;
        float velocity_gain = 0.8f;
        float age = 0.0f;
        float level = 0.0f;
        dsp::SafeBiquad biquad;
        float pan = 0.0f;
        std::uint8_t note = 48;
        bool active = false;
    };

    Slicebox();

    void set_param(std::size_t index, float value) override;
    void load_preset(std::size_t index) override;
    void note_on(std::uint8_t note, std::uint8_t velocity) override;
    void note_off(std::uint8_t) override {}
    void set_sustain(bool) override {}
    StereoFrame render_frame(float sample_rate) override { return block_frame(sample_rate); }
    std::size_t render_block(float sample_rate, float* left, float* right, std::size_t frames) override;
    MacroKnobs macro_knobs() const override;

    void recompute_slice_points();

    // For tests.
    const Voice& voice(std::size_t i) const { return voices_[i]; }
    const SlicePoints& slice_points(std::size_t loop) const { return slices_[loop]; }
    const std::vector<float>& loop(std::size_t i) const { return loops_->samples[i]; }

private:
    void stop_all_voices() override;
    void release_note(std::uint8_t) override {}
    unsigned selected_loop() const;

    const SliceboxLoops* loops_;
    std::array<SlicePoints, 3> slices_{};
    Voice voices_[voice_count];
};

}  // namespace lyrabox
