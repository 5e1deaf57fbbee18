// Scheduler and MIDI import timings, and the demo arrangement playing in song mode.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "audio/render.h"
#include "project/demo_project.h"
#include "sequencer/engine_sink.h"
#include "sequencer/midi_import.h"
#include "sequencer/sequencer.h"

using namespace lyrabox;

namespace {

// Stands in for the audio engine: it drops every command and counts it, so the scheduler is timed
// without any rendering. The count is never reset and covers the whole run.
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
    // The order matters: track t gets types[t % 4], and the prefix table below uses the same order
    // to give each clip a pattern of its track's kind. Change both together.
    const TrackInstrument types[] = {TrackInstrument::piano(), TrackInstrument::studio(StudioKind::Fluxa),
                                     TrackInstrument::flute(), TrackInstrument::darbuka()};
    for (std::uint64_t t = 0; t < 64; ++t) {
        PlaylistTrack tr;
        // Track ids start at 1, which the clips' track_id below relies on.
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
            // Pitches stay within 48 to 83. For i = 15 and k = 15 the sum is 90, 90 % 36 is 18,
            // and the pitch is 66.
            n.pitch = std::uint8_t(48 + (i * 5 + k) % 36);
            // Sixteen steps of 120 ticks fill a bar of 1920. The last note starts at 1800 and ends
            // at 1910, so no note crosses the end of its clip.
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
        // Clips are dealt out one bar at a time, 64 per bar. Clip 70 lands on track 7 at tick
        // 1920. The last bar, which starts at 28800, holds only 40 clips, because 1000 is 15 * 64
        // + 40.
        cl.start_tick = std::uint32_t(c / 64) * 1920;
        cl.duration_tick = 1920;
        // Clip 70 gives prefix[2] and 70 % 16, so "pat_flute_6". As 64 is a multiple of 16, a
        // track plays the same pattern in every bar.
        cl.pattern_id = prefix[(c % 64) % 4] + std::to_string(c % 16);
        p.clips.push_back(cl);
    }
    return p;
}

// The sequencer lives outside the loop, so each pass is the next sixtieth of a second of one
// continuous playback. The counter is therefore an average over frames with and without notes.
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
        // Each round adds six bytes, a note on and its release, without status bytes: the one set
        // by the opening note stays in force. By the MIDI standard a note on with velocity 0
        // releases the key. The loop ends just past 131000 bytes, which gives about 1 MB over
        // eight tracks.
        for (std::uint32_t i = 0; body.size() < 131000; ++i) {
            const std::uint8_t key = std::uint8_t(36 + i % 60);
            append(body, {0x3C, key, 0x64, 0x3C, key, 0x00});
        }
        append(body, {0x00, 0xFF, 0x2F, 0x00});
        // The chunk length is big-endian and counts the end-of-track event, so it can only be
        // written once the body is complete.
        append(f, {'M', 'T', 'r', 'k', std::uint8_t(body.size() >> 24), std::uint8_t(body.size() >> 16),
                           std::uint8_t(body.size() >> 8), std::uint8_t(body.size())});
        f.insert(f.end(), body.begin(), body.end());
    }
    return f;
}

