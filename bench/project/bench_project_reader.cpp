// Reading the project: the demo project, and a large project (100,000 notes over 200
// patterns) against nlohmann json parsing the same text into its DOM.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "project/demo_project.h"
#include "project/project_json.h"
#include "project/project_reader.h"

#include "large_project.h"

using namespace lyrabox;

namespace {

// The text is built on the first call and kept for the life of the program. Callers ask for it
// before their timed loops start, so writing the JSON never counts as reading time.
const std::string& demo_text() {
    static const std::string t = project_to_json(default_project(), JsonLayout::Pretty);
    return t;
}

// The first call builds both layouts, whichever one is asked for, and later calls only pick one.
// The returned reference stays valid because both strings are static.
const std::string& large_text(JsonLayout layout) {
    static const std::string pretty = project_to_json(benchdata::large_project(), JsonLayout::Pretty);
    static const std::string compact = project_to_json(benchdata::large_project(), JsonLayout::Compact);
    return layout == JsonLayout::Pretty ? pretty : compact;
}

// Destroying the result at the end of each pass is part of the measured time.
void read_text(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        ProjectReadResult r = read_project_from_str(text);
        if (!r.ok()) state.SkipWithError(r.error().message().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void read_file(benchmark::State& state, const std::string& text) {
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    for (auto _ : state) {
        // The rewind brings the position back to the start for each pass. The first pass needs it
        // too, because C requires a repositioning between writing a stream and reading from it.
        std::rewind(f);
        ProjectReadResult r = read_project_from_file(f);
        if (!r.ok()) state.SkipWithError(r.error().message().c_str());
        benchmark::DoNotOptimize(r);
    }
    // Closing a tmpfile stream also deletes the file, so no other cleanup is needed.
    std::fclose(f);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadDemoProjectText(benchmark::State& s) { read_text(s, demo_text()); }
void BM_ReadDemoProjectFile(benchmark::State& s) { read_file(s, demo_text()); }
void BM_ReadLargeProjectPrettyText(benchmark::State& s) { read_text(s, large_text(JsonLayout::Pretty)); }
void BM_ReadLargeProjectCompactText(benchmark::State& s) { read_text(s, large_text(JsonLayout::Compact)); }
void BM_ReadLargeProjectPrettyFile(benchmark::State& s) { read_file(s, large_text(JsonLayout::Pretty)); }

// This is the baseline for BM_ReadLargeProjectPrettyText: the same string, but only a generic DOM
// comes out, with no Project filled from it. Freeing the DOM is timed as well.
void BM_NlohmannParseLargeProjectPrettyText(benchmark::State& state) {
    const std::string& text = large_text(JsonLayout::Pretty);
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(BM_ReadDemoProjectText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadDemoProjectFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadLargeProjectPrettyText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLargeProjectCompactText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLargeProjectPrettyFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParseLargeProjectPrettyText)->Unit(benchmark::kMillisecond);
