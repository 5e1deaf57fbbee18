// CPU time of one headless frame of the application showing a studio workspace: each section of
// the busiest studios (most pads, most parameters, most pattern notes), with the pattern playing
// and the studio played all the time (its 3D model glowing and turning).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "ui/studio_app.h"

namespace {

using namespace lyrabox;
using namespace lyrabox::ui;

class NullSink final : public CommandSink {
public:
    void send(const AudioCommand&) override {}
    void send_track_fx(std::uint64_t, const std::optional<TrackFxInstance>&) override {}
    void send_global_fx(const std::optional<TrackFxInstance>&) override {}
};

struct Headless {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lyrabox_bench_studio_" + std::to_string(::getpid()));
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

void run(benchmark::State& state, StudioKind kind, std::uint8_t section) {
    Headless h;
    h.app->workspace = studio_workspace(kind);
    h.app->song_mode = false;
    h.frame();
    StudioState& st = h.app->studio_panel.studio_states.at(static_cast<std::uint8_t>(kind));
    st.section = section;
    st.meter_level = 1.0f;
    h.app->sequencer.start_preview(static_cast<std::uint8_t>(kind));  // the pattern plays, the playhead moves
    // The pointer rests over the workspace, so the pads and keys are hit-tested every frame.
    ImGui::GetIO().MousePos = ImVec2(640.0f, 560.0f);
    for (int i = 0; i < 5; ++i) h.frame();
    for (auto _ : state) {
        // Played all the time: the level stays up and the 3D model keeps turning.
        st.pad_triggered_at = h.clock;
        st.meter_level = 1.0f;
        h.frame();
    }
}

// The device section of every studio (the argument is the StudioKind): pads, strip and 3D model.
void BM_StudioDevice(benchmark::State& s) {
    const auto kind = static_cast<StudioKind>(s.range(0));
    s.SetLabel(std::string(variant_name(kind)));
    run(s, kind, 0);
}
void BM_StudioMatrixSygnus(benchmark::State& s) { run(s, StudioKind::Sygnus, 1); }
void BM_StudioPresetsFluxa(benchmark::State& s) { run(s, StudioKind::Fluxa, 2); }
void BM_StudioNotesBiotox(benchmark::State& s) { run(s, StudioKind::Biotox, 3); }
void BM_StudioNotesKeyForge(benchmark::State& s) { run(s, StudioKind::KeyForge, 3); }

}  // namespace

BENCHMARK(BM_StudioDevice)->DenseRange(0, 12)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_StudioMatrixSygnus)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_StudioPresetsFluxa)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_StudioNotesBiotox)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_StudioNotesKeyForge)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
