// Real-time cost of Zororu, Waveloom, KeyForge, Slicebox, Sazra and Riffer, rendered in the engine's
// blocks of 64 frames: all voices sounding at 48 kHz, an idle engine per frame, and KeyForge's worst
// block with eight new notes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "audio/studios/keyforge.h"
#include "audio/studios/slicebox.h"
#include "audio/studios/studio_factory.h"

using lyrabox::StudioKind;

namespace {

double thread_cpu_seconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

constexpr float kRate = 48000.0f;
constexpr std::size_t kBlock = 256;
constexpr std::size_t kChunk = 64;  // frames per render_block call, as the engine asks

std::unique_ptr<lyrabox::StudioEngine> full_engine(StudioKind kind) {
    auto e = lyrabox::new_studio_engine(kind);
    if (kind == StudioKind::Slicebox) {
        e->set_param(lyrabox::Slicebox::Gate, 1.0f);
        e->set_param(lyrabox::Slicebox::SliceDecay, 2.0f);
        e->set_param(lyrabox::Slicebox::Drive, 0.3f);
        e->set_param(lyrabox::Slicebox::Bitcrush, 0.2f);
        e->set_param(lyrabox::Slicebox::SliceCount, 2.0f);
    }
    for (int n = 0; n < 10; ++n) e->note_on(std::uint8_t(40 + 3 * n), 100);
    if (auto* k = dynamic_cast<lyrabox::KeyForge*>(e.get())) k->wait_for_renders();
    return e;
}

// Seconds of compute per second of audio, with every voice sounding.
void BM_AllVoices(benchmark::State& state, StudioKind kind) {
    auto e = full_engine(kind);
    std::size_t frames = 0;
    float sink = 0.0f;
    float left[kChunk], right[kChunk];
    double cpu = 0.0;
    for (auto _ : state) {
        const double c0 = thread_cpu_seconds();
        for (std::size_t i = 0; i < kBlock; i += kChunk) {
            e->render_block(kRate, left, right, kChunk);
            sink += left[0];
        }
        cpu += thread_cpu_seconds() - c0;
        frames += kBlock;
        if (frames >= std::size_t(kRate)) {  // keep the notes fresh
            state.PauseTiming();
            e = full_engine(kind);
            frames = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(sink);
    const double block_seconds = double(kBlock) / kRate;
    state.counters["rtf_cpu"] = cpu / (double(state.iterations()) * block_seconds);
}

void BM_Idle(benchmark::State& state, StudioKind kind) {
    auto e = lyrabox::new_studio_engine(kind);
    float sink = 0.0f;
    float left[kChunk], right[kChunk];
    const double c0 = thread_cpu_seconds();
    for (auto _ : state) {
        e->render_block(kRate, left, right, kChunk);
        sink += left[0];
    }
    state.counters["cpu_ns_per_frame"] = (thread_cpu_seconds() - c0) * 1e9 / double(state.iterations() * kChunk);
    benchmark::DoNotOptimize(sink);
}

// The block in which eight new notes arrive (each needing a render) while eight voices sound,
// as a share of the block's period.
void BM_KeyForgeEightNewNotes(benchmark::State& state) {
    lyrabox::KeyForge k;
    for (int n = 0; n < 8; ++n) k.note_on(std::uint8_t(30 + n), 90);
    k.wait_for_renders();
    double worst = 0.0, worst_cpu = 0.0;
    int round = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = thread_cpu_seconds();
        for (int n = 0; n < 8; ++n) k.note_on(std::uint8_t(50 + (round * 8 + n) % 60), std::uint8_t(30 + 11 * n));
        for (std::size_t i = 0; i < kBlock; ++i) k.render_frame(kRate);
        worst_cpu = std::max(worst_cpu, thread_cpu_seconds() - c0);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, s);
        state.SetIterationTime(s);
        state.PauseTiming();
        k.wait_for_renders();
        ++round;
        state.ResumeTiming();
    }
    state.counters["worst_wall_share"] = worst / (double(kBlock) / kRate);
    state.counters["worst_cpu_share"] = worst_cpu / (double(kBlock) / kRate);
}

// One whole-note render on a worker: the delay before a note not yet in the cache sounds.
void BM_KeyForgeNoteRender(benchmark::State& state) {
    lyrabox::KeyForgeTone tone;
    tone.brightness = 1.0f;
    tone.sustain_length = float(state.range(0)) / 10.0f;
    std::vector<float> buf(lyrabox::kKeyForgeMaxLength);
    for (auto _ : state) {
        const auto n = lyrabox::render_keyforge_note(tone, 21, 127, buf.data(), buf.size());
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buf.data());
    }
}

const std::pair<const char*, StudioKind> kKinds[] = {
    {"Zororu", StudioKind::Zororu},     {"ZororuExo", StudioKind::ZororuExo}, {"Waveloom", StudioKind::Waveloom},
    {"KeyForge", StudioKind::KeyForge}, {"Slicebox", StudioKind::Slicebox},   {"Sazra", StudioKind::Sazra},
    {"Riffer", StudioKind::Riffer},
};

const bool kRegistered = [] {
    for (const auto& [name, kind] : kKinds) {
        benchmark::RegisterBenchmark((std::string("AllVoices/") + name).c_str(), BM_AllVoices, kind);
        benchmark::RegisterBenchmark((std::string("Idle/") + name).c_str(), BM_Idle, kind);
    }
    benchmark::RegisterBenchmark("KeyForgeNoteRender", BM_KeyForgeNoteRender)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("KeyForgeEightNewNotes", BM_KeyForgeEightNewNotes)->UseManualTime()->Iterations(200);
    return true;
}();

}  // namespace
