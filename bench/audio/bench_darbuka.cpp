// Real-time factor of the darbuka section: seconds of CPU per second of audio at 48 kHz, one core.
#include <benchmark/benchmark.h>

#include "audio/darbuka_section.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr int kFrames = 4800;  // 0.1 s per iteration, every voice sounding throughout

// 16 overlapping hits of every stroke and shell (target: rtf <= 0.02).
void BM_Darbuka16OverlappingHits(benchmark::State& state) {
  lyrabox::DarbukaSection darbuka(kRate);
  const lyrabox::DarbukaAudioSettings settings;
  float out[64] = {};
  for (auto _ : state) {
    state.PauseTiming();
    darbuka.all_notes_off();
    for (int i = 0; i < 16; ++i)
      darbuka.hit(settings, 24.0f, std::uint8_t(70 + i), std::uint8_t(i % 5), std::uint8_t(i % 4));
    state.ResumeTiming();
    if (state.range(0) == 1) {
      for (int i = 0; i < kFrames; ++i) out[0] += darbuka.render_frame();
    } else {
      for (int i = 0; i < kFrames; i += 64) darbuka.render_block(out, 64);
    }
    benchmark::DoNotOptimize(out);
  }
  std::size_t active = 0;
  for (const auto& v : darbuka.darbuka_voices) active += v.active;
  state.counters["voices_at_end"] = double(active);
  state.counters["rtf"] = benchmark::Counter(
      double(kFrames) / kRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Darbuka16OverlappingHits)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
