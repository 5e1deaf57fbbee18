// The whole mix as a real-time factor at 48 kHz on one core: every instrument sounding at once
// through the engine's render function (48 piano voices, darbuka hits, the Solar 42 with every unit,
// eight clarinet and eight flute voices, four notes on each of the thirteen studios, four track
// effects, the global effect and the reverb). Beside it, when FluidSynth and its General MIDI sound
// font are installed, FluidSynth renders a dense General MIDI song that this file writes, with its
// reverb and chorus on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <vector>

#include "audio/render.h"

#ifdef LYRABOX_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif

namespace lyrabox {
namespace {

constexpr float kRate = 48000.0f;
constexpr std::size_t kBlock = 512;
constexpr double kSeconds = 10.0;
constexpr std::size_t kBlocks = std::size_t(kSeconds * kRate) / kBlock;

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

// The studio chords, two that alternate every two seconds.
constexpr std::uint8_t kStudioChords[2][4] = {{48, 55, 60, 64}, {45, 52, 57, 62}};

// The commands of the busy passage before block `b` (blocks of kBlock frames).
void play_block(const CommandSender& c, std::size_t b) {
  if (b == 0) {
    c.send_track_fx(1, fx("Tape Delay", 0.5f));
    c.send_track_fx(2, fx("Low Filter", 0.7f));
    c.send_track_fx(3, fx("Chorus", 0.4f));
    c.send_track_fx(4, fx("Hall Reverb", 0.3f));
    c.send_global_fx(fx("Bit Crusher", 0.3f));
    c.send(cmd::Solar42Enable{true});
    c.send(cmd::ClarinetEnable{true});
    c.send(cmd::FluteEnable{true});
    for (std::size_t u = 0; u < 6; ++u) c.send(cmd::Solar42ToggleLatch{u});
    c.send(cmd::Solar42NoteOn{57, 100});
    c.send(cmd::ClarinetBreath{0.9f, true});
    for (int n = 0; n < 8; ++n) c.send(cmd::ClarinetNoteOn{std::uint8_t(50 + 3 * n), 90});
    for (int n = 0; n < 8; ++n) c.send(cmd::FluteNoteOn{std::uint8_t(62 + 2 * n), 90});
  }
  if (b % 188 == 0)  // every two seconds, 48 piano keys struck again
    for (int k = 0; k < 48; ++k) c.send(cmd::PianoNoteOn{std::uint8_t(36 + k), std::uint8_t(70 + k % 40)});
  if (b % 188 == 0) {  // every two seconds, each studio stops its chord and plays the other
    const auto& chord = kStudioChords[(b / 188) % 2];
    for (std::size_t k = 0; k < kStudioKindCount; ++k) {
      const auto kind = static_cast<StudioKind>(k);
      c.send(cmd::StudioAllNotesOff{kind});
      for (std::uint8_t n : chord) c.send(cmd::StudioNoteOn{kind, n, 100});
    }
  }
  if (b % 6 == 0)  // a darbuka stroke every 64 ms
    c.send(cmd::DarbukaHit{26.0f, std::uint8_t(70 + b % 50), std::uint8_t(b / 6 % 5), std::uint8_t(b / 30 % 4)});
  if (b % 47 == 0) c.send(cmd::MetronomeClick{1.0f, b % 4 == 0});
}

// Seconds of compute per second of audio for the whole mix.
void BM_FullMix(benchmark::State& state) {
  std::vector<float> buffer(kBlock * 2);
  double cpu = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    OfflineEngine e = make_offline_engine(kRate);
    state.ResumeTiming();
    for (std::size_t b = 0; b < kBlocks; ++b) {
      play_block(e.commands, b);
      // KeyForge renders its notes on a worker; off the device the block waits for them, untimed.
      for (auto& engine : e.state->studio_engines) engine->finish_pending_work();
      const double t0 = thread_cpu_seconds();
      render_audio(*e.state, buffer.data(), kBlock);
      cpu += thread_cpu_seconds() - t0;
      benchmark::DoNotOptimize(buffer.data());
    }
    state.PauseTiming();
    e.state.reset();
    state.ResumeTiming();
  }
  state.counters["rtf"] = cpu / (kSeconds * double(state.iterations()));
}
BENCHMARK(BM_FullMix)->Unit(benchmark::kMillisecond)->Iterations(2);

#ifdef LYRABOX_HAVE_FLUIDSYNTH

// A Standard MIDI File of one track, written from (tick, status, data1, data2) events.
struct SongEvent {
  std::uint32_t tick;
  std::uint8_t status, data1, data2;
};

void put_vlq(std::vector<std::uint8_t>& out, std::uint32_t v) {
  std::uint8_t buf[4];
  int n = 0;
  buf[n++] = v & 0x7F;
  while ((v >>= 7) != 0) buf[n++] = std::uint8_t(0x80 | (v & 0x7F));
  while (n > 0) out.push_back(buf[--n]);
}

std::vector<std::uint8_t> format0_file(std::vector<SongEvent> events, std::uint16_t division) {
  // Note-offs (velocity 0) before note-ons at the same tick.
  std::stable_sort(events.begin(), events.end(), [](const SongEvent& a, const SongEvent& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    return ((a.status & 0xF0) == 0x90 && a.data2 == 0) > ((b.status & 0xF0) == 0x90 && b.data2 == 0);
  });
  std::vector<std::uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};  // 120 BPM
  std::uint32_t last = 0;
  for (const SongEvent& e : events) {
    put_vlq(track, e.tick - last);
    last = e.tick;
    track.push_back(e.status);
    track.push_back(e.data1);
    if ((e.status & 0xF0) != 0xC0) track.push_back(e.data2);
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<std::uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, std::uint8_t(division >> 8),
                                 std::uint8_t(division), 'M', 'T', 'r', 'k'};
  const std::uint32_t len = std::uint32_t(track.size());
  for (int s = 24; s >= 0; s -= 8) f.push_back(std::uint8_t(len >> s));
  f.insert(f.end(), track.begin(), track.end());
  return f;
}

