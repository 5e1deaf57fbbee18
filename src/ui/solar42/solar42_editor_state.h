// State of the Solar 42 editor held by the application object for the whole run: the ambient
// pattern with its history and its own two-bar loop, the live playing on plates and sound units,
// every value the faceplate and the parameter panels show, and the page and picture in view.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "project/patterns.h"
#include "project/project.h"
#include "sequencer/editor_loop.h"
#include "sequencer/held_notes.h"
#include "ui/paint/geometry.h"

namespace lyrabox::ui {

class PictureJob;

// An expanding circle over the faceplate.
struct Solar42Ripple {
    float x = 0.0f, y = 0.0f;  // screen points
    Rgba colour;
    float radius = 0.0f;
    float max_radius = 0.0f;
    float alpha = 1.0f;  // 0..1
    friend bool operator==(const Solar42Ripple&, const Solar42Ripple&) = default;
};

inline constexpr int kSolar42Plates = 12;
inline constexpr int kSolar42Units = 6;
inline constexpr int kSolar42Channels = 10;
inline constexpr int kSolar42Oscillators = 20;

// The five notes the pattern starts with.
std::vector<Note> solar42_start_notes();

struct Solar42EditorState {
    static constexpr std::uint32_t kLoopTicks = 3840;
    static constexpr std::size_t kUndoLimit = 50;

    // ---- The ambient pattern and its history. ----
    std::vector<Note> notes = solar42_start_notes();  // ticks within the loop of 3840
    std::vector<std::vector<Note>> undo_stack;  // oldest first
    std::vector<std::vector<Note>> redo_stack;
    // Keys pressed while the transport records: the transport tick of the press (not yet folded
    // into the loop) and the velocity.
    HeldNotes held_notes;
    std::uint32_t loop_position = 0;  // 0..3839
    bool preview_playing = false;     // the editor's own loop ("Play Preview")
    EditorLoopPlayback loop;          // what the loop sounds, and its carried fraction
    std::vector<GridAudition> grid_auditions;  // notes the grid's clicks sound for their length

    // ---- Live playing. ----
    std::array<bool, kSolar42Plates> plates_down{};      // plate sounding (pointer or key)
    std::array<bool, kSolar42Plates> plate_keys_held{};  // its letter key is down
    std::array<std::uint8_t, kSolar42Plates> plate_key_notes{};  // the note each held key plays
    // A key let go in the frame it was pressed ends in the next frame, so it sounds at all.
    std::array<bool, kSolar42Plates> plate_release_pending{};
    std::array<bool, kSolar42Units> unit_release_pending{};
    int octave = 0;                                       // -3..3, of the plates
    // A unit sounds while its gate or its latch is set; the two are separate flags, as in the
    // engine, so letting go of a key never undoes a latch.
    std::array<bool, kSolar42Units> unit_latched{};  // the hold button
    std::array<bool, kSolar42Units> unit_keyed{};    // its digit key is down
    std::array<bool, kSolar42Units> pad_held{};      // the pointer holds its pad (last frame)
    std::array<bool, kSolar42Units> gate_open{};     // the gate as last sent to the engine
    Point2 joystick;                                  // x, y each -1..1
    bool joystick_return = true;

    // ---- Faceplate values sent to the engine. ----
    float level = 1.0f;  // 0..1.5
    float pitch = 0.0f;  // semitones, -24..24
    float mix = 0.7f;    // 0..1
    std::array<bool, 3> switches{};
    std::array<std::uint64_t, 2> filter_modes{};  // 0 low-pass, 1 band-pass, 2 high-pass
    // What the engine was last told, so a change from any panel is sent once.
    bool engine_primed = false;  // the shown values went to the engine at the first show
    int sent_octave = 0;
    std::array<std::uint64_t, 2> sent_filter_modes{};

    // ---- Values of the panels that no command carries to the engine. ----
    std::array<float, kSolar42Channels> channel_levels{0.8f, 0.8f, 0.75f, 0.7f, 0.85f, 0.85f, 0.7f, 0.8f, 0.8f, 0.75f};
    std::array<float, kSolar42Channels> channel_pans{-0.6f, -0.3f, -0.7f, 0.0f, -0.15f, 0.15f, 0.0f, 0.6f, 0.3f, 0.7f};
    std::array<bool, kSolar42Channels> channel_mutes{};
    std::array<bool, kSolar42Channels> channel_fx{};
    // Bank b, oscillator k: entry 5 b + k, in cents.
    std::array<float, kSolar42Oscillators> osc_offsets_cents{0, -7, 7, -14, 14, 0, -7, 7, -14, 14,
                                                             0, -7, 7, -14, 14, 0, -7, 7, -14, 14};
    std::array<float, 2> filter_cutoff{650.0f, 680.0f};          // Hz
    std::array<float, 2> filter_resonance{0.35f, 0.35f};         // 0..0.98
    bool link_cutoffs = true;  // the faceplate's left cutoff knob sets both
    float fx_param_x = 0.85f, fx_param_y = 0.88f, fx_param_z = 0.5f;
    float fx_mix = 0.55f;
    std::uint8_t cartridge = 1;       // 0..4
    std::uint8_t factory_preset = 0;  // 0..4, the last one chosen
    float pitch_drift = 0.15f;
    float portamento_ms = 60.0f;     // 0..800
    float touch_sensitivity = 1.0f;  // 0.2..2
    float op_amp_drive = 0.25f;
    float vcf_fm_depth = 0.0f;

    // ---- Page, picture and timing. ----
    std::uint8_t view = 0;  // 0 "Synth Device 3D", 1 "Note Editor", 2 "Parameters & Modes"
    bool show_photo = true;
    void* faceplate_texture = nullptr;       // the faceplate picture (null: none yet)
    std::shared_ptr<PictureJob> picture_job;  // the picture being made off the GUI thread
    std::vector<Solar42Ripple> ripples;
    unsigned pulser_steps = 5;
    unsigned pulser_step = 0;
    float pulser_rate = 3.5f;  // Hz, 0.2..25
    float pulser_phase = 0.0f;
    std::optional<std::pair<std::string, float>> status;  // text and seconds left
    bool status_is_error = false;
    double last_frame = 0.0;  // monotonic seconds of the last drawn frame

    // The lit state of a unit: latched or held by its key (the pad lights itself while held).
    bool unit_lit(int j) const { return unit_latched[std::size_t(j)] || unit_keyed[std::size_t(j)]; }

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
    // Turns the held entry of `key` into a note of the pattern, measured from its press to
    // `release_tick` (the transport tick, not folded into the loop). Sets `modified`.
    void record_note_off(std::uint8_t key, std::uint32_t release_tick, Project& project);
    // The bookkeeping at the start of every drawn frame: the time since the last one (time on
    // other workspaces counts), rings grown and faded, the pulser stepped, the status counted
    // down. Returns that time in seconds.
    float begin_frame(double now);
    // Replaces the pattern with an opened one; its history belongs to the old notes and goes.
    void open_pattern(const std::vector<Note>& opened);
};

// The start state; `now` is the monotonic time of the first frame's clock.
Solar42EditorState default_solar42_editor_state(double now = 0.0);

}  // namespace lyrabox::ui
