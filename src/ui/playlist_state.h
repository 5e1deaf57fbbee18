// View states of the arrangement screen held by the application object: the grid's view state
// and the picker panel's state with the built-in effect list. Never saved.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lyrabox::ui {

enum class PlaylistTool : std::uint8_t { Draw, Select, Paint, Slice, Mute, Delete };

struct PlaylistViewState {
    std::uint32_t snap_ticks = 1920;
    float zoom = 0.08f;  // pixels per tick
    float scroll_ticks = 0.0f;
    std::optional<std::uint32_t> seek_request;
    bool auto_follow = true;
    std::uint8_t lane_height_preset = 1;
    PlaylistTool tool = PlaylistTool::Draw;
    std::optional<std::uint64_t> import_target;
    std::string import_path = "dreamer_export.mid";
    std::string import_instrument = "Piano";
    std::string detected_instrument;
    std::optional<std::pair<std::string, double>> import_status;  // text, time set
    bool import_window_open = false;
    bool import_as_window_open = false;
    bool remember_import_choice = false;
    std::optional<std::uint64_t> renaming_track;
    std::optional<std::pair<std::string, double>> export_status;
};

// One entry of the built-in effect list of the picker.
struct BuiltinFx {
    std::string name;
    std::string beat_division;
    std::string scope = "Master";
    float depth = 0.5f;
    float param = 0.5f;
    bool flag = false;
    std::uint8_t kind = 0;  // 0 "Beat FX", 1 "Sound Color FX", 2 "Release FX"
};

// The 27 built-in effects in picker order.
std::vector<BuiltinFx> builtin_fx_list();

// Requested or playing pattern preview: instrument byte and pattern id.
using PreviewRef = std::pair<std::uint8_t, std::string>;

struct PlaylistScreenState {
    std::vector<BuiltinFx> fx_presets;
    std::string search_text;
    std::string take_name = "Vocal_Take_01";
    std::string record_input = "Master In (Stereo)";
    std::string record_format = "24-bit 48kHz WAV";
    std::string sample_file = "assets/samples/vocal_chop.wav";
    std::string sample_name = "Vocal Chop - Dreamer";
    std::string rename_text;
    std::string selected_fx = "Delay";
    std::optional<PreviewRef> preview_request;
    std::optional<PreviewRef> preview_marker;
    // Sample metadata of the import dialog.
    std::uint64_t sample_file_size = 846720;
    std::uint32_t sample_rate = 44100;
    float sample_duration = 4.8f;
    float sample_trim = 4.8f;
    std::uint8_t sample_channels = 2;
    std::uint8_t sample_bit_depth = 24;
};

}  // namespace lyrabox::ui
