/*
 * Makes each studio's GUI state together with the commands that bring its engine to it, and edits
 * its pattern. Live notes go through studio_state, which makes a missing state first, while the
 * two recording functions look one up and do nothing without it. Recording appends a note on the
 * press and corrects its length on the release, with recording_presses linking the two by note id.
 * Undo keeps whole copies of the note list, and take_open makes one recording pass a single step.
 */
#include "ui/studio/studio_panel_state.h"

#include <algorithm>

#include "audio/studios/studio_factory.h"
#include "ui/studio/studio_tables.h"

namespace lyrabox::ui {
namespace {

// Loop length in ticks; folded note starts lie in 0..3839.
constexpr std::uint32_t kLoop = 3840;

StudioState* find_state(StudioPanelState& panel, std::uint8_t kind) {
    auto it = panel.studio_states.find(kind);
    return it == panel.studio_states.end() ? nullptr : &it->second;
}

}  // namespace

// The parameter values follow the preset load so that they are set last and agree with s.params.
// In the other order preset 0 could replace them in the engine while the GUI still showed the
// defaults.
StudioState new_studio_state(CommandSink& sink, StudioKind kind, double now) {
    StudioState s;
    {
        // A probe engine, only to read its default values; ZororuExo's is a plain Zororu.
        const auto probe = new_studio_engine(kind == StudioKind::ZororuExo ? StudioKind::Zororu : kind);
        const auto values = probe->params();
        // The shorter list bounds the copy, so each stored value has a spec row.
        const std::size_t count = std::min(values.size(), probe->param_specs().size());
        s.params.assign(values.begin(), values.begin() + std::ptrdiff_t(count));
    }
    sink.send(cmd::StudioLoadPreset{0, kind});
    for (std::size_t i = 0; i < s.params.size(); ++i) sink.send(cmd::StudioSetParam{i, s.params[i], kind});
    s.gain = studio_default_gain(kind);
    sink.send(cmd::SetStudioGain{s.gain, kind});
    s.notes = studio_demo_pattern(kind);
    s.next_note_id = s.notes.size() + 1;
    s.preset_index = 0;
    s.pad_triggered_at = now - 10.0;
    return s;
}

StudioState& studio_state(StudioPanelState& panel, CommandSink& sink, StudioKind kind, double now) {
    const auto key = static_cast<std::uint8_t>(kind);
    auto it = panel.studio_states.find(key);
    // A std::map keeps its elements in place, so references handed out earlier stay valid when
    // another kind is added.
    if (it == panel.studio_states.end()) it = panel.studio_states.emplace(key, new_studio_state(sink, kind, now)).first;
    return it->second;
}

void play_studio_note(StudioPanelState& panel, CommandSink& sink, std::uint8_t kind, std::uint8_t note,
                      std::uint8_t velocity, double now) {
    const auto studio = studio_kind_from_code(kind);
    if (!studio) return;
    StudioState& s = studio_state(panel, sink, *studio, now);
    s.pad_triggered_at = now;
    sink.send(cmd::StudioNoteOn{*studio, note, velocity});
}

// Call this before changing the notes, as the copy is what undo returns to. At 50 steps the oldest
// is dropped.
void push_studio_undo(StudioState& s) {
    constexpr std::size_t kLimit = 50;
    if (s.undo_stack.size() >= kLimit) s.undo_stack.erase(s.undo_stack.begin());
    s.undo_stack.push_back(s.notes);
    s.redo_stack.clear();
    s.take_open = false;
}

namespace {

// Undo and redo are one move with the stacks exchanged: the current notes go onto `to` and the
// newest entry of `from` replaces them. With `from` empty, just the take is closed.
void swap_studio_step(std::vector<std::vector<Note>>& from, std::vector<std::vector<Note>>& to, StudioState& s) {
    s.take_open = false;
    if (from.empty()) return;
    to.push_back(std::move(s.notes));
    s.notes = std::move(from.back());
    from.pop_back();
    // The counter moves up only, so a new note cannot share an id with a restored one.
    for (const Note& n : s.notes) s.next_note_id = std::max(s.next_note_id, n.id + 1);
    // These presses belong to the list just replaced.
    s.recording_presses.clear();
}

}  // namespace

void undo_studio(StudioState& s) { swap_studio_step(s.undo_stack, s.redo_stack, s); }
void redo_studio(StudioState& s) { swap_studio_step(s.redo_stack, s.undo_stack, s); }

void record_studio_note(StudioPanelState& panel, std::uint8_t kind, std::uint8_t note, std::uint8_t velocity,
                        std::uint32_t tick, bool& modified) {
    StudioState* s = find_state(panel, kind);
    if (!s) return;
    if (!s->take_open) {
        push_studio_undo(*s);
        // Set after the push, which clears it.
        s->take_open = true;
    }
    modified = true;
    Note n;
    n.id = s->next_note_id++;
    n.start_tick = tick % kLoop;
    n.duration_tick = 120;
    // MIDI notes 21 to 108 are the 88 piano keys; anything outside moves to the nearer end.
    n.pitch = std::uint8_t(std::clamp<int>(note, 21, 108));
    n.velocity = velocity == 0 ? 1 : std::min<std::uint8_t>(velocity, 127);
    n.selected = false;
    s->notes.push_back(n);
    // Presses whose release never came (recording stopped first) are dropped oldest first.
    if (s->recording_presses.size() >= 128) s->recording_presses.erase(s->recording_presses.begin());
    s->recording_presses.emplace_back(n.id, tick);
}

void finish_studio_note(StudioPanelState& panel, std::uint8_t kind, std::uint8_t note, std::uint32_t tick) {
    StudioState* s = find_state(panel, kind);
    if (!s) return;
    // Searched from the back, so a repeated pitch resolves to its latest note.
    auto it = std::find_if(s->notes.rbegin(), s->notes.rend(), [&](const Note& n) { return n.pitch == note; });
    if (it == s->notes.rend()) return;
    // Length from the press as it was recorded, not from the start folded into the loop: a note
    // pressed at 4000 (start 160) and released at 4030 lasts 30 ticks, not 3870.
    std::uint32_t pressed = it->start_tick;
    auto press = std::find_if(s->recording_presses.begin(), s->recording_presses.end(),
                              [&](const auto& p) { return p.first == it->id; });
    if (press != s->recording_presses.end()) {
        pressed = press->second;
        s->recording_presses.erase(press);
    }
    const std::uint32_t held = tick > pressed ? tick - pressed : 0;
    // The room left in the loop wins over the 60-tick minimum: a start of 3800 held for 100 ticks
    // lasts 40.
    const std::uint32_t room = it->start_tick < kLoop ? kLoop - it->start_tick : 0;
    it->duration_tick = std::min(std::max<std::uint32_t>(held, 60), room);
}

void release_pad_note(StudioState& st, CommandSink& sink, StudioKind kind, NoteSlotOwner owner) {
    if (!st.pad_active || (owner != NoteSlotOwner::None && st.pad_owner != owner)) return;
    // Has to read the owner before it is reset below.
    if (st.pad_owner != NoteSlotOwner::Strip) st.last_pad_note.reset();
    st.pad_active = false;
    st.pad_owner = NoteSlotOwner::None;
    sink.send(cmd::StudioNoteOff{kind, st.pad_note});
}

std::string_view studio_debug_name(StudioKind kind) { return variant_name(kind); }

}  // namespace lyrabox::ui
