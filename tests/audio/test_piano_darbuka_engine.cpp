// The piano and the darbuka through the engine's offline render path: commands in, device
// buffers out.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/render.h"
#include "common/signal_analysis.h"
#include "engine_fixture.h"

namespace lyrabox {
namespace {

// Averages each left/right pair, so a sound on one side only comes out at half level.
std::vector<float> mono_of(const std::vector<float>& interleaved) {
  std::vector<float> out(interleaved.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = 0.5f * (interleaved[2 * i] + interleaved[2 * i + 1]);
  return out;
}

TEST(PianoThroughEngine, NoteSoundsAtItsStretchedPitch) {
  for (float rate : {44100.0f, 48000.0f}) {
    OfflineEngine e = make_offline_engine(rate);
    e.commands.send(cmd::PianoNoteOn{69, 100});
    const auto x = mono_of(render_offline(*e.state, 32768, 480));
    EXPECT_TRUE(testkit::all_finite(x));
    EXPECT_GT(testkit::rms(x), 0.01) << rate;
    const auto sp = testkit::spectrum(x, rate, 4096);
    // The first partial sits at f0 * sqrt(1 + B); with B = 0.00018 that is 440.04 Hz.
    EXPECT_NEAR(sp.peak_hz(400.0, 480.0), 440.0 * std::sqrt(1.0 + 0.00018), 1.0) << rate;
  }
}

// Rendering ahead in blocks within a period gives exactly the frames of the one-at-a-time path.
TEST(PianoThroughEngine, BlockRenderMatchesFrameByFrame) {
  StringModel a(48000.0f), b(48000.0f);
  for (StringModel* m : {&a, &b}) {
    m->set_model(2);
    m->set_sustain(true);
    for (std::uint8_t k : {40, 52, 64, 76, 100}) m->note_on(k, 90);
  }
  std::vector<float> la(3000, 0.0f), ra(3000, 0.0f), lb(3000, 0.0f), rb(3000, 0.0f);
  for (std::size_t i = 0; i < 3000; ++i) a.render_frame(la[i], ra[i]);
  // The step must divide 3000: thirty blocks of 100 fill the buffers exactly, while an uneven step
  // would write past their end.
  for (std::size_t i = 0; i < 3000; i += 100) b.render_block(&lb[i], &rb[i], 100);
  // Exact float equality, with no tolerance: both paths must do the same arithmetic in the same
  // order.
  EXPECT_EQ(la, lb);
  EXPECT_EQ(ra, rb);
}

TEST(PianoThroughEngine, ModelCommandSetsBodyAndRoomAndPedalFeedsTheSympatheticTone) {
  OfflineEngine e = make_offline_engine(48000.0f);
  e.commands.send(cmd::SetPianoModel{9});
  e.commands.send(cmd::PianoSustain{true});
  e.commands.send(cmd::PianoNoteOn{60, 127});
  render_offline(*e.state, 64);
  const EngineState& s = *e.state;
  EXPECT_STREQ(s.piano.model.piano_model.name, "Nord Grand / FP-30X");
  EXPECT_FLOAT_EQ(s.body_resonance, 0.4f);
  EXPECT_FLOAT_EQ(s.reverb.room, 0.35f);
  // The room value has to reach every comb as well: 0.35 * 0.28 + 0.7 = 0.798.
  for (const auto& c : s.reverb.combs_left) EXPECT_FLOAT_EQ(c.feedback, 0.35f * 0.28f + 0.7f);
  EXPECT_TRUE(s.piano.model.piano_voices[0].sustained);
  EXPECT_GT(s.sympathetic_level, 0.0f);
  // A full-velocity strike under the pedal feeds 1.0 * 0.15 * 0.5 = 0.075, and the level must
  // already be below that after 64 frames.
  EXPECT_LT(s.sympathetic_level, 0.15f * 0.5f);
}

TEST(PianoThroughEngine, PedalKeepsTheNoteAfterItsRelease) {
  // Builds a new engine for each call, so the pedal is the only difference between the two
  // measurements.
  auto tail_level = [](bool pedal) {
    OfflineEngine e = make_offline_engine(48000.0f);
    e.commands.send(cmd::PianoSustain{pedal});
    e.commands.send(cmd::PianoNoteOn{57, 110});
    render_offline(*e.state, 4800);
    e.commands.send(cmd::PianoNoteOff{57});
    e.commands.send(cmd::SetAcousticReverb{0.0f});  // no reverb tail in the measurement
    const auto x = mono_of(render_offline(*e.state, 28800));
    // Measures from 0.5 to 0.6 s after the key release, by which time a damped string has all but
    // vanished.
    return testkit::rms(x, 24000, 28800);
  };
  // Multiplying instead of dividing keeps the comparison valid even if the damped tail is exactly
  // zero.
  EXPECT_GT(tail_level(true), 100.0 * tail_level(false));
}

TEST(DarbukaThroughEngine, HitSoundsOnBothChannelsAndAllNotesOffStopsIt) {
  OfflineEngine e = make_offline_engine(48000.0f);
  e.commands.send(cmd::SetAcousticReverb{0.0f});
  e.commands.send(cmd::DarbukaHit{20.0f, 120, 0, 1});  // Doum on the hammered shell
  const auto out = render_offline(*e.state, 4800, 256);
  const auto l = enginetest::left_of(out), r = enginetest::right_of(out);
  EXPECT_GT(testkit::rms(l), 0.05);
  // One mono value on both channels; only the shared body-resonator history tells them apart.
  std::vector<float> diff(l.size());
  for (std::size_t i = 0; i < l.size(); ++i) diff[i] = l[i] - r[i];
  // The difference between the sides must stay at least 20 dB below the left channel.
  EXPECT_LT(testkit::rms(diff), 0.1 * testkit::rms(l));
  EXPECT_TRUE(e.state->darbuka.darbuka_voices[0].active);
  e.commands.send(cmd::AllNotesOff{});
  // A few frames are enough, but the render is required: the voices stay active until it handles
  // the command.
  render_offline(*e.state, 16);
  for (const auto& v : e.state->darbuka.darbuka_voices) EXPECT_FALSE(v.active);
}

TEST(DarbukaThroughEngine, SettingsCommandReachesTheNextHit) {
  OfflineEngine e = make_offline_engine(48000.0f);
  DarbukaAudioSettings s;
  s.anti_machine_gun.enabled = false;
  s.tek_env.attack_ms = 10.0f;
  s.master_gain = 0.5f;
  // Goes ahead of the hit because the voice takes its attack and gain from the settings in force
  // when it starts.
  e.commands.send(cmd::SetDarbukaSettings{s});
  e.commands.send(cmd::DarbukaHit{20.0f, 100, 1, 0});
  render_offline(*e.state, 32);
  const auto& v = e.state->darbuka.darbuka_voices[0];
  // 10 ms at 48000 Hz is 480 samples.
  EXPECT_EQ(v.attack_samples, 480u);
  EXPECT_FLOAT_EQ(v.gain, 0.5f);
  EXPECT_EQ(e.state->darbuka.round_robin_index, 0u);  // humanising off: counters untouched
}

}  // namespace
}  // namespace lyrabox
