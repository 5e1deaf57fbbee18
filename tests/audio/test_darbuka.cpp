// Darbuka voices rendered offline and measured: stroke partials per shell and heat, envelope
// times, the anti-machine-gun humanising, voice stealing and extreme settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "audio/darbuka_section.h"
#include "common/signal_analysis.h"

namespace lyrabox {
namespace {

constexpr float kRate = 48000.0f;

std::uint8_t idx(DarbukaStroke s) { return static_cast<std::uint8_t>(s); }
std::uint8_t idx(DarbukaType t) { return static_cast<std::uint8_t>(t); }

std::vector<float> render(DarbukaSection& d, std::size_t frames) {
  std::vector<float> out(frames);
  for (auto& s : out) s = d.render_frame();
  return out;
}

// Plain settings: no humanising, long decays so partials show as sharp peaks, and a gain low
// enough that the soft clipper stays linear (the shell resonator lifts low partials some 30 times).
DarbukaAudioSettings ringing_settings() {
  DarbukaAudioSettings s;
  s.anti_machine_gun.enabled = false;
  s.punch_comp = 0.0f;
  s.master_gain = 0.002f;
  for (StrokeEnvelope* e : {&s.doum_env, &s.tek_env, &s.ka_env, &s.slap_env, &s.roll_env})
    *e = {0.0f, 2000.0f, 0.0f, 50.0f};
  return s;
}

struct StrokeShape {
  DarbukaStroke stroke;
  double ratio1;  // partial 1's final pitch over the base
  double ratio2, ratio3;
};
constexpr StrokeShape kShapes[] = {
    {DarbukaStroke::Doum, 1.0, 1.594, 2.136}, {DarbukaStroke::Tek, 1.0, 4.8, 7.4},
    {DarbukaStroke::Ka, 1.0, 4.4, 6.8},       {DarbukaStroke::Slap, 1.5, 3.6, 5.2},
    {DarbukaStroke::Roll, 1.0, 5.2, 8.0},
};

// Each stroke's three partials sit at their ratios of the shell's base pitch. The Doum's upper
// partials die within a few tens of milliseconds, under partial 1's glide: their steps are checked.
TEST(DarbukaVoice, StrokePartialsPerShell) {
  const DarbukaType shells[] = {DarbukaType::EgyptianCastAluminum, DarbukaType::TurkishHammered,
                                DarbukaType::ClayCeramic, DarbukaType::VintageArabian};
  const double bases[] = {78.0, 86.0, 70.0, 82.0};
  for (std::size_t sh = 0; sh < 4; ++sh) {
    for (const auto& shape : kShapes) {
      DarbukaSection d(kRate);
      d.hit(ringing_settings(), 20.0f, 127, idx(shape.stroke), idx(shells[sh]));
      const auto& v = d.darbuka_voices[0];
      EXPECT_NEAR(v.step2, 2.0 * M_PI * shape.ratio2 * bases[sh] / kRate, 1e-6);
      EXPECT_NEAR(v.step3, 2.0 * M_PI * shape.ratio3 * bases[sh] / kRate, 1e-6);
      const auto x = render(d, 28800);  // 0.6 s; the glide has settled after 0.2 s
      const auto sp = testkit::spectrum(x, kRate, 9600, 19200);
      for (double ratio : {shape.ratio1, shape.ratio2, shape.ratio3}) {
        if (shape.stroke == DarbukaStroke::Doum && ratio != shape.ratio1) continue;
        const double want = ratio * bases[sh];
        EXPECT_NEAR(sp.peak_hz(want * 0.94, want * 1.06), want, 0.005 * want)
            << "stroke " << int(idx(shape.stroke)) << " shell " << sh << " ratio " << ratio;
      }
    }
  }
}

// Only the clay shell follows the heat lamp: 70 Hz up to 20 degrees, then 1.8 Hz a degree.
TEST(DarbukaVoice, HeatLampTunesOnlyTheClayShell) {
  struct Case {
    DarbukaType shell;
    float heat;
    double base;
  };
  const Case cases[] = {
      {DarbukaType::ClayCeramic, 26.0f, 80.8},         {DarbukaType::ClayCeramic, 20.0f, 70.0},
      {DarbukaType::ClayCeramic, -5.0f, 70.0},         {DarbukaType::ClayCeramic, 45.0f, 115.0},
      {DarbukaType::TurkishHammered, 45.0f, 86.0},     {DarbukaType::VintageArabian, 0.0f, 82.0},
      {DarbukaType::EgyptianCastAluminum, 60.0f, 78.0}};
  for (const auto& c : cases) {
    EXPECT_NEAR(darbuka_base_hz(c.shell, c.heat), c.base, 1e-4);
    DarbukaSection d(kRate);
    d.hit(ringing_settings(), c.heat, 127, idx(DarbukaStroke::Doum), idx(c.shell));
    const auto sp = testkit::spectrum(render(d, 28800), kRate, 9600, 19200);
    EXPECT_NEAR(sp.peak_hz(c.base * 0.9, c.base * 1.1), c.base, 0.5) << c.heat;
  }
}

TEST(DarbukaVoice, ShellResonatorConstants) {
  const double theta_sr[] = {1005.3097, 1162.3893, 879.646, 1068.1415};
  const double radius[] = {0.965, 0.99, 0.95, 0.98};
  for (float rate : {44100.0f, 48000.0f}) {
    for (std::uint8_t sh = 0; sh < 4; ++sh) {
      DarbukaSection d(rate);
      d.hit(DarbukaAudioSettings{}, 20.0f, 100, idx(DarbukaStroke::Tek), sh);
      const auto& v = d.darbuka_voices[0];
      EXPECT_NEAR(v.res_radius, radius[sh], 1e-6);
      EXPECT_NEAR(v.res_coef, 2.0 * radius[sh] * std::cos(theta_sr[sh] / rate), 1e-6);
    }
  }
}

// The decay time of the envelope is decay_ms times the shell's decay scale (to -40 dB).
TEST(DarbukaVoice, DecayFollowsEnvelopeAndShell) {
  struct Case {
    DarbukaType shell;
    float decay_ms;
    double scale;
  };
  const Case cases[] = {{DarbukaType::EgyptianCastAluminum, 320.0f, 0.75},
                        {DarbukaType::TurkishHammered, 320.0f, 1.35},
                        {DarbukaType::ClayCeramic, 150.0f, 0.65}};
  for (const auto& c : cases) {
    DarbukaAudioSettings s = ringing_settings();
    s.doum_env = {0.0f, c.decay_ms, 0.0f, 50.0f};
    DarbukaSection d(kRate);
    d.hit(s, 20.0f, 127, idx(DarbukaStroke::Doum), idx(c.shell));
    const auto x = render(d, 48000);
    const double seconds = double(testkit::decay_time(x, 0.01, 240)) / kRate;
    EXPECT_NEAR(seconds, c.decay_ms / 1000.0 * c.scale, 0.12 * c.decay_ms / 1000.0 * c.scale)
        << int(idx(c.shell));
  }
  // Decays shorter than 15 ms are held at 15 ms.
  DarbukaAudioSettings s;
  s.tek_env.decay_ms = 1.0f;
  DarbukaSection d(kRate);
  d.hit(s, 20.0f, 127, idx(DarbukaStroke::Tek), idx(DarbukaType::VintageArabian));
  EXPECT_NEAR(d.darbuka_voices[0].decay2, std::exp(-4.6 / (0.015 * kRate * 1.1)), 1e-7);
}

TEST(DarbukaVoice, AttackRampsOverItsSamples) {
  for (float rate : {44100.0f, 48000.0f}) {
    DarbukaAudioSettings s = ringing_settings();
    s.ka_env.attack_ms = 10.0f;
    DarbukaSection d(rate);
    d.hit(s, 20.0f, 127, idx(DarbukaStroke::Ka), idx(DarbukaType::TurkishHammered));
    const std::uint64_t n = d.darbuka_voices[0].attack_samples;
    EXPECT_EQ(n, rate == 44100.0f ? 441u : 480u);
    const auto x = render(d, 2 * n);
    EXPECT_LT(testkit::rms(x, 0, n / 8), 0.35 * testkit::rms(x, n, n + n / 8));
  }
  // No attack: full level from the first sample.
  DarbukaSection d(kRate);
  d.hit(DarbukaAudioSettings{}, 20.0f, 127, idx(DarbukaStroke::Slap), 0);
  EXPECT_EQ(d.darbuka_voices[0].attack_samples, 0u);
  const auto x = render(d, 48);
  EXPECT_GT(testkit::peak_abs(x), 0.2);
}

TEST(DarbukaVoice, SustainLevelTakesOneReleaseStep) {
  DarbukaAudioSettings s = ringing_settings();
  s.doum_env = {0.0f, 100.0f, 0.5f, 20.0f};
  DarbukaSection d(kRate);
  d.hit(s, 20.0f, 127, idx(DarbukaStroke::Doum), 0);
  auto& v = d.darbuka_voices[0];
  EXPECT_NEAR(v.sustain_level, 0.5f, 1e-6);
  EXPECT_NEAR(v.release_coef, std::exp(-5.5 / (0.02 * kRate)), 1e-7);
  while (!v.sustain_reached && v.active) {
    const float before = v.amp1;
    render(d, 1);
    if (v.sustain_reached) {
      EXPECT_FLOAT_EQ(v.amp1, before * v.release_coef);
    }
  }
  EXPECT_TRUE(v.sustain_reached);
  const float a = v.amp1;
  render(d, 1);
  EXPECT_FLOAT_EQ(v.amp1, a * v.decay1);  // then the normal decay again
}

TEST(DarbukaVoice, VelocityScalesAndZeroStillSounds) {
  DarbukaSection d(kRate);
  DarbukaAudioSettings s = ringing_settings();
  d.hit(s, 20.0f, 0, idx(DarbukaStroke::Doum), 0);
  EXPECT_NEAR(d.darbuka_voices[0].amp1, 0.05, 1e-7);
  d.hit(s, 20.0f, 127, idx(DarbukaStroke::Doum), 0);
  EXPECT_NEAR(d.darbuka_voices[1].amp1, 1.0, 1e-7);
  const auto x = render(d, 4800);
  EXPECT_GT(testkit::rms(x), 0.0);
  DarbukaSection quiet(kRate);
  quiet.hit(s, 20.0f, 0, idx(DarbukaStroke::Doum), 0);
  const auto q = render(quiet, 4800);
  EXPECT_GT(testkit::rms(q), 1e-4);
  EXPECT_LT(testkit::rms(q), 0.1 * testkit::rms(x));
}

TEST(DarbukaVoice, SeventeenthHitRestartsVoiceZero) {
  DarbukaSection d(kRate);
  DarbukaAudioSettings s;
  for (int i = 0; i < 16; ++i) d.hit(s, 20.0f, 100, idx(DarbukaStroke::Doum), 0);
  render(d, 1000);
  for (const auto& v : d.darbuka_voices) EXPECT_TRUE(v.active);
  d.hit(s, 20.0f, 100, idx(DarbukaStroke::Slap), idx(DarbukaType::ClayCeramic));
  EXPECT_EQ(d.darbuka_voices[0].age, 0u);
  EXPECT_EQ(d.darbuka_voices[0].stroke, idx(DarbukaStroke::Slap));
  EXPECT_EQ(d.darbuka_voices[1].stroke, idx(DarbukaStroke::Doum));
  // A freed voice is taken before voice 0.
  d.darbuka_voices[9].active = false;
  d.hit(s, 20.0f, 100, idx(DarbukaStroke::Ka), 0);
  EXPECT_EQ(d.darbuka_voices[9].stroke, idx(DarbukaStroke::Ka));
}

TEST(DarbukaVoice, VoicesEndOnceDecayedAndOnAllNotesOff) {
  DarbukaSection d(kRate);
  d.hit(DarbukaAudioSettings{}, 20.0f, 100, idx(DarbukaStroke::Tek), 0);
  render(d, 48000);
  EXPECT_FALSE(d.darbuka_voices[0].active);
  d.hit(DarbukaAudioSettings{}, 20.0f, 100, idx(DarbukaStroke::Doum), 0);
  d.hit(DarbukaAudioSettings{}, 20.0f, 100, idx(DarbukaStroke::Tek), 0);
  d.all_notes_off();
  for (const auto& v : d.darbuka_voices) EXPECT_FALSE(v.active);
  EXPECT_EQ(d.render_frame(), 0.0f);
}

// Anti-machine-gun --------------------------------------------------------------------------

DarbukaAudioSettings humanising(float variance, float micro_ms, float cents) {
  DarbukaAudioSettings s;
  s.anti_machine_gun = {true, variance, micro_ms, cents};
  return s;
}

TEST(DarbukaAntiMachineGun, RepeatedTeksAreDetunedAndDelayed) {
  DarbukaSection d(kRate);
  const auto s = humanising(5.0f, 8.0f, 12.0f);
  d.hit(s, 20.0f, 100, idx(DarbukaStroke::Doum), 0);  // another stroke first; index moves to 1
  d.round_robin_index = 0;
  const float cents[] = {-12.0f, 7.0f, -5.0f, 10.0f};
  for (int i = 0; i < 4; ++i) {
    const DarbukaStrike k = d.hit(s, 20.0f, 100, idx(DarbukaStroke::Tek), 0);
    EXPECT_FLOAT_EQ(k.cents, cents[i]) << i;
    if (i == 0) {
      EXPECT_EQ(k.delay, 0u);
    } else {
      EXPECT_GE(k.delay, 48u) << i;       // 1 ms
      EXPECT_LE(k.delay, 8u * 48u) << i;  // micro_timing_ms
    }
    EXPECT_EQ(d.darbuka_voices[std::size_t(i) + 1].delay, k.delay);
  }
  EXPECT_EQ(d.repeat_count, 4u);
  EXPECT_EQ(d.round_robin_index, 0u);
}

TEST(DarbukaAntiMachineGun, SmallMicroTimingDelaysExactlyOneMillisecond) {
  for (float micro : {0.0f, 1.0f, -3.0f, std::nanf("")}) {
    DarbukaSection d(kRate);
    const auto s = humanising(5.0f, micro, 12.0f);
    d.hit(s, 20.0f, 100, idx(DarbukaStroke::Roll), 0);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(d.hit(s, 20.0f, 100, idx(DarbukaStroke::Roll), 0).delay, 48u) << micro;
  }
}

TEST(DarbukaAntiMachineGun, AlternatingStrokesNeverDelayButStillVary) {
  DarbukaSection d(kRate);
  const auto s = humanising(20.0f, 10.0f, 24.0f);
  bool pitch_varied = false, velocity_varied = false;
  for (int i = 0; i < 12; ++i) {
    const auto stroke = i % 2 ? DarbukaStroke::Ka : DarbukaStroke::Tek;
    const DarbukaStrike k = d.hit(s, 20.0f, 90, idx(stroke), 1);
    EXPECT_EQ(k.delay, 0u);
    EXPECT_EQ(d.repeat_count, 1u);
    pitch_varied |= k.cents != 0.0f;
    velocity_varied |= k.velocity != 90;
  }
  EXPECT_TRUE(pitch_varied);
  EXPECT_TRUE(velocity_varied);
}

TEST(DarbukaAntiMachineGun, DoumAndSlapPassUnchangedButCount) {
  DarbukaSection d(kRate);
  const auto s = humanising(50.0f, 10.0f, 120.0f);
  for (int i = 0; i < 6; ++i) {
    const auto stroke = i < 3 ? DarbukaStroke::Doum : DarbukaStroke::Slap;
    const DarbukaStrike k = d.hit(s, 20.0f, 77, idx(stroke), 2);
    EXPECT_EQ(k.velocity, 77);
    EXPECT_EQ(k.delay, 0u);
    EXPECT_EQ(k.cents, 0.0f);
    EXPECT_EQ(d.round_robin_index, std::size_t(i + 1) % 4);
  }
  EXPECT_EQ(d.last_stroke, idx(DarbukaStroke::Slap));
  EXPECT_EQ(d.repeat_count, 3u);
}

// The hashed velocity offset r lies in (-3, 1): velocity * (1 + pct/100 * r), rounded, 1..127.
TEST(DarbukaAntiMachineGun, VelocityStaysWithinTheVarianceRange) {
  for (float pct : {5.0f, 20.0f}) {
    DarbukaSection d(kRate);
    const auto s = humanising(pct, 2.0f, 12.0f);
    for (int vel = 1; vel <= 127; vel += 3) {
      const DarbukaStrike k = d.hit(s, 20.0f, std::uint8_t(vel), idx(DarbukaStroke::Tek), 0);
      const double lo = std::max(1.0, std::floor(vel * (1.0 - 3.0 * pct / 100.0)));
      const double hi = std::min(127.0, std::ceil(vel * (1.0 + pct / 100.0)));
      EXPECT_GE(k.velocity, lo) << vel;
      EXPECT_LE(k.velocity, hi) << vel;
      d.all_notes_off();
    }
  }
  // A huge variance saturates at the ends of the velocity range.
  DarbukaSection d(kRate);
  const auto s = humanising(1e9f, 2.0f, 12.0f);
  for (int i = 0; i < 8; ++i) {
    const auto v = d.hit(s, 20.0f, 64, idx(DarbukaStroke::Ka), 0).velocity;
    EXPECT_TRUE(v == 1 || v == 127) << int(v);
  }
}

TEST(DarbukaAntiMachineGun, DetuneMovesThePartials) {
  // 120 cents configured: the first round-robin slot detunes by -120 cents.
  DarbukaAudioSettings s = ringing_settings();
  s.anti_machine_gun = {true, 0.0f, 2.0f, 120.0f};
  DarbukaSection d(kRate);
  d.hit(s, 20.0f, 127, idx(DarbukaStroke::Tek), idx(DarbukaType::TurkishHammered));
  const auto sp = testkit::spectrum(render(d, 28800), kRate, 9600, 19200);
  const double want = 4.8 * 86.0 * std::pow(2.0, -120.0 / 1200.0);
  EXPECT_NEAR(sp.peak_hz(want * 0.97, want * 1.03), want, 0.005 * want);
}

TEST(DarbukaAntiMachineGun, DisabledFreezesTheCounters) {
  DarbukaSection d(kRate);
  d.hit(humanising(5.0f, 2.0f, 12.0f), 20.0f, 100, idx(DarbukaStroke::Tek), 0);
  DarbukaAudioSettings off;
  off.anti_machine_gun.enabled = false;
  for (int i = 0; i < 3; ++i) {
    const DarbukaStrike k = d.hit(off, 20.0f, 100, idx(DarbukaStroke::Tek), 0);
    EXPECT_EQ(k.velocity, 100);
    EXPECT_EQ(k.delay, 0u);
    EXPECT_EQ(k.cents, 0.0f);
  }
  EXPECT_EQ(d.round_robin_index, 1u);
  EXPECT_EQ(d.repeat_count, 1u);
}

// Whatever the settings, the darbuka gives finite output; a voice that goes bad is silenced and
// the next hit sounds normally.
TEST(DarbukaVoice, ExtremeSettingsStayFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<DarbukaAudioSettings> table;
  auto add = [&](auto edit) {
    DarbukaAudioSettings s;
    edit(s);
    table.push_back(s);
  };
  add([&](auto& s) { s.tek_env = {-50.0f, -10.0f, -1.0f, -5.0f}; });
  add([&](auto& s) { s.tek_env = {nan, nan, nan, nan}; });
  add([&](auto& s) { s.tek_env = {inf, inf, inf, inf}; });
  add([&](auto& s) { s.tek_env = {1e30f, 1e30f, 1e30f, 1e30f}; });
  add([&](auto& s) { s.anti_machine_gun = {true, nan, nan, nan}; });
  add([&](auto& s) { s.anti_machine_gun = {true, 1e30f, 1e30f, 1e30f}; });
  add([&](auto& s) { s.anti_machine_gun = {true, -1e6f, -1e6f, -1e7f}; });
  add([&](auto& s) { s.anti_machine_gun = {true, 5.0f, 2.0f, inf}; });
  add([&](auto& s) { s.master_gain = nan; });
  add([&](auto& s) { s.master_gain = inf; });
  add([&](auto& s) { s.punch_comp = -1.0f / 0.35f; });
  add([&](auto& s) { s.punch_comp = nan; });
  const float heats[] = {20.0f, nan, inf, -inf, 1e30f};
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (float heat : heats) {
      DarbukaSection d(kRate);
      for (int h = 0; h < 3; ++h)
        d.hit(table[i], heat, 100, idx(DarbukaStroke::Tek), idx(DarbukaType::ClayCeramic));
      d.hit(table[i], heat, 100, idx(DarbukaStroke::Doum), idx(DarbukaType::ClayCeramic));
      const auto x = render(d, 2400);
      ASSERT_TRUE(testkit::all_finite(x)) << "settings " << i << " heat " << heat;
      for (const auto& v : d.darbuka_voices)
        if (v.active && v.delay == 0) {
          EXPECT_TRUE(std::isfinite(v.amp1) && std::isfinite(v.res_y1)) << i;
        }
      // A sane hit afterwards sounds.
      d.all_notes_off();
      d.hit(DarbukaAudioSettings{}, 20.0f, 100, idx(DarbukaStroke::Doum), 0);
      EXPECT_GT(testkit::rms(render(d, 2400)), 1e-3) << i;
    }
  }
  // A hit naming no stroke or shell does nothing.
  DarbukaSection d(kRate);
  d.hit(DarbukaAudioSettings{}, 20.0f, 100, 5, 0);
  d.hit(DarbukaAudioSettings{}, 20.0f, 100, 0, 4);
  for (const auto& v : d.darbuka_voices) EXPECT_FALSE(v.active);
}

// The sixteen voices render together; however the frames are cut into blocks, and wherever a
// delayed voice starts inside one, the output is the same.
TEST(DarbukaVoice, BlockSizeDoesNotChangeTheOutput) {
  auto play = [](std::size_t block) {
    DarbukaSection d(kRate);
    const auto s = humanising(10.0f, 9.0f, 30.0f);
    std::vector<float> out(9600, 0.0f);
    std::size_t done = 0;
    for (int hit = 0; hit < 20; ++hit) {
      const auto stroke =
          hit % 7 == 0 ? DarbukaStroke::Doum : (hit % 3 ? DarbukaStroke::Tek : DarbukaStroke::Roll);
      d.hit(s, 30.0f, std::uint8_t(60 + 3 * hit), idx(stroke), std::uint8_t(hit % 4));
      const std::size_t until = done + 480;
      while (done < until) {
        const std::size_t n = std::min(block, until - done);
        d.render_block(&out[done], n);
        done += n;
      }
    }
    return out;
  };
  const auto one = play(1), block64 = play(64), block100 = play(100);
  EXPECT_EQ(one, block64);
  EXPECT_EQ(one, block100);
  EXPECT_GT(testkit::rms(one), 0.01);
}

TEST(DarbukaVoice, DelayedVoiceStartsExactlyThatLate) {
  DarbukaSection plain(kRate), late(kRate);
  const auto s = humanising(0.0f, 20.0f, 0.0f);
  plain.hit(s, 20.0f, 100, idx(DarbukaStroke::Ka), 0);
  late.hit(s, 20.0f, 100, idx(DarbukaStroke::Ka), 0);
  late.all_notes_off();
  const DarbukaStrike k = late.hit(s, 20.0f, 100, idx(DarbukaStroke::Ka), 0);  // a repeat: delayed
  ASSERT_GT(k.delay, 48u);
  const auto a = render(plain, 2000), b = render(late, 2000 + k.delay);
  for (std::size_t i = 0; i < k.delay; ++i) ASSERT_EQ(b[i], 0.0f) << i;
  EXPECT_EQ(std::vector<float>(b.begin() + std::ptrdiff_t(k.delay), b.end()), a);
}

}  // namespace
}  // namespace lyrabox

