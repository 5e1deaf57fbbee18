/*
 * Checks the whole offline render path, from commands and studio engines through the mix and
 * master chain to the interleaved output and the scope ring. Tests that need a known input put a
 * scripted studio into the engine state, set its gain by command and then render. Others write
 * straight into the state to reach a condition that commands would not give directly. Every render
 * continues from the state the last one left, so the order of sends, writes and renders matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <future>
#include <thread>

#include "audio/render.h"
#include "common/signal_analysis.h"
#include "engine_fixture.h"
#include "test_studio.h"

namespace lyrabox {
namespace {

TEST(Render, FreshEngineIsSilentAtEveryRate) {
  for (float rate : {44100.0f, 48000.0f}) {
    OfflineEngine e = make_offline_engine(rate);
    const auto out = render_offline(*e.state, 4096);
    ASSERT_EQ(out.size(), 8192u);
    EXPECT_EQ(testkit::peak_abs(out), 0.0) << rate;
  }
}

TEST(Render, StartValuesOfTheEngineState) {
  OfflineEngine e = make_offline_engine(48000.0f);
  const EngineState& s = *e.state;
  EXPECT_FLOAT_EQ(s.sample_rate, 48000.0f);
  EXPECT_EQ(s.channels, 2u);
  EXPECT_FLOAT_EQ(s.master_volume, 0.85f);
  EXPECT_FLOAT_EQ(s.bpm, 124.0f);
  EXPECT_FLOAT_EQ(s.reverb.wet, 0.28f);
  EXPECT_FLOAT_EQ(s.reverb.room, 0.75f);
  for (const auto& c : s.reverb.combs_left) EXPECT_FLOAT_EQ(c.feedback, 0.91f);
  EXPECT_FALSE(s.solar42_enabled || s.clarinet_enabled || s.flute_enabled);
  EXPECT_TRUE(s.studios_enabled);
  EXPECT_FALSE(s.global_fx.params.has_value());
  EXPECT_EQ(s.track_fx.size(), 0u);
  const float gains[13] = {0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.8f, 0.8f, 0.9f, 0.8f, 0.7f};
  for (std::size_t k = 0; k < 13; ++k) {
    EXPECT_FLOAT_EQ(s.studio_gains[k], gains[k]) << k;
    EXPECT_TRUE(s.studio_active[k]);
    EXPECT_NE(s.studio_engines[k], nullptr);
  }
  EXPECT_EQ(s.darbuka_settings, DarbukaAudioSettings{});
}


// Swaps the studio in one slot for a scripted one and returns a reference to it. The engine state
// owns the object. Moving the unique_ptr does not move the object, so the reference holds until
// the slot is refilled or the engine goes away.
enginetest::ScriptedStudio& script(OfflineEngine& e, StudioKind kind) {
  auto engine = std::make_unique<enginetest::ScriptedStudio>();
  auto& ref = *engine;
  e.state->studio_engines[size_t(kind)] = std::move(engine);
  return ref;
}

TEST(Render, OutputMappingForOneTwoAndSixChannels) {
  OfflineEngine stereo = make_offline_engine(48000.0f, 2);
  OfflineEngine mono = make_offline_engine(48000.0f, 1);
  OfflineEngine six = make_offline_engine(48000.0f, 6);
  for (auto* e : {&stereo, &mono, &six}) {
    script(*e, StudioKind::Harmia).output = {0.3f, -0.1f};  // unequal sides
    // Replaces the start gain, so the three engines mix the scripted level at 1.0.
    e->commands.send(cmd::SetStudioGain{1.0f, StudioKind::Harmia});
  }
  const auto s = render_offline(*stereo.state, 256);
  const auto m = render_offline(*mono.state, 256);
  const auto x = render_offline(*six.state, 256);
  ASSERT_EQ(m.size(), 256u);
  ASSERT_EQ(x.size(), 256u * 6);
  // Guards the loop below: with equal sides, a mono output that copied just one side would pass as
  // well.
  EXPECT_NE(s[2 * 200], s[2 * 200 + 1]);
  for (std::size_t i = 0; i < 256; ++i) {
    EXPECT_FLOAT_EQ(m[i], 0.5f * (s[2 * i] + s[2 * i + 1])) << i;
    EXPECT_EQ(x[6 * i], s[2 * i]);
    EXPECT_EQ(x[6 * i + 1], s[2 * i + 1]);
    for (std::size_t c = 2; c < 6; ++c) EXPECT_EQ(x[6 * i + c], 0.0f);
  }
}

TEST(Render, ScopeHoldsTheMonoMixAndLosesSamplesWhileTheGuiHoldsIt) {
  OfflineEngine e = make_offline_engine(48000.0f);
  e.commands.send(cmd::MetronomeClick{1.0f, true});
  const auto out = render_offline(*e.state, 1500, 500);
  // The ring has 1024 places, so 1500 frames wrap once and the next write goes to 476.
  EXPECT_EQ(e.scope->write_index, 1500u % 1024u);
  for (std::size_t i = 0; i < 1024; ++i) {
    // Places 0 to 475 were written twice and hold frames 1024 to 1499; the rest still hold their
    // first frame. Place 10 holds frame 1034, place 600 holds frame 600.
    const std::size_t frame = i < 1500 - 1024 ? 1024 + i : i;  // ring position -> latest frame there
    EXPECT_FLOAT_EQ(e.scope->samples[i], 0.5f * (out[2 * frame] + out[2 * frame + 1])) << i;
  }

  // Held by the GUI: the audio is unchanged and the ring stays as it was.
  OfflineEngine a = make_offline_engine(48000.0f);
  OfflineEngine b = make_offline_engine(48000.0f);
  a.commands.send(cmd::MetronomeClick{1.0f, false});
  b.commands.send(cmd::MetronomeClick{1.0f, false});
  std::vector<float> held_out;
  {
    // The first promise makes the render start only once the other thread has the mutex, the
    // second keeps it held until the render returns. A render that waited for the lock would hang
    // here.
    std::promise<void> locked, done;
    std::thread gui([&] {
      std::lock_guard lock(b.scope->mutex);
      locked.set_value();
      done.get_future().wait();
    });
    locked.get_future().wait();
    held_out = render_offline(*b.state, 512);
    done.set_value();
    gui.join();
  }
  EXPECT_EQ(render_offline(*a.state, 512), held_out);
  EXPECT_EQ(b.scope->write_index, 0u);
  EXPECT_EQ(testkit::peak_abs(std::vector<float>(b.scope->samples.begin(), b.scope->samples.end())), 0.0);
}

TEST(Render, StudioSumIsClampedBeforeTheMasterChain) {
  // Thirteen studios at 1.0 x 0.9 and one studio at exactly 1.2 give the same output.
  OfflineEngine all = make_offline_engine(48000.0f);
  OfflineEngine one = make_offline_engine(48000.0f);
  for (StudioKind k : kAllStudioKinds) {
    // The sum is 13 x 0.9 = 11.7 a side, far over the limit of 1.2, while the single studio sits
    // exactly on it. Equal samples show that the cut comes before anything that depends on level.
    script(all, k).output = {1.0f, -1.0f};
    all.commands.send(cmd::SetStudioGain{0.9f, k});
  }
  script(one, StudioKind::Fluxa).output = {1.2f, -1.2f};
  one.commands.send(cmd::SetStudioGain{1.0f, StudioKind::Fluxa});
  EXPECT_EQ(render_offline(*all.state, 2048), render_offline(*one.state, 2048));
}

TEST(Render, AStudioWithGainZeroStillRunsSilently) {
  OfflineEngine e = make_offline_engine(48000.0f);
  auto& s = script(e, StudioKind::Sazra);
  s.output = {0.5f, 0.5f};
  e.commands.send(cmd::SetStudioGain{0.0f, StudioKind::Sazra});
  EXPECT_EQ(testkit::peak_abs(render_offline(*e.state, 300)), 0.0);
  // One call a frame even at gain zero, so the studio's own time moves on while it is muted.
  EXPECT_EQ(s.frames, 300u);
}

// Offline, a block waits for the note renders its commands asked for: a KeyForge note sounds
// from its first block, and two runs give the same samples.
TEST(Render, OfflineRenderWaitsForKeyForgeNotes) {
  std::vector<float> runs[2];
  for (auto& out : runs) {
    OfflineEngine e = make_offline_engine(48000.0f);
    e.commands.send(cmd::StudioNoteOn{StudioKind::KeyForge, 60, 100});
    e.commands.send(cmd::StudioNoteOn{StudioKind::KeyForge, 64, 90});
    out = render_offline(*e.state, 9600, 256);
    std::size_t first = 0;
    while (first < out.size() && std::fabs(out[first]) < 1e-6f) ++first;
    // The index counts interleaved samples, so half of it is the frame. If nothing sounds it ends
    // at 19200 / 2 = 9600 and the check fails.
    EXPECT_LT(first / 2, 64u) << "the note started at frame " << first / 2;
  }
  EXPECT_EQ(runs[0], runs[1]);
}

TEST(Render, SympatheticToneNeedsThePedal) {
  OfflineEngine e = make_offline_engine(48000.0f);
  e.state->sympathetic_level = 0.8f;  // as piano note-ons leave it
  render_offline(*e.state, 1);
  // With the pedal up, a single frame takes the level to zero.
  EXPECT_EQ(e.state->sympathetic_level, 0.0f);

  e.commands.send(cmd::PianoSustain{true});
  // One frame puts the pedal down before the level is set by hand.
  render_offline(*e.state, 1);
  e.state->sympathetic_level = 0.8f;
  const auto out = render_offline(*e.state, 4800);
  EXPECT_GT(testkit::rms(enginetest::left_of(out)), 1e-3);
  // 4800 frames are 0.1 s, so the level falls by exp(-0.12) to about 0.71.
  EXPECT_NEAR(e.state->sympathetic_level, 0.8f * std::exp(-1.2f * 0.1f), 1e-3);
}

TEST(Render, ANonFiniteStudioFrameIsSilencedAndTheEngineKeepsSounding) {
  OfflineEngine e = make_offline_engine(48000.0f);
  auto& bad = script(e, StudioKind::Biotox);
  bad.output = {0.2f, 0.2f};
  bad.output_once = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  bad.once_pending = true;
  auto delay = TrackFxInstance{};
  delay.name = "Echo";
  delay.is_active = true;
  delay.depth = 0.7f;
  // A delay plays back what it was fed, so a NaN that got into it would return in later frames.
  e.commands.send_track_fx(1, delay);
  const auto out = render_offline(*e.state, 9600);
  EXPECT_TRUE(testkit::all_finite(out));
  EXPECT_EQ(bad.all_notes_off_calls, 1u);  // reset once
  EXPECT_GT(testkit::rms(enginetest::left_of(out), 4800), 0.05);  // still sounding

  // A NaN that reaches the master chain itself: the frame drops out, the tails are cleared.
  e.state->resonator_state[0] = std::numeric_limits<float>::quiet_NaN();
  const auto after = render_offline(*e.state, 4800);
  EXPECT_TRUE(testkit::all_finite(after));
  EXPECT_GT(testkit::rms(enginetest::left_of(after), 2400), 0.05);
  e.commands.send(cmd::MetronomeClick{1.0f, true});
  EXPECT_TRUE(testkit::all_finite(render_offline(*e.state, 512)));
}

TEST(Render, BodyResonatorsKeepTheirTuningAtTheDeviceRate) {
  const auto at44 = body_resonator_coefficients(44100.0f);
  EXPECT_EQ(at44[0].a1, 1.954466f);
  EXPECT_EQ(at44[0].a2, 0.97022504f);
  EXPECT_EQ(at44[1].a1, 1.3996197f);
  EXPECT_EQ(at44[1].a2, 0.9216f);
  for (float rate : {48000.0f, 96000.0f}) {
    const auto c = body_resonator_coefficients(rate);
    for (int k = 0; k < 2; ++k) {
      // Undoes a1 = 2 r cos(angle) and a2 = r x r. For the first resonator at 44.1 kHz r is 0.985
      // and the angle 0.1257 rad a sample; times the rate that is about 5542 rad/s, or 882 Hz.
      auto angle_hz = [](ResonatorCoefficients x, double sr) {
        const double r = std::sqrt(double(x.a2));
        return std::acos(double(x.a1) / (2.0 * r)) * sr;
      };
      // The log of r per sample times the rate: ln(0.985) x 44100 is about -667 a second. It is
      // negative, hence the fabs in the tolerance below.
      auto decay_per_second = [](ResonatorCoefficients x, double sr) { return std::log(std::sqrt(double(x.a2))) * sr; };
      EXPECT_NEAR(angle_hz(c[k], rate), angle_hz(at44[k], 44100.0), 1e-3 * angle_hz(at44[k], 44100.0)) << rate;
      EXPECT_NEAR(decay_per_second(c[k], rate), decay_per_second(at44[k], 44100.0),
                  1e-3 * std::fabs(decay_per_second(at44[k], 44100.0))) << rate;
      EXPECT_EQ(c[k].g, at44[k].g);
    }
  }
  OfflineEngine e = make_offline_engine(48000.0f);
  // The engine must take the coefficients of its own rate, not the 44.1 kHz set.
  EXPECT_NE(e.state->resonator_coefficients[0].a1, at44[0].a1);
}

}  // namespace
}  // namespace lyrabox
