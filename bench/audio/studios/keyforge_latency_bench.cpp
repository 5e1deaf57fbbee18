// KeyForge in real time: the delay from a note-on to the note's first sample, with the render
// threads the running engine owns, on an idle machine and with every core kept busy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "audio/studios/keyforge.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kRate = 48000.0f;
constexpr std::size_t kBlock = 256;  // the JACK and device period the program runs at
const auto kPeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(kBlock) / kRate));

// Threads at normal priority that spin until dropped: a machine with no core to spare.
class BusyCores {
public:
    explicit BusyCores(unsigned n) {
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this] {
                volatile double x = 1.0;
                while (!stop_.load(std::memory_order_relaxed)) x = x * 1.0000001 + 1e-9;
            });
    }
    ~BusyCores() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// Each iteration plays a note the cache does not hold, then renders 256-frame blocks on their
// deadlines as the output callback would, until a block carries the note. The manual time is the
// delay from the note-on to the start of that block; "ready_ms" is when the render was done.
void BM_KeyForgeNoteOnToFirstSample(benchmark::State& state) {
    const bool loaded = state.range(0) != 0;
    BusyCores busy(loaded ? std::max(1u, std::thread::hardware_concurrency()) : 0u);
    lyrabox::KeyForge k;
    k.start_workers();
    for (int i = 0; i < 100; ++i) k.render_frame(kRate);  // the body filter is made

    std::vector<double> delays_ms, ready_ms;
    std::size_t late = 0;
    unsigned round = 0;
    for (auto _ : state) {
        k.all_notes_off();
        const auto note = std::uint8_t(21 + (round * 7) % 88);
        const auto velocity = std::uint8_t(30 + (round * 13) % 97);
        ++round;
        const Clock::time_point t0 = Clock::now();
        k.note_on(note, velocity);
        double ready = -1.0;
        for (std::size_t block = 0;; ++block) {
            bool sound = false;
            for (std::size_t f = 0; f < kBlock; ++f) {
                const auto o = k.render_frame(kRate);
                sound = sound || o.left != 0.0f || o.right != 0.0f;
            }
            if (sound) {
                const double d = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                const double start = std::chrono::duration<double, std::milli>(kPeriod).count() * double(block);
                delays_ms.push_back(start);
                if (ready < 0.0) ready = d;
                ready_ms.push_back(ready);
                late += block > 1 ? 1 : 0;
                state.SetIterationTime(start / 1e3);
                break;
            }
            // Until the next deadline, look every 50 us whether the note's render is done.
            const Clock::time_point deadline = t0 + kPeriod * long(block + 1);
            while (Clock::now() < deadline) {
                const auto& v = k.voice(0);
                if (ready < 0.0 && v.active && k.cache().ready(v.slot))
                    ready = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        }
    }
    auto stat = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))];
    };
    state.counters["first_sample_median_ms"] = stat(delays_ms, 0.5);
    state.counters["first_sample_worst_ms"] = stat(delays_ms, 1.0);
    state.counters["ready_median_ms"] = stat(ready_ms, 0.5);
    state.counters["ready_worst_ms"] = stat(ready_ms, 1.0);
    state.counters["block_ms"] = std::chrono::duration<double, std::milli>(kPeriod).count();
    state.counters["later_than_one_block"] = double(late);
}

BENCHMARK(BM_KeyForgeNoteOnToFirstSample)
    ->ArgName("loaded")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(80)
    ->Unit(benchmark::kMillisecond);

}  // namespace
