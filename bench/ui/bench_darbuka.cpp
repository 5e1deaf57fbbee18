// CPU time of the darbuka editor's drum: painting one frame of it (flat and textured, with a few
// rings in flight), handing the shapes to a draw list, and making each drum picture once.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "headless_ui.h"
#include "ui/darbuka/drum_painter.h"
#include "ui/darbuka/drum_textures.h"

namespace {

using namespace lyrabox;
using namespace lyrabox::ui;

constexpr Rect2 kCanvas{0, 0, 1240, 310};

struct Gui {
    Gui() {
        bench::headless_context(1280, 880, true);
        ImGui::NewFrame();
    }
    ~Gui() {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
};

DarbukaEditorState drum(DarbukaType type, bool textured) {
    static int picture = 0;
    DarbukaEditorState e = default_darbuka_editor_state();
    e.darbuka_type = type;
    if (textured)
        for (void*& t : e.textures) t = &picture;
    return e;
}

// One frame's painting: ageing the rings, the body, details, head, zones and rings.
void BM_PaintDrum(benchmark::State& state) {
    Gui gui;
    DarbukaEditorState e = drum(static_cast<DarbukaType>(state.range(0)), state.range(1) != 0);
    std::size_t shapes = 0;
    double now = 0.0;
    for (auto _ : state) {
        now += 1.0 / 60.0;
        if (e.ripples.size() < 6) e.record_hit_feedback(std::uint8_t(int(now * 60) % 5), 600, 60, now);
        ShapeList out;
        paint_darbuka_drum(e, kCanvas, out, Point2{620.0f, 55.0f}, now);
        shapes = out.size();
        benchmark::DoNotOptimize(out.shapes.data());
    }
    state.counters["shapes"] = double(shapes);
    state.SetLabel(state.range(1) ? "textured" : "flat");
}
BENCHMARK(BM_PaintDrum)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The painted shapes handed to ImGui's draw list (tessellation of the polygons and meshes).
void BM_DrumToDrawList(benchmark::State& state) {
    Gui gui;
    DarbukaEditorState e = drum(DarbukaType::TurkishHammered, state.range(0) != 0);
    ShapeList out;
    paint_darbuka_drum(e, kCanvas, out, std::nullopt, 100.0);
    int vertices = 0;
    for (auto _ : state) {
        ImDrawList dl(ImGui::GetDrawListSharedData());
        dl._ResetForNewFrame();
        dl.PushClipRectFullScreen();
        dl.PushTextureID(ImGui::GetIO().Fonts->TexID);
        paint_shapes(out, &dl);
        vertices = dl.VtxBuffer.Size;
        benchmark::DoNotOptimize(dl.VtxBuffer.Data);
    }
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_DrumToDrawList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Making one 1024 x 1024 drum picture, as the worker does once per run for each of the six.
void BM_DrumPicture(benchmark::State& state) {
    const auto which = static_cast<DrumTexture>(state.range(0));
    for (auto _ : state) {
        platform::RgbaImage img = drum_picture(which);
        benchmark::DoNotOptimize(img.pixels.data());
    }
    state.SetLabel(std::string(kDrumPictures[std::size_t(state.range(0))].name));
}
BENCHMARK(BM_DrumPicture)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
