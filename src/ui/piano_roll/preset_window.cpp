/*
 * Draws the preset window and carries out what is asked for in it. While the list is drawn, a row
 * changes at most its own name in place; moves, renames and removals are noted in a
 * PresetListEdits and applied after the list ends, so the vector keeps its order and length while
 * rows refer into it. The two forms below keep their text in the panel state between frames, add a
 * preset through the sequencer's preset manager and then empty their fields. Failed saves from
 * both routes end up in the panel's status line.
 */
#include "ui/piano_roll/preset_window.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <filesystem>

#include "project/utf8_text.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/row_widgets.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

constexpr char32_t kPresetsGlyph = 0xE270, kUpGlyph = 0xE13C, kDownGlyph = 0xE136, kDeleteGlyph = 0xE4A6,
                   kAddGlyph = 0xE3D4;

// Strips ASCII white space at both ends: "  My Song " has its first kept character at 2 and its
// last at 8, so 7 characters from 2 remain. Blank text gives an empty string, which the callers
// take as "not filled in".
std::string trimmed(const std::string& s) {
    constexpr const char* kSpace = " \t\n\v\f\r";
    const std::size_t first = s.find_first_not_of(kSpace);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// Text is valid when the lossy conversion has nothing to change in it.
bool valid_text(const std::string& s) { return utf8_lossy(s) == s; }

// The last component of a path, empty when it has none ("C:/", "dir/..") or it is not text.
std::string last_component(const std::string& path) {
    const std::filesystem::path file = std::filesystem::path(path).filename();
    const std::string name = file.string();
    if (name.empty() || name == "." || name == ".." || !valid_text(name)) return {};
    return name;
}

// The file name without its last extension: "C:/songs/nocturne.mid" gives "nocturne" and "a.b.mid"
// gives "a.b". A path without a usable last component gives an empty string, so the caller can
// fall back.
std::string stem_of(const std::string& path) {
    const std::string name = last_component(path);
    if (name.empty()) return {};
    return std::filesystem::path(name).stem().string();
}

// A successful save leaves the status alone, so a message already there stays.
void report(const SaveResult& r, NoteEditorPanelState& panel, float now_secs) {
    if (!r.ok()) panel.set_status("Preset cache save failed: " + r.error, now_secs, 4.0f);
}

// For edits that may return no save result; an empty one leaves the status as it is.
void report(const std::optional<SaveResult>& r, NoteEditorPanelState& panel, float now_secs) {
    if (r) report(*r, panel, now_secs);
}

// `id` must begin with "##" so that it separates widgets without being shown after the glyph. The
// tip goes through "%s", so a percent sign in it is not read as a format.
bool icon_button(char32_t icon, const char* id, const char* tip, std::optional<Rgba> ink = std::nullopt) {
    if (ink) ImGui::PushStyleColor(ImGuiCol_Text, colour_vec(*ink));
    const bool clicked = ImGui::Button((glyph(icon) + id).c_str());
    if (ink) ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tip);
    return clicked;
}

// Moves are noted by row position, renames and removals by the preset's id. Each kind has one
// slot, so a later row asking for the same kind in one frame would replace the earlier request.
void preset_row(std::size_t i, PresetItem& item, PresetListEdits& edits) {
    // Every row uses the same widget names; the pushed position keeps their ids apart.
    ImGui::PushID(int(i));
    if (icon_button(kUpGlyph, "##up", "Move Up in Dropdown")) edits.move_up = i;
    probe_item(("preset.up." + std::to_string(i)).c_str());
    ImGui::SameLine(0.0f, 2.0f);
    if (icon_button(kDownGlyph, "##down", "Move Down in Dropdown")) edits.move_down = i;
    probe_item(("preset.down." + std::to_string(i)).c_str());
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    const std::string number = std::to_string(i + 1) + ".";
    ImGui::TextUnformatted(number.c_str());
    ImGui::SameLine(0.0f, 6.0f);
    ImGui::SetNextItemWidth(220.0f);
    // The field edits the listed item directly and returns true in each frame the text changes, so
    // a rename is noted as the user types and the item already holds the new name when it is
    // applied.
    if (ImGui::InputText("##name", &item.name)) edits.rename = {{item.id, item.name}};
    probe_item(("preset.name." + std::to_string(i)).c_str());
    ImGui::SameLine();
    face_text(preset_source_label(item.source), nullptr, preset_source_colour(item.source));
    probe_item(("preset.source." + std::to_string(i)).c_str());
    // Still refers to the source label, the last item drawn. The label shows just the file name,
    // so the full path is given here.
    if (ImGui::IsItemHovered()) {
        if (const auto* file = std::get_if<PresetSourceMidiFile>(&item.source))
            ImGui::SetTooltip("%s", file->path.c_str());
    }
    // The delete button keeps to the right edge, so the column lines up whatever the label.
    const float del_w = ImGui::GetFrameHeight() + 4.0f;
    // Counted from the window's left edge, as SameLine's offset is. With a frame height of 19 the
    // button starts 23 px before the right end of the content.
    const float right = ImGui::GetWindowContentRegionMax().x - del_w;
    ImGui::SameLine(std::max(right, ImGui::GetCursorPosX() + 8.0f));
    if (icon_button(kDeleteGlyph, "##delete", "Delete preset (removed from cache)", Rgba{255, 100, 100, 255}))
        edits.remove = item.id;
    probe_item(("preset.delete." + std::to_string(i)).c_str());
    ImGui::PopID();
}

}  // namespace

