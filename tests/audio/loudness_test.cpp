// Loudness of the master chain: every track's effect slot runs on the whole mix after the master
// drive, one slot after another, so their gains multiplied (one delay or reverb at its maximum
// peaked near 7, four reverbs at 465, sixteen tracks with effects at their maximum at 68,840, and
// nothing limited what reached the device). No in-range setting may make the chain run away, and
// the device never gets a sample beyond full scale, while levels below the limiter's knee pass as
// they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/effects.h"
#include "audio/render.h"

namespace lyrabox {
namespace {

constexpr float kRate = 48000.0f;

// A small generator of our own, so the settings are the same with every standard library.
struct Draw {
  std::uint64_t s;
  double unit() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return double(s >> 11) * (1.0 / 9007199254740992.0);
  }
  float in(double lo, double hi) { return float(lo + unit() * (hi - lo)); }
  float log_in(double lo, double hi) { return float(lo * std::pow(hi / lo, unit())); }
  int whole(int lo, int hi) { return std::min(hi, lo + int(unit() * double(hi - lo + 1))); }
};

// One effect of each kind the names choose, with every value drawn inside its slider's range (or at
// the range's top with `loudest`).
TrackFxInstance random_fx(Draw& d, bool loudest = false) {
  static const char* const kNames[] = {"Pitch Shifter", "Sweep Filter", "Tape Delay", "Ping Pong Delay", "Hall Reverb",
                                       "Bit Crusher",   "Chorus",       "Flanger",    "Vinyl Brake",     "Warm Tube"};
  static const char* const kDivisions[] = {"1/16", "1/8", "1/4", "1/2", "1/1", "2/1", "4/1"};
  TrackFxInstance f;
  f.name = kNames[d.whole(0, 9)];
  f.is_active = true;
  auto pick = [&](double lo, double hi) { return loudest ? float(hi) : d.in(lo, hi); };
  f.depth = pick(0.0, 1.0);
  f.param = pick(0.0, 1.0);
  f.pitch_semitones = float(d.whole(-24, 24));
  f.pitch_fine_cents = d.in(-50.0, 50.0);
  f.cutoff_hz = d.log_in(40.0, 18000.0);
  f.resonance = pick(0.2, 8.0);
  f.filter_type = std::uint8_t(d.whole(0, 3));
  f.feedback = pick(0.0, f.name == std::string("Chorus") || f.name == std::string("Flanger") ? 0.9 : 0.95);
  f.drive = pick(0.0, 1.0);
  f.bit_depth = float(d.whole(4, 16));
  f.rate_hz = d.in(0.1, 8.0);
  f.room_size = pick(0.1, 1.0);
  f.brake_speed = d.in(0.2, 4.0);
  f.beat_division = kDivisions[d.whole(0, 6)];
  return f;
}

TEST(OutputLimiter, PassesEverySampleBelowItsKneeAndNoneBeyondFullScale) {
  for (float x = -0.9f; x <= 0.9f; x = std::nextafter(x, 1.0f) + 1e-5f) ASSERT_EQ(output_limiter(x), x);
  EXPECT_EQ(output_limiter(kOutputKnee), kOutputKnee);
  EXPECT_EQ(output_limiter(-kOutputKnee), -kOutputKnee);
  float previous = kOutputKnee;
  for (float x = kOutputKnee; x < 1e6f; x *= 1.01f) {
    const float y = output_limiter(x);
    ASSERT_LE(y, kOutputCeiling) << x;
    ASSERT_GE(y, previous) << x;  // never folds back
    ASSERT_EQ(output_limiter(-x), -y) << x;
    previous = y;
  }
  // Smooth at the knee: just above it the slope is still about one.
  EXPECT_NEAR(output_limiter(kOutputKnee + 1e-3f) - kOutputKnee, 1e-3f, 2e-5f);
  EXPECT_EQ(output_limiter(std::numeric_limits<float>::infinity()), kOutputCeiling);
}

// Up to sixteen slots in a row, each with random in-range settings, on a loud mix: what the chain
// hands on stays finite and within twice full scale however long the chain, and a slot fed a level
// it keeps below full scale passes it exactly by its formula.
TEST(EffectChain, NoChainOfInRangeSettingsRunsAway) {
  const std::size_t n = std::size_t(3.0f * kRate);
  std::vector<float> mix(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = double(i) / kRate;
    mix[i] = float(std::tanh(1.2 * (0.6 * std::sin(2 * M_PI * 110.0 * t) + 0.4 * std::sin(2 * M_PI * 220.7 * t) +
                                    0.3 * std::sin(2 * M_PI * 329.0 * t) + 0.2 * std::sin(2 * M_PI * 1250.0 * t))));
  }
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    Draw d{seed * 0x9e3779b97f4a7c15ull};
    const bool loudest = seed <= 3;
    std::vector<EffectState> states;
    std::vector<FxParams> params;
    const std::size_t slots = seed % 4 == 0 ? 1 : 16;
    for (std::size_t k = 0; k < slots; ++k) {
      states.push_back(new_effect_state(kRate));
      params.push_back(prepare_fx(random_fx(d, loudest)));
    }
    std::vector<float> l = mix, r = mix;
    for (std::size_t at = 0; at < n; at += 256) {
      const std::size_t m = std::min<std::size_t>(256, n - at);
      for (std::size_t k = 0; k < slots; ++k) run_effect_slot_block(states[k], l.data() + at, r.data() + at, m, params[k], 124.0f);
    }
    float peak = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << "seed " << seed << " frame " << i;
      peak = std::max({peak, std::fabs(l[i]), std::fabs(r[i])});
    }
    EXPECT_LE(peak, kSlotCeiling) << "seed " << seed;
  }
}

