// CPU time of the studios' 3D device view, model by model, in a 1280x720 view: building the model
// and projecting it (a frame in which the model or the camera changed), projecting only (a turning
// camera), and handing the triangles to a draw list.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <vector>

#include "headless_ui.h"
#include "ui/mesh3d/studio_device_view.h"

namespace {

using namespace lyrabox;
using namespace lyrabox::ui;
using namespace lyrabox::ui::mesh3d;

constexpr Rect2 kArea{0, 0, 1280, 720};

StudioModelInput input_for(StudioKind kind, const std::vector<float>& params) {
    return {kind, model_width(kArea.width(), 1.0f), 60.0f, 0.7f, params, &studio_skin(kind, 0), 1.3f};
}

void label(benchmark::State& state, StudioKind kind, std::size_t triangles, std::size_t drawn) {
    state.SetLabel(std::string(kStudioKindNames[static_cast<std::size_t>(kind)]));
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["drawn"] = static_cast<double>(drawn);
}

// A frame in which everything changed: the model is built and projected.
void BM_BuildAndRender(benchmark::State& state) {
    const StudioKind kind = kAllStudioKinds[static_cast<std::size_t>(state.range(0))];
    const std::vector<float> params(26, 0.6f);
    StudioDeviceViewState view;
    float t = 0.0f;
    std::size_t triangles = 0, drawn = 0;
    for (auto _ : state) {
        view.orbit_yaw += 0.01f;
        t += 1.0f / 60.0f;
        StudioModelInput in = input_for(kind, params);
        in.clock = t;
        const auto meshes = build_studio_meshes(in);
        const RenderedMeshes out = render_meshes(std::span<const ColoredMesh>(meshes), device_camera(view, kArea));
        triangles = 0;
        for (const ColoredMesh& m : meshes) triangles += m.mesh.triangles.size();
        drawn = out.triangle_count();
        benchmark::DoNotOptimize(out.meshes.data());
    }
    label(state, kind, triangles, drawn);
}
BENCHMARK(BM_BuildAndRender)->DenseRange(0, 12)->Unit(benchmark::kMicrosecond);

// The camera turns (spin, orbit): the kept model is projected again.
void BM_RenderOnly(benchmark::State& state) {
    const StudioKind kind = kAllStudioKinds[static_cast<std::size_t>(state.range(0))];
    const std::vector<float> params(26, 0.6f);
    const auto meshes = build_studio_meshes(input_for(kind, params));
    StudioDeviceViewState view;
    std::size_t drawn = 0;
    for (auto _ : state) {
        view.orbit_yaw += 0.01f;
        const RenderedMeshes out = render_meshes(std::span<const ColoredMesh>(meshes), device_camera(view, kArea));
        drawn = out.triangle_count();
        benchmark::DoNotOptimize(out.meshes.data());
    }
    std::size_t triangles = 0;
    for (const ColoredMesh& m : meshes) triangles += m.mesh.triangles.size();
    label(state, kind, triangles, drawn);
}
BENCHMARK(BM_RenderOnly)->DenseRange(0, 12)->Unit(benchmark::kMicrosecond);

// The whole viewport's paint of the largest model (Biotox) in a frame where nothing changed
// (cached) and in one where the camera turned, including the shapes handed to an ImGui draw list.
void BM_ViewportFrame(benchmark::State& state) {
    const bool turning = state.range(0) != 0;
    bench::headless_context(1280, 720, true);
    const std::vector<float> params(24, 0.6f);
    StudioDeviceViewState view;
    view.spin = turning;
    StudioDeviceInputs in;
    in.params = params;
    in.meter_level = 0.0f;
    in.seconds_since_trigger = turning ? 0.0f : 10.0f;
    in.dt = 1.0f / 60.0f;
    for (auto _ : state) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1296, 740));
        ImGui::Begin("bench", nullptr, ImGuiWindowFlags_NoDecoration);
        show_device_viewport(view, StudioKind::Biotox, studio_skin(StudioKind::Biotox, 0), in);
        ImGui::End();
        ImGui::Render();
    }
    state.SetLabel(turning ? "turning" : "still");
    ImGui::DestroyContext();
}
BENCHMARK(BM_ViewportFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
