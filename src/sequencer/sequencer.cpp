/*
 * Moves the transport between idle, previewing and recording, and sends the note-offs that go with
 * each change. Sounding notes sit in active_notes; silencing takes them out of that list first,
 * then sends what release() picks for their instrument code. While recording, live keys wait in
 * held_notes and are written into the pattern when they are let go or when the pass ends, after
 * open_take() has copied the pattern for undo. Because held keys are closed at the current
 * playhead, a recording has to end before the position is rewound or the clip replaced.
 */
#include "sequencer/sequencer.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "audio/studios/studio_factory.h"
#include "project/tempo.h"
#include "sequencer/midi_export.h"

namespace lyrabox {
namespace {

constexpr std::uint8_t kPiano = 13, kDarbuka = 14, kSolar42 = 15, kClarinet = 16, kFlute = 17;

std::span<const ParamSpec> engine_param_table(StudioKind kind) { return studio_kind_tables(kind).params; }

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower() is only defined for unsigned char values and EOF, so a negative char must be cast
    // first.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::uint32_t as_tick(float position) {
    // Written as a negated comparison so that NaN gives 0 as well.
    if (!(position > 0.0f)) return 0;
    // 4294967040 is the largest float below 2^32; the next one no longer fits, and converting it
    // would be undefined.
    if (position > 4294967040.0f) return 0xFFFFFFFFu;
    return std::uint32_t(position);
}

std::optional<std::size_t> find_studio_param(std::span<const ParamSpec> specs, const std::string& name) {
    std::string wanted = lower(name);
    std::replace(wanted.begin(), wanted.end(), '_', ' ');
    for (std::size_t i = 0; i < specs.size(); ++i) {
        if (lower(specs[i].name) == wanted) return i;
    }
    // Runs only when no name matched exactly: with "Filter Cutoff" listed before "Cutoff",
    // "cutoff" still gives 1, while "filter_cut" gives 0. Among partial matches the table order
    // decides.
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const std::string have = lower(specs[i].name);
        if (have.find(wanted) != std::string::npos || wanted.find(have) != std::string::npos) return i;
    }
    return std::nullopt;
}

Sequencer::Sequencer(PresetManager presets_in, const ImportedClip& start_clip)
    : pattern(start_clip.to_note_clip()),
      start_clip(start_clip),
      presets(std::move(presets_in)),
      bpm(clamp_tempo_bpm(start_clip.bpm)),
      pattern_length(std::max(clip_length(start_clip.notes), 15360u)),
      studio_params_table(&engine_param_table) {}

Sequencer::Sequencer() : Sequencer(PresetManager{}, builtin_dreamer_clip()) {}

Sequencer Sequencer::start(const std::filesystem::path& cache_path) {
    PresetManager presets = load_preset_manager(cache_path);
    std::optional<ImportedClip> clip = resolve_preset(presets.items, "dreamer");
    if (!clip) clip = dreamer_clip();
    return Sequencer(std::move(presets), *clip);
}

std::uint32_t Sequencer::position_tick() const { return as_tick(position); }

void Sequencer::release(const ActiveNote& n, CommandSink& sink) const {
    switch (n.kind) {
        case kPiano: sink.send(cmd::PianoNoteOff{n.key}); break;
        // Darbuka entries leave the list without a command.
        case kDarbuka: break;
        case kSolar42: sink.send(cmd::Solar42NoteOff{n.key}); break;
        case kClarinet: sink.send(cmd::ClarinetNoteOff{n.key}); break;
        case kFlute: sink.send(cmd::FluteNoteOff{n.key}); break;
        default:
            if (auto studio = studio_kind_from_code(n.kind)) sink.send(cmd::StudioNoteOff{*studio, n.key});
            break;
    }
}

void Sequencer::all_notes_off(CommandSink& sink) {
    std::vector<ActiveNote> taken = std::move(active_notes);
    active_notes.clear();
    for (const ActiveNote& n : taken) release(n, sink);
}

bool Sequencer::is_previewing(std::uint8_t kind) const {
    return std::find(preview_kinds.begin(), preview_kinds.end(), kind) != preview_kinds.end();
}

