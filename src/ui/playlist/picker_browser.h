// The picker browser: the title line and tabs, the status line, and the list of the chosen tab
// (the project's patterns, the audio pool with its waveform strips, or the built-in effects); the
// actions a sample's context menu asks for, carried out after the list; the ghost of a dragged
// item; and the end of a drag released over the picker, which makes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "project/project.h"
#include "ui/paint/shapes.h"
#include "ui/playlist/picker_rows.h"
#include "ui/playlist/playlist_state.h"

namespace lyrabox::ui {

// The pool's positions in listing order: ascending order_idx, equal values in pool order.
std::vector<std::size_t> pool_display_order(const std::vector<AudioSampleItem>& pool);

// The entries of `category` whose lower-cased name holds the lower-cased search (Unicode rules).
std::vector<std::size_t> shown_fx(const std::vector<BuiltinFx>& presets, FxCategory category,
                                  const std::string& search);

// A new status message for `seconds`, replacing the one before.
void set_picker_status(PlaylistScreenState& screen, std::string text, float seconds);
// Counts the message's time down by `dt`; it goes once its time has run out.
void tick_picker_status(PlaylistScreenState& screen, float dt);

// The waveform strip of a sample: one line per peak, `h` = max(6 x peak, 1) each way from the
// middle, min(w / n, 2.5) px wide, in the sample's colour lightened by 60.
void paint_waveform_strip(ShapeList& out, const Rect2& r, const std::vector<float>& peaks, ColorRgb colour);

// The context menu's actions, in their order: remove the sample (the first item with the id; clips
// that use it stay), open the audio editor with fresh settings, open the rename window with the
// current name, slice the sample into a new piano pattern of eight notes, open the colour window.
void apply_sample_actions(const PendingSampleActions& pending, PlaylistScreenState& screen, Project& project,
                          const PlaylistSaver& saver);

// A new piano pattern "{name} (Sliced)" holding keys 60..67 as eighth notes over one bar, made the
// active pattern and saved; none when no item has the id.
std::optional<std::string> slice_sample(Project& project, const std::string& sample_id, const PlaylistSaver& saver);

// One frame of the browser in the picker column `region`.
void show_picker_browser(const PickerEnv& env, PlaylistScreenState& screen, Project& project, const Rect2& region);

}  // namespace lyrabox::ui
