// The tempo range the transport runs at (the note-editor toolbar's range). A tempo that enters
// the model from outside (a file, the AI service) is brought into it, so the project always
// holds a tempo that plays and that can be written back.
#pragma once

#include <cmath>

namespace lyrabox {

inline constexpr float kMinTempoBpm = 50.0f;
inline constexpr float kMaxTempoBpm = 220.0f;
inline constexpr float kDefaultTempoBpm = 120.0f;

// The tempo clamped to the transport's range; a value that is not a number gives 120.
inline float clamp_tempo_bpm(float bpm) {
    if (std::isnan(bpm)) return kDefaultTempoBpm;
    if (bpm < kMinTempoBpm) return kMinTempoBpm;
    if (bpm > kMaxTempoBpm) return kMaxTempoBpm;
    return bpm;
}

}  // namespace lyrabox