// Matches on the alternative's type; the final branch takes whatever the three before it do not.
// "C:/songs/a.mid" gives "[MIDI] a.mid", while a path such as "C:/", with no file name, shows
// "file.mid" in its place.
std::string preset_source_label(const PresetSource& source) {
    return std::visit(
        [](const auto& s) -> std::string {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, PresetSourceBuiltinDreamer>) {
                return "[Built-in Dreamer]";
            } else if constexpr (std::is_same_v<T, PresetSourceBuiltinScale>) {
                return "[Built-in Scale]";
            } else if constexpr (std::is_same_v<T, PresetSourceMidiFile>) {
                const std::string name = last_component(s.path);
                return "[MIDI] " + (name.empty() ? std::string("file.mid") : name);
            } else {
                return "[Custom Sequence]";
            }
        },
        source);
}

Rgba preset_source_colour(const PresetSource& source) {
    // Goes by position in the variant, unlike the label above: reordering the alternatives of
    // PresetSource would change the colours without a compile error.
    switch (source.index()) {
    case 2: return {240, 180, 100, 255};
    case 3: return {140, 240, 140, 255};
    default: return {100, 200, 240, 255};
    }
}

// Moves come first because they hold positions from the list as it was drawn, which a removal
// could shift. Renames and removals go by id and do not depend on the order.
void apply_preset_edits(PresetManager& presets, const PresetListEdits& edits, NoteEditorPanelState& panel,
                        float now_secs) {
    if (edits.move_up) report(presets.move_up(*edits.move_up), panel, now_secs);
    if (edits.move_down) report(presets.move_down(*edits.move_down), panel, now_secs);
    if (edits.rename) report(presets.rename(edits.rename->first, edits.rename->second), panel, now_secs);
    if (edits.remove) report(presets.remove(*edits.remove), panel, now_secs);
}

// `count` is the number of presets and serves only the default name: with 12 presets a blank name
// becomes "User Preset 13".
void save_current_note_roll(NoteEditorPanelState& panel, Sequencer& seq, std::size_t count, std::int64_t unix_ms,
                            float now_secs) {
    std::string name = trimmed(panel.preset_user_name);
    if (name.empty()) name = "User Preset " + std::to_string(count + 1);
    SaveResult saved;
    // The preset takes the sequencer's pattern and tempo as they stand now. The save's outcome
    // comes back through the pointer, so `saved` must be read after the call.
    seq.presets.add_preset(std::move(name), PresetSourceCustomClip{seq.pattern, seq.bpm}, unix_ms, &saved);
    report(saved, panel, now_secs);
    // Emptied whatever the outcome of the save; a failure shows in the status line.
    panel.preset_user_name.clear();
}

// The name is the first of these that is not empty: the typed one, the file's stem, "MIDI Preset".
// With no name typed, "C:/music/waltz.mid" becomes "waltz" and "C:/" becomes "MIDI Preset".
void add_midi_file_preset(NoteEditorPanelState& panel, Sequencer& seq, std::int64_t unix_ms, float now_secs) {
    const std::string path = trimmed(panel.preset_midi_path);
    // Without a path nothing is added and both fields stay, so a name typed first is not lost.
    if (path.empty()) return;
    std::string name = trimmed(panel.preset_midi_name);
    if (name.empty()) name = stem_of(panel.preset_midi_path);
    if (name.empty()) name = "MIDI Preset";
    SaveResult saved;
    seq.presets.add_preset(std::move(name), PresetSourceMidiFile{path}, unix_ms, &saved);
    report(saved, panel, now_secs);
    panel.preset_midi_name.clear();
    panel.preset_midi_path.clear();
}

