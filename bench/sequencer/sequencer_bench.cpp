// Scheduler and MIDI import timings.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "sequencer/midi_import.h"
#include "sequencer/sequencer.h"

using namespace lyrabox;

namespace {

class CountingSink final : public CommandSink {
public:
    std::size_t count = 0;
    void send(const AudioCommand&) override { ++count; }
    void send_track_fx(std::uint64_t, const std::optional<TrackFxInstance>&) override { ++count; }
    void send_global_fx(const std::optional<TrackFxInstance>&) override { ++count; }
};

// 64 tracks (piano, studio, flute and darbuka), 1000 clips of one bar each, 16 patterns.
Project big_arrangement() {
    Project p;
    const TrackInstrument types[] = {TrackInstrument::piano(), TrackInstrument::studio(StudioKind::Fluxa),
                                     TrackInstrument::flute(), TrackInstrument::darbuka()};
    for (std::uint64_t t = 0; t < 64; ++t) {
        PlaylistTrack tr;
        tr.id = t + 1;
        tr.name = "Track " + std::to_string(t + 1);
        tr.track_type = types[t % 4];
        if (t % 4 == 0) tr.studio_params["lid"] = 0.5f;
        if (t % 4 == 1) tr.studio_params["cutoff"] = 0.3f;
        p.tracks.push_back(tr);
    }
    for (int k = 0; k < 16; ++k) {
        NoteClip pat;
        for (std::uint32_t i = 0; i < 16; ++i) {
            Note n;
            n.id = i + 1;
            n.pitch = std::uint8_t(48 + (i * 5 + k) % 36);
            n.start_tick = i * 120;
            n.duration_tick = 110;
            pat.notes.push_back(n);
        }
        p.piano_patterns["pat_piano_" + std::to_string(k)] = pat;
        p.studio_patterns["pat_studio_" + std::to_string(k)] = pat;
        p.flute_patterns["pat_flute_" + std::to_string(k)] = pat;
        DarbukaPattern d;
        for (std::uint32_t i = 0; i < 8; ++i) d.hits.push_back({i + 1, DarbukaStroke::Tek, i * 240, 90});
        p.darbuka_patterns["pat_darbuka_" + std::to_string(k)] = d;
    }
    const char* prefix[] = {"pat_piano_", "pat_studio_", "pat_flute_", "pat_darbuka_"};
    for (std::uint64_t c = 0; c < 1000; ++c) {
        PlaylistClip cl;
        cl.id = c;
        cl.track_id = c % 64 + 1;
        cl.start_tick = std::uint32_t(c / 64) * 1920;
        cl.duration_tick = 1920;
        cl.pattern_id = prefix[(c % 64) % 4] + std::to_string(c % 16);
        p.clips.push_back(cl);
    }
    return p;
}

void BM_TickSong64Tracks1000Clips(benchmark::State& state) {
    const Project p = big_arrangement();
    Sequencer s;
    s.bpm = 120.0f;
    s.playing = s.running = true;
    s.metronome_enabled = true;
    CountingSink sink;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.tick(1.0f / 60.0f, true, p, {}, {}, sink));
    }
    state.counters["commands/frame"] = double(sink.count) / double(state.iterations());
}
BENCHMARK(BM_TickSong64Tracks1000Clips)->Unit(benchmark::kMicrosecond);

void append(std::vector<std::uint8_t>& out, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) out.push_back(b);
}

// A format-1 file of about 1 MB: 8 tracks of notes with running status, each opening with a
// tempo event unless `tempo` is off (then the search for the file's tempo reads every event).
std::vector<std::uint8_t> one_megabyte_file(bool tempo = true) {
    std::vector<std::uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 8, 0x01, 0xE0};
    for (int t = 0; t < 8; ++t) {
        std::vector<std::uint8_t> body = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, std::uint8_t(0x90 | t), 60, 100};
        if (!tempo) body = {0x00, std::uint8_t(0x90 | t), 60, 100};
        for (std::uint32_t i = 0; body.size() < 131000; ++i) {
            const std::uint8_t key = std::uint8_t(36 + i % 60);
            append(body, {0x3C, key, 0x64, 0x3C, key, 0x00});
        }
        append(body, {0x00, 0xFF, 0x2F, 0x00});
        append(f, {'M', 'T', 'r', 'k', std::uint8_t(body.size() >> 24), std::uint8_t(body.size() >> 16),
                           std::uint8_t(body.size() >> 8), std::uint8_t(body.size())});
        f.insert(f.end(), body.begin(), body.end());
    }
    return f;
}

void BM_ImportMidiFile1MB(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = one_megabyte_file(state.range(0) != 0);
    const std::string path = (std::filesystem::temp_directory_path() / ("lyrabox-bench-" + std::to_string(::getpid()) + ".mid")).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::size_t notes = 0;
    for (auto _ : state) {
        MidiImportResult r = import_midi_file(path);
        notes = r.ok() ? r.clip->notes.size() : 0;
        benchmark::DoNotOptimize(notes);
    }
    std::remove(path.c_str());
    state.counters["bytes"] = double(bytes.size());
    state.counters["notes"] = double(notes);
}
BENCHMARK(BM_ImportMidiFile1MB)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
