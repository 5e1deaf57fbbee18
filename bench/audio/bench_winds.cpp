// Real-time factors of the wind models and the Solar 42 at 48 kHz, one core, rendered in the engine's
// blocks of 64 frames; the clarinet and the flute beside STK's Clarinet and Flute (eight of each,
// when libstk-dev is installed), in nanoseconds per voice and sample.
#include <benchmark/benchmark.h>

#include <time.h>
#include <xmmintrin.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/clarinet_model.h"
#include "audio/flute_model.h"
#include "audio/solar42_model.h"

#ifdef LYRABOX_HAVE_STK
#include <stk/Clarinet.h>
#include <stk/Flute.h>
#endif

namespace {

constexpr float kRate = 48000.0f;
constexpr int kSecond = 48000;  // one second of audio per iteration
constexpr int kBlock = 64;

// CPU time of this thread: the figure for one core, whatever else the machine is doing.
double thread_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

// Calls render(out, kBlock) for one second per iteration; reports the real-time factor and the
// nanoseconds per voice and sample.
template <class Render>
void run_blocks(benchmark::State& state, int voices, Render&& render) {
    // The audio callback runs with flush-to-zero and denormals-are-zero; so does this.
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved | 0x8040u);
    double seconds = 0.0, audio = 0.0;
    std::array<float, kBlock> out{};
    for (auto _ : state) {
        const double t0 = thread_seconds();
        for (int i = 0; i < kSecond; i += kBlock) {
            render(out.data(), std::size_t(kBlock));
            benchmark::DoNotOptimize(out.data());
        }
        seconds += thread_seconds() - t0;
        audio += kSecond / double(kRate);
    }
    _mm_setcsr(saved);
    state.counters["rtf_cpu"] = seconds / audio;
    state.counters["ns_per_voice_sample"] = seconds / (audio * kRate * voices) * 1e9;
}

std::uint8_t clarinet_note(int n) { return std::uint8_t(48 + 3 * n); }
std::uint8_t flute_note(int n) { return std::uint8_t(60 + 2 * n); }
float hz(int note) { return 440.0f * std::exp2((float(note) - 69.0f) / 12.0f); }

void BM_Clarinet8VoicesDefault(benchmark::State& state) {
    lyrabox::ClarinetModel m(kRate);
    for (int n = 0; n < 8; ++n) m.note_on(clarinet_note(n), 100);
    run_blocks(state, 8, [&](float* out, std::size_t n) { m.render_block(out, n); });
}

// Every extra: growl and a slower vibrato onset, the jazz style's path.
void BM_Clarinet8Voices(benchmark::State& state) {
    lyrabox::ClarinetModel m(kRate);
    m.set_style(1);
    for (int n = 0; n < 8; ++n) m.note_on(clarinet_note(n), 100);
    run_blocks(state, 8, [&](float* out, std::size_t n) { m.render_block(out, n); });
}

void BM_Flute8VoicesDefault(benchmark::State& state) {
    lyrabox::FluteModel m(kRate);
    for (int n = 0; n < 8; ++n) m.note_on(flute_note(n), 100);
    run_blocks(state, 8, [&](float* out, std::size_t n) { m.render_block(out, n); });
}

// Every extra path at once: pan flute boost, membrane buzz, growl and flutter.
void BM_Flute8Voices(benchmark::State& state) {
    lyrabox::FluteModel m(kRate);
    m.set_style(1);
    m.set_type(lyrabox::kFlutePanFlute);
    m.set_material(lyrabox::kFluteDimoMembrane);
    m.flutter_tongue(true);
    for (int n = 0; n < 8; ++n) m.note_on(flute_note(n), 100);
    run_blocks(state, 8, [&](float* out, std::size_t n) { m.render_block(out, n); });
}

#ifdef LYRABOX_HAVE_STK
// Eight STK instruments of one kind on the same notes, summed per sample as a voice pool would.
template <class Instrument>
void run_stk(benchmark::State& state, std::vector<std::unique_ptr<Instrument>>& voices) {
    run_blocks(state, int(voices.size()), [&](float* out, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            stk::StkFloat sum = 0.0;
            for (auto& v : voices) sum += v->tick();
            out[i] = float(sum);
        }
    });
}

void BM_StkClarinet8Voices(benchmark::State& state) {
    stk::Stk::setSampleRate(kRate);
    std::vector<std::unique_ptr<stk::Clarinet>> voices;
    for (int n = 0; n < 8; ++n) {
        voices.push_back(std::make_unique<stk::Clarinet>());
        voices.back()->noteOn(hz(clarinet_note(n)), 0.8);
    }
    run_stk(state, voices);
}

void BM_StkFlute8Voices(benchmark::State& state) {
    stk::Stk::setSampleRate(kRate);
    std::vector<std::unique_ptr<stk::Flute>> voices;
    for (int n = 0; n < 8; ++n) {
        voices.push_back(std::make_unique<stk::Flute>(100.0));
        voices.back()->noteOn(hz(flute_note(n)), 0.8);
    }
    run_stk(state, voices);
}

BENCHMARK(BM_StkClarinet8Voices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StkFlute8Voices)->Unit(benchmark::kMillisecond);
#endif

void BM_Solar42AllUnits(benchmark::State& state) {
    lyrabox::Solar42Model m(kRate);
    m.load_preset(static_cast<std::uint8_t>(state.range(0)));
    for (std::size_t u = 0; u < lyrabox::kSolar42UnitCount; ++u) m.toggle_latch(u);
    m.note_on(60, 100);
    std::array<float, kBlock> right{};
    run_blocks(state, 1, [&](float* left, std::size_t n) {
        std::fill_n(left, n, 0.0f);
        std::fill_n(right.data(), n, 0.0f);
        m.render_block(left, right.data(), n);
        benchmark::DoNotOptimize(right.data());
    });
}

}  // namespace

BENCHMARK(BM_Clarinet8VoicesDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clarinet8Voices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flute8VoicesDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flute8Voices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solar42AllUnits)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
