// The GUI side of the hardware studios: each studio's own copy of what it has sent to its engine
// (parameters, preset, gain), its two-bar pattern and the view settings of its workspace. Made on
// first use, which also brings the studio's engine to the same values; never saved.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/audio_command.h"
#include "platform/image.h"
#include "project/patterns.h"
#include "sequencer/command_sink.h"
#include "ui/mesh3d/studio_device_view.h"
#include "ui/paint/geometry.h"

namespace lyrabox::ui {

// `preset_index` when a parameter was changed after the last preset load.
inline constexpr std::size_t kPresetModified = ~std::size_t(0);

// A ring left by a pad trigger on a faceplate; it grows and fades.
struct PadRipple {
    Point2 centre;
    Rgba colour;
    float radius = 4.0f;
    float end_radius = 50.0f;
    float life = 1.0f;
};

// Which on-screen control started the note held in `pad_note`: each releases only its own.
enum class NoteSlotOwner : std::uint8_t { None, Strip, PerformancePad, FaceplatePad };

// The workspace sections, by the value `section` holds.
enum class StudioSection : std::uint8_t { Device = 0, ParameterMatrix = 1, Presets = 2, NoteEditor = 3 };

struct StudioState {
    std::vector<float> params;         // one per ParamSpec row, in row order
    std::size_t preset_index = 0;      // kPresetModified after an edit
    std::vector<Note> notes;           // two bars, starts below 3840
    std::uint64_t next_note_id = 1;
    float gain = 0.9f;                 // as last sent with SetStudioGain
    float fader = 0.75f;               // channel fader of the performance strip
    // The device section's view: faceplate or 3D, skin_index (above 3 reads as 3), spin, and the
    // 3D camera (orbit_yaw 0.45, orbit_pitch -0.12, pan 0, zoom 1).
    mesh3d::StudioDeviceViewState view;
    float meter_level = 0.0f;          // activity 0..1
    float anim_clock = 0.0f;           // seconds the device section has been shown
    double pad_triggered_at = 0.0;     // monotonic seconds of the last triggered note
    std::optional<std::uint8_t> last_pad_note;
    bool pad_active = false;           // a note from a pad or the keyboard strip sounds
    std::uint8_t pad_note = 0;
    NoteSlotOwner pad_owner = NoteSlotOwner::None;
    std::vector<PadRipple> ripples;
    std::array<std::uint8_t, 8> switches{};  // faceplate switches that send nothing
    float faceplate_preset_knob = -1.0f;     // the faceplate's preset knob while turning; -1: at rest
    bool bypass = false;
    bool solo = false;
    std::uint8_t section = 0;          // StudioSection
    std::int8_t keyboard_octave = 0;   // -2..+2

    // Live recording: the unreduced press tick of each recorded note still held, by note id.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> recording_presses;
    // The pattern's history: one step per grid gesture, per clear and per recording pass (taken
    // at the pass's first note, while `take_open` holds).
    std::vector<std::vector<Note>> undo_stack;
    std::vector<std::vector<Note>> redo_stack;
    bool take_open = false;
    bool gesture_step_taken = false;  // the grid press in progress has made its undo step
    // View-local state of the note grid: the cell the current press started on, and whether the
    // grid has been scrolled to the pattern once.
    std::optional<std::pair<std::uint8_t, std::uint32_t>> grid_press_cell;
    bool grid_scrolled = false;
    // The preset whose load gave the parameter matrix its identity (an edit keeps it).
    std::size_t matrix_preset = 0;
};

struct StudioPictureJob;

// Turns a picture into a GPU texture handle; null when no texture can be made now.
using TextureUpload = std::function<void*(const platform::RgbaImage&)>;

struct StudioPanelState {
    std::map<std::uint8_t, StudioState> studio_states;  // by StudioKind byte
    std::map<std::uint8_t, void*> faceplate_textures;   // GPU texture handles, uploaded once
    std::map<std::uint8_t, void*> background_textures;
    // Pictures read and decoded but not yet uploaded (no GPU context), by (kind, picture).
    std::map<std::pair<std::uint8_t, std::uint8_t>, platform::RgbaImage> pending_pictures;
    std::filesystem::path picture_root;  // where "assets/textures/" is looked up; empty: here
    TextureUpload upload;                // empty: OpenGL
    // The pictures of a kind being read or drawn off the GUI thread, by kind.
    std::map<std::uint8_t, std::shared_ptr<StudioPictureJob>> picture_jobs;
    bool wait_for_pictures = false;      // make them on the GUI thread (screenshots, tests)
};

// Makes a studio's state and brings its engine to it: preset 0, then the engine's default values,
// then the kind's gain. `now` stamps pad_triggered_at ten seconds back.
StudioState new_studio_state(CommandSink& sink, StudioKind kind, double now);

// The kind's state, made with new_studio_state when absent.
StudioState& studio_state(StudioPanelState& panel, CommandSink& sink, StudioKind kind, double now);

// A live note-on: makes the state when needed, stamps pad_triggered_at and sends StudioNoteOn.
void play_studio_note(StudioPanelState& panel, CommandSink& sink, std::uint8_t kind, std::uint8_t note,
                      std::uint8_t velocity, double now);
// Appends a 120-tick note at tick mod 3840 when the studio has a state (none is made here): into
// the recording pass's one undo step, marking `modified`.
void record_studio_note(StudioPanelState& panel, std::uint8_t kind, std::uint8_t note, std::uint8_t velocity,
                        std::uint32_t tick, bool& modified);

// The pattern's history: a snapshot of the notes as they are now (the redo steps go), and undo
// and redo of the last step (nothing when there is none). Undo and redo end an open take.
void push_studio_undo(StudioState& s);
void undo_studio(StudioState& s);
void redo_studio(StudioState& s);
// The release of a recorded key at `tick` (unreduced): the last note of that pitch lasts release
// minus press, at least 60 ticks and never past the loop's end.
void finish_studio_note(StudioPanelState& panel, std::uint8_t kind, std::uint8_t note, std::uint32_t tick);

// Ends the note held in `pad_note` when `owner` holds it (None: whoever holds it). The controls
// release their own note only while they are drawn; this ends it when they are gone from view.
void release_pad_note(StudioState& st, CommandSink& sink, StudioKind kind, NoteSlotOwner owner = NoteSlotOwner::None);

// The variant name widget ids and texture names are built from ("ZororuExo" without a space).
std::string_view studio_debug_name(StudioKind kind);

}  // namespace lyrabox::ui
