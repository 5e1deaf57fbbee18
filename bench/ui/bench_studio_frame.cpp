// CPU time of one headless frame of the application showing a studio workspace: each section of
// the busiest studios (most pads, most parameters, most pattern notes), with the pattern playing
// and the studio played all the time (its 3D model glowing and turning).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "headless_ui.h"

namespace {

using namespace lyrabox;
using namespace lyrabox::ui;

void run(benchmark::State& state, StudioKind kind, std::uint8_t section) {
    bench::HeadlessApp h("studio");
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