namespace lyrabox {
namespace {

// The sixteen voices render in two groups of eight lanes; a group with nothing sounding is left
// out. One stroke gives the same samples in whichever voice it sits, alone or beside a stroke in
// the other group, and a voice waiting out its delay in an idle group still starts on time.
TEST(DarbukaVoice, AStrokeSoundsTheSameInEveryVoice) {
  const DarbukaAudioSettings s = ringing_settings();
  DarbukaStrike strike;
  strike.stroke = DarbukaStroke::Tek;
  strike.shell = DarbukaType::TurkishHammered;
  auto play = [&](std::vector<std::size_t> voices, std::uint64_t delay) {
    DarbukaSection d(kRate);
    for (std::size_t v : voices) {
      DarbukaStrike st = strike;
      st.delay = v == voices.front() ? delay : 0;
      start_darbuka_voice(d.darbuka_voices[v], st, s);
    }
    std::vector<float> out(3000, 0.0f);
    for (std::size_t start = 0; start < out.size(); start += 64)
      d.render_block(&out[start], std::min<std::size_t>(64, out.size() - start));
    return out;
  };
  const std::vector<float> reference = play({0}, 0);
  ASSERT_GT(testkit::rms(reference), 1e-4);
  for (std::size_t v : {1u, 7u, 8u, 15u}) EXPECT_EQ(play({v}, 0), reference) << "voice " << v;
  // Two equal strokes in the two groups: exactly twice the one (v + v, then scaled).
  const std::vector<float> both = play({3, 12}, 0);
  for (std::size_t i = 0; i < both.size(); ++i) ASSERT_EQ(both[i], 2.0f * reference[i]) << i;
  // Delayed by 100 frames in the upper group, nothing else sounding.
  const std::vector<float> late = play({10}, 100);
  for (std::size_t i = 0; i < 100; ++i) ASSERT_EQ(late[i], 0.0f) << i;
  for (std::size_t i = 100; i < late.size(); ++i) ASSERT_EQ(late[i], reference[i - 100]) << i;
}

}  // namespace
}  // namespace lyrabox

