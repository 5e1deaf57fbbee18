// Stand-ins for the views whose own files have not landed yet: the workspace's name on a plain
// panel. Each view's issue deletes its function here and defines it in its own file.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/central_panel.h"
#include "ui/icons.h"
#include "ui/playlist/playlist_windows.h"
#include "ui/studio_app.h"
#include "ui/widget_probe.h"
#include "ui/workspace_views.h"

namespace lyrabox::ui {
namespace {

void placeholder(const std::string& title) {
    ImGui::BeginChild("##placeholder", ImVec2(0, std::max(64.0f, ImGui::GetContentRegionAvail().y)), true);
    ImGui::TextUnformatted(title.c_str());
    ImGui::EndChild();
    probe_item("view");
}

}  // namespace

void show_clarinet_editor(ClarinetEditorState&, Project&, CommandSink&) {
    placeholder(workspace_title(Workspace::Clarinet));
}


// The picker column until its own files land: the title line with the collapse button, and the
// project's patterns by name.
void show_picker_panel(PlaylistScreenState& screen, Project& project, const PlaylistSaver&) {
    if (screen.picker_collapsed) {
        if (ImGui::Button("\xE2\x96\xB6 Picker")) screen.picker_collapsed = false;
        probe_item("picker.expand");
        return;
    }
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(with_icon(0xE256, "Picker").c_str());
    ImGui::SameLine(std::max(ImGui::GetContentRegionAvail().x + ImGui::GetCursorPosX() - 24.0f, 0.0f));
    if (ImGui::Button(glyph(0xE138).c_str(), ImVec2(22, 0))) screen.picker_collapsed = true;
    probe_item("picker.collapse");
    ImGui::Separator();
    ImGui::TextDisabled("Patterns");
    auto list = [](const auto& map) {
        for (const auto& [id, pattern] : map) ImGui::TextUnformatted(pattern.name.c_str());
    };
    list(project.piano_patterns);
    list(project.darbuka_patterns);
    list(project.solar42_patterns);
    list(project.clarinet_patterns);
    list(project.flute_patterns);
    list(project.studio_patterns);
}

std::optional<std::string> detect_midi_instrument(const std::string&) { return std::nullopt; }

void show_fx_override_window(FxOverrideEdit& edit, bool& remove_requested, bool& done_requested) {
    ImGui::TextUnformatted(edit.fx.name.c_str());
    if (ImGui::Button(with_icon(0xE4A6, "Remove FX").c_str())) remove_requested = true;
    ImGui::SameLine();
    if (ImGui::Button(with_icon(0xE182, "Done").c_str())) done_requested = true;
}

void midi_playlist_import_window(PlaylistViewState& view, Project&, const PlaylistSaver&, double) {
    ImGui::TextUnformatted(view.import_path.c_str());
}

void import_as_instrument_window(PlaylistViewState& view, Project&, const PlaylistSaver&, double) {
    ImGui::TextUnformatted(view.import_instrument.c_str());
}

}  // namespace lyrabox::ui
