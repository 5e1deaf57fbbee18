// The windows that edit the audio pool, which describes audio files and never opens one: the
// colour picker and the live reorder list of the pool as a whole, the rename window and the audio
// editor of one item, and the pool operations behind them.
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

// ---- Pool operations ----

// order_idx := the item's position, from 0.
void renumber_pool(std::vector<AudioSampleItem>& pool);
// Stable sorts by the names' UTF-8 bytes, or by ascending duration; both renumber.
void sort_pool_by_name(std::vector<AudioSampleItem>& pool);
void sort_pool_by_duration(std::vector<AudioSampleItem>& pool);
// Moves the item at `from` to `to` and renumbers; false (nothing changed) when either is outside.
bool move_pool_item(std::vector<AudioSampleItem>& pool, std::size_t from, std::size_t to);
// Divides every peak by the largest (not-a-number values do not count) when it is above 0; false
// when nothing changed.
bool normalize_peaks(std::vector<float>& peaks);
// The first item with this id.
AudioSampleItem* find_sample(Project& project, const std::string& id);

// ---- Colour and reorder windows ----

// The palette's swatches and names; a choice recolours the target (saved) and closes the window.
void show_color_dialog(const PickerEnv& env, bool& color_dialog_open, const std::optional<std::string>& color_target,
                       Project& project);
// Sort buttons, the pool in stored order with its "▲" / "▼" moves (applied after the list), "Done".
// Every change is saved at once.
void show_reorder_dialog(const PickerEnv& env, Project& project, bool& reorder_dialog_open);

// ---- Rename and audio editor ----

// "Save" names the first item with `rename_target` exactly as typed (saved); both buttons close.
void show_rename_dialog(const PickerEnv& env, bool& rename_dialog_open, const std::optional<std::string>& rename_target,
                        std::string& rename_text, Project& project);

// Copies of the target's fields that the audio editor shows, taken each frame.
struct AudioEditorView {
    std::string name;
    std::string file_path;
    float duration_secs = 0.0f;
    std::uint32_t sample_rate = 0;
    std::uint16_t bit_depth = 0;
    std::vector<float> waveform_peaks;
    ColorRgb color_rgb;
};
AudioEditorView audio_editor_view(const AudioSampleItem& item);

// What the editor asks of the frame; the panel applies it after the window.
struct AudioEditorRequests {
    bool normalize = false;
    bool save = false;
};

// The waveform box of the editor: peaks at max(peak x 26, 2) px each way, the trim start marker
// (100,240,150) and end marker (240,100,100) at their share of max(duration, 0.1).
void paint_editor_waveform(ShapeList& out, const Rect2& box, const AudioEditorView& item, float trim_start,
                           float trim_end);
// "File: {} | {:.2}s | {}Hz | {}-bit".
std::string audio_editor_file_line(const AudioEditorView& item);

void show_audio_editor(const PickerEnv& env, const AudioEditorView& item, PlaylistScreenState& screen,
                       AudioEditorRequests& requests);

// After the window: a normalize divides the item's peaks (marks the project, no save); a save sets
// the duration to the trim span (at least 0.1 s), reverses the peaks when asked, saves, closes the
// editor and says "Audio edits saved!".
void apply_audio_editor(const AudioEditorRequests& requests, PlaylistScreenState& screen, Project& project,
                        const PlaylistSaver& saver);

}  // namespace lyrabox::ui