void Sequencer::start_preview(std::uint8_t kind) {
    if (!is_previewing(kind)) preview_kinds.push_back(kind);
    running = !preview_kinds.empty() || playing;
}

bool Sequencer::stop_preview(std::uint8_t kind, CommandSink& sink) {
    preview_kinds.erase(std::remove(preview_kinds.begin(), preview_kinds.end(), kind), preview_kinds.end());
    std::vector<ActiveNote> keep, silenced;
    // Matches on the instrument code alone, so notes of this kind started by arranged clips are
    // silenced along with the preview's.
    for (const ActiveNote& n : active_notes) (n.kind == kind ? silenced : keep).push_back(n);
    active_notes = std::move(keep);
    for (const ActiveNote& n : silenced) release(n, sink);
    running = !preview_kinds.empty() || playing;
    return running;
}

void Sequencer::open_take() {
    if (take_open) return;
    take_open = true;
    // Has to be taken before the pattern changes, or undo would bring back the first recorded note
    // too.
    take_undo = pattern.notes;
}

void Sequencer::end_recording() {
    recording = false;
    // A pass that ends with no keys held and nothing recorded leaves take_undo as it was. The
    // count is read before the flush works on the held keys.
    if (held_notes.armed && !held_notes.keys.empty()) {
        open_take();
        recorded_notes += held_notes.keys.size();
    }
    flush_held_notes(held_notes, position_tick(), pattern);
    pattern_length = std::max(clip_length(pattern.notes), 7680u);
    take_open = false;
}

void Sequencer::stop(CommandSink& sink) {
    // Must precede the rewind: with position already 0, keys still held would be closed at tick 0.
    if (recording) end_recording();
    playing = false;
    preview_kinds.clear();
    running = false;
    position = 0.0f;
    last_beat = -1;
    all_notes_off(sink);
    // live_note_on() sounds keys without listing them in active_notes, so the note-offs above do
    // not cover them.
    sink.send(cmd::AllNotesOff{});
    ++stop_count;
}

void Sequencer::load_clip(const ImportedClip& clip, CommandSink& sink) {
    // Comes first so that held keys are flushed into the old pattern, not the one being loaded.
    stop(sink);
    replace_pattern(clip.to_note_clip());
    bpm = clamp_tempo_bpm(clip.bpm);
    pattern_length = clip_length(pattern.notes);
}

void Sequencer::replace_pattern(NoteClip clip) {
    pattern = std::move(clip);
    ++clip_generation;
    // A take's snapshot belongs to the clip that is gone.
    take_undo.reset();
    take_open = false;
}

void Sequencer::set_recording(bool on) {
    if (on) {
        recording = true;
        take_open = false;
        held_notes.armed = true;
        held_notes.keys.clear();
        // The preview started here stays on when recording is switched off; end_recording() leaves
        // preview_kinds alone.
        if (!is_previewing(editor_kind)) start_preview(editor_kind);
    } else {
        end_recording();
    }
}

void Sequencer::live_note_on(std::uint8_t key, std::uint8_t velocity, CommandSink& sink) {
    sink.send(cmd::PianoNoteOn{key, velocity});
    if (recording && held_notes.armed) hold_note(held_notes, key, position_tick(), velocity);
}

void Sequencer::live_note_off(std::uint8_t key, CommandSink& sink) {
    sink.send(cmd::PianoNoteOff{key});
    if (!recording) return;
    if (held_notes.armed) {
        // Switching recording on clears the held keys, so releasing a key pressed before that
        // writes no note.
        if (auto held = take_held_note(held_notes, key)) {
            open_take();
            append_recorded_note(pattern, key, *held, position_tick(), 60);
            ++recorded_notes;
        }
    }
    pattern_length = std::max(clip_length(pattern.notes), 7680u);
}

std::string Sequencer::export_midi(const NoteClip& clip, float tempo, const std::string& path) {
    return export_midi_file(clip.notes, tempo, export_track_name(clip.name), path);
}

}  // namespace lyrabox
