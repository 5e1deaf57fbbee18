// The flute editor's state, held by the application object for the whole run: the phrase of the
// note grid with its undo history and preview loop, the instrument choice, breath and embouchure
// values (the GUI's copies of what it sent the engine), the fingering and the notes the editor's
// controls hold, the feedback of struck notes, and the view settings.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "project/patterns.h"
#include "sequencer/editor_loop.h"
#include "ui/flute/flute_tables.h"
#include "ui/paint/geometry.h"
#include "ui/winds/key_ripple.h"

namespace lyrabox::ui {

enum class FluteEditorTab : std::uint8_t { Device = 0, NoteEditor = 1, Matrix = 2 };

// A live key held while the transport records: the note it added and the unreduced transport tick
// of the press, so its length is release minus press even across the loop's end.
struct FluteRecordingPress {
    std::uint64_t note_id = 0;
    std::uint32_t press_tick = 0;
};

struct FluteEditorState {
    static constexpr std::size_t kUndoLimit = 64;
    static constexpr double kFlashSeconds = 1.5;  // "Playing" shows this long after the last strike

    // Phrase and history.
    std::vector<Note> notes;  // ticks within the two-bar loop; order of entry, never sorted
    std::vector<std::vector<Note>> undo_stack;  // oldest first, at most 64
    std::vector<std::vector<Note>> redo_stack;
    std::uint64_t next_note_id = 100;
    std::uint32_t loop_position = 0;  // preview playhead, 0..3839
    bool preview_playing = false;
    EditorLoopPlayback loop;                  // what the preview sounds, and its carried fraction
    std::vector<GridAudition> grid_auditions;  // notes the grid's clicks sound for their length
    std::optional<std::pair<std::string, float>> status;  // text and seconds left

    // Instrument choice.
    std::uint8_t flute_type = 2;
    std::uint8_t material = 0;
    std::uint8_t key_system = 0;
    std::uint8_t style = 0;

    // Breath and embouchure.
    float breath_pressure = 0.75f;  // the rest pressure the engine plays between blows
    float jet_distance = 0.007f;    // metres
    float jet_angle = 0.35f;
    float master_level = 0.85f;
    float embouchure_resonance_db = 6.0f;
    float attack_chiff = 1.0f;
    bool breath_on = false;
    bool flutter_on = false;
    bool overblow_toggle = false;
    bool overblow_on = false;

    // Fingering and the notes the editor's own controls hold, one slot each.
    std::array<bool, flute::kFluteKeyCount> keys_closed{};
    std::array<bool, flute::kFluteKeyCount> keys_pressed{};
    std::optional<std::size_t> hovered_key;
    bool view_note_on = false;
    std::uint8_t view_note_key = 0;
    bool trigger_note_on = false;  // the register triggers
    std::uint8_t trigger_note_key = 0;
    bool faceplate_note_on = false;  // the faceplate picture
    std::uint8_t faceplate_note_key = 0;

    // Feedback of the last struck note.
    bool flash_on = false;
    std::uint8_t flash_key = 0;
    double flash_time = 0.0;  // monotonic seconds
    Point2 flash_pos;
    std::vector<winds::KeyRipple> ripples;
    // Top-left corner of the 3D view when it was last drawn: the editor's fixed ring points (of the
    // live keys, the preview and the triggers) lie in the view, so the rings show on the instrument.
    Point2 view_corner{8.0f, 172.0f};

    // View.
    FluteEditorTab view = FluteEditorTab::Device;
    bool show_faceplate = false;
    std::optional<unsigned> faceplate_texture;
    unsigned view_material = 0;  // read as at most 3
    float view_clock = 0.0f;
    float camera_yaw = 0.45f;
    float camera_pitch = -0.14f;
    Point2 camera_pan;
    float camera_zoom = 1.0f;
    bool auto_rotate = true;

    // The editor's start values have reached the engine (sent once, when first shown).
    bool engine_started = false;
    // Live keys held while recording, by key.
    std::map<std::uint8_t, FluteRecordingPress> recording_presses;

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
    // Replaces the phrase by the opening phrase (no undo step of its own).
    void load_first_masterwork();
    static constexpr std::size_t kRippleLimit = 64;  // more rings than a view can show at once
    // A note struck where the user sees it: the "Playing" feedback and a ripple at `at` (screen
    // points); the oldest ring goes beyond the limit.
    void flash(std::uint8_t key, Point2 at, double now);
    // The same at a fixed point of the 3D view (`at` from its top-left corner).
    void flash_in_view(std::uint8_t key, Point2 at, double now) {
        flash(key, {view_corner.x + at.x, view_corner.y + at.y}, now);
    }
    // Ends the "Playing" feedback once its time has passed and no control holds a note.
    void update_flash(double now);
    // The note the fingering sounds, as the view names it.
    std::uint8_t fingering_note() const { return flute::flute_fingering_note(keys_closed, overblow_on, flute_type); }
    // The key the fingering is sent as: the engine adds the overblown register itself.
    std::uint8_t played_key() const { return flute::flute_fingering_note(keys_closed, false, flute_type); }
};

// The start state; `now` is the flash time.
FluteEditorState new_flute_editor_state(double now);

}  // namespace lyrabox::ui
