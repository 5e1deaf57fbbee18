/*
 * Draws the main area of the window, between the menu bar and the co-producer panel, with the view
 * that the current workspace selects. Each frame the step opens one fixed window, draws the scope
 * row and then a single editor, handing it the project, the sequencer or sink and callbacks into
 * the application. The playlist does not act on seeks or pattern openings itself: it leaves them
 * as requests, which are served after drawing and may change the workspace for the next frame.
 */
#include "ui/shell/central_panel.h"

#include <imgui.h>
#include <SDL_keycode.h>

#include <algorithm>

#include "ui/ai/sidebar_layout.h"
#include "ui/clarinet/clarinet_editor_window.h"
#include "ui/darbuka/darbuka_editor.h"
#include "ui/flute/flute_editor_window.h"
#include "ui/piano_roll/note_editor_view.h"
#include "ui/playlist/playlist_view.h"
#include "ui/shell/studio_app.h"
#include "ui/shell/transport_row.h"
#include "ui/solar42/solar42_editor.h"
#include "ui/studio/studio_workspace.h"
#include "ui/widgets/theme.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {

// Wraps the position into 0..3839, so tick 5000 is shown as 1160.
std::uint32_t studio_view_tick(float position) { return as_tick(position) % 3840; }

// Studio titles are built from the kind's display name. The cast relies on each studio workspace
// having the same numeric value as its StudioKind.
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
    return std::string(studio_display_name(static_cast<StudioKind>(w))) + " Studio";
}

