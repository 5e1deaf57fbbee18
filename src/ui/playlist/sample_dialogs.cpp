/*
 * Draws the import and recording dialogs as immediate-mode windows whose whole state lives in
 * PlaylistScreenState, so a field edited in one frame is read again in the next. On the import
 * side a preset or the user's typing fills the import fields, the metadata lines show them, and
 * the confirm button turns them into a pool item. On the recording side the buttons flip the
 * recording flag, while the clock and the meter are computed from the elapsed time, which this
 * code reads and zeroes but does not advance. Both paths build the complete item first, then
 * append it, save the project and close their dialog.
 */
#include "ui/playlist/sample_dialogs.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/fonts.h"
#include "ui/playlist/pattern_factories.h"
#include "ui/playlist/picker_browser.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

// These code points lie in Unicode's Private Use Area, so they show as icons only in a font that
// carries glyphs for them.
constexpr char32_t kMetadataIcon = 0xE802;
constexpr char32_t kImportIcon = 0xE20C;
constexpr char32_t kRecordIcon = 0xE18A;
constexpr char32_t kStopIcon = 0xE46C;
constexpr char32_t kSaveIcon = 0xE248;

// ImGui adds ItemSpacing.y after the dummy, so that much is taken off its height to move the
// cursor down by px in total. With a spacing of 4, space(6) makes a dummy 2 high. A px below the
// spacing still costs one full spacing, because the height stops at 0.
void space(float px) { ImGui::Dummy(ImVec2(0.0f, std::max(px - ImGui::GetStyle().ItemSpacing.y, 0.0f))); }

// The size test must come first: for a string shorter than the ending the subtraction would wrap
// around and substr would throw.
bool ends_with(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && std::string_view(s).substr(s.size() - end.size()) == end;
}

// A disabled button is still an ordinary ImGui item that can be pressed. It looks inert because
// hover and press reuse the grey fill, and the press is dropped in the return value, so callers
// need no check of their own.
bool confirm_button(const PickerEnv& env, const std::string& label, ImVec2 size, bool enabled) {
    PickerFont font(env, 13.0f, true);
    const ImU32 fill = enabled ? IM_COL32(100, 230, 140, 255) : IM_COL32(100, 100, 100, 255);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 255));
    ImGui::PushStyleColor(ImGuiCol_Button, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, enabled ? IM_COL32(130, 240, 165, 255) : fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, enabled ? IM_COL32(80, 205, 120, 255) : fill);
    const bool clicked = ImGui::Button(label.c_str(), size);
    ImGui::PopStyleColor(4);
    return clicked && enabled;
}

// A combo box over fixed choices that stores the chosen text.
void choice_combo(const char* id, std::string& value, const auto& choices) {
    ImGui::SetNextItemWidth(-1.0f);
    // The preview is the stored text itself, so a value that matches none of the choices is still
    // shown and stays until the user picks another.
    if (ImGui::BeginCombo(id, value.c_str())) {
        for (std::string_view c : choices) {
            // Copied into a string because ImGui needs a terminated C string, which a string_view
            // does not promise.
            const std::string text(c);
            if (ImGui::Selectable(text.c_str(), value == text)) value = text;
        }
        ImGui::EndCombo();
    }
}

}  // namespace

// ---- Import ----

const std::array<ImportPreset, 5>& import_presets() {
    // Static, so the returned reference, and the string views into literals, stay valid for the
    // whole run. The figures are constants; nothing is read from the paths.
    static const std::array<ImportPreset, 5> kPresets = {{
        {"Vocal Chop", "assets/samples/vocal_chop.wav", 44100, 2, 24, 4.8f, 846720},
        {"Drum Loop 128", "assets/samples/drum_loop_128bpm.wav", 44100, 2, 16, 7.5f, 1323000},
        {"808 Sub Hit", "assets/samples/sub_bass_808.wav", 48000, 1, 24, 2.2f, 316800},
        {"Vinyl Ambient", "assets/samples/ambient_vinyl.flac", 44100, 2, 16, 12.0f, 1850000},
        {"Guitar Strum", "assets/samples/guitar_strum.mp3", 44100, 2, 16, 3.4f, 380000},
    }};
    return kPresets;
}

