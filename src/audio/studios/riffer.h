// Riffer: eight-voice electric guitar on plucked-string loops.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "audio/dsp/safe_biquad.h"
#include "audio/studios/midi_note_range.h"
#include "audio/studios/preset_table_engine.h"

namespace lyrabox {

extern const std::array<ParamSpec, 20> kRifferParamSpecs;
extern const std::array<StudioPreset, 4> kRifferPresets;

// Each note is placed on one of six strings in standard tuning (frets 0..19) and played as a plucked
// loop: a noise burst shaped by pick position and hardness circulating through a damped delay line
// with fret buzz, faded by a sustain ramp, optionally driven through a tone filter and tanh, then a
// cabinet low-pass and high-pass, a body gain, a string-position pan, a slow chorus and a short
// echo send. The model is tuned in samples at 44100 Hz; at other rates loop lengths, filters and
// the one-pole smoothing are converted so pitch and times hold (the loop loss acts once per trip).
// Loop storage is fixed.
class Riffer final : public PresetTableEngine<20, 4> {
public:
    enum Param : unsigned {
        PickPosition, PickHardness, StringDamping, Sustain, PalmMute, PinchHarmonics, SlapNoise, Drive,
        DriveTone, CabLowpass, CabHighpass, BodyResonance, TremoloArm, ArmRate, MasterTune, StringPanSpread,
        ReverbSend, Level, FretBuzz, StereoChorus,
    };
    static constexpr std::size_t voice_count = 8;
    static constexpr float reference_rate = 44100.0f;
    static constexpr std::size_t max_period = 10450;  // 2400 samples at 44100 Hz, up to 192 kHz
    static constexpr std::size_t max_echo = 13440;    // 0.07 s at 192 kHz
    static constexpr std::array<float, 6> open_strings = {82.41f, 110.0f, 146.83f, 196.0f, 246.94f, 329.63f};

    struct Placement {
        unsigned string = 0;
        int fret = 0;
    };

    struct Voice {
        std::array<float, max_period> loop{};
        std::size_t length = 0;  // 0: empty loop
        std::size_t position = 0;
        float smoothing = 0.0f;
        // The allpass that adds the fraction of a sample the period needs, and its memories.
        float allpass = 0.0f, allpass_in = 0.0f, allpass_out = 0.0f;
        float velocity_gain = 0.8f;
        float age = 0.0f;
        float ramp = 0.0f;
        float sustain_time = 1.0f;
        float pan = 0.0f;
        float chorus_phase = 0.0f;
        dsp::SafeBiquad tone, cab_low, cab_high;
        unsigned string = 0;
        std::uint8_t fret = 0;
        std::uint8_t note = 40;
        bool active = false;
        // The pick burst is shaped at the first rendered frame, when the output rate is known.
        struct Pick {
            float pick_position = 0.0f, hardness = 0.0f, pinch = 0.0f, drive_tone = 0.0f;
            std::uint8_t velocity = 0;
        } pick;
        bool pick_pending = false;
    };

    Riffer();

    void note_on(std::uint8_t note, std::uint8_t velocity) override;
    void note_off(std::uint8_t note) override { PresetTableEngine::note_off(fold_into_midi_range(note)); }
    StereoFrame render_frame(float sample_rate) override { return block_frame(sample_rate); }
    std::size_t render_block(float sample_rate, float* left, float* right, std::size_t frames) override;
    MacroKnobs macro_knobs() const override;

    // String and fret for a note with the tune offset; notes no string can play move by octaves to
    // the nearest playable one.
    static Placement place(float note_with_tune);
    static float fretted_hz(const Placement& p);

    // For tests.
    const Voice& voice(std::size_t i) const { return voices_[i]; }

private:
    void stop_all_voices() override;
    void release_note(std::uint8_t note) override;
    struct Block;  // what a block's frames share: the values that follow from the parameters
    void pick(Voice& v, const Block& block);
    void render_chunk(const Block& k, float* left, float* right, std::size_t frames);

    // What the cabinet sections and the body factor were last made from (a NaN never compares
    // equal, so they are made again each block while one is NaN).
    struct CabinetInputs {
        float lowpass = 0.0f, highpass = 0.0f, body = 0.0f, rate = 0.0f;
        bool operator==(const CabinetInputs& o) const {
            return lowpass == o.lowpass && highpass == o.highpass && body == o.body && rate == o.rate;
        }
    };
    CabinetInputs cabinet_inputs_;
    dsp::SafeBiquad cab_low_, cab_high_;
    float body_factor_ = 1.0f;

    Voice voices_[voice_count];
    std::array<float, max_echo> echo_{};
    std::size_t echo_position_ = 0;
};

}  // namespace lyrabox
