#include <gtest/gtest.h>

#include <cmath>

#include "audio/render.h"
#include "common/spectrum.h"
#include "engine_fixture.h"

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

}  // namespace
}  // namespace lyrabox
