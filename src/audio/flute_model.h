// Flute family: an air-jet model coupling a short jet delay with a long bore delay.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/dsp/kellet_pink.h"
#include "audio/dsp/safe_biquad.h"
#include "audio/dsp/sine_phasor.h"

namespace lyrabox {

inline constexpr int kFluteVoiceCount = 8;
inline constexpr int kFluteJetLength = 1024;
inline constexpr int kFluteSpareLength = 64;
inline constexpr int kFluteTypeCount = 21;
inline constexpr int kFluteMaterialCount = 6;
inline constexpr int kFluteStyleCount = 6;
inline constexpr std::uint8_t kFlutePanFlute = 19;
inline constexpr std::uint8_t kFluteOcarina = 20;
inline constexpr std::uint8_t kFluteDimoMembrane = 5;

struct FluteTypeInfo {
    const char* name;
    int transposition;
};

struct FluteMaterialInfo {
    const char* name;
    float wall_loss_hz;
    float resonance_hz;
};

// Attack time constant (used capped at 0.06 s), breath-noise amount and vibrato (angular rate, depth).
struct FluteStyleInfo {
    const char* name;
    float attack_time;
    float breath_noise;
    float vibrato_rate;  // rad/s, 0 for none
    float vibrato_depth;
};

// How the loop outside the bore line tunes and sustains a note of angular frequency w (radians per
// sample): the samples it delays the wave and the lift the wall loss needs for the note to speak.
// The wall-loss one-pole (input coefficient `wall`) lags a sine by its phase delay; the saturating
// jet switches on the filtered wavefront's edge instead, which comes sooner the harder it is blown
// (a fit of the loop's own behaviour). Low notes follow the edge, high ones the phase delay, with a
// smooth change between. Where the one-pole would damp the note's fundamental so much that the
// small-signal loop gain (jet and direct terms at the breath's `drive`) falls below 1.05, the loss
// term is lifted just enough; never so far that a loop without breath could sound on its own.
struct FluteLoop {
    float delay;
    float loss_gain;
};
FluteLoop flute_loop(float wall, float w, float drive, float jet_bias);

extern const std::array<FluteTypeInfo, kFluteTypeCount> kFluteTypes;
extern const std::array<FluteMaterialInfo, kFluteMaterialCount> kFluteMaterials;
extern const std::array<FluteStyleInfo, kFluteStyleCount> kFluteStyles;
extern const std::array<const char*, 2> kFluteKeySystems;

struct FluteSettings {
    float sample_rate = 44100.0f;
    float air_pressure = 0.85f;
    float jet_angle = 0.0f;
    float master_level = 1.0f;
    float embouchure_db = 6.0f;
    float attack_chiff = 1.0f;
    float jet_ratio = 0.32f;
    bool flutter_tongue = false;
    bool overblow = false;
    std::uint8_t material = 0;
    std::uint8_t style = 0;
    std::uint8_t flute_type = 2;
};

struct FluteVoice {
    std::vector<float> jet_line;
    int jet_pos = 0;
    std::vector<float> bore_line;
    int bore_pos = 0;
    std::vector<float> spare_line;
    float velocity = 0.8f;
    float base_freq = 261.63f;
    float env = 0.0f;
    float age = 0.0f;
    dsp::SafeBiquad chiff_bp1, chiff_bp2, body_bp;
    float growl_phase = 0.0f, flutter_phase = 0.0f, vibrato_phase = 0.0f;
    dsp::SinePhasor growl_sine, vibrato_sine;  // sines of the two phases
    float blast = 0.0f;
    dsp::KelletPink pink;
    dsp::SafeBiquad embouchure_eq;
    float eq_gain_db = -999.0f;
    float scoop_cents = 0.0f;
    float chiff_time = 0.0f, click_time = 0.0f;
    float jet_ratio = 0.32f;
    float tuned_freq = 0.0f;
    float bore_len = 50.0f, jet_len = 16.0f;
    float loss = 0.0f;
    float loss_gain = 1.0f;  // lift of the loss term for notes the wall loss would leave mute
    float tuned_wall = 0.0f, tuned_drive = -1.0f;  // material and breath the lengths were made for
    float jet_dc_x = 0.0f, jet_dc_y = 0.0f, out_dc_x = 0.0f, out_dc_y = 0.0f;
    float noise_lp = 0.0f;
    std::uint32_t rng = 777654321u;
    bool active = false, released = false;
    bool overblow = false, register_on = false;
    std::uint8_t note = 60;
    float pitch_cents = 0.0f;   // cache of the scoop-and-bend factor
    float pitch_factor = 1.0f;

    explicit FluteVoice(float sample_rate);
};

// The flute section: eight jet-driven voices and the player's settings.
// Built on any thread; every other call belongs to the audio thread and allocates nothing.
// Per voice, the reflected bore wave deflects the jet, a cubic turns the jet into pressure,
// and that pressure returns to the bore through a wall-loss filter; breath noise, chiff, key click,
// vibrato, flutter, growl, overblowing, wind blast and an embouchure peak shape the tone.
class FluteModel {
public:
    explicit FluteModel(float sample_rate);

    void note_on(std::uint8_t note, std::uint8_t velocity);
    void note_off(std::uint8_t note);
    void all_notes_off();
    void set_air_pressure(float value);
    void air_stream(float level, bool on);
    void set_type(std::uint8_t index);
    void set_material(std::uint8_t index);
    void set_key_system(std::uint8_t index);
    void set_style(std::uint8_t index);
    void flutter_tongue(bool on);
    void overblow(bool on);
    void wind_blast();
    void set_jet(float distance, float angle);
    void set_master_level(float value);
    void set_embouchure_resonance(float db);
    void set_attack_chiff(float value);

    // One frame of the section: the mono value added to both channels of the mix.
    float render_frame();
    // `frames` frames of the section written to out: the same samples as as many render_frame
    // calls, the eight voices rendered side by side (flute_block.cpp).
    void render_block(float* out, std::size_t frames);

    const FluteSettings& settings() const { return settings_; }
    const FluteVoice& voice(int i) const { return voices_[std::size_t(i)]; }
    int active_voices() const;

private:
    // This frame's shared constants.
    struct Frame {
        float jet_bias;
        float ratio;
        float wall;
        float resonance_hz;
        const FluteStyleInfo* style;
        float inv_attack;  // 1 / attack time constant
        bool flutter;
    };
    void start_voice(FluteVoice& v, std::uint8_t note, std::uint8_t velocity);
    float voice_frame(FluteVoice& v, const Frame& fr);
    void silence(FluteVoice& v);
    void render_lanes(float* out, std::size_t frames);

    FluteSettings settings_;
    std::vector<FluteVoice> voices_;
    float dt_, release_factor_, scoop_factor_, noise_smooth_, dc_r1_, dc_r2_;
    std::array<float, kFluteMaterialCount> wall_coeff_;
};

}  // namespace lyrabox
