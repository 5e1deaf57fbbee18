// One frame of the application: the splash phase, then the clock, live notes, workspace change,
// the transport, the editors' own loops, the top bar, the central panel and the windows.
#include <imgui.h>
#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/clarinet/clarinet_editor_window.h"
#include "ui/clarinet/clarinet_live_keys.h"
#include "ui/flute/flute_editor_window.h"
#include "ui/flute/flute_live_keys.h"
#include "ui/shell/close_dialog.h"
#include "ui/shell/studio_app.h"
#include "ui/shell/update_window.h"
#include "ui/solar42/live_keys.h"

namespace lyrabox::ui {
namespace {

constexpr std::uint8_t kPiano = 13, kDarbuka = 14, kSolar42 = 15, kClarinet = 16, kFlute = 17;

bool same_view(Workspace a, Workspace b) {
    if (workspace_category(a) != workspace_category(b)) return false;
    return workspace_category(a) != WorkspaceCategory::Studio || a == b;
}

}  // namespace

void StudioApp::update(platform::ShellFrame& frame) {
    frame_ = &frame;
    if (end_on_terminate(project, frame, [this] { return save_project_with_takes(); })) return;
    if (!splash.done) {
        splash_phase();
        return;
    }
    // Frame clock.
    trace("clock");
    const double t = now();
    const double raw = std::max(0.0, t - last_frame);
    last_frame = t;
    dt_ = float(std::min(raw, 0.1));
    since_start_ = float(std::max(0.0, t - started));

    // Escape and presses outside an open popup, before any view reads them.
    const bool escape = std::any_of(frame.key_events.begin(), frame.key_events.end(),
                                    [](const auto& e) { return e.pressed && e.keycode == SDLK_ESCAPE; }) ||
                        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    escape_ = !settle_popups_before_views(popup_press_, escape) && escape;

    trace("live midi");
    drain_live_midi();
    trace("pc keyboard");
    computer_keyboard_step(frame.key_events);
    recording_takes_step();
    trace("workspace change");
    workspace_change_step();
    trace("transport");
    audio_watch_step();
    const std::vector<FiredHit> hits = transport_tick_step();
    transport_stop_step();
    trace("pattern preview");
    pattern_preview_step();
    trace("darbuka feedback");
    darbuka_feedback_step(hits);
    trace("editor loops");
    editor_loops_step();
    trace("sections");
    instrument_sections_step();
    // The shell redraws every frame, so no repaint request is needed.

    trace("top panel");
    for (const MenuAction action : top_panel_step(frame)) dispatch_menu_action(action, frame);
    trace("presence");
    presence_step();
    trace("close request");
    close_request_step(frame);
    trace("ai");
    ai_step();  // the workers' results every frame; the side panel while it is open
    trace("central panel");
    central_panel_step();
    trace("windows");
    shell_windows();  // the update window is one of them, in its place
    settle_popups_after_views(popup_press_);
    recording_takes_step();
    updater.poll_relaunch([this] { save_now(); });
}

void StudioApp::splash_phase() {
    const float elapsed = float(std::max(0.0, now() - splash.start));
    const float t = splash.duration > 0.0f ? std::clamp(elapsed / splash.duration, 0.0f, 1.0f) : 1.0f;
    splash.progress = splash_progress(t);
    if (elapsed >= splash.duration) {
        splash.done = true;
        return;
    }
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->Pos);
    ImGui::SetNextWindowSize(vp->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(10, 13, 20, 255));
    ImGui::Begin("##splash", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    draw_splash(elapsed);
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
}

void StudioApp::workspace_change_step() {
    if (!same_view(workspace, previous_workspace)) {
        const Workspace left = previous_workspace;
        auto previewing = [&](std::uint8_t kind) { return sequencer.is_previewing(kind); };
        // The editor left reads its controls only while shown: what they hold ends here, also while
        // its kind is previewed (the preview's own notes play on).
        switch (workspace_category(left)) {
        case WorkspaceCategory::Playlist:
            playlist_screen.drag_payload.reset();  // a picker drag ends with its workspace
            break;
        case WorkspaceCategory::Darbuka:
            break;
        case WorkspaceCategory::PianoRoll:
            if (const auto key = std::exchange(pc_keyboard.mouse_key, std::nullopt)) sequencer.live_note_off(*key, *sink);
            if (note_editor.audition_active) {
                note_editor.audition_active = false;
                sink->send(cmd::PianoNoteOff{note_editor.audition_key});
            }
            if (!previewing(kPiano)) {
                sequencer.all_notes_off(*sink);
                sink->send(cmd::AllNotesOff{});
            }
            break;
        case WorkspaceCategory::Solar42:
            // Its gates too, which an all-notes-off leaves open.
            release_solar42_hands(solar42_editor, *sink);
            if (!previewing(kSolar42)) sink->send(cmd::Solar42AllNotesOff{});
            break;
        case WorkspaceCategory::Clarinet:
            clarinet::release_clarinet_hands(clarinet_editor, *sink);
            if (!previewing(kClarinet)) sink->send(cmd::ClarinetAllNotesOff{});
            break;
        case WorkspaceCategory::Flute:
            flute::release_flute_hands(flute_editor, *sink);
            if (!previewing(kFlute)) sink->send(cmd::FluteAllNotesOff{});
            break;
        case WorkspaceCategory::Studio: {
            const auto k = static_cast<std::uint8_t>(left);
            if (auto it = studio_panel.studio_states.find(k); it != studio_panel.studio_states.end())
                release_pad_note(it->second, *sink, static_cast<StudioKind>(k));
            if (!previewing(k)) sink->send(cmd::StudioAllNotesOff{static_cast<StudioKind>(k)});
            break;
        }
        }
        previous_workspace = workspace;
    }
    // The instrument in view.
    switch (workspace_category(workspace)) {
    case WorkspaceCategory::Playlist: {
        const std::string& id = project.active_pattern_id;
        if (project.darbuka_patterns.count(id)) sequencer.editor_kind = kDarbuka;
        else if (project.clarinet_patterns.count(id)) sequencer.editor_kind = kClarinet;
        else if (project.flute_patterns.count(id)) sequencer.editor_kind = kFlute;
        else sequencer.editor_kind = kPiano;
        break;
    }
    case WorkspaceCategory::PianoRoll: sequencer.editor_kind = kPiano; break;
    case WorkspaceCategory::Darbuka: sequencer.editor_kind = kDarbuka; break;
    case WorkspaceCategory::Solar42: sequencer.editor_kind = kSolar42; break;
    case WorkspaceCategory::Clarinet: sequencer.editor_kind = kClarinet; break;
    case WorkspaceCategory::Flute: sequencer.editor_kind = kFlute; break;
    case WorkspaceCategory::Studio: sequencer.editor_kind = static_cast<std::uint8_t>(workspace); break;
    }
}

std::vector<FiredHit> StudioApp::transport_tick_step() {
    DarbukaPreview darbuka;
    if (workspace == Workspace::Darbuka) {
        darbuka.pattern = &darbuka_editor.pattern;
        darbuka.heat_lamp = darbuka_editor.heat_lamp;
    } else if (!song_mode && sequencer.is_previewing(kDarbuka)) {
        auto it = project.darbuka_patterns.find(project.active_pattern_id);
        if (it != project.darbuka_patterns.end()) darbuka.pattern = &it->second;
        darbuka.heat_lamp = 26.0f;
    }
    StudioPatterns studio_patterns;
    for (const auto& [kind, state] : studio_panel.studio_states) studio_patterns[static_cast<StudioKind>(kind)] = state.notes;
    return sequencer.tick(dt_, song_mode, project, darbuka, studio_patterns, *sink);
}

void StudioApp::darbuka_feedback_step(const std::vector<FiredHit>& hits) {
    if (hits.empty()) return;
    // Offsets from a head centred at (screen centre, 110).
    static constexpr Point2 kPlaces[5] = {{0.0f, 0.0f}, {90.0f, 0.0f}, {-90.0f, 0.0f}, {0.0f, 16.0f}, {0.0f, -30.0f}};
    const float x0 = ImGui::GetIO().DisplaySize.x * 0.5f;
    const double t = now();
    for (const FiredHit& h : hits) {
        const Point2 d = kPlaces[std::min<std::uint8_t>(h.stroke, 4)];
        const Point2 at = darbuka_editor.shell_feedback_point(d, {x0 + d.x, 110.0f + d.y});
        darbuka_editor.record_hit_feedback(h.stroke, at.x, at.y, t);
    }
}

// A stop of the transport silences everything, also what plays outside it: the studios (which the
// transport's all-notes-off does not reach), the picker's preview, the grid auditions and what the
// editors' loops sound now (a loop switched on plays on from its next note).
void StudioApp::transport_stop_step() {
    if (sequencer.stop_count == stops_seen_) return;
    stops_seen_ = sequencer.stop_count;
    for (std::size_t k = 0; k < kStudioKindCount; ++k) sink->send(cmd::StudioAllNotesOff{static_cast<StudioKind>(k)});
    release_preview_notes();
    for (const LoopEvent& e : stop_editor_loop(solar42_editor.loop)) sink->send(cmd::Solar42NoteOff{e.key});
    for (const LoopEvent& e : stop_editor_loop(clarinet_editor.loop)) sink->send(cmd::ClarinetNoteOff{e.key});
    for (const LoopEvent& e : stop_editor_loop(flute_editor.loop)) sink->send(cmd::FluteNoteOff{e.key});
    for (const GridAudition& a : std::exchange(solar42_editor.grid_auditions, {})) sink->send(cmd::Solar42NoteOff{a.key});
    for (const GridAudition& a : std::exchange(clarinet_editor.grid_auditions, {})) sink->send(cmd::ClarinetNoteOff{a.key});
    for (const GridAudition& a : std::exchange(flute_editor.grid_auditions, {})) sink->send(cmd::FluteNoteOff{a.key});
}

bool StudioApp::loop_runs(bool play_switch, std::uint8_t kind) const {
    if (song_mode) return play_switch;
    return play_switch || sequencer.is_previewing(kind);
}

// Advances one editor's two-bar loop by the frame and sends the starts and ends it passed; a loop
// that stops ends what it still sounds. `editor`: 0 Solar 42, 1 clarinet, 2 flute.
void StudioApp::editor_loop(std::vector<Note>& notes, std::uint32_t& loop_tick, EditorLoopPlayback& loop, bool runs,
                            int editor) {
    std::vector<LoopEvent> events;
    if (runs) {
        const std::uint32_t whole = carry_whole_ticks(loop.tick_fraction, frame_ticks(project.bpm, dt_));
        events = step_editor_loop(loop, loop_tick, notes, whole);
    } else if (!loop.sounding.empty() || loop.tick_fraction != 0.0) {
        events = stop_editor_loop(loop);
    }
    const double t = now();
    for (const LoopEvent& e : events) {
        switch (editor) {
        case 0:
            if (e.on) sink->send(cmd::Solar42NoteOn{e.key, e.velocity});
            else sink->send(cmd::Solar42NoteOff{e.key});
            break;
        case 1:
            if (!e.on) {
                sink->send(cmd::ClarinetNoteOff{e.key});
                break;
            }
            sink->send(cmd::ClarinetNoteOn{e.key, e.velocity});
            clarinet_editor.ripple_in_view(e.key, clarinet::kLiveRipplePoint);
            break;
        default:
            if (!e.on) {
                sink->send(cmd::FluteNoteOff{e.key});
                break;
            }
            sink->send(cmd::FluteNoteOn{e.key, e.velocity});
            flute_editor.flash_in_view(e.key, flute::kLiveFlashPoint, t);
            break;
        }
    }
}

void StudioApp::editor_loops_step() {
    editor_loop(solar42_editor.notes, solar42_editor.loop_position, solar42_editor.loop,
                loop_runs(solar42_editor.preview_playing, kSolar42), 0);
    editor_loop(clarinet_editor.notes, clarinet_editor.loop_position, clarinet_editor.loop,
                loop_runs(clarinet_editor.preview_playing, kClarinet), 1);
    editor_loop(flute_editor.notes, flute_editor.loop_position, flute_editor.loop,
                loop_runs(flute_editor.preview_playing, kFlute), 2);
    // Grid clicks sound for their note's length, wherever the user has gone meanwhile.
    const double ticks = frame_ticks(project.bpm, dt_);
    for (std::uint8_t key : step_grid_auditions(solar42_editor.grid_auditions, solar42_editor.notes, ticks))
        sink->send(cmd::Solar42NoteOff{key});
    for (std::uint8_t key : step_grid_auditions(clarinet_editor.grid_auditions, clarinet_editor.notes, ticks))
        sink->send(cmd::ClarinetNoteOff{key});
    for (std::uint8_t key : step_grid_auditions(flute_editor.grid_auditions, flute_editor.notes, ticks))
        sink->send(cmd::FluteNoteOff{key});
}

bool instrument_clip_at(const Project& project, TrackInstrument kind, std::uint32_t tick) {
    for (const PlaylistClip& c : project.clips) {
        const PlaylistTrack* track = nullptr;
        for (const PlaylistTrack& t : project.tracks) {
            if (t.id == c.track_id) {
                track = &t;
                break;
            }
        }
        if (!track || !(track->track_type == kind) || track->muted || c.is_muted) continue;
        if (c.start_tick <= tick && std::uint64_t(tick) < std::uint64_t(c.start_tick) + c.duration_tick) return true;
    }
    return false;
}

void StudioApp::instrument_sections_step() {
    // A section sounds while its workspace is shown, in either mode, whatever the transport does;
    // besides, in pattern mode while the transport previews its kind, in song mode while the
    // transport runs over one of its clips.
    bool solar = workspace == Workspace::Solar42;
    bool clarinet = workspace == Workspace::Clarinet;
    bool flute = workspace == Workspace::Flute;
    if (!song_mode) {
        solar = solar || sequencer.is_previewing(kSolar42);
        clarinet = clarinet || sequencer.is_previewing(kClarinet);
        flute = flute || sequencer.is_previewing(kFlute);
    } else if (sequencer.running) {
        const std::uint32_t tick = as_tick(sequencer.position);
        solar = solar || instrument_clip_at(project, TrackInstrument::solar42(), tick);
        clarinet = clarinet || instrument_clip_at(project, TrackInstrument::clarinet(), tick);
        flute = flute || instrument_clip_at(project, TrackInstrument::flute(), tick);
    }
    // A pattern the picker previews sounds in either mode.
    const std::uint8_t picked = pattern_preview ? pattern_preview->kind : 0;
    solar = solar || picked == kSolar42;
    clarinet = clarinet || picked == kClarinet;
    flute = flute || picked == kFlute;
    sink->send(cmd::Solar42Enable{solar});
    sink->send(cmd::ClarinetEnable{clarinet});
    sink->send(cmd::FluteEnable{flute});
}

}  // namespace lyrabox::ui
