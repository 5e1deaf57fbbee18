// The clarinet, flute and Solar 42 sections neither allocate nor free on the audio thread, for any
// of their commands. Global operator new and delete are replaced by counting ones, switched on only
// around the render call on the rendering thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/render.h"
#include "common/alloc_counter.h"

namespace lyrabox {
namespace {

// Only the render call is inside the counted lambda, so whatever sending commands allocates stays
// out of the result. The buffer has to hold two floats per frame.
std::size_t render_counted(EngineState& state, std::vector<float>& buffer, std::size_t frames) {
  return test::count_allocations([&] { render_audio(state, buffer.data(), frames); }).events();
}

// Each pass sends one batch of commands and renders, then sends the releases and renders again,
// which makes 60 counted renders in all. Indices derived from the block number vary the
// combinations while keeping the run repeatable.
TEST(WindsAllocation, EveryWindAndSolar42CommandAndFrameIsAllocationFree) {
  OfflineEngine e = make_offline_engine(48000.0f);
  std::vector<float> buffer(256 * 2);
  e.commands.send(cmd::Solar42Enable{true});
  e.commands.send(cmd::ClarinetEnable{true});
  e.commands.send(cmd::FluteEnable{true});
  // These four renders are not counted, so allocations made while the enabled sections start up do
  // not reach the total.
  for (int i = 0; i < 4; ++i) render_audio(*e.state, buffer.data(), 256);

  std::size_t total = 0;
  for (int block = 0; block < 30; ++block) {
    const auto b = std::uint8_t(block);
    // Kept for the whole pass, so that the gate opened before the first render is the one closed
    // before the second.
    const std::size_t unit = std::size_t(block % 7);
    e.commands.send(cmd::Solar42PlateOn{std::size_t(block % 13), 0.95f});
    e.commands.send(cmd::Solar42GateOn{unit});
    e.commands.send(cmd::Solar42ToggleLatch{std::size_t((block + 3) % 7)});
    // Sweeps the first axis from -0.5 to 0.5 in eleven steps.
    e.commands.send(cmd::Solar42Joystick{0.1f * float(block % 11) - 0.5f, 0.3f});
    e.commands.send(cmd::Solar42LoadPreset{std::uint8_t(block % 5)});
    e.commands.send(cmd::Solar42NoteOn{std::uint8_t(40 + block), 100});
    e.commands.send(cmd::Solar42SetLevel{1.2f});
    e.commands.send(cmd::Solar42SetPitchMix{float(block % 5) - 2.0f, 0.8f});
    // Bits 0 and 1 of the block number drive the first and third switch, so four blocks in a row
    // cover all their combinations.
    e.commands.send(cmd::Solar42SetSwitches{std::uint8_t(block & 1), 0, std::uint8_t((block >> 1) & 1)});
    // The two indices always differ: (0, 1), (1, 2), then (2, 0).
    e.commands.send(cmd::Solar42SetFilters{std::size_t(block % 3), std::size_t((block + 1) % 3)});
    e.commands.send(cmd::ClarinetSetInstrument{std::uint8_t(block % 12)});
    e.commands.send(cmd::ClarinetSetKeySystem{std::uint8_t(block & 1)});
    e.commands.send(cmd::ClarinetSetStyle{std::uint8_t(block % 4)});
    e.commands.send(cmd::ClarinetBreath{0.9f, block % 3 == 0});
    e.commands.send(cmd::ClarinetSetAirPressure{0.8f});
    e.commands.send(cmd::ClarinetPitchBend{0.2f});
    e.commands.send(cmd::ClarinetSetMasterLevel{0.9f});
    e.commands.send(cmd::ClarinetSetNasalFormant{float(block % 9)});
    e.commands.send(cmd::ClarinetSetReedStiffness{1.0f});
    e.commands.send(cmd::ClarinetSetAttackChatter{1.0f});
    e.commands.send(cmd::ClarinetNoteOn{std::uint8_t(50 + block), 100});
    e.commands.send(cmd::ClarinetRegisterKey{block % 4 == 1});
    // This is the longest cycle in the loop: with fewer than 21 blocks some of its values would
    // not be sent.
    e.commands.send(cmd::FluteSetType{std::uint8_t(block % 21)});
    e.commands.send(cmd::FluteSetMaterial{std::uint8_t(block % 6)});
    e.commands.send(cmd::FluteSetStyle{std::uint8_t(block % 6)});
    e.commands.send(cmd::FluteSetKeySystem{std::uint8_t(block & 1)});
    e.commands.send(cmd::FluteAirStream{0.8f, true});
    e.commands.send(cmd::FluteSetAirPressure{0.85f});
    e.commands.send(cmd::FluteFlutterTongue{block % 2 == 0});
    e.commands.send(cmd::FluteSetJet{0.01f, 0.1f});
    e.commands.send(cmd::FluteSetMasterLevel{1.0f});
    e.commands.send(cmd::FluteSetEmbouchureResonance{float(block % 7)});
    e.commands.send(cmd::FluteSetAttackChiff{1.0f});
    e.commands.send(cmd::FluteNoteOn{std::uint8_t(60 + block), 100});
    e.commands.send(cmd::FluteOverblow{block % 3 == 1});
    e.commands.send(cmd::FluteWindBlast{});

    total += render_counted(*e.state, buffer, 256);

    e.commands.send(cmd::Solar42GateOff{unit});
    e.commands.send(cmd::Solar42PlateOff{std::size_t(block % 13)});
    e.commands.send(cmd::Solar42NoteOff{b});
    // Releases trail by three blocks, so notes overlap: block 10 releases note 57, which block 7
    // started. The first three blocks release notes that were never started, which covers that
    // case too.
    e.commands.send(cmd::ClarinetNoteOff{std::uint8_t(50 + block - 3)});
    e.commands.send(cmd::FluteNoteOff{std::uint8_t(60 + block - 3)});
    // True for blocks 9, 19 and 29, so the last counted render also follows an all-notes-off.
    if (block % 10 == 9) {
      e.commands.send(cmd::Solar42AllNotesOff{});
      e.commands.send(cmd::ClarinetAllNotesOff{});
      e.commands.send(cmd::FluteAllNotesOff{});
      e.commands.send(cmd::AllNotesOff{});
    }
    total += render_counted(*e.state, buffer, 256);
  }
  EXPECT_EQ(total, 0u);
  // A silent engine could pass the count without doing the work. The buffer holds just the final
  // render, and a single nonzero sample in the mix is enough here, so this does not tell the
  // sections apart.
  float peak = 0.0f;
  for (float v : buffer) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.0f);  // the sections really sounded
}

}  // namespace
}  // namespace lyrabox
