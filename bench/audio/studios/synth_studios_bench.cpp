// Render cost of the six synth studios: all eight voices sounding, and idle, at 48 kHz, rendered
// in the engine's blocks of 64 frames. The "rtf" counter is the real-time factor (render time /
// audio time) on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "audio/studios/biotox.h"
#include "audio/studios/fluxa.h"
#include "audio/studios/harmia.h"
#include "audio/studios/phazor.h"
#include "audio/studios/savor.h"
#include "audio/studios/sygnus.h"

namespace {

using namespace lyrabox;

constexpr float kRate = 48000.0f;
constexpr int kBlock = 4800;  // 0.1 s per iteration
constexpr int kChunk = 64;    // frames per render_block call, as the engine asks

// Renders kBlock frames in blocks of kChunk and returns a sample, so nothing is optimised away.
float render(lyrabox::StudioEngine& e) {
    float left[kChunk], right[kChunk];
    float sink = 0.0f;
    for (int i = 0; i < kBlock; i += kChunk) {
        e.render_block(kRate, left, right, kChunk);
        sink += left[0];
    }
    return sink;
}

// Keeps every voice in its sustain stage so all eight sound for the whole run.
template <class E>
void hold_all_voices(E& e, unsigned sustain_param) {
    e.set_param(sustain_param, 0.8f);
    for (int k = 0; k < 8; ++k) e.note_on(std::uint8_t(48 + 3 * k), 100);
    for (int i = 0; i < 4800; ++i) e.render_frame(kRate);
}

template <class E>
void BM_AllVoices(benchmark::State& state, unsigned sustain_param, unsigned preset) {
    auto e = std::make_unique<E>();
    e->load_preset(preset);
    hold_all_voices(*e, sustain_param);
    float sink = 0.0f;
    for (auto _ : state) {
        sink += render(*e);
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
    state.counters["rtf"] = benchmark::Counter(double(state.iterations()) * kBlock / kRate,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class E>
void BM_Idle(benchmark::State& state) {
    auto e = std::make_unique<E>();
    float sink = 0.0f;
    for (auto _ : state) {
        sink += render(*e);
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
    state.counters["ns_per_frame"] = benchmark::Counter(double(state.iterations()) * kBlock * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Registered at start-up: the templates take extra arguments, which the capture macro can't name.
const bool registered = [] {
    using benchmark::RegisterBenchmark;
    RegisterBenchmark("AllVoices/Fluxa", BM_AllVoices<Fluxa>, Fluxa::AmpSustain, 0u)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("AllVoices/Sygnus", BM_AllVoices<Sygnus>, Sygnus::Sustain, 0u)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("AllVoices/Harmia", BM_AllVoices<Harmia>, Harmia::Sustain, 0u)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("AllVoices/Savor", BM_AllVoices<Savor>, Savor::Sustain, 0u)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("AllVoices/Phazor", BM_AllVoices<Phazor>, Phazor::Sustain, 0u)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("AllVoices/Biotox", BM_AllVoices<Biotox>, Biotox::Sustain, 3u)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("Idle/Fluxa", BM_Idle<Fluxa>);
    RegisterBenchmark("Idle/Sygnus", BM_Idle<Sygnus>);
    RegisterBenchmark("Idle/Harmia", BM_Idle<Harmia>);
    RegisterBenchmark("Idle/Savor", BM_Idle<Savor>);
    RegisterBenchmark("Idle/Phazor", BM_Idle<Phazor>);
    RegisterBenchmark("Idle/Biotox", BM_Idle<Biotox>);
    return true;
}();

}  // namespace
