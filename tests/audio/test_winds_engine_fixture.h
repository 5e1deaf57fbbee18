// Rendering the wind and Solar 42 sections through the engine's offline path.
#pragma once

#include <vector>

#include "audio/render.h"

namespace windstest {

inline std::vector<float> left(const std::vector<float>& interleaved) {
    std::vector<float> out(interleaved.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = interleaved[2 * i];
    return out;
}

}  // namespace windstest
