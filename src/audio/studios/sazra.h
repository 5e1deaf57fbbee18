// Sazra: eight-voice plucked long-neck lute on a Karplus-Strong string.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "audio/dsp/safe_biquad.h"
#include "audio/studios/midi_note_range.h"
#include "audio/studios/preset_table_engine.h"

namespace lyrabox {

extern const std::array<ParamSpec, 20> kSazraParamSpecs;
extern const std::array<StudioPreset, 4> kSazraPresets;

// Each note fills a one-period delay line with a shaped noise burst (pick position comb, hardness,
// stroke layers, brightness smoothing) and recirculates it through a one-pole loss filter with a soft
// bridge-buzz limit, under a linear decay. A course-beating wobble, tremolo, sympathetic buzz, a
// short reverb send and two peaking body filters complete the sound. The model is tuned in samples
// at 44100 Hz; at other output rates the delay length and the one-pole smoothing are converted so
// pitch and decay times stay the same (the loop loss acts once per trip, so it holds as it is). Delay storage is fixed, so a note allocates nothing.
class Sazra final : public PresetTableEngine<20, 4> {
public:
    enum Param : unsigned {
        StringLength, PickPosition, PickHardness, BridgeBuzz, BodyResonance, BodyMode1, BodyMode2, Damping,
        Brightness, CourseDetune, CourseBeatRate, MuteStrokes, MasterTune, KomaShift, TremoloRate, Tremolo,
        ReverbSend, Level, StrokeLayers, SympatheticBuzz,
    };
    static constexpr std::size_t voice_count = 8;
    static constexpr float reference_rate = 44100.0f;
    // Longest period (2400 samples at 44100 Hz) at up to 192 kHz.
    static constexpr std::size_t max_period = 10450;
    static constexpr std::size_t max_reverb = 15360;  // 0.08 s at 192 kHz

    struct Voice {
        std::array<float, max_period> string{};
        std::size_t length = 0;  // 0: empty delay line
        std::size_t index = 0;
        float velocity_gain = 0.8f;
        float age = 0.0f;
        float loss_state = 0.0f;
        // The allpass that adds the fraction of a sample the period needs, and its memories.
        float allpass = 0.0f, allpass_in = 0.0f, allpass_out = 0.0f;
        float envelope = 0.0f;
        float decay_time = 1.0f;
        float tremolo_phase = 0.0f;
        float pan = 0.0f;
        std::uint8_t note = 60;
        bool active = false;
        bool muted = false;
        // The pluck is shaped at the first rendered frame, when the output rate is known.
        struct Pluck {
            float frequency = 440.0f;
            float pick_position = 0.0f, hardness = 0.0f, layers = 1.0f, brightness = 0.0f;
            std::uint8_t velocity = 0;
        } pluck;
        bool pluck_pending = false;
    };

    Sazra();

    void note_on(std::uint8_t note, std::uint8_t velocity) override;
    void note_off(std::uint8_t note) override { PresetTableEngine::note_off(fold_into_midi_range(note)); }
    StereoFrame render_frame(float sample_rate) override { return block_frame(sample_rate); }
    std::size_t render_block(float sample_rate, float* left, float* right, std::size_t frames) override;
    MacroKnobs macro_knobs() const override;

    // Frequency a note sounds at: equal temperament shifted by tune and koma, moved by octaves into
    // the range the string can hold (periods of 24 to 2400 samples at 44100 Hz).
    static float note_frequency(float note_with_offsets);

    // For tests.
    const Voice& voice(std::size_t i) const { return voices_[i]; }

private:
    void stop_all_voices() override;
    void release_note(std::uint8_t note) override;
    struct Block;  // what a block's frames share: the values that follow from the parameters
    void pluck(Voice& v, const Block& block);
    void update_body(float sr);
    void render_chunk(const Block& k, float* left, float* right, std::size_t frames);

    Voice voices_[voice_count];
    std::array<float, max_reverb> reverb_line_{};
    std::size_t reverb_index_ = 0;
    dsp::SafeBiquad body1_, body2_;
    float body_mode1_ = 0.0f, body_mode2_ = 0.0f, body_resonance_ = 0.0f, body_rate_ = 0.0f;
};

}  // namespace lyrabox
