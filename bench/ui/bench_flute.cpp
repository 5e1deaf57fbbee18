// The flute editor's costly parts: one frame of its 3D view (model built, projected and turned into
// shapes) at the default window's width, and making the full-size faceplate picture once.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "headless_ui.h"
#include "ui/flute/flute_faceplate_picture.h"
#include "ui/flute/flute_view3d.h"

namespace {

using namespace lyrabox;
using namespace lyrabox::ui;
using bench::NullSink;

void BM_FluteViewFrame(benchmark::State& state) {
    bench::headless_context(1280, 880, true);
    FluteEditorState s = new_flute_editor_state(0.0);
    s.breath_on = true;  // sounding: the air column is drawn
    NullSink sink;
    winds::ViewInput in;
    in.area = {8, 180, 8 + 1254, 180 + 250};
    std::size_t shapes = 0;
    for (auto _ : state) {
        ImGui::NewFrame();
        const ShapeList list = flute::flute_view_frame(s, in, sink, 0.0, 1.0f / 60.0f);
        shapes = list.size();
        benchmark::DoNotOptimize(shapes);
        ImGui::Render();
    }
    state.counters["shapes"] = double(shapes);
    ImGui::DestroyContext();
}

void BM_FluteFaceplatePicture(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(flute::make_flute_faceplate());
}

}  // namespace

BENCHMARK(BM_FluteViewFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FluteFaceplatePicture)->Unit(benchmark::kMillisecond)->Iterations(3);