void pick_import_preset(PlaylistScreenState& s, const ImportPreset& p) {
    s.import_file_path = std::string(p.path);
    s.import_sample_name = std::string(p.name);
    s.import_sample_rate = p.sample_rate;
    s.import_channels = p.channels;
    s.import_bit_depth = p.bit_depth;
    s.import_duration_secs = p.duration_secs;
    s.import_file_size_bytes = p.file_size_bytes;
}

std::string_view inferred_audio_format(const std::string& path) {
    // A path this short cannot hold more than a bare ending, so it takes the same default as an
    // unknown one.
    if (path.size() < 4) return "WAV Linear PCM";
    if (ends_with(path, ".mp3")) return "MPEG-1 Audio Layer III";
    if (ends_with(path, ".flac")) return "FLAC Lossless";
    if (ends_with(path, ".ogg")) return "Ogg Vorbis";
    return "WAV Linear PCM";
}

std::array<std::string, 6> import_metadata_lines(const PlaylistScreenState& s) {
    const std::string dot = "\xE2\x80\xA2 ";
    // 48 characters hold the longest finite float at two decimals: a sign, 39 digits, the point
    // and 2 digits.
    char duration[48], size[64];
    std::snprintf(duration, sizeof duration, "%.2f", double(s.import_duration_secs));
    // Kilobytes of 1024 bytes: the 1323000 bytes of the drum loop read "1292.0 KB".
    std::snprintf(size, sizeof size, "%.1f", double(float(s.import_file_size_bytes) / 1024.0f));
    return {dot + "Format: " + std::string(inferred_audio_format(s.import_file_path)),
            dot + "Sample Rate: " + std::to_string(s.import_sample_rate) + " Hz",
            dot + "Channels: " + (s.import_channels == 1 ? "Mono (1ch)" : "Stereo (2ch)"),
            dot + "Bit Depth: " + std::to_string(s.import_bit_depth) + "-bit",
            dot + "Duration: " + duration + " seconds",
            dot + "File Size: " + size + " KB"};
}

std::vector<float> import_waveform() {
    std::vector<float> peaks(32);
    for (int i = 0; i < 32; ++i) {
        float a = 0.35f * float(i);
        a = a + 0.5f;
        peaks[std::size_t(i)] = std::fabs(std::sin(a)) * 0.8f + 0.15f;
    }
    return peaks;
}

// Must run before the item is appended, since both the id and order_idx are taken from the pool's
// present size: with 3 items in the pool the new one gets order_idx 3, its own index.
AudioSampleItem imported_sample(const Project& p, const PlaylistScreenState& s) {
    AudioSampleItem item;
    item.id = unused_item_id(p, "audio_sample_", p.audio_pool.size());
    item.name = s.import_sample_name;
    item.file_path = s.import_file_path;
    item.sample_rate = s.import_sample_rate;
    item.channels = s.import_channels;
    item.bit_depth = s.import_bit_depth;
    item.duration_secs = s.import_duration_secs;
    item.file_size_bytes = s.import_file_size_bytes;
    // The remainder keeps a stored index beyond the palette's end from reading outside it; the
    // dialog marks its swatch by the same rule.
    const NamedColor& c = SAMPLE_COLOR_PALETTE[s.import_color_index % SAMPLE_COLOR_PALETTE.size()];
    item.color_rgb = {c.r, c.g, c.b};
    item.order_idx = p.audio_pool.size();
    item.waveform_peaks = import_waveform();
    return item;
}

void import_sample(PlaylistScreenState& s, Project& p, const PlaylistSaver& saver) {
    p.audio_pool.push_back(imported_sample(p, s));
    // Saved after the append, so the saved project already holds the new item.
    saver.save(p);
    s.import_dialog_open = false;
    set_picker_status(s, "Imported audio sample successfully!", 3.0f);
}

