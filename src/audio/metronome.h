// The metronome click: a decaying sine, 1760 Hz accented, 1100 Hz plain.
#pragma once

namespace lyrabox {

// Pitches of the two clicks, for the views that name them.
inline constexpr float kAccentClickHz = 1760.0f;
inline constexpr float kPlainClickHz = 1100.0f;

struct EngineState;

// Starts (or restarts) one click; `volume` is already clamped to 0..1.5.
void start_click(EngineState& state, float volume, bool accent);

// The click's sample for one frame (0 once it has decayed below 0.001).
float click_frame(EngineState& state);

}  // namespace lyrabox
