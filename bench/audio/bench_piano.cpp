// Real-time factor of the piano section: seconds of CPU per second of audio at 48 kHz, one core.
#include <benchmark/benchmark.h>

#include "audio/string_model.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr int kFrames = 4800;  // 0.1 s per iteration

// 48 held keys sounding at once, every voice busy (target: rtf <= 0.05).
void BM_Piano48SustainedVoices(benchmark::State& state) {
  lyrabox::StringModel piano(kRate);
  piano.set_model(std::size_t(state.range(0)));
  for (int k = 0; k < 48; ++k) piano.note_on(std::uint8_t(36 + k), 100);
  float l = 0.0f, r = 0.0f;
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) piano.render_frame(l, r);
    benchmark::DoNotOptimize(l);
    benchmark::DoNotOptimize(r);
  }
  state.counters["voices"] = double(piano.active_voice_count());
  state.counters["rtf"] = benchmark::Counter(
      double(kFrames) / kRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Piano48SustainedVoices)->Arg(0)->Arg(2)->Arg(9)->Unit(benchmark::kMillisecond);

// The same, rendered in blocks of 64 frames.
void BM_Piano48SustainedVoicesBlocks(benchmark::State& state) {
  lyrabox::StringModel piano(kRate);
  piano.set_model(std::size_t(state.range(0)));
  for (int k = 0; k < 48; ++k) piano.note_on(std::uint8_t(36 + k), 100);
  float l[64] = {}, r[64] = {};
  for (auto _ : state) {
    for (int i = 0; i < kFrames; i += 64) piano.render_block(l, r, 64);
    benchmark::DoNotOptimize(l);
    benchmark::DoNotOptimize(r);
  }
  state.counters["voices"] = double(piano.active_voice_count());
  state.counters["rtf"] = benchmark::Counter(
      double(kFrames) / kRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Piano48SustainedVoicesBlocks)->Arg(0)->Arg(2)->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace
