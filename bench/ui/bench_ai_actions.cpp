// The co-producer's executor applying the larger built-in arrangement (the 27-step rave: six tracks,
// 243 notes, 12 hits, an effect clip) to the demo project; reading a service reply of the same size;
// and reading, cleaning and checking replies of the largest size a service body may have.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "project/demo_project.h"
#include "sequencer/sequencer.h"
#include "ui/ai/action_executor.h"
#include "ui/ai/ai_reply.h"
#include "ui/ai/ai_worker.h"
#include "ui/ai/offline_arrangements.h"
#include "ui/ai/reply_cleaning.h"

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

// ---- Replies at the size a service body may have (16 MiB), as the worker reads, cleans and checks
// them: the body read as JSON (nesting checked first), the result turned into a reply (text cleaned,
// commands read with their bounds) and the action checked as the executor checks it.

namespace {

constexpr std::size_t k16MiB = 16u << 20;

std::string completed_body(nlohmann::json result) {
    return nlohmann::json{{"status", "completed"}, {"result", std::move(result)}}.dump();
}

// Repeats `piece` until the text is `bytes` long.
std::string repeated(std::string_view piece, std::size_t bytes) {
    std::string s;
    s.reserve(bytes + piece.size());
    while (s.size() + piece.size() <= bytes) s += piece;
    return s;
}

// The reply a kind of 16 MiB body gives.
std::string body_of_kind(int kind) {
    switch (kind) {
    case 0: {  // the most notes a reply may carry, the text filling the rest
        nlohmann::json actions = nlohmann::json::array();
        for (int t = 0; t < 10; ++t) {
            nlohmann::json notes = nlohmann::json::array();
            for (int k = 0; k < 10000; ++k)
                notes.push_back({{"pitch", 48 + k % 36}, {"start_tick", k * 120}, {"duration_tick", 120}, {"velocity", 100}});
            actions.push_back({{"type", "add_notes"}, {"name", "Part " + std::to_string(t)}, {"notes", notes}});
        }
        const std::size_t used = completed_body({{"actions", actions}, {"response", ""}}).size();
        return completed_body({{"actions", actions}, {"response", repeated("Here is the groove. ", k16MiB - used)}});
    }
    case 1:  // a command list of empty objects
        return "{\"status\":\"completed\",\"result\":{\"actions\":[" + repeated("{},", k16MiB - 64) + "{}]}}";
    case 2:  // reasoning spans back to back
        return completed_body({{"response", repeated("<think></think>", k16MiB - 64)}});
    case 3:  // runs of six backticks
        return completed_body({{"response", repeated("``````", k16MiB - 64)}});
    default: {  // as many empty objects as a reply may hold values, the text filling the rest
        const std::string objects = repeated("{},", 3 * (kMaxReplyValues / 2 - 100));
        const std::string head = "{\"status\":\"completed\",\"result\":{\"actions\":[" + objects + "{}],\"response\":\"";
        return head + repeated("Here is the groove. ", k16MiB - head.size() - 4) + "\"}}";
    }
    }
}

void BM_Read16MiBReply(benchmark::State& state) {
    const std::string body = body_of_kind(int(state.range(0)));
    bool read = false;
    for (auto _ : state) {
        const std::optional<nlohmann::json> poll = read_ai_reply_body(body);
        read = poll.has_value();
        if (!poll) continue;  // refused before parsing
        AiReply reply = reply_from_completed_result(poll->at("result"), "make a song");
        if (reply.action) benchmark::DoNotOptimize(daw_action_problem(*reply.action));
        benchmark::DoNotOptimize(reply.text.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(body.size()));
    static const char* kNames[] = {"100k notes and text", "empty objects (refused unparsed)", "think spans",
                                   "backtick runs", "2M values of empty objects and text"};
    state.SetLabel(std::string(kNames[state.range(0)]) + (read ? "" : ", not read"));
}
BENCHMARK(BM_Read16MiBReply)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Only the cleaning of the reply text, 16 MiB of each worst case.
void BM_Clean16MiBText(benchmark::State& state) {
    static const char* kPieces[] = {"<think></think>", "``````", "```daw_actions```", "<think>a</thi"};
    const std::string text = repeated(kPieces[state.range(0)], k16MiB);
    for (auto _ : state) benchmark::DoNotOptimize(clean_ai_response_text(text));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.SetLabel(kPieces[state.range(0)]);
}
BENCHMARK(BM_Clean16MiBText)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