void preset_settings_window(NoteEditorPanelState& panel, Sequencer& seq, float now_secs, std::int64_t unix_ms,
                            const ViewFonts& fonts) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The pivot of 0.5 puts the window's centre, not its corner, on the middle of the viewport.
    // The window is kept out of the saved settings, so this applies at its first showing in each
    // run, and later showings keep where the user left it.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f),
                            ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
    // 560 x 420 of content, with the title bar and the padding around it.
    ImGui::SetNextWindowSize(ImVec2(576.0f, 460.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSizeConstraints(ImVec2(420.0f, 260.0f), ImVec2(FLT_MAX, FLT_MAX));
    // ImGui takes the window's identity only from the part after "###", so the glyph or title can
    // change without the window losing its place and size.
    const std::string title = glyph(kPresetsGlyph) + kPresetWindowTitle + "###preset_settings_window";
    // The close button clears show_preset_settings through the pointer. Begin returns false when
    // the window is collapsed, and End is required even then.
    if (!ImGui::Begin(title.c_str(), &panel.show_preset_settings, ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::End();
        return;
    }
    ImFont* bold = fonts.get(14.0f, true);
    face_text("Customize preset ordering, names, and cache:", bold, {255, 215, 115, 255});
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextUnformatted("\xE2\x80\xA2 Use \xE2\x96\xB2 and \xE2\x96\xBC to reorder items in the dropdown menu.");
    ImGui::TextUnformatted("\xE2\x80\xA2 Rename display names directly \xE2\x80\x94 file paths are preserved.");
    ImGui::TextUnformatted("\xE2\x80\xA2 Deleted presets are immediately removed from cache.");
    ImGui::PopStyleColor();
    vspace(6.0f);
    ImGui::Separator();
    vspace(4.0f);

    std::vector<PresetItem>& items = seq.presets.items;
    const std::size_t count = items.size();
    PresetListEdits edits;
    const float row_h = ImGui::GetFrameHeightWithSpacing();
    // At least one row high, for the message of an empty list, and at most 260, after which it
    // scrolls. With rows of 23 px, no presets give 27, five give 119, and twelve would need 280
    // and get 260.
    const float list_h = std::min(260.0f, std::max(row_h, float(count) * row_h) + 4.0f);
    ImGui::BeginChild("##preset_list", ImVec2(0.0f, list_h), false);
    ImGuiListClipper clipper;
    // Only rows in view are submitted. The clipper works out which from row_h, so each row must
    // stay exactly one framed line high or scrolling would drift.
    clipper.Begin(int(count), row_h);
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) preset_row(std::size_t(i), items[std::size_t(i)], edits);
    }
    if (count == 0) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        ImGui::TextUnformatted("No presets. Save the note roll or add a MIDI file below.");
        ImGui::PopStyleColor();
    }
    ImGui::EndChild();
    probe_item("preset.list");
    // Runs after the last use of the rows: an edit may reorder or shorten the vector they refer
    // into.
    apply_preset_edits(seq.presets, edits, panel, now_secs);

    vspace(8.0f);
    ImGui::Separator();
    vspace(4.0f);
    face_text(with_icon(kAddGlyph, "Add New Preset:"), bold, {235, 240, 248, 255});

    // The three fields line up after the longest label.
    const float label_w = ImGui::CalcTextSize("MIDI Preset Name:").x + ImGui::GetStyle().ItemSpacing.x;
    // Both buttons take the width of this longer caption, so their edges line up in the two forms.
    const float button_w = ImGui::CalcTextSize("Save Current Note Roll").x + ImGui::GetStyle().FramePadding.x * 2.0f;
    // The field gets what label and button leave, but at least 120: with 560 of content, 140 for
    // the label, 180 for the button and a spacing of 8 it is 232.
    const float field_w = std::max(120.0f, ImGui::GetContentRegionAvail().x - label_w - button_w -
                                               ImGui::GetStyle().ItemSpacing.x);
    auto label = [&](const char* text) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(text);
        // The offset counts from the window's edge, not from the content, hence the added padding.
        ImGui::SameLine(label_w + ImGui::GetStyle().WindowPadding.x);
    };

    label("Name:");
    ImGui::SetNextItemWidth(field_w);
    ImGui::InputTextWithHint("##preset_user_name", "My Piano Song", &panel.preset_user_name);
    probe_item("preset.user_name");
    ImGui::SameLine();
    if (ImGui::Button("Save Current Note Roll", ImVec2(button_w, 0.0f)))
        save_current_note_roll(panel, seq, count, unix_ms, now_secs);
    probe_item("preset.save_roll");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Keep the note editor's clip and tempo as a preset");

    vspace(3.0f);
    label("MIDI Preset Name:");
    ImGui::SetNextItemWidth(field_w);
    ImGui::InputTextWithHint("##preset_midi_name", "Song Name", &panel.preset_midi_name);
    probe_item("preset.midi_name");

    label("MIDI File Path:");
    ImGui::SetNextItemWidth(field_w);
    ImGui::InputTextWithHint("##preset_midi_path", "C:/path/to/song.mid", &panel.preset_midi_path);
    probe_item("preset.midi_path");
    ImGui::SameLine();
    if (ImGui::Button("Add MIDI File", ImVec2(button_w, 0.0f))) add_midi_file_preset(panel, seq, unix_ms, now_secs);
    probe_item("preset.add_midi");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("The file is read when the preset is chosen in the toolbar");

    vspace(8.0f);
    ImGui::Separator();
    vspace(4.0f);
    // Clears the same flag as the close button; the window is still finished normally in this
    // frame.
    if (ImGui::Button("Done", ImVec2(90.0f, 0.0f))) panel.show_preset_settings = false;
    probe_item("preset.done");
    ImGui::End();
}

}  // namespace lyrabox::ui
