// The two windows that add an item to the audio pool without touching any audio: the import
// dialog, which describes a file by its path, a name and the figures of a quick preset, and the
// recorder, which times a simulated take and saves it as a fixed 48 kHz stereo 24-bit item.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "project/project.h"
#include "ui/paint/shapes.h"
#include "ui/playlist/picker_rows.h"
#include "ui/playlist/playlist_state.h"

namespace lyrabox::ui {

// ---- Import ----

struct ImportPreset {
    std::string_view name;
    std::string_view path;
    std::uint32_t sample_rate;
    std::uint16_t channels;
    std::uint16_t bit_depth;
    float duration_secs;
    std::uint64_t file_size_bytes;
};
const std::array<ImportPreset, 5>& import_presets();
// Fills the path, the name and the figures from a preset; the colour stays.
void pick_import_preset(PlaylistScreenState& screen, const ImportPreset& preset);

// The format the path's ending names (letter case counts): ".mp3", ".flac", ".ogg", else WAV.
std::string_view inferred_audio_format(const std::string& path);
// The six metadata lines the dialog shows for its fields.
std::array<std::string, 6> import_metadata_lines(const PlaylistScreenState& screen);
// The 32 peaks every import gets: 0.15 + 0.8 |sin(0.35 i + 0.5)|.
std::vector<float> import_waveform();
// The item an import appends: a free "audio_sample_" id counted from the pool's size, the typed
// path and name, the figures, the palette colour and order_idx = the pool's size.
AudioSampleItem imported_sample(const Project& project, const PlaylistScreenState& screen);
// Appends it, saves, closes the dialog and says "Imported audio sample successfully!".
void import_sample(PlaylistScreenState& screen, Project& project, const PlaylistSaver& saver);

void show_import_dialog(const PickerEnv& env, PlaylistScreenState& screen, Project& project);

// ---- Recording ----

inline constexpr std::array<std::string_view, 4> kRecordInputs = {
    "Master In (Stereo)", "Built-in Mic (CoreAudio/WASAPI)", "Audio Interface Line 1/2", "Virtual Loopback"};
inline constexpr std::array<std::string_view, 3> kRecordFormats = {"24-bit 48kHz WAV", "16-bit 44.1kHz WAV",
                                                                   "32-bit Float 96kHz WAV"};

// "mm:ss.ss": whole minutes (at least two digits; 0 for a negative time) and the seconds.
std::string record_clock_text(float elapsed_secs);
// The meter's level: |sin(7 t)| x 0.25 + 0.65 while recording, else 0; and its colour.
float record_meter_level(bool recording, float elapsed_secs);
Rgba record_meter_colour(float level);
void paint_record_meter(ShapeList& out, const Rect2& bar, float level);
// The 32 peaks of a take: 0.2 + 0.7 |sin(0.4 i)|.
std::vector<float> recording_waveform();
// The item "Save to Pool" appends: a free "rec_sample_" id, the take name and
// "recordings/{name}.wav", 48000 Hz, 2 channels, 24 bits, at least 1 s, its exact size in bytes.
AudioSampleItem recorded_sample(const Project& project, const std::string& take_name, float elapsed_secs);
// "Save to Pool" is enabled above 0.2 s.
bool can_save_take(float elapsed_secs);
// Appends the take, saves, closes the recorder, resets its clock and says so.
void save_take(PlaylistScreenState& screen, Project& project, const PlaylistSaver& saver);

void show_recording_dialog(const PickerEnv& env, PlaylistScreenState& screen, Project& project);

}  // namespace lyrabox::ui
