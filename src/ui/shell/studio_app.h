// The one application object: built once when the main window opens, updated once per frame on
// the GUI thread, dropped when the window closes. It owns everything that lives longer than a
// frame; views get references to the members they need for the frame.
#pragma once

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

#include "audio/audio_engine.h"
#include "platform/fonts.h"
#include "platform/gui_shell.h"
#include "project/project.h"
#include "sequencer/command_sink.h"
#include "sequencer/live_midi.h"
#include "sequencer/sequencer.h"
#include "services/presence_link.h"
#include "services/settings.h"
#include "services/updater.h"
#include "ui/ai/ai_link.h"
#include "ui/clarinet/clarinet_editor_state.h"
#include "ui/darbuka/darbuka_editor_state.h"
#include "ui/flute/flute_editor_state.h"
#include "ui/paint/shapes.h"
#include "ui/piano_roll/note_editor_state.h"
#include "ui/playlist/playlist_state.h"
#include "ui/shell/live_keys.h"
#include "ui/shell/menu_bar.h"
#include "ui/shell/pattern_preview.h"
#include "ui/shell/popup_rules.h"
#include "ui/shell/splash_state.h"
#include "ui/solar42/solar42_editor_state.h"
#include "ui/studio/studio_panel_state.h"
#include "ui/winds/wind_editor_host.h"

struct ImFont;

namespace lyrabox::ui {


// What the application needs from outside; the defaults are the real program's. Tests inject a
// clock, a recording sink and a temporary working folder.
struct AppEnvironment {
    std::filesystem::path folder;  // where the three files live; empty: the working directory
    std::function<double()> monotonic_seconds;     // default: steady clock
    std::function<std::int64_t()> wall_unix_nanos;  // default: system clock
    std::function<AudioEngineHandle()> start_audio;  // default: start_audio_engine
    // The sink the GUI sends commands through; default: the engine's command sender.
    std::function<std::unique_ptr<CommandSink>(AudioEngineHandle&)> make_sink;
    // Why the output stream was lost, polled once a frame; default: the handle's own check.
    std::function<std::optional<std::string>(AudioEngineHandle&)> audio_lost;
    bool open_midi = true;
    bool build_fonts = true;
    bool skip_splash = false;
    bool play_song = false;  // start the transport in SONG mode at once (end-to-end sound tests)
    // Names each start-up and frame step as it runs (for tests); may be empty.
    std::function<void(std::string_view)> trace;
};

AppEnvironment default_environment();

// The shown instrument of a clip: a clip counts when its track (the first with its id) has this
// kind, neither is muted and start <= tick < end. Solo flags are not consulted.
bool instrument_clip_at(const Project& project, TrackInstrument kind, std::uint32_t tick);

// The demo project's piano pattern and tempo: the clip the sequencer started from, its tempo in the
// project's range. Start-up and File > New Project build the demo from it.
ImportedClip demo_clip(const Sequencer& sequencer);

class StudioApp final : public platform::ShellApp {
public:
    // Start-up in its fixed order. `ctx` is the shell's creation context (fonts, textures).
    StudioApp(platform::CreationContext& ctx, AppEnvironment env = default_environment());
    ~StudioApp() override;
    StudioApp(const StudioApp&) = delete;
    StudioApp& operator=(const StudioApp&) = delete;

    // One frame. The ImGui frame must have begun (NewFrame) before.
    void update(platform::ShellFrame& frame) override;

    // ---- Members that own resources. C++ releases members in reverse declaration order, so they
    // are declared here from the last released to the first: the audio link goes first, so the
    // output stream stops before anything it could reach goes away. ----
    PresenceLink presence;                     // 23
    UpdaterState updater;                      // 22
    SplashState splash;                        // 21
    std::optional<std::string> ai_access_token;  // 20
    std::string ai_server_base;                // 19
    AiLink ai;                                 // 18
    VirtualKeyboardState pc_keyboard;          // 17
    NoteEditorState note_editor;               // 16
    NoteEditorPanelState note_editor_dialogs;  // 15
    std::optional<PatternPreview> pattern_preview;  // 14
    StudioPanelState studio_panel;             // 13
    FluteEditorState flute_editor;             // 12
    ClarinetEditorState clarinet_editor;       // 11
    Solar42EditorState solar42_editor;         // 10
    DarbukaEditorState darbuka_editor;         // 9
    PlaylistScreenState playlist_screen;       // 8
    PlaylistViewState playlist_view;           // 7
    Project project;                           // 6
    MidiInput midi_connection;                 // 5
    std::shared_ptr<LiveMidiChannel> midi_tx;  // 4 (the MIDI callback holds a second handle)
    std::shared_ptr<LiveMidiChannel> midi_rx;  // 3
    Sequencer sequencer;                       // 2
    std::unique_ptr<CommandSink> sink;         // the command sender, as the transport uses it
    AudioEngineHandle audio;                   // 1

    // ---- Plain members. ----
    AppSettings settings;
    bool settings_open = false;
    std::uint8_t settings_tab = 0;
    Workspace workspace = Workspace::Playlist;
    Workspace previous_workspace = Workspace::PianoRoll;
    bool song_mode = true;
    bool shortcuts_open = false;
    bool close_dialog_open = false;
    bool new_project_dialog_open = false;  // File > New Project asks over unsaved edits
    double last_frame = 0.0;
    double started = 0.0;
    PianoPanelSettings piano_panel;
    float picker_width = 210.0f;
    // "Autosave failed: {error}" after a failed save, or "Audio output lost: {reason}", with the
    // time it was set.
    std::optional<std::pair<std::string, double>> save_status;
    // A save worked: a failure it showed is no longer news (other news stays).
    void clear_save_failure();

