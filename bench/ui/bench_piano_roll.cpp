// CPU time of one headless frame of the application in the piano roll with a working clip of
// 10,000 notes, zoomed all the way out so thousands of them are on screen; and of the grid's own
// input and painting alone.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "headless_ui.h"
#include "ui/piano_roll/note_grid.h"

namespace {

using namespace lyrabox;
using namespace lyrabox::ui;
using bench::NullSink;

// 10,000 notes over 62.5 bars, 240 ticks long, on 60 keys, of every velocity.
std::vector<Note> dense_clip() {
    std::vector<Note> notes;
    notes.reserve(10000);
    for (std::uint32_t i = 0; i < 10000; ++i) {
        Note n;
        n.id = i + 1;
        n.pitch = std::uint8_t(36 + (i * 7) % 60);
        n.start_tick = i * 12;
        n.duration_tick = 240;
        n.velocity = std::uint8_t(1 + i % 127);
        notes.push_back(n);
    }
    return notes;
}

void zoom_out(NoteEditorState& e) {
    e.px_per_tick = 0.015f;
    e.row_height = 10.0f;
    e.scroll_x = 0.0f;
    e.scroll_y = 200.0f;
}

struct Headless : bench::HeadlessApp {
    Headless() : HeadlessApp("piano_roll") {
        ImGui::GetIO().MousePos = ImVec2(640, 600);  // over the grid, as a user's pointer would be
        app->workspace = Workspace::PianoRoll;
        app->sequencer.pattern.notes = dense_clip();
        app->sequencer.pattern.next_id = 10001;
        zoom_out(app->note_editor);
        for (int i = 0; i < 3; ++i) frame();
    }
};

void BM_FramePianoRoll10kNotesZoomedOut(benchmark::State& state) {
    Headless h;
    for (auto _ : state) h.frame();
    state.counters["notes"] = double(h.app->sequencer.pattern.notes.size());
}

// The grid alone: its input step and its shapes for the same clip, without the toolkit.
void BM_GridRunAndPaint10kNotes(benchmark::State& state) {
    Sequencer seq;
    seq.pattern.notes = dense_clip();
    Project project;
    NullSink sink;
    NoteEditorState e;
    zoom_out(e);
    bench::headless_context(1280, 880, true);
    ImGui::NewFrame();
    const Rect2 frame{8.0f, 300.0f, 1272.0f, 700.0f};
    GridInput in;
    in.pointer = Point2{640.0f, 500.0f};
    in.hovered = true;
    ShapeList shapes;
    std::size_t drawn = 0;
    for (auto _ : state) {
        const GridFrame found = run_grid(e, seq, project, sink, frame, in);
        shapes.clear();
        paint_grid(shapes, e, seq, frame, found, {});
        drawn = shapes.size();
        benchmark::DoNotOptimize(shapes.shapes.data());
    }
    ImGui::EndFrame();
    ImGui::DestroyContext();
    state.counters["shapes"] = double(drawn);
}

}  // namespace

BENCHMARK(BM_FramePianoRoll10kNotesZoomedOut)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_GridRunAndPaint10kNotes)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
