/*
 * Renders single metronome clicks through an offline engine and measures them in the samples and
 * in the engine state. Each test sends its commands first, because they take effect when
 * render_offline next runs. The state lives on between renders, which the restart test needs to
 * catch a click half way.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/render.h"
#include "common/signal_analysis.h"
#include "engine_fixture.h"

namespace lyrabox {
namespace {

struct ClickCase {
  float rate;
  bool accent;
  float volume;
  double pitch;
};

// A fresh engine is silent, so the output is the click alone.
TEST(Metronome, ClickPitchLevelAndDecayAtTheDeviceRate) {
  const ClickCase cases[] = {
      {44100.0f, false, 1.0f, 1100.0}, {44100.0f, true, 1.0f, 1760.0},
      {48000.0f, false, 0.5f, 1100.0}, {48000.0f, true, 1.5f, 1760.0},
  };
  for (const auto& c : cases) {
    OfflineEngine e = make_offline_engine(c.rate);
    e.commands.send(cmd::MetronomeClick{c.volume, c.accent});
    const auto out = render_offline(*e.state, 8192);
    const auto left = enginetest::left_of(out);
    EXPECT_EQ(left, enginetest::right_of(out));

    const auto sp = testkit::spectrum(left, c.rate, 0, 2048);
    EXPECT_NEAR(sp.peak_hz(300.0, 5000.0), c.pitch, 8.0) << c.rate << " " << c.accent;

    // Envelope: 0.35 x volume at the start, falling by e every 1/90 s.
    double peak = 0.0;
    // One whole cycle, rounded up, so the window holds a crest: 48000 / 1100 = 43.6 gives 44
    // frames.
    const std::size_t period = std::size_t(c.rate / c.pitch) + 1;
    for (std::size_t i = 0; i < period; ++i) peak = std::max(peak, double(std::fabs(left[i])));
    EXPECT_NEAR(peak, 0.35 * c.volume, 0.02 * c.volume) << c.rate;
    // One time constant later, 533 frames at 48 kHz, an equally long window peaks at 1/e = 0.368
    // of the first. Volume cancels in the ratio.
    const std::size_t tau = std::size_t(c.rate / 90.0f);
    double later = 0.0;
    for (std::size_t i = tau; i < tau + period; ++i) later = std::max(later, double(std::fabs(left[i])));
    EXPECT_NEAR(later / peak, std::exp(-1.0), 0.03) << c.rate;

    // Below a level of 0.001 the click stops for good.
    const std::size_t end = std::size_t(std::ceil(std::log(1000.0) * c.rate / 90.0)) + 2;
    // At 48 kHz, ln(1000) x 48000 / 90 = 3684.1, so silence is checked from frame 3687. Volume
    // plays no part: the level falls from 1 whatever the volume.
    for (std::size_t i = end; i < left.size(); ++i) ASSERT_EQ(left[i], 0.0f) << i;
  }
}

TEST(Metronome, VolumeIsClampedAndANegativeVolumeClicksSilently) {
  OfflineEngine loud = make_offline_engine(48000.0f);
  OfflineEngine limit = make_offline_engine(48000.0f);
  OfflineEngine quiet = make_offline_engine(48000.0f);
  loud.commands.send(cmd::MetronomeClick{3.0f, false});
  limit.commands.send(cmd::MetronomeClick{1.5f, false});
  quiet.commands.send(cmd::MetronomeClick{-2.0f, true});
  EXPECT_EQ(render_offline(*loud.state, 2048), render_offline(*limit.state, 2048));
  EXPECT_EQ(testkit::peak_abs(render_offline(*quiet.state, 2048)), 0.0);
  EXPECT_GT(quiet.state->click_level, 0.0f);  // it runs, at volume 0
}

TEST(Metronome, AClickThatArrivesWhileOneSoundsRestartsIt) {
  OfflineEngine e = make_offline_engine(48000.0f);
  e.commands.send(cmd::MetronomeClick{1.0f, false});
  render_offline(*e.state, 1000);
  e.commands.send(cmd::MetronomeClick{1.0f, true});
  render_offline(*e.state, 1);
  // One decay step from a full level gives 0.998. Had the first click run on, 1001 frames would
  // leave about 0.15.
  EXPECT_NEAR(e.state->click_level, std::exp(-90.0f / 48000.0f), 1e-6);
  // The phase is one step of the accent pitch from zero, 0.230 rad, so both phase and pitch were
  // replaced.
  EXPECT_NEAR(e.state->click_phase, 2.0f * float(M_PI) * 1760.0f / 48000.0f, 1e-6);
}

}  // namespace
}  // namespace lyrabox
