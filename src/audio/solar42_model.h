// The Solar 42 drone synthesizer: oscillator banks, drone voices, footage oscillators, envelopes,
// a ten-channel mixer, a stereo filter pair, a step sequencer, two LFOs, a joystick and a cartridge.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "audio/dsp/float4.h"
#include "audio/solar42_effects.h"

namespace lyrabox {

inline constexpr int kSolar42PlateCount = 12;
inline constexpr int kSolar42UnitCount = 6;   // 0..3 oscillator banks, 4 and 5 drone voices
inline constexpr int kSolar42BankCount = 4;
inline constexpr int kSolar42StepCount = 5;
inline constexpr int kSolar42MixerChannels = 10;
inline constexpr int kSolar42PresetCount = 5;

extern const std::array<const char*, kSolar42PresetCount> kSolar42PresetNames;
extern const std::array<float, 8> kSolar42FootageTable;

struct Solar42Plate {
    float offset = 0.0f;  // semitones
    float level = 0.0f;
    bool down = false;
};

// ADSR of a footage oscillator. Stages: 0 idle, 1 attack, 2 decay, 3 sustain, 4 release.
struct Solar42Envelope {
    float attack = 0.2f, decay = 0.5f, sustain = 0.7f, release = 1.2f;
    float level = 0.0f;
    std::uint8_t stage = 0;
    bool gate = false;

    // Per-sample factors of the decay and release, made again when their times change.
    float decay_cached = -1.0f, decay_coeff = 0.0f;
    float release_cached = -1.0f, release_coeff = 0.0f;

    void press();       // gate on, attack from the present level
    void let_go();      // gate off, release unless idle
    float step(float sample_rate);
};

// One slowly drifting saw/triangle oscillator of a bank.
struct Solar42DriftOsc {
    float phase = 0.0f;
    float drift_angle = 0.0f;  // radians
    float drift_rate = 0.0f;   // radians per second
    // Rotating phasors of the angle and of 2.7 times the angle, kept in step with drift_angle.
    double c1 = 1.0, s1 = 0.0, c27 = 1.0, s27 = 0.0;
    double rot_c1 = 1.0, rot_s1 = 0.0, rot_c27 = 1.0, rot_s27 = 0.0;

    float angle_step = 0.0f;

    void init(float rate, float sample_rate);
    void resync();
    // Advance the drift and return the pitch offset in semitones.
    float drift();
    float step(float f0, float pitch_factor, float sample_rate, float inv_sample_rate);
};

// Envelope coefficients of a sound unit, made again only when its times change.
struct Solar42UnitEnvCache {
    float attack_time = -1.0f, attack_coeff = 0.0f;
    float release_time = -1.0f, release_coeff = 0.0f;
};

// The per-sample factor of a unit's envelope glide: toward 1 at its attack time while it sounds,
// toward 0 at its release time afterwards (env = target + (env - target) * factor).
float solar42_unit_env_coeff(bool sounding, float attack, float release, float sample_rate, Solar42UnitEnvCache& c);

// Sound units 0..3: five drifting oscillators around a base frequency.
struct Solar42Bank {
    float base_freq = 110.0f;
    float level = 0.8f;
    float sample_rate = 44100.0f;
    std::array<Solar42DriftOsc, 5> oscs;
    float attack = 0.8f, release = 2.5f;
    float env = 0.0f;
    bool latch = false, gate = false;
    Solar42UnitEnvCache coeffs;

    float step(float x);
    // The envelope's step of step_factor; false when the unit is silent (and its oscillators rest).
    bool advance_env();
    // The same with 2^x already worked out (the banks share one pitch input).
    float step_factor(float x, float pitch_factor);
};

// Sound units 4 and 5: a saw with a divided square sub, a sample-and-hold and noise.
struct Solar42DroneVoice {
    float sample_rate = 44100.0f;
    float freq = 130.8f;
    float mod_rate = 8.0f;
    float depth = 0.3f;
    std::uint32_t divider = 2;
    float level = 0.8f;
    float phase = 0.0f;
    float lfo_phase = 0.0f;
    std::uint32_t count = 0;
    float sub = 1.0f;
    std::uint32_t seed = 12345;
    float clock_phase = 0.0f;
    float held = 0.0f;
    float attack = 0.8f, release = 2.5f;
    float env = 0.0f;
    bool latch = false, gate = false, fast = false;
    Solar42UnitEnvCache coeffs;

    float step(float m, bool trigger);
    // The envelope's step of step(); false when the unit is silent (and the rest of it rests).
    bool advance_env();
};

// Footage oscillator: saw or sine/triangle with wave folding and a sub-octave square.
struct Solar42FootageOsc {
    float sample_rate = 44100.0f;
    float base_freq = 261.63f;
    float blend = 0.0f;
    float fold = 0.0f;
    float sub_level = 0.0f;
    float phase = 0.0f;
    float sub_phase = 0.0f;
    std::uint8_t footage = 4;
    std::uint8_t wave = 0;
    float pitch_cached = 0.0f, factor_cached = 1.0f;  // 2^a of the last pitch input

