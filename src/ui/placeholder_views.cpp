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

void show_clarinet_editor(ClarinetEditorState&, Project&, CommandSink&) {
    placeholder(workspace_title(Workspace::Clarinet));
}

}  // namespace lyrabox::ui
