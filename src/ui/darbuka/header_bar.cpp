/*
 * Draws the title row and the drum setup row with ImGui, and carries out what their buttons and
 * menus ask for. Both rows are built anew each frame from the editor state, so a change made by
 * one widget is already seen by the widgets after it. The functions that change the pattern make
 * no ImGui calls and mark the project as modified. Saving puts the pattern into the project in
 * memory first and then calls the caller's save function; only a successful write clears the mark.
 */
#include "ui/darbuka/header_bar.h"

#include <imgui.h>

#include <string>

#include "ui/widgets/icons.h"
#include "ui/widgets/row_widgets.h"
#include "ui/widgets/value_slider.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

// The qualified call picks the shared two-argument button. The probe must follow it at once, while
// the button is still ImGui's last item.
bool coloured_button(const std::string& label, Rgba text, const char* probe) {
    const bool pressed = lyrabox::ui::coloured_button(label, text);
    probe_item(probe);
    return pressed;
}

}  // namespace

// The rhythm is built by a function on each call, so edits made after loading never reach the
// library.
void load_library_rhythm(DarbukaEditorState& editor, Project& project, const LibraryRhythm& rhythm) {
    editor.load_pattern(rhythm.make());
    project.modified = true;
}

void clear_pattern_hits(DarbukaEditorState& editor, Project& project) {
    // Without this return, an empty pattern would gain an undo step that changes nothing and the
    // project would count as modified.
    if (editor.pattern.hits.empty()) return;
    // The snapshot comes before the clearing, or there would be no hits left for undo to bring
    // back.
    editor.push_undo();
    editor.pattern.hits.clear();
    project.modified = true;
}

// The family is kept twice: the editor's copy drives the widgets here, the pattern's copy travels
// into the project on save. Setting just one would let the two disagree after a save.
void choose_drum_family(DarbukaEditorState& editor, Project& project, DarbukaType type) {
    editor.darbuka_type = type;
    editor.pattern.darbuka_type = type;
    project.modified = true;
}

void save_darbuka_pattern(DarbukaEditorState& editor, Project& project, const ProjectSaver& save) {
    // Another pattern under the remembered key (a new project, a revert, an edit elsewhere) is
    // never written over: the editor's pattern then becomes a new one.
    std::string key = editor.owns_stored_pattern(project) ? editor.pattern_key
                                                          : new_pattern_id(project.darbuka_patterns, "pat_darbuka_");
    editor.pattern_key = key;
    // The id is set before the copy into the map, so that the stored pattern carries the same id
    // as its key.
    editor.pattern.id = key;
    project.darbuka_patterns[key] = editor.pattern;
    editor.stored_pattern = editor.pattern;
    project.active_pattern_id = key;
    // Set before the write is tried, since the project in memory now differs from the file.
    project.modified = true;
    // An empty result means success. A missing save function counts as a failed write, so the user
    // is not told that a file was written.
    const std::optional<std::string> error = save ? save() : std::optional<std::string>("Autosave failed");
    if (error) {
        // Set again so that the mark stands whatever the save function did to it.
        project.modified = true;
        editor.status = *error;
        editor.status_is_error = true;
    } else {
        project.modified = false;
        editor.status = std::string(kPatternSavedText);
        editor.status_is_error = false;
        // Cleared on success alone; after a failed write the take still counts as unsaved.
        editor.take_unsaved = false;
    }
    editor.status_timer = 3.0f;
}

void show_darbuka_header(DarbukaEditorState& editor, Project& project, const FontLookup& fonts) {
    // Both an empty lookup and a null font leave the current font in use. The pop further down
    // tests the same pointer, which keeps push and pop in balance.
    ImFont* title = fonts ? fonts(18.0f, false) : nullptr;
    if (title) ImGui::PushFont(title);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(235, 240, 250, 255));
    ImGui::TextUnformatted("Darbuka Percussion Studio");
    ImGui::PopStyleColor();
    if (title) ImGui::PopFont();
    probe_item("darbuka.title");

    // Draws one history button and tells whether it was used. The probe and the tooltip refer to
    // the last item, so both have to come right after the button. A disabled button is greyed and
    // cannot report a press.
    auto history_button = [&](const char* label, bool enabled, const char* tip, const char* probe, float gap) {
        ImGui::SameLine(0.0f, gap);
        ImGui::BeginDisabled(!enabled);
        ImGui::PushStyleColor(ImGuiCol_Text, enabled ? IM_COL32(255, 255, 255, 255) : IM_COL32(110, 110, 110, 255));
        ImGui::PushStyleColor(ImGuiCol_TextDisabled, IM_COL32(110, 110, 110, 255));
        const bool pressed = ImGui::Button(label);
        ImGui::PopStyleColor(2);
        ImGui::EndDisabled();
        probe_item(probe);
        item_tooltip(tip);
        return pressed && enabled;
    };
    if (history_button("\xE2\x86\xB6 Undo", !editor.undo_stack.empty(), "Undo step edit (Ctrl+Z)", "darbuka.header.undo",
                       16.0f))
        editor.undo(project);
    // The redo stack is read after a pressed Undo has run, so this button shows the new state in
    // the same frame.
    if (history_button("\xE2\x86\xB7 Redo", !editor.redo_stack.empty(), "Redo step edit (Ctrl+Y)", "darbuka.header.redo",
                       ImGui::GetStyle().ItemSpacing.x))
        editor.redo(project);
    if (editor.status) {
        ImGui::SameLine(0.0f, 16.0f);
        ImGui::AlignTextToFramePadding();
        ImGui::PushStyleColor(ImGuiCol_Text, editor.status_is_error ? IM_COL32(255, 100, 100, 255)
                                                                    : IM_COL32(80, 240, 140, 255));
        ImGui::TextUnformatted(editor.status->c_str());
        ImGui::PopStyleColor();
        probe_item("darbuka.status");
    }
}