// Eight bars at 120 BPM of a full General MIDI band on a I-vi-IV-V progression: held strings,
// choir and pad chords, a pedalled piano, a harp arpeggio, guitar strums, brass
// stabs, bass, a flute line and a drum kit.
std::vector<std::uint8_t> dense_general_midi_song() {
  constexpr std::uint32_t kBeat = 480, kBar = 4 * kBeat;
  std::vector<SongEvent> ev;
  auto note = [&](std::uint8_t ch, std::uint32_t at, std::uint32_t len, int key, std::uint8_t vel) {
    ev.push_back({at, std::uint8_t(0x90 | ch), std::uint8_t(key), vel});
    ev.push_back({at + len, std::uint8_t(0x90 | ch), std::uint8_t(key), 0});
  };
  const std::pair<std::uint8_t, std::uint8_t> programs[] = {{0, 0},   {1, 48}, {2, 52},  {3, 61},  {4, 33},
                                                            {5, 46},  {7, 73},  {8, 89},
                                                            {11, 24}};
  for (auto [ch, program] : programs) ev.push_back({0, std::uint8_t(0xC0 | ch), program, 0});
  const int roots[4] = {48, 45, 41, 43};
  const int chords[4][4] = {{0, 4, 7, 11}, {0, 3, 7, 10}, {0, 4, 7, 11}, {0, 4, 7, 10}};
  for (std::uint32_t bar = 0; bar < 8; ++bar) {
    const std::uint32_t t = bar * kBar;
    const int root = roots[bar % 4];
    const int* c = chords[bar % 4];
    ev.push_back({t, 0xB0, 64, 0});  // pedal up and down again at each bar
    ev.push_back({t + 10, 0xB0, 64, 127});
    for (int i = 0; i < 4; ++i) {
      note(1, t, kBar, root + 12 + c[i], 70);        // strings
      note(8, t, 2 * kBar, root + 24 + c[i], 55);    // pad
      if (i % 2 == 0) note(2, t, kBar, root + 24 + c[i], 60);  // choir
    }
    for (std::uint32_t e = 0; e < 8; ++e) {  // eighths
      const std::uint32_t at = t + e * kBeat / 2;
      note(0, at, kBeat, root + 24 + c[e % 4], 80);       // piano, under the pedal
      note(4, at, kBeat / 2 - 20, root - 12, 100);        // bass
    }
    for (std::uint32_t s = 0; s < 16; ++s) {  // sixteenths
      const std::uint32_t at = t + s * kBeat / 4;
      note(5, at, kBeat / 2, root + 12 + c[s % 4] + 12 * int(s / 4 % 2), 75);  // harp
      note(9, at, kBeat / 4, s % 2 ? 42 : 44, 70);                          // hi-hats
    }
    for (std::uint32_t b = 0; b < 4; ++b) {
      const std::uint32_t at = t + b * kBeat;
      note(9, at, kBeat / 2, b % 2 ? 38 : 36, 110);  // kick and snare
      note(9, at, kBeat / 2, 51, 60);                // ride
      note(7, at, kBeat, root + 24 + c[(b + bar) % 4] + 12, 85);  // flute line
      if (b % 2 == 0)
        for (int i = 0; i < 6; ++i) note(11, at + 15 * i, kBeat * 2, root + c[i % 4] + 12 * (i / 4), 75);  // strum
      else
        for (int i = 0; i < 3; ++i) note(3, at, kBeat / 3, root + 12 + c[i], 90);  // brass stabs
    }
    note(9, t, kBar, 49, 100);  // crash
  }
  return format0_file(std::move(ev), 480);
}

// Seconds of compute per second of audio for FluidSynth playing the song, looped, at 48 kHz.
void BM_FluidSynthDenseSong(benchmark::State& state) {
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", double(kRate));
  fluid_settings_setint(settings, "synth.polyphony", 512);
  fluid_settings_setint(settings, "synth.reverb.active", 1);
  fluid_settings_setint(settings, "synth.chorus.active", 1);
  fluid_settings_setint(settings, "synth.cpu-cores", 1);
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (fluid_synth_sfload(synth, LYRABOX_GM_SOUNDFONT, 1) == FLUID_FAILED) {
    state.SkipWithError("the General MIDI sound font did not load");
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return;
  }
  const std::vector<std::uint8_t> song = dense_general_midi_song();
  fluid_player_t* player = new_fluid_player(synth);
  fluid_player_add_mem(player, song.data(), song.size());
  fluid_player_set_loop(player, -1);
  fluid_player_play(player);

  std::vector<float> left(kBlock), right(kBlock);
  double cpu = 0.0, voices = 0.0;
  std::size_t blocks = 0;
  for (auto _ : state) {
    for (std::size_t b = 0; b < kBlocks; ++b) {
      const double t0 = thread_cpu_seconds();
      fluid_synth_write_float(synth, int(kBlock), left.data(), 0, 1, right.data(), 0, 1);
      cpu += thread_cpu_seconds() - t0;
      voices += fluid_synth_get_active_voice_count(synth);
      ++blocks;
      benchmark::DoNotOptimize(left.data());
    }
  }
  state.counters["rtf"] = cpu / (kSeconds * double(state.iterations()));
  state.counters["mean_voices"] = voices / double(blocks);
  delete_fluid_player(player);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
}
BENCHMARK(BM_FluidSynthDenseSong)->Unit(benchmark::kMillisecond)->Iterations(2);

#endif

}  // namespace
}  // namespace lyrabox
