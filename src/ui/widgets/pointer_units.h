// Units of pointer input shared by the views.
#pragma once

namespace lyrabox::ui {

// The scroll distance of one wheel notch, in points (ImGui reports the wheel in notches).
inline constexpr float kWheelPointsPerNotch = 50.0f;

}  // namespace lyrabox::ui