void show_import_dialog(const PickerEnv& env, PlaylistScreenState& s, Project& p) {
    {
        PickerFont font(env, 13.0f, true);
        ImGui::TextUnformatted("Select audio file or preset sample:");
    }
    space(4.0f);
    ImGui::TextUnformatted("Quick Presets:");
    // Measured from the window's left edge, as GetCursorPosX is, so the two can be compared in the
    // wrapping test below.
    const float right = ImGui::GetWindowContentRegionMax().x;
    for (std::size_t i = 0; i < import_presets().size(); ++i) {
        const ImportPreset& preset = import_presets()[i];
        const std::string label(preset.name);
        // The width ImGui gives a button of automatic size: its text plus the frame padding on
        // both sides. It has to be known before the button is placed.
        const float w = ImGui::CalcTextSize(label.c_str()).x + ImGui::GetStyle().FramePadding.x * 2.0f;
        if (i) {
            ImGui::SameLine();
            // SameLine has already put the cursor after the previous button; when this one would
            // pass the right edge, NewLine sends it to the next row.
            if (ImGui::GetCursorPosX() + w > right) ImGui::NewLine();
        }
        if (ImGui::Button(label.c_str())) pick_import_preset(s, preset);
        probe_item(("import.preset." + std::to_string(i)).c_str());
    }
    space(6.0f);
    // Both fields start at the column of the longer label, so they line up.
    const float label_w = ImGui::CalcTextSize("Sample Name:").x + 10.0f;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("File Path:");
    ImGui::SameLine(label_w);
    ImGui::SetNextItemWidth(-1.0f);
    // Editing the path changes the inferred format below, but the rate, channels, depth, duration
    // and size keep the values last set.
    ImGui::InputText("##import_path", &s.import_file_path);
    probe_item("import.path");
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Sample Name:");
    ImGui::SameLine(label_w);
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::InputText("##import_name", &s.import_sample_name);
    probe_item("import.name");

    space(6.0f);
    ImGui::Separator();
    {
        PickerFont font(env, 13.0f, true);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(100, 220, 180, 255));
        ImGui::TextUnformatted(with_icon(kMetadataIcon, "Recognized Audio Metadata").c_str());
        ImGui::PopStyleColor();
    }
    // Built from the fields after the widgets above have run, so a preset click or a typed letter
    // shows in the same frame.
    for (const std::string& line : import_metadata_lines(s)) ImGui::TextUnformatted(line.c_str());

    space(6.0f);
    ImGui::TextUnformatted("Color Tag:");
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < SAMPLE_COLOR_PALETTE.size(); ++i) {
        const NamedColor& c = SAMPLE_COLOR_PALETTE[i];
        if (i) ImGui::SameLine(0.0f, 6.0f);
        // Read before the button, which moves the cursor on; the colour is painted back at this
        // spot.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // The swatches share one label, so the index is what gives each its own ImGui ID.
        ImGui::PushID(int(i));
        if (ImGui::InvisibleButton("##swatch", ImVec2(18.0f, 18.0f))) s.import_color_index = i;
        ImGui::PopID();
        probe_item(("import.color." + std::to_string(i)).c_str());
        dl->AddRectFilled(at, ImVec2(at.x + 18.0f, at.y + 18.0f), IM_COL32(c.r, c.g, c.b, 255), 3.0f);
        // Same remainder as in imported_sample, so the ring is on the colour the item will get: in
        // a palette of n colours, index n + 1 marks swatch 1.
        if (i == s.import_color_index % SAMPLE_COLOR_PALETTE.size())
            dl->AddRect(ImVec2(at.x - 1.0f, at.y - 1.0f), ImVec2(at.x + 19.0f, at.y + 19.0f), IM_COL32(255, 255, 255, 255),
                        3.0f, 0, 2.0f);
    }

    space(8.0f);
    ImGui::Separator();
    space(4.0f);
    if (confirm_button(env, with_icon(kImportIcon, "Import to Audio Pool"), ImVec2(180.0f, 28.0f), true))
        import_sample(s, p, env.saver);
    probe_item("import.confirm");
    ImGui::SameLine();
    // Closes the dialog without touching the pool or the fields.
    if (ImGui::Button("Cancel", ImVec2(0.0f, 28.0f))) s.import_dialog_open = false;
    probe_item("import.cancel");
}

// ---- Recording ----