void StudioApp::central_panel_step() {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const float top = ImGui::GetFrameHeight();  // the main menu bar
    // The co-producer step computes its width by the same function from the same inputs, so the
    // two windows meet at one edge: if it returns 360 in a viewport 1600 wide, this window gets
    // 1240.
    const float right = ai.sidebar_open ? sidebar_panel_width(ai.sidebar_width, vp->Size.x) : 0.0f;
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x, vp->Pos.y + top));
    // ImGui takes a size of 0 as a request to fit the contents, so a tiny viewport is held at 1
    // pixel.
    ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, vp->Size.x - right), std::max(1.0f, vp->Size.y - top)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, panel_fill());
    ImGui::Begin("##central", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    // Begin has already used the fill and the rounding; popping them here keeps them from windows
    // opened inside the views.
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    // While a reply is being generated the widgets below ignore input, but are still drawn. The
    // matching EndDisabled must be reached on every path, so nothing may return early from here
    // on.
    ImGui::BeginDisabled(ai.generating);

    show_resonance_scope(*this);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, 2.0f));

    // Filled by the playlist while it draws and served only after the switch, so the workspace
    // does not change under a view being drawn.
    std::optional<PatternOpenRequest> open_request;
    // Each view scrolls vertically under an identity of its own, so it keeps its offset.
    auto scroll_area = [&](const char* id, const auto& body) {
        ImGui::BeginChild(id, ImVec2(0, 0), false, ImGuiWindowFlags_None);
        body();
        ImGui::EndChild();
    };
    switch (workspace_category(workspace)) {
    case WorkspaceCategory::Playlist: {
        // The playlist gets no scroll area around it; it is told the remaining height instead.
        float available = ImGui::GetContentRegionAvail().y;
        PlaylistScreenHost host;
        host.saver.file = project_file();
        host.saver.failed = [this](const std::string& error) { save_status = {{"Autosave failed: " + error, now()}}; };
        host.saver.succeeded = [this] { clear_save_failure(); };
        host.font = [this](float px) { return font(px); };
        host.fonts = font_lookup();
        host.now = now();
        host.song_export_file = file_path("song_export.mid");
        host.frame = shell_frame();
        show_playlist_screen(sequencer.running, sequencer.position, project, playlist_view, playlist_screen,
                             picker_width, available, open_request, host);
        break;
    }
    case WorkspaceCategory::PianoRoll:
        scroll_area("##pianoroll_scroll", [&] {
            const NoteEditorShell shell{
                [this] { return save_now(); },
                [this](const std::string& text, float seconds) {
                    note_editor_dialogs.status_text = text;
                    note_editor_dialogs.status_until = since_start() + seconds;
                },
                view_fonts(),
            };
            show_note_editor(*sink, sequencer, project, piano_panel, note_editor, pc_keyboard, shell);
        });
        break;
    case WorkspaceCategory::Darbuka:
        scroll_area("##darbuka_scroll", [&] {
            // The project's settings win over the editor's copy. Comparing first means the command
            // is sent when they differ, not on every frame.
            if (project.darbuka_settings && !(*project.darbuka_settings == darbuka_editor.audio_settings)) {
                darbuka_editor.audio_settings = *project.darbuka_settings;
                sink->send(cmd::SetDarbukaSettings{darbuka_editor.audio_settings});
            }
            // The conditional yields a temporary list, empty without a shell frame; the const
            // reference keeps it alive until the body ends, after the editor has used it.
            const auto& keys = shell_frame() ? shell_frame()->key_events : std::vector<platform::KeyEvent>{};
            // Space toggles the preview of the sequencer's current editor kind. Several presses
            // within one frame count as one.
            const bool space =
                std::any_of(keys.begin(), keys.end(), [](const auto& e) { return e.pressed && e.keycode == SDLK_SPACE; });
            if (space) {
                const std::uint8_t k = sequencer.editor_kind;
                if (sequencer.is_previewing(k)) sequencer.stop_preview(k, *sink);
                else sequencer.start_preview(k);
            }
            const ImGuiIO& io = ImGui::GetIO();
            DarbukaEditorFrame env{project, *sink, keys};
            env.running = sequencer.running;
            env.recording = sequencer.recording;
            env.position = sequencer.position;
            // True while a text field takes the keyboard or Ctrl, Alt or Super is held; Shift
            // alone does not set it.
            env.keys_blocked = io.WantTextInput || io.KeyCtrl || io.KeyAlt || io.KeySuper;
            env.now = now();
            // Turns the yes or no of save_now into the form the editor expects: nullopt for
            // success, otherwise the current status text or a fixed message if there is none.
            env.save = [this]() -> std::optional<std::string> {
                if (save_now()) return std::nullopt;
                return save_status ? save_status->first : std::string("Autosave failed");
            };
            env.textures_folder = file_path("assets/textures");
            env.fonts = font_lookup();
            env.mono_font = mono_font();
            show_darbuka_editor(darbuka_editor, env);
        });
        break;
    case WorkspaceCategory::Solar42:
        scroll_area("##solar42_scroll", [&] {
            const auto& keys = shell_frame() ? shell_frame()->key_events : std::vector<platform::KeyEvent>{};
            const ImGuiIO& io = ImGui::GetIO();
            Solar42EditorFrame env{project, sequencer, *sink, keys};
            env.keys_blocked = io.WantTextInput || io.KeyCtrl || io.KeyAlt || io.KeySuper;
            env.now = now();
            env.save = [this]() -> std::optional<std::string> {
                if (save_now()) return std::nullopt;
                return save_status ? save_status->first : std::string("Autosave failed");
            };
            env.picture_folders = {file_path("assets/textures"), file_path("../assets/textures")};
            env.fonts = view_fonts();
            show_solar42_editor(solar42_editor, env);
        });
        break;
    case WorkspaceCategory::Clarinet:
        scroll_area("##clarinet_scroll", [&] { show_clarinet_editor(clarinet_editor, project, *sink, wind_editor_host()); });
        break;
    case WorkspaceCategory::Flute:
        scroll_area("##flute_scroll", [&] { show_flute_editor(flute_editor, *sink, project, wind_editor_host()); });
        break;
    case WorkspaceCategory::Studio: {
        const auto kind = static_cast<StudioKind>(workspace);
        // The kind is part of the id, so each studio keeps a scroll offset of its own.
        const std::string id = "studio_scroll_" + std::string(variant_name(kind));
        const StudioPanelServices services{now(), font_lookup(), mono_font()};
        scroll_area(id.c_str(), [&] {
            show_studio_panel(studio_panel, kind, *sink, studio_view_tick(sequencer.position), services);
        });
        break;
    }
    }

    // This step serves these requests only with the playlist in front; a seek set under another
    // workspace stays pending here until then.
    if (workspace_category(workspace) == WorkspaceCategory::Playlist) {
        // Seek first, then the open request.
        if (playlist_view.seek_request) {
            // The value is copied out before the reset, which makes the seek happen once. Notes
            // begun at the old position would not meet their ends after the jump, so both the
            // sequencer's notes and the engine's are released.
            const std::uint32_t t = *playlist_view.seek_request;
            playlist_view.seek_request.reset();
            sequencer.position = float(t);
            sequencer.last_beat = -1;
            sequencer.all_notes_off(*sink);
            sink->send(cmd::AllNotesOff{});
        }
        // The instrument picks the editor, and the pattern is looked up by its id. If the id is no
        // longer in the project, the workspace still changes and the editor keeps what it held;
        // find, unlike operator[], adds no empty pattern.
        if (open_request) {
            const PatternOpenRequest& r = *open_request;
            switch (r.instrument.variant()) {
            case TrackInstrumentVariant::Piano:
                if (auto it = project.piano_patterns.find(r.pattern_id); it != project.piano_patterns.end())
                    sequencer.replace_pattern(it->second);
                workspace = Workspace::PianoRoll;
                break;
            case TrackInstrumentVariant::Darbuka:
                if (auto it = project.darbuka_patterns.find(r.pattern_id); it != project.darbuka_patterns.end())
                    darbuka_editor.load_pattern(it->second, it->first);
                workspace = Workspace::Darbuka;
                break;
            case TrackInstrumentVariant::Solar42:
                if (auto it = project.solar42_patterns.find(r.pattern_id); it != project.solar42_patterns.end())
                    solar42_editor.open_pattern(it->second.notes);
                workspace = Workspace::Solar42;
                break;
            case TrackInstrumentVariant::Clarinet:
                if (auto it = project.clarinet_patterns.find(r.pattern_id); it != project.clarinet_patterns.end())
                    clarinet_editor.open_pattern(it->second.notes);
                workspace = Workspace::Clarinet;
                break;
            case TrackInstrumentVariant::Flute:
                if (auto it = project.flute_patterns.find(r.pattern_id); it != project.flute_patterns.end())
                    flute_editor.open_pattern(it->second.notes);
                workspace = Workspace::Flute;
                break;
            // An audio clip has no note editor, so the playlist stays in front.
            case TrackInstrumentVariant::Audio:
                break;
            case TrackInstrumentVariant::Studio:
                // Only the workspace changes; no pattern is loaded here. The dereference relies on
                // the Studio variant carrying a kind.
                workspace = studio_workspace(*r.instrument.studio_kind());
                break;
            }
        }
    }

    // Closed in the reverse order of opening; ImGui requires End even when Begin reports a hidden
    // window.
    ImGui::EndDisabled();
    ImGui::End();
}

}  // namespace lyrabox::ui
