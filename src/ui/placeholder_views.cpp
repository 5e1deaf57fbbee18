// Stand-ins for the views whose own files have not landed yet: the workspace's name on a plain
// panel. Each view's issue deletes its function here and defines it in its own file.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/central_panel.h"
#include "ui/icons.h"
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

void show_playlist_screen(bool, float, Project&, StudioApp&, PlaylistScreenState&, float&, float& available_height,
                          std::optional<PatternOpenRequest>&) {
    ImGui::BeginChild("##placeholder", ImVec2(0, std::max(64.0f, available_height)), true);
    ImGui::TextUnformatted(workspace_title(Workspace::Playlist).c_str());
    ImGui::EndChild();
    probe_item("view");
}

void show_darbuka_editor(DarbukaEditorState&, Project&, CommandSink&, bool, bool, float) {
    placeholder(workspace_title(Workspace::Darbuka));
}

void show_solar42_editor(Solar42EditorState&, Project&, Sequencer&, CommandSink&) {
    placeholder(workspace_title(Workspace::Solar42));
}

void show_clarinet_editor(ClarinetEditorState&, Project&, CommandSink&) {
    placeholder(workspace_title(Workspace::Clarinet));
}

void show_flute_editor(FluteEditorState&, CommandSink&, Project&) { placeholder(workspace_title(Workspace::Flute)); }

void show_studio_panel(StudioPanelState&, StudioKind kind, CommandSink&, std::uint32_t) {
    placeholder(workspace_title(studio_workspace(kind)));
}

}  // namespace lyrabox::ui
