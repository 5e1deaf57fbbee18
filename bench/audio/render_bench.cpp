// Real-time factor of the engine through the offline entry point: 10 s at 48 kHz in
// 512-frame blocks. Reported per scenario: rtf (CPU time / audio time) and the
// worst block (thread CPU time) as a fraction of its period.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "audio/render.h"
#include "audio/studios/silent_studio_engine.h"

namespace lyrabox {
namespace {

constexpr float kRate = 48000.0f;
constexpr std::size_t kBlock = 512;
// The division truncates: 480000 / 512 = 937.5 gives 937 blocks, or 479744 frames, so a pass is
// slightly under 10 s.
constexpr std::size_t kBlocks = std::size_t(10.0 * kRate) / kBlock;

// Counts CPU time of the calling thread only, so time spent preempted, or work done on other
// threads, does not enter the figures.
double thread_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

TrackFxInstance fx(const char* name, float depth) {
  TrackFxInstance f;
  f.name = name;
  f.is_active = true;
  f.depth = depth;
  f.beat_division = "1/8";
  return f;
}

enum class Studios { Built, Silent };

// Each iteration builds a fresh engine, so no effect tail or studio state carries into the next
// pass. The counters come from the thread CPU clock, not from the library's timer.
void run_scenario(benchmark::State& state, bool with_fx, Studios studios = Studios::Built) {
  std::vector<float> buffer(kBlock * 2);
  double worst = 0.0;
  double cpu = 0.0;
  double best = 1e9;  // the least loaded pass: this machine is shared
  std::vector<double> blocks;
  for (auto _ : state) {
    state.PauseTiming();
    OfflineEngine e = make_offline_engine(kRate);
    if (studios == Studios::Silent)
      for (auto& engine : e.state->studio_engines) engine = std::make_unique<SilentStudioEngine>();
    if (with_fx) {
      e.commands.send_track_fx(1, fx("Tape Delay", 0.5f));
      e.commands.send_track_fx(2, fx("Low Filter", 0.7f));
      e.commands.send_track_fx(3, fx("Chorus", 0.4f));
      e.commands.send_track_fx(4, fx("Hall Reverb", 0.3f));
      e.commands.send_global_fx(fx("Bit Crusher", 0.3f));
    }
    state.ResumeTiming();
    // This span also covers sending the clicks, reading the clock and growing the vector, so a
    // pass costs a little more than the sum of its blocks.
    const double start = thread_cpu_seconds();
    for (std::size_t b = 0; b < kBlocks; ++b) {
      // 47 blocks last about 0.5 s, which gives 20 clicks per pass. Since 47 % 4 is 3, the flag is
      // true on every fourth click: blocks 0, 188, 376 and so on.
      if (b % 47 == 0) e.commands.send(cmd::MetronomeClick{1.0f, b % 4 == 0});
      const double t0 = thread_cpu_seconds();
      render_audio(*e.state, buffer.data(), kBlock);
      const double dt = thread_cpu_seconds() - t0;
      worst = std::max(worst, dt);
      blocks.push_back(dt);
    }
    const double pass = thread_cpu_seconds() - start;
    cpu += pass;
    best = std::min(best, pass);
    benchmark::DoNotOptimize(buffer.data());
    state.PauseTiming();
    // Destroying the engine inside the pause keeps its teardown out of the reported time.
    e.state.reset();
    state.ResumeTiming();
  }
  // Uses the frames actually rendered rather than the nominal 10 s, so the truncated block count
  // does not skew the ratio.
  const double audio = double(kBlocks * kBlock) / kRate * double(state.iterations());
  state.counters["rtf"] = cpu / audio;
  state.counters["rtf_best_pass"] = best / (double(kBlocks * kBlock) / kRate);
  const double period = double(kBlock) / kRate;
  state.counters["worst_block_of_period"] = worst / period;
  std::sort(blocks.begin(), blocks.end());
  // Pools the blocks of all passes: with 5 iterations, 4685 samples give index 4680, leaving four
  // slower ones above it.
  state.counters["p999_block_of_period"] = blocks[blocks.size() * 999 / 1000] / period;
}

void BM_IdleWithThirteenStudioSlots(benchmark::State& state) { run_scenario(state, false); }
void BM_MasterChainFourTrackSlotsAndGlobal(benchmark::State& state) { run_scenario(state, true); }

// The engine core alone: every studio slot holds the silent placeholder.
void BM_IdleCoreWithSilentSlots(benchmark::State& state) { run_scenario(state, false, Studios::Silent); }
void BM_MasterChainCoreWithSilentSlots(benchmark::State& state) { run_scenario(state, true, Studios::Silent); }

BENCHMARK(BM_IdleCoreWithSilentSlots)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MasterChainCoreWithSilentSlots)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IdleWithThirteenStudioSlots)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MasterChainFourTrackSlotsAndGlobal)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace lyrabox
