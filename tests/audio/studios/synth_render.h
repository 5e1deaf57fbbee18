// Offline render helpers for the studio synth engine tests.
#pragma once

#include <cstddef>
#include <vector>

#include "audio/studios/studio_engine.h"

namespace synth_test {

// Both channels hold one sample per rendered frame and so have equal length.
struct Render {
    std::vector<float> left, right;
};

// Advances the engine itself, so calls in a row continue the same notes; two renders of 100 frames
// cover frames 0 to 199.
inline Render render(lyrabox::StudioEngine& e, std::size_t frames, float sample_rate = 48000.0f) {
    Render r;
    r.left.reserve(frames);
    r.right.reserve(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const lyrabox::StereoFrame f = e.render_frame(sample_rate);
        r.left.push_back(f.left);
        r.right.push_back(f.right);
    }
    return r;
}

inline std::vector<float> render_left(lyrabox::StudioEngine& e, std::size_t frames, float sample_rate = 48000.0f) {
    return render(e, frames, sample_rate).left;
}

// Sets every value of a full parameter list.
inline void set_all(lyrabox::StudioEngine& e, const std::vector<float>& values) {
    // Writes in index order; set_param ignores indices past the engine's table.
    for (std::size_t i = 0; i < values.size(); ++i) e.set_param(i, values[i]);
}

// Only exact zeros count as silence. A NaN compares unequal to zero and so fails, and an empty
// buffer passes.
inline bool silent(const std::vector<float>& x) {
    for (float v : x)
        if (v != 0.0f) return false;
    return true;
}

}  // namespace synth_test