    // ---- Services for the views. ----
    const AppEnvironment& environment() const { return env_; }
    std::filesystem::path file_path(std::string_view name) const;
    std::filesystem::path project_file() const { return file_path(kAutosaveFileName); }
    double now() const;
    float since_start() const { return since_start_; }
    float frame_dt() const { return dt_; }
    platform::ShellFrame* shell_frame() { return frame_; }
    static constexpr float kDefaultFontPx = 14.0f;
    ImFont* font(float px, bool bold = false) const {
        return fonts_.get(px, bold ? platform::FontFace::Bold : platform::FontFace::Regular);
    }
    ImFont* mono_font() const { return mono_font_; }
    // Fonts for paint_shapes: the baked size and weight closest to a text shape's.
    FontLookup font_lookup() const {
        return [this](float px, bool bold) -> ImFont* {
            if (px > 0.0f) return font(px, bold);
            return bold ? font(kDefaultFontPx, true) : nullptr;  // the current size: the default font's
        };
    }
    ViewFonts view_fonts() const {
        return {font_lookup(), mono_font_, fonts_.get(13.0f, platform::FontFace::Italic)};
    }
    // The save step of an edit: autosave, clear `modified` on success, else keep it and show why.
    bool save_now();
    SaveResult save_project_now();
    // The user's save of the project (Save Project, Save & Exit, SIGTERM): first every editor's
    // recorded take that no "Save Pattern" stored goes into a pattern as that editor saves it.
    bool save_with_takes();
    SaveResult save_project_with_takes();
    // File > New Project: over unsaved edits the question first, else the new project at once.
    void new_project_request();
    // The demo project in place of this one (unmodified; nothing is written).
    void replace_with_new_project();
    // Whether the shell can make textures (a window with GL).
    bool has_textures() const { return has_textures_; }
    // What the wind editors are lent for the frame.
    winds::WindEditorHost wind_editor_host();

    // ---- Steps of the frame (public so tests can drive single steps). ----
    void route_live_note_on(std::uint8_t note, std::uint8_t velocity, std::uint8_t stroke, Workspace target);
    void route_live_note_off(std::uint8_t note, Workspace target);
    void drain_live_midi();
    void computer_keyboard_step(const std::vector<platform::KeyEvent>& events);
    void release_pc_keys();
    void workspace_change_step();
    std::vector<FiredHit> transport_tick_step();
    void darbuka_feedback_step(const std::vector<FiredHit>& hits);
    void transport_stop_step();
    void editor_loops_step();
    void instrument_sections_step();
    // The output stream lost (its server gone): said in the status line, the transport stopped;
    // the next Play starts a new stream.
    void audio_watch_step();
    // What recording wrote this frame: the note editor's take becomes its undo step; when no
    // recording runs, every editor's pass is over.
    void recording_takes_step();
    std::vector<MenuAction> top_panel_step(platform::ShellFrame& frame);
    void dispatch_menu_action(MenuAction action, platform::ShellFrame& frame);
    void central_panel_step();

    // ---- Hooks of the shell windows and services (their files fill them in). ----
    void start_presence();                    // start-up step 4: the rich-presence thread
    void draw_splash(float elapsed);          // splash view inside the splash frame
    void presence_step();                     // frame step 13: this frame's activity
    void close_request_step(platform::ShellFrame& frame);  // frame step 14
    void ai_step();                           // frame step 15: AI results, and the side panel while open
    void shortcut_help_window();              // while shortcuts_open, after the menu bar
    void shell_windows();                     // frame step 17: the floating windows in their order
    void pattern_preview_step();              // frame step 7: the picker's one-shot preview
    // Ends the running preview with the note-offs it still owes, and clears the picker's marker.
    void release_preview_notes();

private:
    void trace(std::string_view step) const {
        if (env_.trace) env_.trace(step);
    }
    void splash_phase();
    void build_fonts(platform::CreationContext& ctx);
    void send_preview_end(const PreviewNote& note, std::uint8_t kind);
    void editor_loop(std::vector<Note>& notes, std::uint32_t& loop_tick, EditorLoopPlayback& loop, bool runs, int editor);
    bool loop_runs(bool play_switch, std::uint8_t kind) const;

    AppEnvironment env_;
    platform::FontSet fonts_;
    ImFont* mono_font_ = nullptr;
    platform::ShellFrame* frame_ = nullptr;
    float dt_ = 0.0f;
    float since_start_ = 0.0f;
    std::map<std::uint8_t, Workspace> midi_held_;  // live MIDI notes by key: where each started
    std::uint64_t stops_seen_ = 0;  // the transport's stop_count when last silenced
    PopupPress popup_press_;  // a press that closed popups, until its release
    bool escape_ = false;     // Escape this frame that no popup took
    bool has_textures_ = false;
    bool audio_lost_ = false;       // the stream went away; Play tries a new one
    bool transport_was_running_ = false;
};

}  // namespace lyrabox::ui
