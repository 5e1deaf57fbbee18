// Clarinet family: a reed-driven bore model with breath, register key, styles and tone controls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/dsp/kellet_pink.h"
#include "audio/dsp/safe_biquad.h"
#include "audio/dsp/sine_phasor.h"

namespace lyrabox {

inline constexpr int kClarinetVoiceCount = 8;
inline constexpr int kClarinetLineLength = 8192;
inline constexpr int kClarinetFamilyCount = 12;
inline constexpr int kClarinetStyleCount = 4;

// One member of the family: its label, written-to-sounding transposition and bore size.
struct ClarinetFamilyInfo {
    const char* label;
    int transposition;
    float size;
};

extern const std::array<ClarinetFamilyInfo, kClarinetFamilyCount> kClarinetFamilies;

// A performance style: pitch glide, vibrato, attack, noise, bend ranges, scoop, growl and gain,
// the body filter it sets at note-on and the tone preset that selecting it loads.
struct ClarinetStyleInfo {
    const char* label;
    float glide_time;
    float vibrato_depth;
    float vibrato_rate;
    float attack_time;
    float breath_noise;
    float bend_up;
    float bend_down;
    float scoop_cents;
    float growl_depth;  // unused by style 0, which has no growl
    float growl_noise;
    float output_gain;
    float body_eq[5];  // b0, b1, b2, a1, a2
    float preset_nasal_db, preset_reed_stiffness, preset_attack_chatter;
};

extern const std::array<ClarinetStyleInfo, kClarinetStyleCount> kClarinetStyles;

extern const std::array<const char*, 2> kClarinetSystemLabels;

enum class ClarinetRegister : std::uint8_t { Chalumeau, ThroatTones, Clarion, Altissimo };

// Register of a played (written) note and the bore-loss frequency that goes with it.
ClarinetRegister clarinet_register(std::uint8_t note);
float clarinet_loss_frequency(ClarinetRegister reg);

// Length of the bore line for a sounding frequency: half a period, less the delay the loss filter
// (coefficient loss_coeff) adds to the loop at that frequency, at least 4 samples.
float clarinet_bore_delay(float sample_rate, float freq, float loss_coeff);

struct ClarinetSettings {
    float air = 0.85f;
    float breath_target = 0.9f;
    float pitch_bend = 0.0f;
    float master_level = 1.0f;
    float nasal_formant = 8.5f;
    float reed_stiffness = 0.9f;
    float attack_chatter = 1.1f;
    float sample_rate = 44100.0f;
    std::uint8_t key_system = 0;
    bool breath_on = false;
    bool register_key = false;
    std::uint8_t style = 0;
    std::uint8_t family = 4;
};

struct ClarinetVoice {
    std::vector<float> line;  // the bore, sized once at construction
    int index = 0;
    bool active = false;
    bool releasing = false;
    std::uint8_t note = 0;
    std::uint8_t velocity = 0;
    bool register_key = false;
    bool register_key_tuned = false;
    float base_freq = 440.0f;
    float freq_current = 440.0f;
    float freq_target = 440.0f;
    float tuned_freq = 440.0f;
    float delay = 100.0f;
    float age = 0.0f;
    float env = 0.0f;
    float scoop = 0.0f;
    float reed_offset = 0.7f;
    float reed_slope = -0.3f;
    float vib_phase = 0.0f;
    float growl_phase = 0.0f;
    dsp::SinePhasor vib_sine, growl_sine;  // sines of 2 pi times the two phases
    float loss_state = 0.0f;
    float radiation_state = 0.0f;
    dsp::KelletPink pink;
    float dc_in = 0.0f;
    float dc_out = 0.0f;
    std::uint32_t seed = 987654321u;
    dsp::SafeBiquad nasal_eq, body_eq, formant;
    float nasal_cached = -999.0f;
    // Caches of values that change rarely: the loss coefficient (per family and key system)
    // and the bend factor (per bend in cents).
    int loss_key = -1;
    float loss_coeff = 0.0f;
    float bend_cents = 0.0f;
    float bend_factor = 1.0f;

    ClarinetVoice() : line(kClarinetLineLength, 0.0f) {}
};

// The clarinet section: eight voices and the player's settings.
// Built on any thread; every other call belongs to the audio thread and allocates nothing.
// Each voice is a delay-line bore closed by a reed table that reflects the pressure difference
// between the mouth and the returning wave; a one-pole loss filter and a -0.98 bell reflection
// close the loop, a radiation high-pass, DC blocker, nasal peak, body filter and formant colour it.
class ClarinetModel {
public:
    explicit ClarinetModel(float sample_rate);

    void note_on(std::uint8_t note, std::uint8_t velocity);
    void note_off(std::uint8_t note);
    void all_notes_off();
    void set_air_pressure(float value);
    void breath(float level, bool on);
    void set_instrument(std::uint8_t family);
    void set_key_system(std::uint8_t system);
    void set_style(std::uint8_t style);
    void register_key(bool open);
    void pitch_bend(float semitones);
    void set_master_level(float value);
    void set_nasal_formant(float db);
    void set_reed_stiffness(float value);
    void set_attack_chatter(float value);

    // One frame of the section: the mono value added to both channels of the mix.
    float render_frame();
    // `frames` frames of the section written to out: the same samples as as many render_frame
    // calls, the eight voices rendered side by side (clarinet_block.cpp).
    void render_block(float* out, std::size_t frames);

    const ClarinetSettings& settings() const { return settings_; }
    const ClarinetVoice& voice(int i) const { return voices_[std::size_t(i)]; }
    int active_voices() const;

private:
    void start_voice(ClarinetVoice& v, std::uint8_t note, std::uint8_t velocity);
    struct Frame;
    float voice_frame(ClarinetVoice& v, const Frame& fr);
    void silence(ClarinetVoice& v);
    void render_lanes(float* out, std::size_t frames);

    ClarinetSettings settings_;
    std::array<ClarinetVoice, kClarinetVoiceCount> voices_;
    // Per-rate constants, fixed at construction.
    float dt_;
    float scoop_decay_;
    float release_decay_;
    float radiation_coeff_;
    float dc_pole_;
    float nasal_freq_;
};

}  // namespace lyrabox
