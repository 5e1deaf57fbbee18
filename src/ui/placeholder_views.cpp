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
    // The note editor's status line, while its time lasts.
    const NoteEditorDialogs& panel = app.note_editor_dialogs;
    if (panel.status_text && panel.status_until > app.since_start()) {
        ImGui::Dummy(ImVec2(0.0f, 2.0f));
        if (ImFont* bold = app.font(StudioApp::kDefaultFontPx, true)) ImGui::PushFont(bold);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(100, 230, 255, 255));
        ImGui::TextUnformatted(panel.status_text->c_str());
        ImGui::PopStyleColor();
        if (app.font(StudioApp::kDefaultFontPx, true)) ImGui::PopFont();
        probe_item("transport.status");
    }
    ImGui::EndGroup();
}

}  // namespace lyrabox::ui
