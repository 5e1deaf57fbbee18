// The playlist workspace's screen: the picker column with its drag handle, the playlist panel in
// the rest of the row, the tool keys, and the hosting of the effect-override window and the two
// playlist MIDI-import windows. The view function itself is show_playlist_screen
// (ui/playlist/playlist_view.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gui_shell.h"
#include "project/project.h"
#include "ui/playlist/playlist_state.h"

namespace lyrabox::ui {

inline constexpr float kPickerMinWidth = 180.0f;
inline constexpr float kPickerMaxWidth = 420.0f;
inline constexpr float kPickerHandleWidth = 6.0f;

// The tool a key stands for: P Draw, B Paint, D Delete, T Mute, C Slice, Z Zoom.
std::optional<PlaylistTool> tool_of_key(std::int32_t keycode);

// The tool this frame's key presses choose: P Draw, else B Paint, else D Delete, else T Mute, else
// C Slice, else Z Zoom; auto-repeats count. None while a text field has the keyboard or Ctrl, Alt
// or Super is held, so typing a track's name or a shortcut never changes the tool.
std::optional<PlaylistTool> tool_for_keys(const std::vector<platform::KeyEvent>& keys, bool text_input, bool ctrl,
                                          bool alt);

// The picker's width after the handle moved `dx` px this frame.
float dragged_picker_width(float width, float dx);

// The outcome of one frame of the effect-override window on `working` (the copy the window
// edited): a removal takes the pattern, the clips that use it and, for the master effect,
// global_fx out of the project; otherwise the copy is written into fx_patterns and, for the master
// effect, into global_fx. The edit stays open while the window is open and done was not asked.
// Every change to the project sets `modified`.
void settle_fx_edit(std::optional<FxOverrideEdit>& fx_edit, const FxOverrideEdit& working, bool window_open,
                    bool remove_requested, bool done_requested, Project& project);

}  // namespace lyrabox::ui
