// Real-time factors of the wind models and the Solar 42 at 48 kHz, one core.
#include <benchmark/benchmark.h>

#include <time.h>
#include <xmmintrin.h>

#include "audio/clarinet_model.h"
#include "audio/flute_model.h"
#include "audio/solar42_model.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr int kBlock = 48000;  // one second of audio per iteration

// CPU time of this thread: the figure for one core, whatever else the machine is doing.
double thread_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

template <class Render>
void run_rtf(benchmark::State& state, Render&& render) {
    // The audio callback runs with flush-to-zero and denormals-are-zero; so does this.
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved | 0x8040u);
    double seconds = 0.0, audio = 0.0;
    for (auto _ : state) {
        const double t0 = thread_seconds();
        float acc = 0.0f;
        for (int i = 0; i < kBlock; ++i) acc += render();
        benchmark::DoNotOptimize(acc);
        seconds += thread_seconds() - t0;
        audio += kBlock / double(kRate);
    }
    _mm_setcsr(saved);
    state.counters["rtf_cpu"] = seconds / audio;
}

void BM_Clarinet8VoicesDefault(benchmark::State& state) {
    lyrabox::ClarinetModel m(kRate);
    for (int n = 0; n < 8; ++n) m.note_on(std::uint8_t(48 + 3 * n), 100);
    run_rtf(state, [&] { return m.render_frame(); });
}

void BM_Clarinet8Voices(benchmark::State& state) {
    lyrabox::ClarinetModel m(kRate);
    m.set_style(1);  // growl and vibrato: the longest path
    for (int n = 0; n < 8; ++n) m.note_on(std::uint8_t(48 + 3 * n), 100);
    run_rtf(state, [&] { return m.render_frame(); });
}

void BM_Flute8VoicesDefault(benchmark::State& state) {
    lyrabox::FluteModel m(kRate);
    for (int n = 0; n < 8; ++n) m.note_on(std::uint8_t(60 + 2 * n), 100);
    run_rtf(state, [&] { return m.render_frame(); });
}

// Every extra path at once: pan flute boost, membrane buzz, growl and flutter.
void BM_Flute8Voices(benchmark::State& state) {
    lyrabox::FluteModel m(kRate);
    m.set_style(1);
    m.set_type(lyrabox::kFlutePanFlute);
    m.set_material(lyrabox::kFluteDimoMembrane);
    m.flutter_tongue(true);
    for (int n = 0; n < 8; ++n) m.note_on(std::uint8_t(60 + 2 * n), 100);
    run_rtf(state, [&] { return m.render_frame(); });
}

void BM_Solar42AllUnits(benchmark::State& state) {
    lyrabox::Solar42Model m(kRate);
    m.load_preset(static_cast<std::uint8_t>(state.range(0)));
    for (std::size_t u = 0; u < lyrabox::kSolar42UnitCount; ++u) m.toggle_latch(u);
    m.note_on(60, 100);
    run_rtf(state, [&] {
        float l = 0.0f, r = 0.0f;
        m.render_frame(l, r);
        return l + r;
    });
}

}  // namespace

BENCHMARK(BM_Clarinet8VoicesDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clarinet8Voices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flute8VoicesDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flute8Voices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solar42AllUnits)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
