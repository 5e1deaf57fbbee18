// State of the playlist workspace held by the application object for the whole run and never
// saved: the arrangement view's state (tool, snap, zoom, scroll, lane height, the effect-override
// edit, the playlist MIDI-import windows) and the picker column's state with its drag payload and
// the built-in effect list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "project/fx.h"

namespace lyrabox::ui {

// Arrangement tool: the toolbar's buttons and the keys P, B, D, T, C, Z.
enum class PlaylistTool : std::uint8_t { Draw = 0, Paint = 1, Delete = 2, Mute = 3, Slice = 4, Zoom = 5 };
inline constexpr std::size_t kPlaylistToolCount = 6;

// Global lane size of the toolbar: sizes the placeholder lanes and the lanes of new tracks.
enum class LaneHeight : std::uint8_t { Slim = 0, Normal = 1, Tall = 2, Huge = 3 };

// A message with the monotonic time it was set.
using TimedStatus = std::pair<std::string, double>;

// The working copy of one effect setting while the effect-override window is open. The window
// edits only the copy; the playlist screen writes it into the project.
struct FxOverrideEdit {
    std::optional<std::uint64_t> track_id;  // none for the global master effect
    std::string track_name;                 // "Global Master" for the toolbar's master effect
    TrackFxInstance fx;
    std::optional<std::string> pattern_id;  // the fx_patterns entry, when it came from an effect clip
    bool open = false;
    bool is_global = false;  // the copy belongs to the project's global_fx
    friend bool operator==(const FxOverrideEdit&, const FxOverrideEdit&) = default;
};

// A press on the lane area and what it has done since: which clip and which of its parts, where
// the press was and the clip's place at the press (moves and resizes apply the whole movement
// since the press, so slow and fast drags end alike).
struct ClipGesture {
    enum class Part : std::uint8_t { Body, Resize };
    std::uint64_t clip_id = 0;
    Part part = Part::Body;
    float press_x = 0.0f, press_y = 0.0f;
    std::uint32_t start_tick = 0;
    std::uint32_t duration_tick = 0;
    bool dragging = false;      // the pointer has left the click radius
    bool double_press = false;  // the second press of a double-click
};

// A primary press on the lane area away from the clips, and what the tool made of it since.
struct LanePress {
    float press_x = 0.0f, press_y = 0.0f;
    bool dragging = false;                     // the pointer has left the click radius
    bool painting = false;                     // Paint: clips are laid along the drag
    std::optional<std::uint64_t> paint_track;  // the lane and cell painted last
    std::uint32_t paint_tick = 0;
};

// View-local state of the grid between frames (not part of the document or the settings).
struct PlaylistGridLocal {
    std::optional<ClipGesture> gesture;
    std::optional<LanePress> lane_press;
    std::optional<std::uint64_t> placed_clip;  // placed by the last press (Draw); a press on it opens nothing
    std::optional<std::uint64_t> menu_clip;    // the clip whose context menu is open
    bool focus_rename = false;                 // the name field takes the keyboard when it next shows
    bool rename_was_active = false;            // the name field had the keyboard in an earlier frame
};

struct PlaylistViewState {
    PlaylistTool tool = PlaylistTool::Draw;
    std::uint32_t snap_ticks = 1920;  // 1 is free; 0 counts as 1
    float zoom = 0.08f;               // pixels per tick
    float scroll_x = 0.0f;            // tick at the lanes' left edge
    LaneHeight lane_height = LaneHeight::Normal;
    bool auto_focus = true;  // page along with the running playhead
    std::optional<FxOverrideEdit> fx_edit;
    bool import_window_open = false;
    std::optional<std::uint64_t> import_target_track;  // none: the import makes a new track
    std::string import_path = "dreamer_export.mid";
    std::optional<std::string> detected_instrument;
    std::string import_instrument = "Piano";
    bool import_as_open = false;
    bool remember_import_choice = false;
    std::optional<TimedStatus> import_status;
    std::optional<TimedStatus> export_status;
    std::optional<std::uint32_t> seek_request;  // taken by the central panel after the screen
    std::optional<std::uint64_t> renaming_track_id;
    PlaylistGridLocal grid;
};

// Effect kind of the picker's built-in effects.
enum class FxCategory : std::uint8_t { Beat = 0, Color = 1, Release = 2 };

// The category name a new effect of this kind gets: "Beat FX", "Sound Color FX", "Release FX".
std::string_view fx_category_name(FxCategory c);

// One entry of the picker's built-in effect list.
struct BuiltinFx {
    std::string name;
    std::string beat_division;
    float depth = 0.5f;
    float param = 0.5f;
    FxCategory category = FxCategory::Beat;
    friend bool operator==(const BuiltinFx&, const BuiltinFx&) = default;
};

// The 27 built-in effects in picker order: 17 Beat, 7 Color, 3 Release.
std::vector<BuiltinFx> builtin_fx_list();

// The picker item being dragged (the picker sets it, the grid takes the drop).
struct PickerPatternDrag {
    std::string id;    // key of a pattern map
    std::string name;
    std::uint8_t kind = 13;  // TrackInstrument code of the pattern's section
    friend bool operator==(const PickerPatternDrag&, const PickerPatternDrag&) = default;
};
struct PickerSampleDrag {
    std::string id;  // AudioSampleItem id
    std::string name;
    float duration_secs = 0.0f;
    friend bool operator==(const PickerSampleDrag&, const PickerSampleDrag&) = default;
};
struct PickerFxDrag {
    std::string name;
    std::string beat_division;
    float depth = 0.5f;
    float param = 0.5f;
    FxCategory category = FxCategory::Beat;
    friend bool operator==(const PickerFxDrag&, const PickerFxDrag&) = default;
};
using PickerDragPayload = std::variant<PickerPatternDrag, PickerSampleDrag, PickerFxDrag>;

struct NamedColor {
    std::string_view name;
    std::uint8_t r, g, b;
};

// The eight named colours of the audio pool, by index.
inline constexpr std::array<NamedColor, 8> SAMPLE_COLOR_PALETTE = {{
    {"Emerald Green", 50, 205, 120},
    {"Electric Blue", 60, 160, 240},
    {"Neon Purple", 170, 90, 240},
    {"Sunset Orange", 240, 130, 40},
    {"Hot Pink", 240, 70, 140},
    {"Cyber Gold", 230, 190, 40},
    {"Teal Wave", 40, 200, 200},
    {"Studio Coral", 230, 90, 90},
}};

// Requested or playing pattern preview: instrument byte and pattern id.
using PreviewRef = std::pair<std::uint8_t, std::string>;

// The picker column's state and its windows' fields.
struct PlaylistScreenState {
    bool picker_collapsed = false;
    std::uint8_t picker_tab = 0;  // 0 Patterns, 1 Audio, 2 FXs
    std::optional<std::pair<std::string, float>> picker_status;  // text, display time in seconds
    std::optional<PickerDragPayload> drag_payload;
    std::vector<BuiltinFx> fx_presets;
    std::string fx_search;
    FxCategory fx_category = FxCategory::Beat;
    std::optional<std::string> selected_fx = std::string("Delay");
    std::optional<std::string> sample_preview_id;
    std::optional<PreviewRef> preview_request;  // taken by the frame's pattern-preview step
    std::optional<PreviewRef> preview_marker;   // the preview the rows show as playing
    std::uint32_t drag_source = 0;              // the row a drag started on in the current press
    // Audio recorder.
    bool record_dialog_open = false;
    bool recording_active = false;
    float record_elapsed_secs = 0.0f;
    std::string take_name = "Vocal_Take_01";
    std::string record_input = "Master In (Stereo)";
    std::string record_format = "24-bit 48kHz WAV";
    // Import audio sample.
    bool import_dialog_open = false;
    std::string import_file_path = "assets/samples/vocal_chop.wav";
    std::string import_sample_name = "Vocal Chop - Dreamer";
    std::uint32_t import_sample_rate = 44100;
    std::uint16_t import_channels = 2;
    std::uint16_t import_bit_depth = 24;
    float import_duration_secs = 4.8f;
    std::uint64_t import_file_size_bytes = 846720;
    std::size_t import_color_index = 0;  // into SAMPLE_COLOR_PALETTE, modulo 8
    // Audio editor.
    bool audio_editor_open = false;
    std::optional<std::string> audio_editor_target;
    float editor_trim_start = 0.0f;
    float editor_trim_end = 4.8f;
    float editor_gain_db = 0.0f;
    std::int32_t editor_pitch_st = 0;
    bool editor_reverse = false;
    bool editor_loop = false;
    // Rename, reorder and colour dialogs.
    bool rename_dialog_open = false;
    std::optional<std::string> rename_target;
    std::string rename_text;
    bool reorder_dialog_open = false;
    bool color_dialog_open = false;
    std::optional<std::string> color_target;
};

}  // namespace lyrabox::ui
