// Sine of a steadily advancing phase by complex rotation instead of a fresh sine per sample.
#pragma once

#include <cmath>

namespace lyrabox::dsp {

// Tracks sin and cos of a phase angle (radians) that its owner advances by `step` each sample.
// rotate() turns the phasor by the step; sync() sets it from the angle, which the owner calls
// whenever it wraps its angle, so rounding never accumulates over more than one cycle.
// Double precision keeps the rotated value within about 1e-12 of the true sine over a cycle.
struct SinePhasor {
    double c = 1.0, s = 0.0;
    double rc = 1.0, rs = 0.0;
    float step = 0.0f;

    void set_step(float new_step) {
        if (new_step != step) {
            step = new_step;
            rc = std::cos(double(new_step));
            rs = std::sin(double(new_step));
        }
    }
    void sync(float angle) {
        c = std::cos(double(angle));
        s = std::sin(double(angle));
    }
    void rotate() {
        const double nc = c * rc - s * rs;
        s = s * rc + c * rs;
        c = nc;
    }
    float sine() const { return float(s); }
};

}  // namespace lyrabox::dsp
