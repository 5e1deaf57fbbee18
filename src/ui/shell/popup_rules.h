// How every popup and menu of the program meets the keyboard and the pointer. Escape closes the
// topmost one. A press outside the topmost one closes it (and those above the window it lands in)
// before the views are drawn, so the press also acts where it lands; a primary press on the
// control that opened it only closes it. The toolkit alone would close the popup at the end of
// the frame and drop the press.
#pragma once

#include <cstdint>
#include <vector>

namespace lyrabox::ui {

// What a press that closed popups leaves for the frames until its release.
struct PopupPress {
    std::vector<std::uint32_t> closed;  // ids of the popups it closed
    int button = -1;                    // the mouse button held since, -1: none
};

// At the start of a frame, after the toolkit's new frame and before any window. Returns whether
// Escape closed a popup (the views then leave that press alone).
bool settle_popups_before_views(PopupPress& press, bool escape_pressed);

// At the end of the frame: a popup that a primary press closed and that its own control opened
// again before the release stays closed.
void settle_popups_after_views(PopupPress& press);

}  // namespace lyrabox::ui