std::string record_clock_text(float elapsed) {
    // In hundredths, so a time just under a minute reads 01:00.00, not 00:60.00.
    const double e = std::isfinite(elapsed) ? std::max(double(elapsed), 0.0) : 0.0;
    // Rounding happens once, before the split into minutes and seconds: 59.996 s becomes 6000
    // hundredths, and so 1 minute and 0 seconds.
    const double cs = std::round(e * 100.0);
    // Converting a double beyond the 64-bit range is undefined, and a large float times 100 can
    // get there, so the count stops at 1.8e19, just below 2^64.
    const std::uint64_t hundredths = cs >= 1.8e19 ? std::uint64_t(1.8e19) : std::uint64_t(cs);
    const std::uint64_t minutes = std::min<std::uint64_t>(hundredths / 6000, 4294967295u);
    char buf[48];
    // The seconds are padded to five characters: 75.5 s is 7550 hundredths, 1 minute and 1550 left
    // over, which reads "01:15.50".
    std::snprintf(buf, sizeof buf, "%02llu:%05.2f", static_cast<unsigned long long>(minutes),
                  double(hundredths % 6000) / 100.0);
    return buf;
}

// While recording the level swings between 0.65 and 0.90, so the bar never looks empty; it moves
// only as the elapsed time does.
float record_meter_level(bool recording, float elapsed) {
    if (!recording) return 0.0f;
    return std::fabs(std::sin(elapsed * 7.0f)) * 0.25f + 0.65f;
}

// The limits are strict. At 0 s the level is 0.65 and green, at 0.1 s about 0.81 and yellow, at
// 0.2 s about 0.90 and red.
Rgba record_meter_colour(float level) {
    if (level > 0.85f) return rgb(250, 80, 80);
    if (level > 0.65f) return rgb(240, 200, 50);
    return rgb(60, 220, 120);
}

void paint_record_meter(ShapeList& out, const Rect2& bar, float level) {
    out.rect(bar, rgb(15, 18, 22), 2.0f, "meter.bar");
    // Written as a negated test so that a NaN level also leaves the bar empty.
    if (!(level > 0.0f)) return;
    // The fill is inset by 2 on each side. A bar from x 10 to 114 has 100 inside, so level 0.65
    // fills from 12 to 77.
    const float inner = bar.width() - 4.0f;
    out.rect({bar.x0 + 2.0f, bar.y0 + 2.0f, bar.x0 + 2.0f + inner * level, bar.y1 - 2.0f}, record_meter_colour(level),
             2.0f, "meter.level");
}

// Peaks run from 0.2 at the first to at most 0.9, whatever the length of the take.
std::vector<float> recording_waveform() {
    std::vector<float> peaks(32);
    for (int i = 0; i < 32; ++i) peaks[std::size_t(i)] = float(0.2 + 0.7 * std::fabs(std::sin(0.4 * i)));
    return peaks;
}

AudioSampleItem recorded_sample(const Project& p, const std::string& take_name, float elapsed) {
    AudioSampleItem item;
    item.id = unused_item_id(p, "rec_sample_", p.audio_pool.size());
    item.name = take_name;
    item.file_path = "recordings/" + take_name + ".wav";
    item.sample_rate = 48000;
    item.channels = 2;
    item.bit_depth = 24;
    // A take of 0.5 s can be saved but is stored as 1 s, and the size below follows the stored
    // length.
    item.duration_secs = std::max(elapsed, 1.0f);
    // Frames times 2 channels times 3 bytes a sample: 10 s make 2880000 bytes.
    const double bytes = 48000.0 * double(item.duration_secs) * 2.0 * 3.0;
    // The negated test turns NaN, which std::max lets through, into 0; from 2^64 upwards the size
    // becomes the largest 64-bit value, because that cast would be undefined.
    item.file_size_bytes = !(bytes > 0.0) ? 0 : bytes >= 1.8446744073709552e19 ? ~std::uint64_t(0) : std::uint64_t(bytes);
    item.color_rgb = {240, 90, 90};
    item.order_idx = p.audio_pool.size();
    item.waveform_peaks = recording_waveform();
    return item;
}

bool can_save_take(float elapsed) { return elapsed > 0.2f; }

void save_take(PlaylistScreenState& s, Project& p, const PlaylistSaver& saver) {
    // The take is built from the name and the clock, so this has to come before the clock is reset
    // below.
    p.audio_pool.push_back(recorded_sample(p, s.take_name, s.record_elapsed_secs));
    saver.save(p);
    s.record_dialog_open = false;
    s.recording_active = false;
    s.record_elapsed_secs = 0.0f;
    set_picker_status(s, "Recording added to Audio Pool!", 3.0f);
}

