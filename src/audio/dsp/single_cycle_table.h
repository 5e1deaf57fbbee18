// A fixed-size single-cycle wavetable with builders for the usual waveform families.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace lyrabox::dsp {

// One cycle of N samples (N a power of two). Builders fill it from a closed form or a sum of sine
// harmonics; the sum runs in double and is stored as float. Reading is left to the caller, since
// engines differ in how they wrap and interpolate the phase.
template <std::size_t N>
struct SingleCycleTable {
    static constexpr std::size_t size = N;
    std::array<float, N> data{};

    float operator[](std::size_t i) const { return data[i]; }

    // fill(f): data[i] = f(i) for each index.
    template <class F>
    void fill(F f) {
        for (std::size_t i = 0; i < N; ++i) data[i] = float(f(i));
    }

    // scale * sum over k = 1..harmonics of amp(k) * sin(2 pi k i / N).
    template <class Amp>
    void fill_harmonics(int harmonics, Amp amp, double scale) {
        constexpr double two_pi = 6.283185307179586;
        for (std::size_t i = 0; i < N; ++i) {
            double s = 0.0;
            for (int k = 1; k <= harmonics; ++k)
                s += amp(k) * std::sin(two_pi * double(k) * double(i) / double(N));
            data[i] = float(scale * s);
        }
    }
};

}  // namespace lyrabox::dsp