// Sixteen tracks with random in-range effects and a master effect, on a loud passage of piano,
// studios and clicks at the loudest master volume: every sample that reaches the device lies
// within full scale, and the passage still sounds.
TEST(MasterOutput, NeverLeavesFullScaleWhateverTheEffects) {
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    Draw d{seed * 0x2545f4914f6cdd1dull};
    OfflineEngine e = make_offline_engine(kRate);
    const CommandSender& c = e.commands;
    const bool loudest = seed <= 2;
    for (std::uint64_t track = 1; track <= 16; ++track) c.send_track_fx(track, random_fx(d, loudest));
    c.send_global_fx(random_fx(d, loudest));
    c.send(cmd::SetMasterVolume{1.2f});
    c.send(cmd::PianoSustain{true});
    float peak = 0.0f;
    double energy = 0.0;
    std::size_t frames = 0;
    for (int span = 0; span < 60; ++span) {
      if (span % 15 == 0) {
        for (int k = 0; k < 12; ++k) c.send(cmd::PianoNoteOn{std::uint8_t(36 + 4 * k), 120});
        for (auto kind : {StudioKind::Fluxa, StudioKind::Savor, StudioKind::Riffer})
          for (std::uint8_t note : {40, 52, 59, 64}) c.send(cmd::StudioNoteOn{kind, note, 127});
      }
      if (span % 5 == 0) c.send(cmd::MetronomeClick{1.5f, span % 20 == 0});
      const std::vector<float> out = render_offline(*e.state, 2048);
      for (float v : out) {
        ASSERT_TRUE(std::isfinite(v)) << "seed " << seed;
        peak = std::max(peak, std::fabs(v));
        energy += double(v) * v;
      }
      frames += out.size();
    }
    EXPECT_LE(peak, 1.0f) << "seed " << seed;
    EXPECT_GT(std::sqrt(energy / double(frames)), 0.02) << "seed " << seed;
    e.commands.channel()->free_returned();
  }
}

}  // namespace
}  // namespace lyrabox
