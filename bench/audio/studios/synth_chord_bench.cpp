// Render cost of the studios as the full mix plays them: the first preset, a four-note chord struck
// and held for two seconds at 48 kHz, rendered in blocks of 64 frames. Half of the eight voices sound,
// so this shows what idle voices still cost. The "rtf" counter is the real-time factor on one core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "audio/studios/biotox.h"
#include "audio/studios/harmia.h"
#include "audio/studios/savor.h"
#include "audio/studios/zororu.h"

namespace {

using namespace lyrabox;

constexpr float kRate = 48000.0f;
constexpr int kFrames = 96000;  // two seconds, as long as the mix holds each chord
constexpr int kChunk = 64;
constexpr std::uint8_t kChord[4] = {48, 55, 60, 64};

template <class E, class... Args>
void BM_Chord(benchmark::State& state, Args... args) {
    auto e = std::make_unique<E>(args...);
    float left[kChunk], right[kChunk];
    float sink = 0.0f;
    for (auto _ : state) {
        e->all_notes_off();
        for (std::uint8_t n : kChord) e->note_on(n, 100);
        for (int i = 0; i < kFrames; i += kChunk) {
            e->render_block(kRate, left, right, kChunk);
            sink += left[0];
        }
        benchmark::DoNotOptimize(sink);
    }
    state.counters["rtf"] = benchmark::Counter(double(state.iterations()) * kFrames / kRate,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const bool registered = [] {
    using benchmark::RegisterBenchmark;
    RegisterBenchmark("Chord4/Harmia", BM_Chord<Harmia>)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("Chord4/Zororu", BM_Chord<Zororu, bool>, false)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("Chord4/ZororuExo", BM_Chord<Zororu, bool>, true)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("Chord4/Biotox", BM_Chord<Biotox>)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("Chord4/Savor", BM_Chord<Savor>)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
