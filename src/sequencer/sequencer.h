// The transport of the workstation and the note editor's working clip. One Sequencer lives for
// the whole run; every user of it runs on the GUI thread. It never touches engine state: what it
// wants heard or silenced goes out as commands through the CommandSink it is lent.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "audio/studios/studio_engine.h"
#include "project/builtin_clips.h"
#include "project/project.h"
#include "sequencer/command_sink.h"
#include "sequencer/held_notes.h"
#include "sequencer/presets.h"

namespace lyrabox {

// Identifies where a sounding note came from, beyond its kind, key and identity: the arranged clip
// (by id) in song mode, or the preview. Two arranged clips never cut each other's notes.
inline constexpr std::uint64_t kPreviewSource = ~0ull;

// One note the transport has started and not yet stopped.
struct ActiveNote {
    std::uint8_t kind = 13;       // TrackInstrument code the note was started on
    std::uint8_t key = 0;
    std::uint64_t identity = 0;   // note id, plus the repetition index shifted left by 28 in song mode
    std::uint64_t source = kPreviewSource;
    // Not part of the identity: where the note sounds, for releasing it.
    std::uint64_t track_id = 0;
    std::uint32_t start = 0;
    std::uint32_t end = 0;

    bool same_note(const ActiveNote& o) const {
        return kind == o.kind && key == o.key && identity == o.identity && source == o.source;
    }
};

// The studios' live patterns that pattern mode previews, by studio.
using StudioPatterns = std::unordered_map<StudioKind, std::vector<Note>>;

// A darbuka pattern to preview, with the heat-lamp temperature sent with its hits.
struct DarbukaPreview {
    const DarbukaPattern* pattern = nullptr;
    float heat_lamp = 26.0f;
};

// A darbuka hit the transport fired: the stroke index 0..4 and the velocity sent.
struct FiredHit {
    std::uint8_t stroke = 0;
    std::uint8_t velocity = 0;
    friend bool operator==(const FiredHit&, const FiredHit&) = default;
};

// The parameter table of a studio, for matching studio parameter names.
using StudioParamTable = std::span<const ParamSpec> (*)(StudioKind);

// The index of the studio parameter a stored name means: exact match ignoring case (with "_" read
// as a space), else the first name that contains it or is contained in it.
std::optional<std::size_t> find_studio_param(std::span<const ParamSpec> specs, const std::string& name);

class Sequencer {
public:
    // The working clip and tempo come from `start_clip` (normally the "dreamer" preset).
    Sequencer(PresetManager presets, const ImportedClip& start_clip);
    // The built-in Dreamer clip, an empty library.
    Sequencer();

    // Start-up: the preset library from its cache file (defaults written back when it is missing
    // or unreadable), the working clip and tempo from the "dreamer" preset, else dreamer_clip().
    static Sequencer start(const std::filesystem::path& cache_path = kPresetCacheFileName);

    NoteClip pattern;
    // The clip the working clip and tempo were taken from at start; the demo project (at start-up
    // and for File > New Project) is built from it too.
    ImportedClip start_clip;
    PresetManager presets;
    HeldNotes held_notes;
    std::vector<std::uint8_t> preview_kinds;  // instrument codes, no duplicates
    std::vector<ActiveNote> active_notes;
    float bpm = 122.0f;
    float position = 0.0f;
    std::uint32_t loop_start = 0;
    std::uint32_t pattern_length = 15360;
    float metronome_volume = 0.8f;
    std::int32_t last_beat = -1;
    bool running = false;
    bool recording = false;
    bool loop_enabled = true;
    bool playing = false;
    bool metronome_enabled = false;
    std::uint8_t editor_kind = 13;  // Piano
    // Grows each time the working clip is replaced wholesale (a preset, an import, an opened
    // pattern), so editors know their undo history belongs to a clip that is gone.
    std::uint64_t clip_generation = 0;
    // Grows with every stop(), so players outside the transport (the editors' loops, the studios'
    // held notes) can be silenced with it.
    std::uint64_t stop_count = 0;
    // A recording pass (recording on to recording off) is one undo step of the note editor: the
    // notes as they were before the pass's first recorded note wait here until the editor's
    // history takes them. `take_open` holds from that note to the end of the pass (or until the
    // editor's history moves). `recorded_notes` counts every note a recording has written.
    std::optional<std::vector<Note>> take_undo;
    bool take_open = false;
    std::uint64_t recorded_notes = 0;
    // Where studio parameter names are looked up; the engines' static tables by default.
    StudioParamTable studio_params_table;

    // Empties active_notes and sends one note-off per entry.
    void all_notes_off(CommandSink& sink);
    bool is_previewing(std::uint8_t kind) const;
    void start_preview(std::uint8_t kind);
    // Ends the preview of `kind` and silences its sounding notes; returns the new `running`.
    bool stop_preview(std::uint8_t kind, CommandSink& sink);
    // Ends recording, playback and every preview, rewinds and silences.
    void stop(CommandSink& sink);

    // Advances the transport by one GUI frame of `dt` seconds and sends what starts and stops.
    std::vector<FiredHit> tick(float dt, bool song_mode, const Project& project, DarbukaPreview darbuka,
                               const StudioPatterns& studio_patterns, CommandSink& sink);

    // Loading a preset or an imported file into the note editor: stops the transport, takes the
    // clip's name, notes and next id, its tempo (brought into the transport's range) and sets
    // pattern_length to the clip's length.
    void load_clip(const ImportedClip& clip, CommandSink& sink);
    // Puts `clip` in place of the working clip as a new clip (the transport is left as it is).
    void replace_pattern(NoteClip clip);

    // Recording switch of the note editor's toolbar.
    void set_recording(bool on);
    // A live key of the note editor goes down / up.
    void live_note_on(std::uint8_t key, std::uint8_t velocity, CommandSink& sink);
    void live_note_off(std::uint8_t key, CommandSink& sink);

    // The playhead as a tick: truncated, negative gives 0, beyond the 32-bit range the largest value.
    std::uint32_t position_tick() const;

    // Writes `clip` as a format-0 MIDI file named after it. Empty text on success, else the error.
    static std::string export_midi(const NoteClip& clip, float tempo, const std::string& path);

private:
    void release(const ActiveNote& note, CommandSink& sink) const;
    // Before a recording writes notes into the working clip: the pass's undo snapshot.
    void open_take();
    // Recording ends: held keys become notes, the pass ends.
    void end_recording();
    void song_frame(std::uint32_t old_tick, std::uint32_t new_tick, bool wrapped, const Project& project,
                    CommandSink& sink, std::vector<FiredHit>& hits);
    void pattern_frame(std::uint32_t old_tick, std::uint32_t new_tick, bool wrapped, DarbukaPreview darbuka,
                       const StudioPatterns& studio_patterns, CommandSink& sink, std::vector<FiredHit>& hits);
    bool is_active(const ActiveNote& n) const;

    // Per-frame scratch, kept to avoid allocating every frame.
    std::vector<std::pair<std::uint64_t, std::size_t>> track_index_;
    std::vector<std::size_t> clip_order_;
    std::vector<std::size_t> clip_bucket_;
    std::vector<std::size_t> clip_fill_;
    std::vector<std::size_t> clip_track_;
    std::vector<std::uint8_t> audible_;
    std::vector<std::uint64_t> fx_tracks_;  // tracks whose effect the engine may still hold
};

// A float position as an unsigned tick (see Sequencer::position_tick).
std::uint32_t as_tick(float position);

}  // namespace lyrabox
