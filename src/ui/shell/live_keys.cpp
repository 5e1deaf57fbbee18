// Live notes from the MIDI keyboard and the computer keyboard: each plays the instrument in view
// and, while the transport records, is written into that instrument's pattern. A held note
// remembers the view it started in, so its release reaches the same instrument.
#include "ui/shell/live_keys.h"

#include <imgui.h>
#include <SDL_keycode.h>

#include <algorithm>

#include "ui/clarinet/clarinet_live_keys.h"
#include "ui/darbuka/stroke_input.h"
#include "ui/flute/flute_live_keys.h"
#include "ui/shell/key_owner.h"
#include "ui/shell/studio_app.h"
#include "ui/solar42/live_keys.h"

namespace lyrabox::ui {

// Octave 4 with index 0 gives 12 * 5 + 0 = 60. Notes outside 21 to 108, the range of an 88-key
// piano, give nothing: in octave 7 index 12 is still 108, but index 13 is dropped.
std::optional<std::uint8_t> pc_key_note(int index, std::uint8_t octave) {
    const int n = 12 * (int(octave) + 1) + index;
    if (n < 21 || n > 108) return std::nullopt;
    return std::uint8_t(n);
}

// C, D, E, F and G of three octaves have fixed strokes; other notes fall back to the remainder by
// 5, so 37 gives 2. The result is 0 to 4 for any note.
std::uint8_t midi_note_stroke(std::uint8_t note) {
    switch (note) {
    case 36: case 48: case 60: return 0;
    case 38: case 50: case 62: return 1;
    case 40: case 52: case 64: return 2;
    case 41: case 53: case 65: return 3;
    case 43: case 55: case 67: return 4;
    default: return std::uint8_t(note % 5);
    }
}

// Sounds the note on the instrument of `target`, then writes it into the pattern if the transport
// records. The view comes from the caller, which keeps it for the release, and is not read from
// `workspace` here.
void StudioApp::route_live_note_on(std::uint8_t note, std::uint8_t velocity, std::uint8_t stroke, Workspace target) {
    const bool recording = sequencer.recording;
    const std::uint32_t tick = as_tick(sequencer.position);
    const double t = now();
    auto darbuka_hit = [&] {
        sink->send(cmd::DarbukaHit{darbuka_editor.heat_lamp, velocity, stroke,
                                   static_cast<std::uint8_t>(darbuka_editor.darbuka_type)});
    };
    switch (workspace_category(target)) {
    case WorkspaceCategory::Playlist:
        // The playlist has no instrument of its own: the active pattern decides, and anything but
        // a darbuka pattern falls through to the piano roll's route.
        if (project.darbuka_patterns.count(project.active_pattern_id)) {
            darbuka_hit();
            return;
        }
        [[fallthrough]];
    case WorkspaceCategory::PianoRoll:
        sequencer.live_note_on(note, velocity, *sink);
        return;
    case WorkspaceCategory::Darbuka: {
        darbuka_hit();
        // On the drum where the stroke's zone is, once the drum has been painted.
        const Point2 at = darbuka_editor.shell_feedback_point(stroke_style(stroke).key_offset,
                                                              {ImGui::GetIO().DisplaySize.x * 0.5f, 115.0f});
        darbuka_editor.record_hit_feedback(stroke, at.x, at.y, t);
        // Only the writing depends on recording; the stroke has sounded and been shown by now.
        if (recording) darbuka_editor.set_step_hit(stroke, velocity, tick, project);
        return;
    }
    case WorkspaceCategory::Solar42:
        sink->send(cmd::Solar42NoteOn{note, velocity});
        // The press's transport tick; the note folds it into the pattern's loop at the release.
        if (recording) hold_note(solar42_editor.held_notes, note, tick, velocity);
        return;
    case WorkspaceCategory::Clarinet:
        clarinet::clarinet_live_note_on(clarinet_editor, *sink, note, velocity, recording, tick);
        return;
    case WorkspaceCategory::Flute:
        flute::flute_live_note_on(flute_editor, *sink, note, velocity, recording, tick, t, project.modified);
        return;
    case WorkspaceCategory::Studio: {
        // The workspace's own number serves as studio kind and as key of the studio's state.
        const auto k = static_cast<std::uint8_t>(target);
        play_studio_note(studio_panel, *sink, k, note, velocity, t);
        if (recording) record_studio_note(studio_panel, k, note, velocity, tick, project.modified);
        return;
    }
    }
}

// `target` must be the view the note started in, or the wrong instrument gets the release.
// `recording` and the position are read afresh, so the end tick is that of the release.
void StudioApp::route_live_note_off(std::uint8_t note, Workspace target) {
    const bool recording = sequencer.recording;
    const std::uint32_t end = as_tick(sequencer.position);
    switch (workspace_category(target)) {
    case WorkspaceCategory::Playlist:
    case WorkspaceCategory::PianoRoll:
        sequencer.live_note_off(note, *sink);
        return;
    // A stroke has no length, so its release neither sends nor records anything.
    case WorkspaceCategory::Darbuka:
        return;
    case WorkspaceCategory::Solar42:
        sink->send(cmd::Solar42NoteOff{note});
        if (recording) solar42_editor.record_note_off(note, end, project);
        return;
    case WorkspaceCategory::Clarinet:
        clarinet::clarinet_live_note_off(clarinet_editor, *sink, note, recording, end, project.modified);
        return;
    case WorkspaceCategory::Flute:
        flute::flute_live_note_off(flute_editor, *sink, note, recording, end, project.modified);
        return;
    case WorkspaceCategory::Studio: {
        const auto k = static_cast<std::uint8_t>(target);
        sink->send(cmd::StudioNoteOff{static_cast<StudioKind>(k), note});
        if (recording) finish_studio_note(studio_panel, k, note, end);
        return;
    }
    }
}

void StudioApp::drain_live_midi() {
    const std::vector<LiveMidiEvent> events = midi_rx->drain();
    for (const LiveMidiEvent& ev : events) {
        switch (ev.kind) {
        case LiveMidiEvent::Kind::NoteOn:
            // A key struck again in another view before its release: the first note ends where it
            // started, so nothing is left sounding there.
            if (auto it = midi_held_.find(ev.note); it != midi_held_.end() && it->second != workspace)
                route_live_note_off(ev.note, it->second);
            // A second press in the same view just overwrites the entry and strikes again, with no
            // note-off in between.
            midi_held_[ev.note] = workspace;
            route_live_note_on(ev.note, ev.velocity, midi_note_stroke(ev.note), workspace);
            break;
        case LiveMidiEvent::Kind::NoteOff: {
            auto it = midi_held_.find(ev.note);
            // A release with no remembered press goes to the view now in front.
            const Workspace target = it != midi_held_.end() ? it->second : workspace;
            if (it != midi_held_.end()) midi_held_.erase(it);
            route_live_note_off(ev.note, target);
            break;
        }
        case LiveMidiEvent::Kind::Sustain:
            // The pedal goes to the piano whatever view is in front.
            sink->send(cmd::PianoSustain{ev.on});
            break;
        }
    }
}

void StudioApp::release_pc_keys() {
    auto held = std::move(pc_keyboard.held_keys);
    // A moved-from map has no guaranteed content, so it is cleared explicitly before the releases
    // are routed.
    pc_keyboard.held_keys.clear();
    for (const auto& [index, key] : held) route_live_note_off(key.note, key.target);
}

void StudioApp::computer_keyboard_step(const std::vector<platform::KeyEvent>& events) {
    // GetIO needs a current context, so that is tested first; without one the step still plays
    // keys, with no modifier counted as held.
    if (ImGui::GetCurrentContext() && ImGui::GetIO().WantTextInput) {
        // A text field has the keyboard: letters type, they do not play. Held notes end here.
        release_pc_keys();
        return;
    }
    // Only presses no one else owns: not a shortcut (Ctrl, Alt or Super held), not a key the view
    // in front acts on itself.
    const ImGuiIO* io = ImGui::GetCurrentContext() ? &ImGui::GetIO() : nullptr;
    const bool modifier_held = io && (io->KeyCtrl || io->KeyAlt || io->KeySuper);
    auto pressed = [&](std::int32_t key) {
        return std::any_of(events.begin(), events.end(), [&](const auto& e) {
            return e.keycode == key && piano_takes_press(e, workspace, modifier_held);
        });
    };
    // Unlike presses, releases are matched whatever modifier is held or view is in front, so a
    // note still ends if Ctrl went down after it began.
    auto released = [&](std::int32_t key) {
        return std::any_of(events.begin(), events.end(), [&](const auto& e) { return !e.pressed && e.keycode == key; });
    };
    // The octave moves before the note keys are read, so Z and a note key in one frame play in the
    // new octave. The clamp keeps it within 1 to 7.
    if (pressed(SDLK_z)) pc_keyboard.octave = std::uint8_t(std::clamp(pc_keyboard.octave - 1, 1, 7));
    if (pressed(SDLK_x)) pc_keyboard.octave = std::uint8_t(std::clamp(pc_keyboard.octave + 1, 1, 7));

    struct Step { bool down; HeldPcKey key; };
    // The held keys are brought up to date first and the notes routed afterwards, in key order.
    std::vector<Step> steps;
    for (int i = 0; i < int(kPcNoteKeys.size()); ++i) {
        const std::int32_t code = kPcNoteKeys[std::size_t(i)];
        auto held = pc_keyboard.held_keys.find(i);
        // A key already held starts nothing, so the keyboard's auto-repeat does not strike the
        // note again.
        if (pressed(code) && held == pc_keyboard.held_keys.end()) {
            if (auto n = pc_key_note(i, pc_keyboard.octave)) {
                HeldPcKey key{*n, workspace};
                pc_keyboard.held_keys[i] = key;
                // Looked up again so that the release test below sees a key that went down in this
                // same frame: a quick tap then yields its start followed by its end.
                held = pc_keyboard.held_keys.find(i);
                steps.push_back({true, key});
            }
        }
        if (released(code) && held != pc_keyboard.held_keys.end()) {
            // The stored note is used, not one worked out again: a key pressed as 60 in octave 4
            // still ends 60 after X has moved the octave to 5.
            steps.push_back({false, held->second});
            pc_keyboard.held_keys.erase(held);
        }
    }
    for (const Step& s : steps) {
        if (!s.down) {
            route_live_note_off(s.key.note, s.key.target);
            continue;
        }
        const WorkspaceCategory c = workspace_category(s.key.target);
        const bool darbuka = c == WorkspaceCategory::Darbuka ||
                             (c == WorkspaceCategory::Playlist && project.darbuka_patterns.count(project.active_pattern_id));
        // Computer keys carry no strength, so velocity is fixed: 105 for darbuka and studios, 100
        // otherwise.
        const std::uint8_t velocity = (darbuka || c == WorkspaceCategory::Studio) ? 105 : 100;
        // The stroke is the plain remainder here, not the MIDI table: note 62 gives 2, where
        // midi_note_stroke gives 1.
        route_live_note_on(s.key.note, velocity, std::uint8_t(s.key.note % 5), s.key.target);
    }
}

}  // namespace lyrabox::ui
