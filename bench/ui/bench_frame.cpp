// CPU time of one frame of the application object, headless: the demo project in the playlist
// workspace, with the transport stopped and playing the arrangement in SONG mode, and the flute
// editor's Device tab.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "ui/studio_app.h"

namespace {

using namespace lyrabox;
using namespace lyrabox::ui;

class NullSink final : public CommandSink {
public:
    std::size_t sent = 0;
    void send(const AudioCommand&) override { ++sent; }
    void send_track_fx(std::uint64_t, const std::optional<TrackFxInstance>&) override {}
    void send_global_fx(const std::optional<TrackFxInstance>&) override {}
};

struct Headless {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lyrabox_bench_ui_" + std::to_string(::getpid()));
    double clock = 100.0;
    std::unique_ptr<StudioApp> app;

    Headless() {
        std::filesystem::create_directories(dir);
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 880);
        io.DeltaTime = 1.0f / 60.0f;
        AppEnvironment env = default_environment();
        env.folder = dir;
        env.monotonic_seconds = [this] { return clock; };
        env.start_audio = [] { return AudioEngineHandle(); };
        env.make_sink = [](AudioEngineHandle&) { return std::make_unique<NullSink>(); };
        env.open_midi = false;
        env.skip_splash = true;
        platform::CreationContext ctx{ImGui::GetCurrentContext(), false};
        app = std::make_unique<StudioApp>(ctx, std::move(env));
        for (int i = 0; i < 3; ++i) frame();
    }
    ~Headless() {
        app.reset();
        ImGui::DestroyContext();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void frame() {
        clock += 1.0 / 60.0;
        platform::ShellFrame f;
        ImGui::NewFrame();
        app->update(f);
        ImGui::Render();
    }
};

void run(benchmark::State& state, bool playing) {
    Headless h;
    h.app->workspace = Workspace::Playlist;
    h.app->song_mode = true;
    h.app->sequencer.playing = h.app->sequencer.running = playing;
    for (auto _ : state) h.frame();
    state.counters["position"] = h.app->sequencer.position;
}

// The flute editor's Device tab with its 3D flute sounding (the view rebuilds its model each frame).
void BM_FrameFluteDevice(benchmark::State& state) {
    Headless h;
    h.app->workspace = Workspace::Flute;
    h.app->flute_editor.view = FluteEditorTab::Device;
    h.app->flute_editor.view_note_on = true;
    for (auto _ : state) h.frame();
}

void BM_FramePlaylistStopped(benchmark::State& state) { run(state, false); }
void BM_FramePlaylistSongPlaying(benchmark::State& state) { run(state, true); }

}  // namespace

BENCHMARK(BM_FramePlaylistStopped)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FrameFluteDevice)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FramePlaylistSongPlaying)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