// The files written once for the import benchmarks (with and without tempo events), removed at exit.
struct MidiFixture {
    std::vector<std::uint8_t> bytes;
    std::string path;
    // The process id keeps runs at the same time apart, and the suffix separates the two files of
    // one run.
    explicit MidiFixture(bool tempo)
        : bytes(one_megabyte_file(tempo)),
          path((std::filesystem::temp_directory_path() /
                ("lyrabox-bench-" + std::to_string(::getpid()) + (tempo ? "" : "-no-tempo") + ".mid"))
                   .string()) {
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before any import opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ~MidiFixture() { std::remove(path.c_str()); }
};
// The first call writes both files, whichever is asked for. Benchmarks call it before their loops,
// so that cost isn't timed.
const MidiFixture& midi_fixture(bool tempo) {
    static const MidiFixture with_tempo(true), without_tempo(false);
    return tempo ? with_tempo : without_tempo;
}

// Argument 1 selects the file with tempo events and 0 the one without. A failed import shows up as
// a notes counter of 0.
void BM_ImportMidiFile1MB(benchmark::State& state) {
    const MidiFixture& f = midi_fixture(state.range(0) != 0);
    std::size_t notes = 0;
    for (auto _ : state) {
        MidiImportResult r = import_midi_file(f.path);
        notes = r.ok() ? r.clip->notes.size() : 0;
        benchmark::DoNotOptimize(notes);
    }
    state.counters["bytes"] = double(f.bytes.size());
    state.counters["notes"] = double(notes);
}
BENCHMARK(BM_ImportMidiFile1MB)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A reader that only decodes: the same file read, then every event of every track walked (delta
// times, running status, meta and sysex lengths) and each note event kept with its absolute tick.
// No pairing, tempo, sorting or clip.
struct DecodedEvent {
    std::uint64_t tick;
    std::uint8_t status, key, velocity;
};

// Reads a variable-length number: seven bits per byte, high bit set while more follow, four bytes
// at most. The bytes 0x81 0x48 give 1 * 128 + 72 = 200. It moves pos past what it read and stops
// at end, returning what it has so far.
std::uint32_t read_vlq(const std::uint8_t* d, std::size_t end, std::size_t& pos) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4 && pos < end; ++i) {
        const std::uint8_t b = d[pos++];
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) break;
    }
    return v;
}

std::size_t decode_only(const std::string& path, std::vector<DecodedEvent>& out) {
    std::vector<std::uint8_t> bytes;
    if (!read_midi_file_bytes(path, bytes).empty() || bytes.size() < 14) return 0;
    out.clear();
    // A note event takes at least three bytes (delta, key, velocity), so this is an upper bound
    // and the vector never regrows. Clearing keeps the capacity, so later passes reuse the memory.
    out.reserve(bytes.size() / 3);
    const std::uint8_t* d = bytes.data();
    // The first track follows the header, whose own length field is honoured: a length of 6 gives
    // position 14.
    std::size_t pos = 8 + ((std::size_t(d[4]) << 24) | (std::size_t(d[5]) << 16) | (std::size_t(d[6]) << 8) | d[7]);
    while (pos + 8 <= bytes.size()) {
        const std::size_t len = (std::size_t(d[pos + 4]) << 24) | (std::size_t(d[pos + 5]) << 16) |
                                (std::size_t(d[pos + 6]) << 8) | d[pos + 7];
        std::size_t p = pos + 8;
        const std::size_t end = std::min(p + len, bytes.size());
        // The next chunk's position is set before the events are read, so leaving the inner loop
        // early still moves on to the next track.
        pos = end;
        std::uint64_t tick = 0;
        std::uint8_t running = 0;
        while (p < end) {
            tick += read_vlq(d, end, p);
            if (p >= end) break;
            std::uint8_t status = d[p];
            // A byte below 0x80 is already data, so p stays on it and the previous status applies.
            if (status >= 0x80) ++p;
            else status = running;
            if (status == 0xFF || status == 0xF0 || status == 0xF7) {
                if (status == 0xFF) ++p;
                // Skips the payload. The right side is evaluated first, so the length is added to
                // a p that has already moved past the length bytes. The running status is left as
                // it was.
                p += read_vlq(d, end, p);
                continue;
            }
            running = status;
            const std::uint8_t cmd = status & 0xF0;
            // Program change and channel pressure carry one data byte, the other channel messages
            // two.
            const std::size_t n = (cmd == 0xC0 || cmd == 0xD0) ? 1 : 2;
            if (p + n > end) break;
            if (cmd == 0x80 || cmd == 0x90) out.push_back({tick, status, d[p], d[p + 1]});
            p += n;
        }
    }
    return out.size();
}

