// The whole mix rendered a period at a time gives exactly the samples of one frame per period:
// every section, the studios, the sympathetic tone, the body resonators and reverb, four track
// effects and the global one, and the click, over a busy passage with a fault in the master chain.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "audio/render.h"

namespace lyrabox {
namespace {

constexpr float kRate = 48000.0f;
constexpr std::size_t kSpan = 512;  // commands arrive between spans
constexpr std::size_t kSpans = 120;  // 1.3 s

TrackFxInstance fx(const char* name, float depth) {
  TrackFxInstance f;
  f.name = name;
  f.is_active = true;
  f.depth = depth;
  f.beat_division = "1/8";
  return f;
}

void play(OfflineEngine& e, std::size_t span) {
  const CommandSender& c = e.commands;
  if (span == 0) {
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
    for (int n = 0; n < 4; ++n) c.send(cmd::ClarinetNoteOn{std::uint8_t(50 + 3 * n), 90});
    for (int n = 0; n < 4; ++n) c.send(cmd::FluteNoteOn{std::uint8_t(62 + 2 * n), 90});
    c.send(cmd::PianoSustain{true});
  }
  if (span % 40 == 0)
    for (int k = 0; k < 16; ++k) c.send(cmd::PianoNoteOn{std::uint8_t(36 + 3 * k), std::uint8_t(70 + k)});
  if (span % 40 == 5) {
    const std::uint8_t chord[2][3] = {{48, 55, 64}, {45, 52, 60}};
    for (std::size_t k = 0; k < kStudioKindCount; ++k) {
      const auto kind = static_cast<StudioKind>(k);
      c.send(cmd::StudioAllNotesOff{kind});
      for (std::uint8_t n : chord[span / 40 % 2]) c.send(cmd::StudioNoteOn{kind, n, 100});
    }
  }
  if (span % 6 == 0)
    c.send(cmd::DarbukaHit{26.0f, std::uint8_t(70 + span % 50), std::uint8_t(span / 6 % 5), std::uint8_t(span / 30 % 4)});
  if (span % 23 == 0) c.send(cmd::MetronomeClick{1.0f, span % 4 == 0});
  if (span == 70) c.send(cmd::PianoSustain{false});
  if (span == 90)  // the body resonators go bad: the master chain empties its tails mid-period
    e.state->resonator_state[1] = std::numeric_limits<float>::quiet_NaN();
}

TEST(RenderBlocks, PeriodsGiveTheSamplesOfSingleFrames) {
  OfflineEngine by_frame = make_offline_engine(kRate), by_period = make_offline_engine(kRate);
  // Periods of odd sizes that cut across the 64-frame mix blocks.
  static const std::vector<std::size_t> cuts[3] = {{512}, {1, 100, 411}, {63, 65, 384}};
  float peak = 0.0f;
  for (std::size_t span = 0; span < kSpans; ++span) {
    play(by_frame, span);
    play(by_period, span);
    // render_offline takes the commands, waits for KeyForge's note renders, then renders.
    const std::vector<float> a = render_offline(*by_frame.state, kSpan, 1);
    std::vector<float> b;
    for (std::size_t n : cuts[span % 3]) {
      const std::vector<float> part = render_offline(*by_period.state, n, n);
      b.insert(b.end(), part.begin(), part.end());
    }
    for (std::size_t i = 0; i < 2 * kSpan; ++i) {
      ASSERT_EQ(a[i], b[i]) << "frame " << span * kSpan + i / 2 << (i % 2 ? " right" : " left");
      peak = std::max(peak, std::fabs(a[i]));
    }
  }
  EXPECT_GT(peak, 0.1f);
}

}  // namespace
}  // namespace lyrabox
