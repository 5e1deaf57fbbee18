// The Solar 42's effect cartridge: five delay-line effects on a stereo pair.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/dsp/sine_phasor.h"

namespace lyrabox {

enum class Solar42Cartridge : std::uint8_t {
    ShimmerReverb = 0,
    CathedralReverb = 1,
    TapeDelay = 2,
    ChorusFlanger = 3,
    ResonantDroneCloud = 4,
};

inline constexpr int kSolar42CartridgeCount = 5;
extern const std::array<const char*, kSolar42CartridgeCount> kSolar42CartridgeNames;

// The cartridge's controls and its delay memory. Two stereo lines of two seconds share one write
// index; four short all-pass lines diffuse the cathedral. Sized once at construction, never resized.
struct Solar42Effects {
    std::uint8_t cartridge = 0;
    float time = 0.6f;
    float feedback = 0.5f;
    float modulation = 0.4f;
    float amount = 0.4f;
    float wet_gain = 0.85f;
    float sample_rate = 44100.0f;
    float shift_phase = 0.0f;
    float sweep_phase = 0.0f;
    dsp::SinePhasor sweep_sine;  // sin(2 pi sweep_phase)
    std::vector<float> line_left, line_right;
    std::size_t write_index = 0;
    std::array<std::vector<float>, 4> allpass;
    std::array<std::size_t, 4> allpass_index{};

    explicit Solar42Effects(float sample_rate);

    // One frame: writes the lines at the shared index and returns the wet pair in wet_l, wet_r.
    // o2 is the second LFO, jx and jy the joystick. The caller advances the write index afterwards.
    void process(float dry_l, float dry_r, float o2, float jx, float jy, float& wet_l, float& wet_r);
    void advance() {
        if (++write_index >= line_left.size()) write_index = 0;
    }
    void clear();
};

}  // namespace lyrabox
