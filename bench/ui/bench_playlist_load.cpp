// CPU time of one headless playlist frame under large input: a pattern whose name is tens of
// thousands of characters long (listed in the picker, its clip on a lane), and thousands of clips
// stacked on one spot of one lane beside as many spread over time; and the cutting of a long name
// to a row's width on its own.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "headless_ui.h"
#include "ui/playlist/grid_geometry.h"
#include "ui/widgets/text_fit.h"

namespace {

using namespace lyrabox;
using namespace lyrabox::ui;

struct Headless : bench::HeadlessApp {
    Headless() : HeadlessApp("playlist_load") {
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        app->workspace = Workspace::Playlist;
        for (int i = 0; i < 3; ++i) frame();
    }
};

std::string long_name(std::size_t n) {
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i) s += char('a' + i % 26);
    return s;
}

// The demo project's first piano pattern renamed to `state.range(0)` characters.
void BM_FramePlaylistLongPatternName(benchmark::State& state) {
    Headless h;
    h.app->project.piano_patterns.at("pat_piano_1").name = long_name(std::size_t(state.range(0)));
    h.frame();
    for (auto _ : state) h.frame();
}

// A name of `state.range(0)` characters cut to a picker row's width in the row's font.
void BM_FitLongName(benchmark::State& state) {
    Headless h;
    const std::string name = long_name(std::size_t(state.range(0)));
    ImGui::NewFrame();
    for (auto _ : state) benchmark::DoNotOptimize(fit_text(name, 120.0f, 12.0f, h.app->font(12.0f)));
    ImGui::EndFrame();
}

// `state.range(0)` clips of the demo's piano pattern on the first lane, all at tick 0 (stacked) or
// one bar apart (spread), zoomed so that the first 16 bars fill the lanes.
void clips(benchmark::State& state, bool stacked) {
    Headless h;
    Project& p = h.app->project;
    const std::uint64_t track = p.tracks.front().id;
    p.clips.clear();
    const auto n = std::uint64_t(state.range(0));
    for (std::uint64_t c = 0; c < n; ++c)
        p.clips.push_back({c + 1, track, stacked ? 0u : std::uint32_t(c) * grid::kTicksPerBar, grid::kTicksPerBar,
                           "pat_piano_1", false});
    p.next_clip_id = n + 1;
    const float lane_width = 1280.0f - h.app->picker_width - 6.0f - grid::kHeaderWidth;
    h.app->playlist_view.zoom = lane_width / float(16 * grid::kTicksPerBar);
    h.app->playlist_view.scroll_x = 0.0f;
    h.frame();
    for (auto _ : state) h.frame();
    state.counters["vertices"] = double(ImGui::GetDrawData()->TotalVtxCount);
}

void BM_FramePlaylistStackedClips(benchmark::State& state) { clips(state, true); }
void BM_FramePlaylistSpreadClips(benchmark::State& state) { clips(state, false); }

}  // namespace

BENCHMARK(BM_FitLongName)->Arg(30'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FramePlaylistLongPatternName)->Arg(30'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FramePlaylistStackedClips)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FramePlaylistSpreadClips)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
