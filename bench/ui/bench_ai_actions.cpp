// The co-producer's executor applying the larger built-in arrangement (the 27-step rave: six tracks,
// 243 notes, 12 hits, an effect clip) to the demo project; and reading a service reply of the same size.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "project/demo_project.h"
#include "sequencer/sequencer.h"
#include "ui/ai/action_executor.h"
#include "ui/ai/ai_reply.h"
#include "ui/ai/offline_arrangements.h"

namespace {

using namespace lyrabox;
using namespace lyrabox::ui;

// Only the apply is timed; copying the demo project back is not.
void BM_ApplyRaveArrangementToDemoProject(benchmark::State& state) {
    const Project demo = default_project();
    const DawAction rave = DawAction::Batch{offline_rave_arrangement()};
    Sequencer sequencer;
    for (auto _ : state) {
        state.PauseTiming();
        Project project = demo;
        std::optional<Workspace> requested;
        std::string status;
        state.ResumeTiming();
        apply_daw_action(rave, project, sequencer, requested, status);
        benchmark::DoNotOptimize(project.clips.data());
    }
}
BENCHMARK(BM_ApplyRaveArrangementToDemoProject)->Unit(benchmark::kMicrosecond);

// The whole road after "Apply All to Project": the copy of the message's action, then the apply.
void BM_CopyAndApplyRaveArrangement(benchmark::State& state) {
    const Project demo = default_project();
    const DawAction rave = DawAction::Batch{offline_rave_arrangement()};
    Sequencer sequencer;
    for (auto _ : state) {
        state.PauseTiming();
        Project project = demo;
        state.ResumeTiming();
        const DawAction copy = rave;
        std::optional<Workspace> requested;
        std::string status;
        apply_daw_action(copy, project, sequencer, requested, status);
        benchmark::DoNotOptimize(project.clips.data());
    }
}
BENCHMARK(BM_CopyAndApplyRaveArrangement)->Unit(benchmark::kMicrosecond);

// A completed job whose result carries 243 notes in five commands, as the worker reads it.
void BM_ReadServiceReplyOfArrangementSize(benchmark::State& state) {
    nlohmann::json actions = nlohmann::json::array();
    for (int t = 0; t < 5; ++t) {
        nlohmann::json notes = nlohmann::json::array();
        for (int k = 0; k < 49; ++k)
            notes.push_back({{"pitch", 60 + k % 12}, {"start_tick", k * 240}, {"duration_tick", 240}, {"velocity", 110}});
        actions.push_back({{"type", "add_notes"}, {"payload", {{"name", "Track " + std::to_string(t)}, {"notes", notes}}}});
    }
    const nlohmann::json result = {{"response", "Here is your song."}, {"actions", actions}, {"tokensUsed", 900}};
    for (auto _ : state) benchmark::DoNotOptimize(reply_from_completed_result(result, "song"));
}
BENCHMARK(BM_ReadServiceReplyOfArrangementSize)->Unit(benchmark::kMicrosecond);

}  // namespace
