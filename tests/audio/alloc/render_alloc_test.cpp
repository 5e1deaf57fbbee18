// No heap allocation or free inside render_audio in steady state. Every global
// operator new and delete is replaced by a counting one; counting is switched on
// only around the render call, on the rendering thread. Works under the address
// sanitizer too: the replacements forward to malloc and free, which it watches.
#include <gtest/gtest.h>

#include "audio/render.h"
#include "common/alloc_counter.h"

namespace lyrabox {
namespace {

using Counts = test::AllocCounts;

Counts render_counted(EngineState& state, std::vector<float>& buffer, std::size_t frames) {
  return test::count_allocations([&] { render_audio(state, buffer.data(), frames); });
}

TEST(RenderAllocation, TheCountingHooksSeeAnAllocation) {
  const Counts c = test::count_allocations([] {
    auto* p = new int(3);
    delete p;
  });
  EXPECT_EQ(c.allocations, 1u);
  EXPECT_EQ(c.frees, 1u);
}

TEST(RenderAllocation, RenderAudioNeitherAllocatesNorFreesInSteadyState) {
  OfflineEngine e = make_offline_engine(48000.0f);
  std::vector<float> buffer(512 * 2);
  TrackFxInstance delay;
  delay.name = "Ping Pong Delay";
  delay.is_active = true;
  delay.depth = 0.6f;
  TrackFxInstance crusher = delay;
  crusher.name = "Bit Crusher";
  TrackFxInstance reverb = delay;
  reverb.name = "Shimmer";

  // Warm up: the queue's first blocks, the slots and the studios settle in.
  e.commands.send_track_fx(1, delay);
  e.commands.send_global_fx(reverb);
  e.commands.send(cmd::Solar42Enable{true});
  e.commands.send(cmd::ClarinetEnable{true});
  e.commands.send(cmd::FluteEnable{true});
  for (int i = 0; i < 4; ++i) render_audio(*e.state, buffer.data(), 512);

  Counts total;
  for (int block = 0; block < 40; ++block) {
    // Every kind of traffic the GUI sends while playing, built on this side.
    e.commands.send(cmd::MetronomeClick{1.0f, block % 4 == 0});
    e.commands.send(cmd::PianoNoteOn{uint8_t(60 + block % 12), 100});
    e.commands.send(cmd::PianoNoteOff{uint8_t(60 + (block + 6) % 12)});
    e.commands.send(cmd::DarbukaHit{30.0f, 100, uint8_t(block % 5), uint8_t(block % 4)});
    e.commands.send(cmd::SetDarbukaSettings{DarbukaAudioSettings{}});
    e.commands.send(cmd::Solar42NoteOn{48, 90});
    e.commands.send(cmd::ClarinetNoteOn{62, 90});
    e.commands.send(cmd::FluteNoteOn{74, 90});
    e.commands.send(cmd::PianoSustain{block % 2 == 0});
    e.commands.send(cmd::SetPianoModel{uint8_t(block % 10)});
    e.commands.send(cmd::SetStringResonance{0.4f});
    e.commands.send(cmd::Solar42PlateOn{std::size_t(block % 13), 0.8f});
    e.commands.send(cmd::Solar42GateOn{std::size_t(block % 7)});
    e.commands.send(cmd::Solar42ToggleLatch{std::size_t(block % 6)});
    e.commands.send(cmd::Solar42Joystick{0.3f, -0.2f});
    e.commands.send(cmd::Solar42LoadPreset{uint8_t(block % 4)});
    e.commands.send(cmd::Solar42SetFilters{std::size_t(block % 3), std::size_t((block + 1) % 3)});
    e.commands.send(cmd::ClarinetBreath{0.8f, true});
    e.commands.send(cmd::ClarinetSetStyle{uint8_t(block % 3)});
    e.commands.send(cmd::ClarinetRegisterKey{block % 2 == 1});
    e.commands.send(cmd::FluteAirStream{0.7f, true});
    e.commands.send(cmd::FluteSetStyle{uint8_t(block % 3)});
    e.commands.send(cmd::FluteOverblow{block % 2 == 0});
    e.commands.send(cmd::FluteWindBlast{});
    if (block % 8 == 7) e.commands.send(cmd::AllNotesOff{});
    for (StudioKind k : kAllStudioKinds) {
      e.commands.send(cmd::StudioNoteOn{k, 60, 100});
      e.commands.send(cmd::StudioSustain{block % 2 == 0, k});
      e.commands.send(cmd::StudioNoteOff{k, 60});
      e.commands.send(cmd::StudioSetParam{0, 0.5f, k});
    }
    e.commands.send(cmd::SetStudioGain{0.8f, StudioKind::Fluxa});
    e.commands.send(cmd::SetTempo{float(100 + block)});
    // Slots replaced (old node handed back), removed and re-created.
    e.commands.send_track_fx(1, block % 2 ? delay : crusher);
    if (block % 3 == 0) e.commands.send_track_fx(2, reverb);
    if (block % 3 == 2) e.commands.send_track_fx(2, std::nullopt);
    e.commands.send_global_fx(block % 5 == 0 ? std::optional<TrackFxInstance>{} : reverb);

    const Counts c = render_counted(*e.state, buffer, 512);
    total.allocations += c.allocations;
    total.frees += c.frees;
  }
  EXPECT_EQ(total.allocations, 0u);
  EXPECT_EQ(total.frees, 0u);
  e.commands.channel()->free_returned();
}

}  // namespace
}  // namespace lyrabox
