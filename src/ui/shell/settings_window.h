// The settings window: a tab to pick one of the three themes and a tab to switch rich presence
// on or off, with what the presence thread last found. Every change is saved at once.
#pragma once

#include <cstdint>
#include <functional>

#include "services/presence_link.h"
#include "services/settings.h"

namespace lyrabox::ui {

using SaveSettings = std::function<void(const AppSettings&)>;

// The body. Sets `theme_applied` when a theme was chosen this frame.
void show_settings_window(std::uint8_t& settings_tab, AppSettings& settings, bool& theme_applied,
                          PresenceLink& presence, const SaveSettings& save);

// The window while `settings_open`: 540 x 420, centred, fixed, with a close button that clears
// `settings_open`. Returns whether a theme was applied (the caller restyles the GUI).
bool settings_window(bool& settings_open, std::uint8_t& settings_tab, AppSettings& settings,
                     PresenceLink& presence, const SaveSettings& save);

}  // namespace lyrabox::ui
