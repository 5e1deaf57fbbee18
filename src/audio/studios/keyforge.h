// KeyForge: ten-voice modelled acoustic piano played from whole-note renders.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "audio/dsp/safe_biquad.h"
#include "audio/studios/keyforge_cache.h"
#include "audio/studios/keyforge_note.h"
#include "audio/studios/midi_note_range.h"
#include "audio/studios/preset_table_engine.h"

namespace lyrabox {

extern const std::array<ParamSpec, 16> kKeyForgeParamSpecs;
extern const std::array<StudioPreset, 4> kKeyForgePresets;

// Each (note, loudness key) is rendered once as a whole decaying note (inharmonic partials plus a
// filtered hammer noise) by the cache's workers; voices play the renders back with a damper that
// fades released notes, through one engine-wide peaking body filter, a short hall echo and a
// lid-dependent level. The renders are at 44100 Hz; playback steps 44100 / sr per output frame, so
// pitch and the damper's fade time hold at any output rate.
class KeyForge final : public PresetTableEngine<16, 4> {
public:
    enum Param : unsigned {
        Brightness, HammerNoise, Inharmonicity, DecayLength, StringStretch, DamperFeel, StereoWidth, MasterTune,
        SustainLength, DynamicRange, BodyResonance, BodyFrequency, HallSend, LidOpening, SoftPedal, MasterLevel,
    };
    static constexpr std::size_t voice_count = 10;
    static constexpr std::size_t max_hall = 17280;  // 0.09 s at 192 kHz

    struct Voice {
        float gain = 0.8f;
        double position = 0.0;  // in samples of the render; also the age for voice stealing
        float damper = 1.0f;
        float pan = 0.0f;
        int slot = KeyForgeCache::none;
        std::uint8_t key = 1;
        std::uint8_t note = 60;
        bool active = false;
        bool released = false;
        double age() const { return position; }
    };

    KeyForge();

    void set_param(std::size_t index, float value) override;
    void load_preset(std::size_t index) override;
    void note_on(std::uint8_t note, std::uint8_t velocity) override;
    void note_off(std::uint8_t note) override { PresetTableEngine::note_off(fold_into_midi_range(note)); }
    StereoFrame render_frame(float sample_rate) override { return block_frame(sample_rate); }
    std::size_t render_block(float sample_rate, float* left, float* right, std::size_t frames) override;
    MacroKnobs macro_knobs() const override;

    // The loudness key a voice of this velocity plays: floor(127 x clamp(range x vel / 127, 0.1, 1)).
    std::uint8_t playing_key(std::uint8_t velocity) const;
    KeyForgeTone tone() const;

    // Four render threads for the running engine; without them the renders are made in
    // wait_for_renders.
    void start_workers() override { cache_.start_workers(4); }
    // Not on the audio thread: waits until every requested note is rendered (offline use, tests).
    void wait_for_renders() { cache_.wait_idle(); }
    void finish_pending_work() override { wait_for_renders(); }

    // For tests.
    const Voice& voice(std::size_t i) const { return voices_[i]; }
    const KeyForgeCache& cache() const { return cache_; }

private:
    void stop_all_voices() override;
    void release_note(std::uint8_t note) override;
    void drop_voice(Voice& v);
    struct Block;  // what a block's frames share: the values that follow from the parameters
    void render_frames(const Block& b, float* left, float* right, std::size_t frames);

    KeyForgeCache cache_;
    Voice voices_[voice_count];
    std::array<float, max_hall> hall_{};
    std::size_t hall_index_ = 0;
    dsp::SafeBiquad body_;
    float body_frequency_ = 0.0f, body_gain_db_ = 0.0f, body_rate_ = 0.0f;
};

}  // namespace lyrabox
