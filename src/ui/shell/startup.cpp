// Start-up of the application object, in its fixed order. No step reports an error: each
// failure falls back to a default and start-up goes on.
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "project/demo_project.h"
#include "project/project_json.h"
#include "project/project_store.h"
#include "project/tempo.h"
#include "sequencer/engine_sink.h"
#include "sequencer/presets.h"
#include "ui/ai/message_caps.h"
#include "ui/shell/studio_app.h"
#include "ui/widgets/theme.h"

namespace lyrabox::ui {
namespace {

constexpr float kFontSizes[] = {14.0f, 10.0f, 13.0f, 18.0f, 12.0f, 11.0f, 9.0f, 15.0f, 16.0f};
constexpr float kBoldSizes[] = {14.0f, 13.0f, 12.0f, 11.0f, 18.0f};  // 11: track names; 18: headings
constexpr float kItalicSizes[] = {13.0f};
constexpr float kMonoSizes[] = {10.0f};
constexpr float kMonoBoldSizes[] = {16.0f};  // the recorder's clock

}  // namespace

ImportedClip demo_clip(const Sequencer& sequencer) {
    ImportedClip clip = sequencer.start_clip;
    clip.bpm = clamp_project_tempo_bpm(clip.bpm);  // a cached preset may carry any tempo
    return clip;
}

AppEnvironment default_environment() {
    AppEnvironment env;
    env.monotonic_seconds = [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
    env.wall_unix_nanos = [] {
        using namespace std::chrono;
        return std::int64_t(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count());
    };
    env.start_audio = [] { return start_audio_engine(); };
    env.make_sink = [](AudioEngineHandle& audio) -> std::unique_ptr<CommandSink> {
        return std::make_unique<EngineCommandSink>(audio.commands);
    };
    return env;
}

float splash_duration(std::uint32_t n) {
    const float a = float(n % 1400) / 1000.0f + 0.1f + 5.0f;
    return float((n >> 12) % 1400) / 1000.0f + 0.1f + a;
}

float splash_progress(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float p;
    if (t < 0.25f) p = t * 4.0f * 0.32f;
    else if (t < 0.65f) p = (t - 0.25f) / 0.4f * 0.43f + 0.32f;
    else if (t < 0.88f) p = (t - 0.65f) / 0.23f * 0.18f + 0.75f;
    else p = (t - 0.88f) / 0.12f * 0.07f + 0.93f;
    return std::clamp(p, 0.0f, 1.0f);
}

std::filesystem::path StudioApp::file_path(std::string_view name) const {
    return env_.folder.empty() ? std::filesystem::path(name) : env_.folder / name;
}

double StudioApp::now() const { return env_.monotonic_seconds(); }

void StudioApp::build_fonts(platform::CreationContext& ctx) {
    if (!env_.build_fonts || !ImGui::GetCurrentContext()) return;
    fonts_.build(kFontSizes);
    fonts_.build_face(platform::FontFace::Bold, kBoldSizes);
    fonts_.build_face(platform::FontFace::Italic, kItalicSizes);
    fonts_.build_display(platform::FontFace::Bold, 56.0f);  // the Solar 42 faceplate's name
    fonts_.build_face(platform::FontFace::Mono, kMonoSizes);
    fonts_.build_face(platform::FontFace::MonoBold, kMonoBoldSizes);
    mono_font_ = fonts_.get(10.0f, platform::FontFace::Mono);
    ImGuiIO& io = ImGui::GetIO();
    // Without GL the atlas is baked here; the renderer bakes it at its first frame otherwise.
    if (!ctx.has_gl) {
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    }
}

StudioApp::StudioApp(platform::CreationContext& ctx, AppEnvironment env) : env_(std::move(env)), has_textures_(ctx.has_gl) {
    const AppEnvironment defaults = default_environment();
    if (!env_.monotonic_seconds) env_.monotonic_seconds = defaults.monotonic_seconds;
    if (!env_.wall_unix_nanos) env_.wall_unix_nanos = defaults.wall_unix_nanos;
    if (!env_.start_audio) env_.start_audio = defaults.start_audio;
    if (!env_.make_sink) env_.make_sink = defaults.make_sink;
    if (!env_.audio_lost) env_.audio_lost = [](AudioEngineHandle& a) { return a.lost_reason(); };
    const WallClock wall_ms = [this] { return env_.wall_unix_nanos() / 1'000'000; };

    // 1. Fonts: text, the icon font, the symbol fallback.
    trace("fonts");
    build_fonts(ctx);

    // 2-3. Settings and theme.
    trace("settings");
    SettingsLoad loaded_settings = load_settings(file_path(kSettingsFileName), wall_ms);
    settings = loaded_settings.settings;
    trace("theme");
    apply_theme(settings.theme);

    // 4. Rich presence.
    trace("presence");
    presence.enabled->store(settings.discord_rpc_enabled);
    {
        const std::int64_t ns = env_.wall_unix_nanos();
        presence.start_time = ns > 0 ? std::uint64_t(ns / 1'000'000'000) : 0;
    }
    start_presence();

    // 5. Audio.
    trace("audio");
    audio = env_.start_audio();
    sink = env_.make_sink(audio);

    // 6-7. Note-preset library and the working clip.
    trace("presets");
    SaveResult presets_written;
    PresetManager presets = load_preset_manager(file_path(kPresetCacheFileName), wall_ms, &presets_written);
    presets.path = file_path(kPresetCacheFileName);
    trace("working clip");
    std::optional<ImportedClip> clip = resolve_preset(presets.items, "dreamer");
    if (!clip) clip = dreamer_clip();
    sequencer = Sequencer(std::move(presets), *clip);
    sequencer.pattern = clip->to_note_clip();
    sequencer.bpm = clamp_tempo_bpm(clip->bpm);  // a cached preset may carry any tempo
    std::uint32_t end = 0;
    for (const Note& n : clip->notes) end = std::max(end, n.start_tick + n.duration_tick);
    sequencer.pattern_length = std::max<std::uint32_t>(end, 15360);
    sequencer.held_notes = HeldNotes{};
    sequencer.preview_kinds.clear();
    sequencer.active_notes.clear();
    sequencer.position = 0.0f;
    sequencer.loop_start = 0;
    sequencer.metronome_volume = 0.8f;
    sequencer.last_beat = -1;
    sequencer.running = sequencer.recording = sequencer.playing = sequencer.metronome_enabled = false;
    sequencer.loop_enabled = true;
    sequencer.editor_kind = 13;

    // 8. Live MIDI input on the first port, if any.
    trace("midi");
    midi_rx = std::make_shared<LiveMidiChannel>();
    midi_tx = midi_rx;
    if (env_.open_midi) midi_connection = MidiInput::open(midi_tx);

    // 9. The project: the autosave file, else the demo project written at once.
    trace("project");
    StartupProject start = load_startup_project(project_file(), wall_ms, demo_clip(sequencer));
    project = std::move(start.project);
    cap_project_chats(project);  // a saved chat may hold more than a message keeps
    if (!start.save.ok()) {
        std::fprintf(stderr, "[Project] Autosave failed: %s\n", start.save.error.c_str());
        project.modified = true;  // not on disk: the close request still asks
    }
    // The status line names the first write that failed at start-up, the project's first.
    for (const SaveResult* r : {&start.save, &presets_written, &loaded_settings.save}) {
        if (!r->ok()) {
            save_status = {{"Autosave failed: " + r->error, now()}};
            break;
        }
    }

    // 10-11. The built-in effect list and the other view states.
    trace("view states");
    playlist_screen.fx_presets = builtin_fx_list();

    // 12. Editor states.
    trace("editors");
    darbuka_editor = default_darbuka_editor_state(now());
    solar42_editor = default_solar42_editor_state(now());
    clarinet_editor = default_clarinet_editor_state(now());
    flute_editor = new_flute_editor_state(now());
    flute_editor.load_first_masterwork();

    // 13. AI link.
    trace("ai");
    ai = AiLink{};
    ai_server_base = ai_base_url_setting(settings);
    ai_access_token = ai_access_token_setting(settings);

    // 14. Splash length.
    trace("splash");
    {
        const std::int64_t ns = env_.wall_unix_nanos();
        const std::uint32_t n = ns > 0 ? std::uint32_t(ns % 1'000'000'000) : 0;
        splash = SplashState{};
        splash.duration = splash_duration(n);
        splash.start = now();
        splash.done = env_.skip_splash;
    }

    // 15. Updater.
    trace("updater");
    updater.server_base = ai_server_base;

    // 16-17. Clocks and the plain members.
    trace("clocks");
    last_frame = started = now();
    workspace = Workspace::Playlist;
    previous_workspace = Workspace::PianoRoll;
    song_mode = true;
    if (env_.play_song) sequencer.playing = sequencer.running = true;
}

// Members go in reverse declaration order; the audio link is declared last so it goes first.
StudioApp::~StudioApp() = default;

bool StudioApp::save_now() { return save_project_now().ok(); }

SaveResult StudioApp::save_project_now() {
    project.modified = true;
    SaveResult r = save_project(project, project_file());
    if (!r.ok()) {
        save_status = {{"Autosave failed: " + r.error, now()}};
        return r;
    }
    clear_save_failure();
    return r;
}

void StudioApp::clear_save_failure() {
    if (save_status && save_status->first.rfind("Autosave failed", 0) == 0) save_status.reset();
}

winds::WindEditorHost StudioApp::wind_editor_host() {
    winds::WindEditorHost host;
    host.write = [this](Project&) { return save_project_now(); };
    if (has_textures_) host.upload_texture = [](const platform::RgbaImage& img) { return platform::upload_texture(img); };
    host.asset_root = env_.folder.empty() ? std::filesystem::path(".") : env_.folder;
    host.now = now();
    host.dt = dt_;
    host.fonts = font_lookup();
    return host;
}

}  // namespace lyrabox::ui
