// Harmia: eight-voice additive ("resynthesis") synthesizer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "audio/dsp/linear_adsr.h"
#include "audio/dsp/safe_biquad.h"
#include "audio/studios/midi_note_range.h"
#include "audio/studios/preset_table_engine.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

extern const std::array<ParamSpec, 22> kHarmiaParamSpecs;
extern const std::array<StudioPreset, 6> kHarmiaPresets;

// Each voice sums up to 24 sine partials whose amplitudes follow a spectral envelope (base level,
// Gaussian peak, odd/even bias) recomputed every frame, with stretch, inharmonicity and drift
// moving the partials off the harmonic series, shimmer on the upper half, per-partial stereo
// offsets and a detuned width sine. The voice sum passes a stateless two-section formant stage
// and gets an optional band-passed noise bed.
class Harmia final : public PresetTableEngine<22, 6> {
public:
    enum Param : unsigned {
        HarmonicsUsed, SpectralTilt, PeakPosition, PeakWidth, PeakGain, OddEvenBias, Inharmonicity,
        SpectralStretch, PhaseDrift, FormantMix, FormantResonance, NoiseBed, NoiseTone, Attack, Decay,
        Sustain, Release, TremoloDepth, TremoloRate, StereoDecay, Shimmer, UnisonDetune,
    };
    static constexpr std::size_t voice_count = 8;
    static constexpr std::size_t max_partials = 24;

    // The partial lists are fixed arrays; `partials` is the length set by the last note-on.
    struct Voice {
        bool active = false;
        std::uint8_t note = 60;
        std::uint8_t partials = max_partials;
        float phase[max_partials] = {};
        float drift[max_partials] = {};
        float pan[max_partials] = {};
        dsp::LinearAdsr env;
        float velocity_gain = 0.8f;
        float age = 0.0f;
        float hz = 261.6f;
    };

    Harmia();

    void note_on(std::uint8_t note, std::uint8_t velocity) override;
    void note_off(std::uint8_t note) override { PresetTableEngine::note_off(fold_into_midi_range(note)); }
    StereoFrame render_frame(float sample_rate) override { return block_frame(sample_rate); }
    std::size_t render_block(float sample_rate, float* left, float* right, std::size_t frames) override;
    MacroKnobs macro_knobs() const override;

    // Partial count for the current "Harmonics Used" (2 .. 24).
    unsigned partial_count() const;
    const Voice& voice(std::size_t i) const { return voices_[i]; }

private:
    float v(std::size_t i) const { return values_[i]; }
    void stop_all_voices() override;
    void release_note(std::uint8_t note) override;
    void render_chunk(float sample_rate, float* left, float* right, std::size_t frames);

    // What the parameters and the rate alone decide: the partial gains, the formant sections and the
    // noise bed's coefficient. Worked out again only when one of them changes.
    struct Spectrum {
        std::array<float, 22> values{};
        float rate = 0.0f;
        bool valid = false;
        float gains[max_partials] = {};
        dsp::SafeBiquad formant1, formant2;
        float bed_alpha = 0.0f;
    };
    const Spectrum& spectrum(float sample_rate);

    Voice voices_[voice_count];
    voicekit::Lcg noise_{424242u};
    Spectrum spectrum_;
};

}  // namespace lyrabox
