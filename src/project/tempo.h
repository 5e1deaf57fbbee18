// Tempo ranges. The transport runs at the note-editor toolbar's range; the project keeps any
// tempo the program itself can give it (a MIDI import detects 20..400 BPM), so a slow song
// survives a save and a reload. A tempo from outside (a file, the AI service) is brought into
// the project's range, so the project always holds a tempo that plays and can be written back.
#pragma once

#include <cmath>

namespace lyrabox {

inline constexpr float kMinTempoBpm = 50.0f;
inline constexpr float kMaxTempoBpm = 220.0f;
inline constexpr float kDefaultTempoBpm = 120.0f;
inline constexpr float kMinProjectTempoBpm = 20.0f;
inline constexpr float kMaxProjectTempoBpm = 400.0f;

// The tempo clamped to the transport's range; a value that is not a number gives 120.
inline float clamp_tempo_bpm(float bpm) {
    if (std::isnan(bpm)) return kDefaultTempoBpm;
    if (bpm < kMinTempoBpm) return kMinTempoBpm;
    if (bpm > kMaxTempoBpm) return kMaxTempoBpm;
    return bpm;
}

// The project's tempo clamped to the range the program can produce; not a number gives 120.
inline float clamp_project_tempo_bpm(float bpm) {
    if (std::isnan(bpm)) return kDefaultTempoBpm;
    if (bpm < kMinProjectTempoBpm) return kMinProjectTempoBpm;
    if (bpm > kMaxProjectTempoBpm) return kMaxProjectTempoBpm;
    return bpm;
}

}  // namespace lyrabox