void show_recording_dialog(const PickerEnv& env, PlaylistScreenState& s, Project& p) {
    // 1. Status and clock.
    {
        PickerFont font(env, 14.0f, true);
        ImGui::AlignTextToFramePadding();
        if (s.recording_active) {
            ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(250, 70, 70, 255));
            ImGui::TextUnformatted(with_icon(kRecordIcon, "RECORDING").c_str());
        } else {
            ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(160, 160, 160, 255));
            ImGui::TextUnformatted(with_icon(kStopIcon, "STANDBY").c_str());
        }
        // Each branch above pushed exactly one colour, so this single pop serves both.
        ImGui::PopStyleColor();
        probe_item("record.state");
        // The clock in strong monospace 16, so its digits stand still as they count.
        const std::string clock = record_clock_text(s.record_elapsed_secs);
        // The font may be null; the clock is then drawn in the current one, and the pop below is
        // skipped as well.
        ImFont* mono = platform::face_font_for(platform::FontFace::MonoBold, 16.0f);
        if (mono) ImGui::PushFont(mono);
        // The width must be measured with the clock's font already pushed, or the right alignment
        // would be off. In a window too narrow the offset falls to 0, which ImGui takes as "right
        // after the last item".
        ImGui::SameLine(std::max(ImGui::GetWindowContentRegionMax().x - ImGui::CalcTextSize(clock.c_str()).x, 0.0f));
        ImGui::TextUnformatted(clock.c_str());
        probe_item("record.clock");
        if (mono) ImGui::PopFont();
    }
    space(8.0f);
    // 3. The level meter.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float w = std::max(ImGui::GetContentRegionAvail().x, 10.0f);
    // Reserves the meter's room in the layout; the shapes go straight to the draw list and would
    // not move the cursor.
    ImGui::Dummy(ImVec2(w, 18.0f));
    ShapeList meter;
    paint_record_meter(meter, {at.x, at.y, at.x + w, at.y + 18.0f},
                       record_meter_level(s.recording_active, s.record_elapsed_secs));
    paint_shapes(meter, ImGui::GetWindowDrawList(), env.fonts);
    space(8.0f);
    // 5-7. Name, input, format.
    const float label_w = ImGui::CalcTextSize("Format:").x + 14.0f;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Name:");
    ImGui::SameLine(label_w);
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::InputText("##take_name", &s.take_name);
    probe_item("record.name");
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Input:");
    ImGui::SameLine(label_w);
    choice_combo("##record_input", s.record_input, kRecordInputs);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Format:");
    ImGui::SameLine(label_w);
    choice_combo("##record_format", s.record_format, kRecordFormats);
    space(10.0f);
    ImGui::Separator();
    space(6.0f);
    // 9. Buttons.
    if (s.recording_active) {
        // Stopping keeps the elapsed time, so the take can still be saved, and starting again
        // continues from it rather than from zero.
        if (ImGui::Button(with_icon(kStopIcon, "Stop").c_str(), ImVec2(0.0f, 28.0f))) s.recording_active = false;
    } else {
        PickerFont font(env, 13.0f, true);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 90, 90, 255));
        if (ImGui::Button(with_icon(kRecordIcon, "Start Record").c_str(), ImVec2(0.0f, 28.0f))) s.recording_active = true;
        ImGui::PopStyleColor();
    }
    probe_item("record.toggle");
    ImGui::SameLine();
    // Zeroes the clock without changing whether a recording runs.
    if (ImGui::Button("Reset", ImVec2(0.0f, 28.0f))) s.record_elapsed_secs = 0.0f;
    probe_item("record.reset");
    ImGui::SameLine();
    // Evaluated after Reset, so a click there disables saving in the same frame. A running
    // recording can be saved too; save_take stops it.
    const bool can_save = can_save_take(s.record_elapsed_secs);
    if (confirm_button(env, with_icon(kSaveIcon, "Save to Pool"), ImVec2(0.0f, 28.0f), can_save)) save_take(s, p, env.saver);
    probe_item("record.save");
    ImGui::SameLine();
    // Also ends the recording, but leaves the clock's value and the take's name in place.
    if (ImGui::Button("Cancel", ImVec2(0.0f, 28.0f))) {
        s.record_dialog_open = false;
        s.recording_active = false;
    }
    probe_item("record.cancel");
}

}  // namespace lyrabox::ui