namespace lyrabox {
namespace {

// Each partial's phase stays within one turn however large its step per frame: from a low note at
// a high rate to partials that step more than half a turn (a low rate, a wide detune) or more than
// a whole turn (an absurd detune). A phase let out of [0, 2 pi] would read the sine polynomial far
// outside its range.
TEST(DarbukaVoice, PhasesStayWithinATurnForEveryStep) {
  struct Case {
    float rate, cents;
  };
  const Case cases[] = {{192000.0f, 0.0f}, {48000.0f, 0.0f},  {8000.0f, 2400.0f},
                        {8000.0f, 7200.0f}, {48000.0f, 9600.0f}, {48000.0f, 14400.0f}};
  constexpr float kTwoPi = 6.283185307179586f;
  for (const Case& c : cases) {
    DarbukaSection d(c.rate);
    const auto s = humanising(0.0f, 0.0f, c.cents);
    std::vector<float> out(256, 0.0f);
    for (int block = 0; block < 40; ++block) {
      if (block % 4 == 0)
        d.hit(s, 25.0f, 110, std::uint8_t(block / 4 % kDarbukaStrokeCount), std::uint8_t(block / 4 % 4));
      d.render_block(out.data(), out.size());
      ASSERT_TRUE(testkit::all_finite(out)) << c.rate << " Hz, " << c.cents << " cents";
      for (const auto& v : d.darbuka_voices) {
        if (!v.active || v.age == 0) continue;
        for (float p : {v.phase1, v.phase2, v.phase3}) {
          ASSERT_GE(p, 0.0f) << c.rate << " Hz, " << c.cents << " cents, block " << block;
          ASSERT_LE(p, kTwoPi) << c.rate << " Hz, " << c.cents << " cents, block " << block;
        }
      }
    }
  }
}

}  // namespace
}  // namespace lyrabox