void BM_DecodeOnlyMidiFile1MB(benchmark::State& state) {
    const MidiFixture& f = midi_fixture(state.range(0) != 0);
    std::vector<DecodedEvent> events;
    std::size_t n = 0;
    for (auto _ : state) {
        n = decode_only(f.path, events);
        benchmark::DoNotOptimize(events.data());
    }
    state.counters["note_events"] = double(n);
}
BENCHMARK(BM_DecodeOnlyMidiFile1MB)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// CPU time of the calling thread, so time spent waiting or preempted doesn't count.
double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// True when a clip of an unmuted track of `kind` covers `tick`: song mode runs the Solar 42, clarinet
// and flute sections only then, as the application shell does each frame.
bool clip_of_kind_at(const Project& p, TrackInstrument kind, std::uint32_t tick) {
    for (const PlaylistClip& c : p.clips) {
        for (const PlaylistTrack& t : p.tracks) {
            if (t.id != c.track_id || !(t.track_type == kind) || t.muted || c.is_muted) continue;
            // The range is half open: a clip at 1920 lasting 1920 covers ticks 1920 to 3839. The
            // sum is taken in 64 bits so that a late start plus a long duration can't wrap around.
            if (c.start_tick <= tick && std::uint64_t(tick) < std::uint64_t(c.start_tick) + c.duration_tick) return true;
        }
    }
    return false;
}

// The demo arrangement playing in song mode: the transport ticks at 60 frames a second and sends
// to the engine, which renders each frame's 800 samples at 48 kHz. The real-time factor counts the
// engine's render only; the transport's own time per frame is reported beside it.
void BM_DemoArrangementSongMode(benchmark::State& state) {
    constexpr float kRate = 48000.0f;
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr std::size_t kFrames = 800;
    constexpr int kTicks = 60 * 20;  // 20 s of the song
    const Project project = default_project();
    std::vector<float> buffer(kFrames * 2);
    double render_cpu = 0.0, tick_cpu = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass gets a new engine and sequencer, so all passes play the same 20 seconds from
        // the start.
        OfflineEngine e = make_offline_engine(kRate);
        EngineCommandSink sink(e.commands);
        Sequencer s;
        s.bpm = project.bpm;
        s.playing = s.running = true;
        state.ResumeTiming();
        for (int t = 0; t < kTicks; ++t) {
            const double t0 = thread_cpu_seconds();
            s.tick(kFrame, true, project, {}, {}, sink);
            // The position is read after the tick, and the three enables go out before the render,
            // so the block is rendered with the sections this position calls for.
            const std::uint32_t at = s.position_tick();
            sink.send(cmd::Solar42Enable{clip_of_kind_at(project, TrackInstrument::solar42(), at)});
            sink.send(cmd::ClarinetEnable{clip_of_kind_at(project, TrackInstrument::clarinet(), at)});
            sink.send(cmd::FluteEnable{clip_of_kind_at(project, TrackInstrument::flute(), at)});
            const double t1 = thread_cpu_seconds();
            render_audio(*e.state, buffer.data(), kFrames);
            const double t2 = thread_cpu_seconds();
            tick_cpu += t1 - t0;
            render_cpu += t2 - t1;
            benchmark::DoNotOptimize(buffer.data());
        }
        state.PauseTiming();
        // The engine state is freed while the clock is paused, since otherwise it would be
        // destroyed in timed code at the end of the pass.
        e.state.reset();
        state.ResumeTiming();
    }
    // Seconds of audio rendered: 1200 * 800 / 48000 is 20 per pass, so 60 for the three passes. An
    // rtf below 1 means rendering is faster than playback.
    const double audio = double(kTicks) * double(kFrames) / double(kRate) * double(state.iterations());
    state.counters["rtf"] = render_cpu / audio;
    state.counters["transport_us_per_frame"] = tick_cpu / (double(kTicks) * double(state.iterations())) * 1e6;
}
BENCHMARK(BM_DemoArrangementSongMode)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