void show_drum_setup_bar(DarbukaEditorState& editor, Project& project, const ProjectSaver& save, float right_edge) {
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Drum Family:");
    ImGui::SameLine();
    const std::string family(family_style(editor.darbuka_type).name);
    // Measured from a fixed text plus 40 for the arrow and padding, so the menu keeps its width
    // whichever family is chosen.
    ImGui::SetNextItemWidth(ImGui::CalcTextSize("Clay & Ceramic (Fish Skin)").x + 40.0f);
    if (ImGui::BeginCombo("##drum_family", family.c_str())) {
        for (int i = 0; i < kFamilyCount; ++i) {
            const auto t = static_cast<DarbukaType>(i);
            const std::string name(kFamilyStyles[std::size_t(i)].name);
            if (ImGui::Selectable(name.c_str(), t == editor.darbuka_type)) choose_drum_family(editor, project, t);
            probe_item(("darbuka.family." + std::to_string(i)).c_str());
        }
        ImGui::EndCombo();
    }
    probe_item("darbuka.family");

    // Tested after the family menu, so the lamp appears or goes in the same frame as the choice.
    if (editor.darbuka_type == DarbukaType::ClayCeramic) {
        const std::string lamp = with_icon(0xE5CA, "Heat Lamp:");
        same_line_or_wrap(ImGui::CalcTextSize(lamp.c_str()).x + 260.0f, 8.0f, right_edge);
        ImGui::AlignTextToFramePadding();
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(250, 140, 40, 255));
        ImGui::TextUnformatted(lamp.c_str());
        ImGui::PopStyleColor();
        ImGui::SameLine();
        ImGui::SetNextItemWidth(160.0f);
        // The clamp flag holds typed values to 20 to 45 as well as dragged ones. The format is
        // split before "C" because C is a hex digit and would be read as part of the escape.
        slider_float("Skin Tension", &editor.heat_lamp, 20.0f, 45.0f, "%.1f\xC2\xB0" "C", ImGuiSliderFlags_AlwaysClamp);
        probe_item("darbuka.heat_lamp");
    }

    const float rhythm_width = ImGui::CalcTextSize("Rhythm:").x + style.ItemSpacing.x + 150.0f;
    same_line_or_wrap(rhythm_width, 10.0f, right_edge);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Rhythm:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(150.0f);
    // The closed menu shows a fixed text and no entry is drawn as selected, because each entry is
    // a command and not a lasting choice.
    if (ImGui::BeginCombo("##rhythm", "Load Preset...", ImGuiComboFlags_HeightLarge)) {
        for (std::size_t i = 0; i < kLibraryRhythms.size(); ++i) {
            const std::string text(kLibraryRhythms[i].menu_text);
            if (ImGui::Selectable(text.c_str(), false)) load_library_rhythm(editor, project, kLibraryRhythms[i]);
            probe_item(("darbuka.rhythm." + std::to_string(i)).c_str());
        }
        ImGui::Separator();
        if (ImGui::Selectable(with_icon(0xE4A6, "Clear Pattern").c_str(), false)) clear_pattern_hits(editor, project);
        probe_item("darbuka.rhythm.clear");
        ImGui::EndCombo();
    }
    probe_item("darbuka.rhythm");

    const std::string pbr = with_icon(0xE1DA, editor.pbr_enabled ? "PBR Textures: ON" : "PBR Textures: OFF");
    // The label differs between ON and OFF, so its width is measured again each frame before
    // deciding whether to wrap.
    same_line_or_wrap(button_width(pbr), 8.0f, right_edge);
    if (coloured_button(pbr, editor.pbr_enabled ? Rgba{100, 220, 240, 255} : Rgba{140, 140, 140, 255}, "darbuka.pbr"))
        editor.pbr_enabled = !editor.pbr_enabled;
    item_tooltip("Toggle photorealistic 3D PBR texture maps");

    const std::string save_label = with_icon(0xE248, "Save Pattern");
    same_line_or_wrap(button_width(save_label), 8.0f, right_edge);
    if (coloured_button(save_label, {60, 220, 120, 255}, "darbuka.save")) save_darbuka_pattern(editor, project, save);
}

}  // namespace lyrabox::ui
