// The shortcut help window: a fixed reference card of the keys and mouse gestures. Only its own
// "Close" button closes it.
#pragma once

namespace lyrabox::ui {

// The body; clears `open` when "Close" is clicked.
void show_shortcuts_help(bool& open);
// The window around it, while `open` is set: not collapsible, not resizable, no close button of
// its own, sized to its text.
void shortcut_help_window(bool& open);

}  // namespace lyrabox::ui