    float step(float a, bool& wrapped);
};

// State-variable filter with a tanh-limited resonance path. Mode: 0 low-pass, 1 band-pass, 2 high-pass.
struct Solar42Filter {
    std::uint8_t mode = 0;
    float sample_rate = 44100.0f;
    float cutoff = 1200.0f;
    float resonance = 0.2f;
    float band = 0.0f, low = 0.0f;

    float step(float x, float c);
    // The same with the cutoff factor 2^(4c) already worked out.
    float step_factor(float x, float cutoff_factor);
};

struct Solar42Lfo {
    float sample_rate = 44100.0f;
    float rate = 0.35f;
    float phase = 0.0f;

    float step();
};

struct Solar42MixerChannel {
    float level = 0.8f;
    float pan = 0.0f;
};

// The whole instrument. Built on any thread; every other call belongs to the audio thread and
// allocates nothing. Fields are public so that the engine and tests can read the state.
struct Solar42Model {
    float sample_rate;
    std::array<Solar42Plate, kSolar42PlateCount> plates;
    float glide_time = 0.02f;
    float pitch_current = 0.0f;
    float pitch_target = 0.0f;
    float pressure = 0.0f;
    Solar42Envelope env1, env2;
    std::uint32_t step_index = 0;
    float step_rate = 2.0f;
    std::array<float, kSolar42StepCount> steps = {0.0f, 1.0f, 2.5f, 0.5f, 3.2f};
    float step_phase = 0.0f;
    std::array<Solar42Bank, kSolar42BankCount> banks;
    std::array<Solar42DroneVoice, 2> drones;  // units 4 and 5
    Solar42Filter filter_left, filter_right;
    std::array<Solar42MixerChannel, kSolar42MixerChannels> mixer;
    Solar42Lfo lfo1, lfo2;
    float joystick_x = 0.0f, joystick_y = 0.0f;
    Solar42FootageOsc footage_a, footage_b;
    float level = 1.0f;
    float pitch = 0.0f;
    float mix = 0.7f;
    bool filters_linked = true;
    std::array<std::uint8_t, 3> switches = {0, 0, 0};
    std::int32_t octave = 0;  // of the touch plates, -3..3
    Solar42Effects effects;

    explicit Solar42Model(float sample_rate);

    // Commands.
    void plate_on(std::size_t plate, float level);
    void plate_off(std::size_t plate);
    void gate_on(std::size_t unit);
    void gate_off(std::size_t unit);
    void toggle_latch(std::size_t unit);
    void set_joystick(float x, float y);
    void load_preset(std::uint8_t preset);
    void note_on(std::uint8_t note, std::uint8_t velocity);
    void note_off(std::uint8_t note);
    void all_notes_off();         // its own all-notes-off: envelopes released, plates lifted
    void release_envelopes();     // the engine-wide all-notes-off
    void set_level(float value);
    void set_pitch_mix(float semitones, float mix);
    void set_switches(std::uint8_t first, std::uint8_t second, std::uint8_t third);
    void set_filters(std::size_t left_mode, std::size_t right_mode);
    void set_octave(std::int32_t plate_octave);

    // One stereo frame, added to left and right.
    void render_frame(float& left, float& right);
    // `frames` frames added to left[0..frames) and right[0..frames): the same samples as as many
    // render_frame calls, the banks' twenty oscillators stepped side by side.
    void render_block(float* left, float* right, std::size_t frames);

    // A sound unit's gate, latch and envelope, by unit number.
    bool unit_gate(std::size_t unit) const;
    bool unit_latch(std::size_t unit) const;
    float unit_env(std::size_t unit) const;

private:
    void reset_after_fault();
    // The pressure of the plates held down: the highest level among them.
    float held_plate_level() const;
    // One frame with the sound units stepped by `units`: units.banks(P, 2^P) gives the banks'
    // outputs, units.drone_envs(run0, run1) advances the drones' envelopes, units.plate_level is
    // held_plate_level(); true when it reset after a fault.
    template <class Units>
    bool frame(Units& units, float& out_left, float& out_right);

    float glide_pitch_coeff_, glide_pressure_coeff_;
    // DC blocker at the output (a one-pole high-pass near 5 Hz): hard-synced footage B and the
    // effect's feedback otherwise leave the section sitting far off zero.
    float dc_pole_ = 0.0f;
    float dc_in_l_ = 0.0f, dc_out_l_ = 0.0f, dc_in_r_ = 0.0f, dc_out_r_ = 0.0f;
    std::array<float, kSolar42MixerChannels> gain_l_{}, gain_r_{};
    std::array<dsp::Float4, kSolar42MixerChannels> gain_lr_{};  // {left, right, 0, 0} of each channel
};

}  // namespace lyrabox
