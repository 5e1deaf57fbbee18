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

void show_note_editor(CommandSink&, Sequencer&, Project&, PianoPanel&, NoteEditorState&, PcKeyboardState&) {
    placeholder(workspace_title(Workspace::PianoRoll));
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

void show_studio_panel(StudioPanelState&, StudioKind kind, CommandSink&, std::uint32_t) {
    placeholder(workspace_title(studio_workspace(kind)));
}

// The transport toolbar: play, stop and record, the position and the tempo.
void note_editor_toolbar(StudioApp& app) {
    Sequencer& seq = app.sequencer;
    ImGui::BeginGroup();
    if (ImGui::Button(with_icon(seq.playing ? 0xE39E : 0xE3D0, seq.playing ? "Pause" : "Play").c_str())) {
        seq.playing = !seq.playing;
        seq.running = seq.playing || !seq.preview_kinds.empty();
        if (!seq.playing) seq.all_notes_off(*app.sink);
    }
    probe_item("transport.play");
    ImGui::SameLine();
    if (ImGui::Button(with_icon(0xE46C, "Stop").c_str())) seq.stop(*app.sink);
    probe_item("transport.stop");
    ImGui::SameLine();
    const bool rec = seq.recording;
    if (rec) ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(170, 40, 40, 255));
    if (ImGui::Button("\xE2\x97\x8F Rec")) seq.set_recording(!rec);
    if (rec) ImGui::PopStyleColor();
    probe_item("transport.rec");
    ImGui::SameLine();
    const std::uint32_t tick = seq.position_tick();
    ImGui::Text("%u:%u  %.1f BPM", tick / 1920 + 1, tick % 1920 / 480 + 1, double(seq.bpm));
    ImGui::EndGroup();
}

}  // namespace lyrabox::ui
