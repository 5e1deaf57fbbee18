// Wall time of building the application object headless (no audio device, no MIDI, no splash),
// with and without its font atlas baked, and the atlas's size: what the faces and scripts the
// program bakes cost at start-up.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "headless_ui.h"

namespace {

using namespace lyrabox;

void BM_StartUp(benchmark::State& state) {
    const bool fonts = state.range(0) != 0;
    int width = 0, height = 0, glyphs = 0;
    for (auto _ : state) {
        const auto dir = std::filesystem::temp_directory_path() / ("lyrabox_bench_startup_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        bench::headless_context(1280.0f, 880.0f, false);
        ui::AppEnvironment env = ui::default_environment();
        env.folder = dir;
        env.build_fonts = fonts;
        env.start_audio = [] { return AudioEngineHandle(); };
        env.make_sink = [](AudioEngineHandle&) { return std::make_unique<bench::NullSink>(); };
        env.open_midi = false;
        env.skip_splash = true;
        platform::CreationContext ctx{ImGui::GetCurrentContext(), false};
        auto app = std::make_unique<ui::StudioApp>(ctx, std::move(env));
        ImFontAtlas* atlas = ImGui::GetIO().Fonts;
        width = atlas->TexWidth;
        height = atlas->TexHeight;
        glyphs = 0;
        for (const ImFont* f : atlas->Fonts) glyphs += f->Glyphs.Size;
        state.PauseTiming();
        app.reset();
        ImGui::DestroyContext();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        state.ResumeTiming();
    }
    state.counters["atlas_w"] = width;
    state.counters["atlas_h"] = height;
    state.counters["atlas_MiB"] = double(width) * height * 4.0 / (1024.0 * 1024.0);
    state.counters["glyphs"] = glyphs;
}

}  // namespace

BENCHMARK(BM_StartUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
