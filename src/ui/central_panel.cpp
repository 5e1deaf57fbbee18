/*
 * Draws the studio's main area as one fixed window under the menu bar: the scope row on top, then
 * a panel for the current workspace. StudioApp::central_panel_step works from the application's
 * own state, and workspace_title supplies the name each panel shows. In the Darbuka workspace the
 * step also passes changed settings to the sink and lets the space key toggle a preview. A pending
 * playlist seek is applied after the view is drawn.
 */
#include "ui/central_panel.h"

#include <imgui.h>
#include <SDL_keycode.h>

#include <algorithm>

#include "ui/studio_app.h"
#include "ui/theme.h"
#include "ui/transport_row.h"
#include "ui/widget_probe.h"

namespace lyrabox::ui {
namespace {

// The view a later part of the program draws here; until then its name on a plain panel.
void placeholder_view(const std::string& title) {
    // The zero size fills the space left in the window. EndChild must run whatever BeginChild
    // returns, and it leaves the child as the last item before the probe is called.
    ImGui::BeginChild("##view", ImVec2(0, 0), true);
    ImGui::TextUnformatted(title.c_str());
    ImGui::EndChild();
    probe_item("view");
}

}  // namespace

std::string workspace_title(Workspace w) {
    switch (workspace_category(w)) {
    case WorkspaceCategory::Playlist: return "Playlist";
    case WorkspaceCategory::PianoRoll: return "Piano Roll";
    case WorkspaceCategory::Darbuka: return "Darbuka Studio";
    case WorkspaceCategory::Solar42: return "Solar 42 Synth";
    case WorkspaceCategory::Clarinet: return "Clarinet Studio";
    case WorkspaceCategory::Flute: return "Flute Studio";
    case WorkspaceCategory::Studio: break;
    }
    // Studio workspaces leave the switch by its break and arrive here. The cast relies on them
    // having the same numeric values as StudioKind.
    return std::string(studio_display_name(static_cast<StudioKind>(w))) + " Studio";
}

void StudioApp::central_panel_step() {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const float top = ImGui::GetFrameHeight();  // the main menu bar
    const float right = ai.sidebar_open ? 360.0f : 0.0f;
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x, vp->Pos.y + top));
    // An open sidebar keeps 360 units on the right: a 1280 by 720 viewport with a 20 unit menu bar
    // leaves 920 by 700. The floor of 1 matters because ImGui reads a zero size as "fit the
    // content".
    ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, vp->Size.x - right), std::max(1.0f, vp->Size.y - top)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, panel_fill());
    ImGui::Begin("##central", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    // Begin has already used the fill and the square corners, so both are popped before any
    // content and windows opened inside keep the normal style.
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    // Greys out and blocks the ImGui items below while the co-producer generates; the matching
    // EndDisabled must stay before End.
    ImGui::BeginDisabled(ai.generating);

    show_resonance_scope(*this);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, 2.0f));

    std::optional<PatternOpenRequest> open_request;
    switch (workspace_category(workspace)) {
    case WorkspaceCategory::Playlist:
        placeholder_view(workspace_title(workspace));
        break;
    case WorkspaceCategory::Darbuka: {
        // Compares with the copy last sent, so the sink gets one command per change, not one per
        // frame. A project without Darbuka settings sends nothing.
        if (project.darbuka_settings && !(*project.darbuka_settings == darbuka_editor.applied_settings)) {
            darbuka_editor.applied_settings = *project.darbuka_settings;
            sink->send(cmd::SetDarbukaSettings{darbuka_editor.applied_settings});
        }
        // With no shell frame the list is empty and the space test is false.
        const auto& keys = shell_frame() ? shell_frame()->key_events : std::vector<platform::KeyEvent>{};
        const bool space = std::any_of(keys.begin(), keys.end(), [](const auto& e) { return e.pressed && e.keycode == SDLK_SPACE; });
        if (space) {
            const std::uint8_t k = sequencer.editor_kind;
            if (sequencer.is_previewing(k)) sequencer.stop_preview(k, *sink);
            else sequencer.start_preview(k);
        }
        placeholder_view(workspace_title(workspace));
        break;
    }
    default:
        placeholder_view(workspace_title(workspace));
        break;
    }

    if (workspace_category(workspace) == WorkspaceCategory::Playlist) {
        // Seek first, then the open request.
        if (playlist_view.seek_request) {
            // The tick is copied before the reset, which makes each request act once. Going back
            // to -1 drops the beat remembered from the old position, and the notes sounding there
            // are silenced.
            const std::uint32_t t = *playlist_view.seek_request;
            playlist_view.seek_request.reset();
            sequencer.position = float(t);
            sequencer.last_beat = -1;
            sequencer.all_notes_off(*sink);
            sink->send(cmd::AllNotesOff{});
        }
        if (open_request) {
            const PatternOpenRequest& r = *open_request;
            switch (r.instrument.variant()) {
            case TrackInstrumentVariant::Piano:
                if (auto it = project.piano_patterns.find(r.pattern_id); it != project.piano_patterns.end())
                    sequencer.pattern = it->second;
                workspace = Workspace::PianoRoll;
                break;
            case TrackInstrumentVariant::Darbuka:
                if (auto it = project.darbuka_patterns.find(r.pattern_id); it != project.darbuka_patterns.end())
                    darbuka_editor.load_pattern(it->second);
                workspace = Workspace::Darbuka;
                break;
            case TrackInstrumentVariant::Solar42:
                workspace = Workspace::Solar42;
                break;
            case TrackInstrumentVariant::Clarinet:
                if (auto it = project.clarinet_patterns.find(r.pattern_id); it != project.clarinet_patterns.end())
                    clarinet_editor.notes = it->second.notes;
                workspace = Workspace::Clarinet;
                break;
            case TrackInstrumentVariant::Flute:
                if (auto it = project.flute_patterns.find(r.pattern_id); it != project.flute_patterns.end())
                    flute_editor.notes = it->second.notes;
                workspace = Workspace::Flute;
                break;
            case TrackInstrumentVariant::Audio:
                break;
            case TrackInstrumentVariant::Studio:
                workspace = studio_workspace(*r.instrument.studio_kind());
                break;
            }
        }
    }

    ImGui::EndDisabled();
    ImGui::End();
}

}  // namespace lyrabox::ui
