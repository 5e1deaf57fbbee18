// The clarinet editor's state, held by the application object for the whole run: the phrase of
// the note grid with its undo history and preview loop, the instrument choice, the breath and tone
// values (the GUI's copies of what it sent the engine), the keywork and the notes the editor's
// controls hold, the rings of struck notes, and the view settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "project/patterns.h"
#include "sequencer/editor_loop.h"
#include "sequencer/held_notes.h"
#include "ui/clarinet/clarinet_tables.h"
#include "ui/paint/geometry.h"
#include "ui/winds/key_ripple.h"

namespace lyrabox::ui {

enum class ClarinetEditorTab : std::uint8_t { Keywork = 0, NoteEditor = 1, Matrix = 2 };

struct ClarinetEditorState {
    static constexpr std::size_t kUndoLimit = 50;

    // Phrase and history.
    std::vector<Note> notes;  // ticks within the two-bar loop; order of entry, never sorted
    std::vector<std::vector<Note>> undo_stack;  // oldest first, at most 50
    std::vector<std::vector<Note>> redo_stack;
    std::uint64_t next_note_id = 10;
    HeldNotes held_notes;  // live keys held while recording: press tick (unreduced) and velocity
    std::uint32_t loop_position = 0;  // preview playhead, 0..3839
    bool preview_playing = false;
    EditorLoopPlayback loop;                  // what the preview sounds, and its carried fraction
    std::vector<GridAudition> grid_auditions;  // notes the grid's clicks sound for their length
    std::optional<std::pair<std::string, float>> status;  // text and seconds left
    double last_frame = 0.0;  // monotonic seconds of the last frame the editor was drawn

    // Instrument choice.
    std::uint8_t family = 4;
    std::uint8_t key_system = 0;
    std::uint8_t style = 0;

    // Breath and tone.
    float air_pressure = 0.85f;
    float air_target = 0.85f;
    bool breath_on = false;
    float pressure_threshold = 0.12f;
    float master_level = 1.0f;
    float nasal_formant = 8.5f;
    float reed_stiffness = 0.9f;
    float attack_chatter = 1.1f;
    bool register_key_toggle = false;  // the breath panel's latch
    bool register_key_open = false;    // what the engine plays: the latch, or the 12th key while held

    // Keywork and the notes the editor's own controls hold, one slot each.
    std::array<bool, clarinet::kClarinetKeyCount> keys_closed{};
    std::array<bool, clarinet::kClarinetKeyCount> keys_pressed{};
    std::optional<std::size_t> pressed_key;
    bool view_note_on = false;  // the 3D view
    std::uint8_t view_note_key = 0;
    bool trigger_note_on = false;  // the register triggers
    std::uint8_t trigger_note_key = 0;
    bool faceplate_note_on = false;  // the faceplate picture
    std::uint8_t faceplate_note_key = 0;
    std::vector<winds::KeyRipple> ripples;
    // Top-left corner of the 3D view when it was last drawn: the editor's fixed ring points (of the
    // live keys, the preview and the triggers) lie in the view, so the rings show on the instrument.
    Point2 view_corner{8.0f, 172.0f};

    // View.
    ClarinetEditorTab view = ClarinetEditorTab::Keywork;
    bool show_faceplate = false;
    std::optional<unsigned> faceplate_texture;
    unsigned view_material = 0;  // read as at most 3
    float view_clock = 0.0f;
    float camera_yaw = 0.55f;
    float camera_pitch = -0.1f;
    Point2 camera_pan;
    float camera_zoom = 1.0f;
    bool auto_rotate = true;

    // The editor's start values have reached the engine (sent once, when first shown).
    bool engine_started = false;

    // The recording pass that has written into the notes, until the pass ends or the history
    // moves: the pass is one undo step, taken at its first note.
    bool take_open = false;
    // A take recorded since the pattern was last saved, opened or loaded: saving the project
    // keeps it as "Save Pattern" would, so no take is lost on close.
    bool take_unsaved = false;
    void open_take();
    void push_undo();
    void undo();
    void redo();
    // Replaces the phrase with the notes of a pattern opened from the project: the history of the
    // old phrase goes, and new notes take ids above every opened one.
    void open_pattern(const std::vector<Note>& opened);
    static constexpr std::size_t kRippleLimit = 64;  // more rings than a view can show at once
    // A ring at `at` (screen points) in the colour of the key's register band; the oldest goes
    // beyond the limit.
    void ripple(std::uint8_t key, Point2 at);
    // A ring at a fixed point of the 3D view (`at` from its top-left corner).
    void ripple_in_view(std::uint8_t key, Point2 at) { ripple(key, {view_corner.x + at.x, view_corner.y + at.y}); }
    // The note the fingering sounds (written), as the view names it.
    std::uint8_t fingering_note() const { return clarinet::fingered_key(keys_closed, register_key_open); }
    // The key the fingering is sent as: the engine's register key adds the twelfth itself.
    std::uint8_t played_key() const { return clarinet::fundamental_key(keys_closed); }
};

// The start state: the rising B-flat major arpeggio; `now` is the last-frame time.
ClarinetEditorState default_clarinet_editor_state(double now = 0.0);

// The note the closed keys finger, as the view names it.
inline std::uint8_t clarinet_fingering_note(const ClarinetEditorState& s) { return s.fingering_note(); }

}  // namespace lyrabox::ui
