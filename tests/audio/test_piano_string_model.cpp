// The piano string model rendered offline and measured: partial frequencies, decays, pedal,
// velocity, voice allocation and stealing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/string_model.h"
#include "common/signal_analysis.h"

using lyrabox::kPianoModels;
using lyrabox::kPianoVoiceCount;
using lyrabox::StringModel;

namespace {

std::vector<float> render_mono(StringModel& piano, std::size_t frames) {
  std::vector<float> out(frames);
  for (auto& s : out) {
    float l = 0.0f, r = 0.0f;
    piano.render_frame(l, r);
    s = 0.5f * (l + r);
  }
  return out;
}

double partial_hz(double f0, double b, int n) { return n * f0 * std::sqrt(1.0 + b * n * n); }
double key_hz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

}  // namespace

TEST(PianoModelTable, RowsHoldTheirConstants) {
  EXPECT_STREQ(kPianoModels[0].name, "Steinway Model M");
  EXPECT_STREQ(kPianoModels[2].title, "Steinway Spirio | r");
  EXPECT_STREQ(kPianoModels[9].category, "Slab / Stage / Keyboard");
  EXPECT_FLOAT_EQ(kPianoModels[5].inharmonicity, 0.00065f);
  EXPECT_FLOAT_EQ(kPianoModels[2].knock, 0.55f);
  EXPECT_FLOAT_EQ(kPianoModels[9].body_resonance, 0.4f);
  EXPECT_EQ(kPianoModels[3].velocity_curve, 2);
  EXPECT_EQ(kPianoModels[7].velocity_curve, 2);
  EXPECT_EQ(kPianoModels[8].velocity_curve, 1);
  for (const auto& m : kPianoModels) EXPECT_GT(std::string(m.description).size(), 40u) << m.name;
}

// Partial n sounds at n f0 sqrt(1 + B n^2) for the model's B, at both common device rates.
TEST(PianoStringModel, PartialsSitOnTheStretchedSeries) {
  struct Case {
    std::size_t model;
    int key;
    float rate;
  };
  const Case cases[] = {
      {0, 69, 48000.0f}, {0, 69, 44100.0f}, {5, 45, 48000.0f}, {3, 57, 48000.0f}, {9, 33, 44100.0f}};
  for (const auto& c : cases) {
    StringModel piano(c.rate);
    piano.set_model(c.model);
    piano.note_on(std::uint8_t(c.key), 100);
    const auto x = render_mono(piano, 32768);
    const auto sp = testkit::spectrum(x, c.rate);
    const double f0 = key_hz(c.key), b = kPianoModels[c.model].inharmonicity;
    for (int n = 1; n <= 6; ++n) {
      const double want = partial_hz(f0, b, n);
      EXPECT_NEAR(sp.peak_hz(want - 0.3 * f0, want + 0.3 * f0), want, 1.0)
          << "model " << c.model << " key " << c.key << " partial " << n << " at " << c.rate;
    }
  }
}

TEST(PianoStringModel, Key69OnModel0PeaksAtTheStretchedA) {
  StringModel piano(48000.0f);
  piano.note_on(69, 100);
  const auto x = render_mono(piano, 32768);
  const double want = 440.0 * std::sqrt(1.0 + 0.00018);  // 440.0396 Hz
  EXPECT_NEAR(testkit::spectrum(x, 48000.0).peaks(1)[0], want, 1.0);
  EXPECT_NEAR(testkit::autocorr_pitch(x, 48000.0, 200.0, 1000.0, 4096, 8192), want, 2.0);
}

// Voice constants at the start of a note follow the partial, decay and layer formulas.
TEST(PianoStringModel, VoiceStartConstants) {
  const float sr = 48000.0f;
  StringModel piano(sr);
  piano.set_model(1);  // has a tone layer
  piano.note_on(60, 90);
  const auto& v = piano.piano_voices[0];
  const auto& m = kPianoModels[1];
  const double f0 = key_hz(60), amp = std::pow(90.0 / 127.0, m.velocity_exponent);
  EXPECT_NEAR(v.amp, amp, 1e-5);
  EXPECT_EQ(v.partial_count, 12u);
  const double c = std::min(0.48 * sr, 4.0 * f0 + m.brightness * amp * 8000.0);
  for (int n : {1, 2, 7, 12}) {
    const auto p = v.partial(std::size_t(n - 1));
    const double fn = partial_hz(f0, m.inharmonicity, n);
    const double a = amp * std::exp(-fn / c) / std::pow(n, 0.85);
    EXPECT_NEAR(p.fast_amp, 0.65 * a, 1e-5) << n;
    EXPECT_NEAR(p.slow_amp, 0.35 * a, 1e-5) << n;
    EXPECT_NEAR(p.step, 2.0 * M_PI * fn / sr, 1e-6) << n;
    EXPECT_NEAR(p.phase, 0.23 * (n - 1), 1e-6) << n;
    const double k = std::max(1.0 / (m.decay_scale * (35.0 / (1.0 + 0.002 * fn) + 5.0)), 0.01);
    EXPECT_NEAR(p.fast_decay, std::exp(-3.5 * (1 + 0.4 * n) * k / sr), 1e-7) << n;
    EXPECT_NEAR(p.slow_decay, std::exp(-(1 + 0.15 * n) * k / sr), 1e-7) << n;
  }
  EXPECT_NEAR(v.layer_level, amp * 0.45, 1e-5);
  EXPECT_NEAR(v.layer_step[1], 2.0 * M_PI * 2.002 * f0 / sr, 1e-6);
  EXPECT_NEAR(v.hammer_level, amp * 0.2 * 0.3, 1e-6);
  EXPECT_EQ(v.knock_level, 0.0f);
  // Middle C sits a little left of centre.
  const double p = ((60.0 - 21.0) / 87.0 - 0.5) * m.stereo_width + 0.5;
  EXPECT_NEAR(v.gain_left, std::sin((1 - p) * M_PI / 2), 1e-6);
  EXPECT_NEAR(v.gain_right, std::sin(p * M_PI / 2), 1e-6);
}

TEST(PianoStringModel, VelocityCurves) {
  struct Case {
    std::size_t model;
    std::uint8_t velocity;
    double amp;
  };
  const Case cases[] = {
      {3, 127, 1.0},                          // stepped curve at full velocity: 0.7 + 0.3
      {3, 1, 0.007},                          // stepped curve, velocity raised to 0.01
      {3, 64, 0.7 * 64 / 127.0 + 0.075 * 2},  // two steps
      {0, 64, std::pow(64 / 127.0, 1.4)},     // power curve
      {5, 1, std::pow(0.01, 0.95)},           // power curve from the 0.01 floor
  };
  for (const auto& c : cases) {
    StringModel piano(48000.0f);
    piano.set_model(c.model);
    piano.note_on(60, c.velocity);
    EXPECT_NEAR(piano.piano_voices[0].amp, c.amp, 1e-6) << c.model << " " << int(c.velocity);
  }
}

// A harder strike is louder and brighter: the upper partials gain on the fundamental.
TEST(PianoStringModel, VelocityChangesLevelAndBrightness) {
  auto strike = [](std::uint8_t velocity) {
    StringModel piano(48000.0f);
    piano.note_on(48, velocity);
    return render_mono(piano, 16384);
  };
  const auto soft = strike(30), hard = strike(127);
  EXPECT_GT(testkit::rms(hard), 4.0 * testkit::rms(soft));
  const double f0 = key_hz(48), b = kPianoModels[0].inharmonicity;
  const auto ss = testkit::spectrum(soft, 48000.0), sh = testkit::spectrum(hard, 48000.0);
  const double f8 = partial_hz(f0, b, 8);
  EXPECT_GT(sh.at(f8) / sh.at(f0), 1.5 * ss.at(f8) / ss.at(f0));
}

TEST(PianoStringModel, ReleaseDampsWithinTheDamperTime) {
  StringModel piano(48000.0f);
  piano.note_on(60, 100);
  render_mono(piano, 4800);
  piano.note_off(60);
  EXPECT_TRUE(piano.piano_voices[0].released);
  // exp(-25 t) falls below 1e-4 after 0.368 s.
  const auto tail = render_mono(piano, 24000);
  EXPECT_EQ(piano.active_voice_count(), 0u);
  EXPECT_LT(testkit::rms(tail, 16800, 17760), 1e-4);
  EXPECT_LT(std::fabs(tail.back()), 1e-7);
}

TEST(PianoStringModel, PedalHoldsReleasedKeysUntilLifted) {
  StringModel piano(48000.0f);
  piano.set_sustain(true);
  piano.note_on(60, 100);
  piano.note_on(64, 100);
  render_mono(piano, 2400);
  piano.note_off(60);
  const auto held = render_mono(piano, 24000);
  EXPECT_EQ(piano.active_voice_count(), 2u);
  EXPECT_FALSE(piano.piano_voices[0].released);
  // Still ringing after the key went up: no damper.
  EXPECT_GT(testkit::rms(held, 19200, 24000), 0.3 * testkit::rms(held, 0, 4800));

  piano.set_sustain(false);  // 60 is up: damped; 64 is still down: keeps sounding
  EXPECT_TRUE(piano.piano_voices[0].released);
  EXPECT_FALSE(piano.piano_voices[1].released);
  render_mono(piano, 24000);
  EXPECT_FALSE(piano.piano_voices[0].active);
  EXPECT_TRUE(piano.piano_voices[1].active);
}

TEST(PianoStringModel, DecayIsLongerOnLongerModels) {
  // Same key, held for two seconds: model 2 (decay scale 1.4) keeps more of its level than model 5 (0.85).
  auto kept = [](std::size_t model) {
    StringModel piano(48000.0f);
    piano.set_model(model);
    piano.note_on(84, 100);
    const auto x = render_mono(piano, 96000);
    return testkit::rms(x, 91200, 96000) / testkit::rms(x, 9600, 14400);
  };
  const double long_model = kept(2), short_model = kept(5);
  EXPECT_LT(long_model, 1.0);
  EXPECT_GT(long_model, short_model * 1.1);
}

TEST(PianoStringModel, PedalAfterReleaseDoesNotReviveADampedVoice) {
  StringModel piano(48000.0f);
  piano.note_on(60, 100);
  render_mono(piano, 480);
  piano.note_off(60);
  piano.set_sustain(true);
  EXPECT_TRUE(piano.piano_voices[0].sustained);
  EXPECT_TRUE(piano.piano_voices[0].released);
  render_mono(piano, 24000);
  EXPECT_FALSE(piano.piano_voices[0].active);
}

TEST(PianoStringModel, AllNotesOffLeavesPedalVoicesRinging) {
  StringModel piano(48000.0f);
  piano.note_on(60, 100);
  piano.set_sustain(true);
  piano.note_on(67, 100);
  piano.all_notes_off();
  for (std::size_t i : {0u, 1u}) {
    EXPECT_FALSE(piano.piano_voices[i].held);
    EXPECT_FALSE(piano.piano_voices[i].released);  // both under the pedal now
  }
  piano.set_sustain(false);
  EXPECT_TRUE(piano.piano_voices[0].released);
  EXPECT_TRUE(piano.piano_voices[1].released);
}

TEST(PianoStringModel, SameNoteRestartsItsVoice) {
  StringModel piano(48000.0f);
  piano.note_on(60, 50);
  render_mono(piano, 1000);
  piano.note_on(60, 120);
  EXPECT_EQ(piano.active_voice_count(), 1u);
  EXPECT_NEAR(piano.piano_voices[0].amp, std::pow(120 / 127.0, 1.4), 1e-6);
  EXPECT_FLOAT_EQ(piano.piano_voices[0].partial(0).phase, 0.0f);
  // Velocity 0 is a note-off.
  piano.note_on(60, 0);
  EXPECT_TRUE(piano.piano_voices[0].released);
}

TEST(PianoStringModel, StealingAtTheVoiceLimit) {
  // 48 held keys: the 49th takes the voice with the smallest amp (lowest index on a tie).
  StringModel piano(48000.0f);
  for (std::size_t i = 0; i < kPianoVoiceCount; ++i)
    piano.note_on(std::uint8_t(30 + i), std::uint8_t(i == 17 || i == 30 ? 20 : 100));
  piano.note_on(100, 90);
  EXPECT_EQ(piano.piano_voices[17].note, 100);
  EXPECT_EQ(piano.piano_voices[30].note, 60);
  EXPECT_EQ(piano.active_voice_count(), kPianoVoiceCount);

  // A released key's voice goes before any held one, whatever its level.
  piano.note_off(70);  // voice 40
  piano.note_on(101, 10);
  EXPECT_EQ(piano.piano_voices[40].note, 101);

  // Under the pedal, released keys are still sounding and are taken first, lowest index first.
  piano.set_sustain(true);
  piano.note_off(35);
  piano.note_off(33);
  piano.note_on(102, 100);
  EXPECT_EQ(piano.piano_voices[3].note, 102);
}

TEST(PianoStringModel, TopNoteAtALowRateKeepsOnePartial) {
  StringModel piano(22050.0f);
  piano.note_on(127, 100);
  EXPECT_EQ(piano.piano_voices[0].partial_count, 1u);
  const auto x = render_mono(piano, 8192);
  EXPECT_TRUE(testkit::all_finite(x));
  EXPECT_GT(testkit::rms(x), 1e-3);
}

TEST(PianoStringModel, ModelChangeKeepsSoundingVoices) {
  StringModel piano(48000.0f);
  piano.note_on(60, 100);
  const float amp = piano.piano_voices[0].amp;
  const auto before = piano.piano_voices[0].partial(3);
  piano.set_model(9);
  EXPECT_FLOAT_EQ(piano.piano_model.body_resonance, 0.4f);
  EXPECT_EQ(piano.piano_voices[0].amp, amp);
  EXPECT_EQ(piano.piano_voices[0].partial(3).step, before.step);
  EXPECT_EQ(piano.piano_voices[0].layer_level, 0.0f);
  piano.set_model(10);  // past the table: ignored
  EXPECT_STREQ(piano.piano_model.name, kPianoModels[9].name);
  piano.note_on(62, 100);
  EXPECT_GT(piano.piano_voices[1].layer_level, 0.0f);
}

TEST(PianoStringModel, SympatheticFeedOnlyUnderThePedal) {
  StringModel piano(48000.0f);
  EXPECT_EQ(piano.note_on(60, 127), 0.0f);
  piano.set_sustain(true);
  EXPECT_NEAR(piano.note_on(62, 127), 0.15 * 0.5, 1e-7);
  piano.set_string_resonance(2.0f);
  EXPECT_NEAR(piano.note_on(64, 64), 64 / 127.0 * 0.15 * 2.0, 1e-7);
  piano.set_string_resonance(std::nanf(""));
  EXPECT_EQ(piano.note_on(65, 64), 0.0f);
}

// Model 2 has the knock and model 9 the strongest tone layer: every row renders finite and audible.
TEST(PianoStringModel, EveryModelSoundsFinite) {
  for (std::size_t m = 0; m < kPianoModels.size(); ++m) {
    StringModel piano(48000.0f);
    piano.set_model(m);
    for (std::uint8_t key : {21, 60, 108}) piano.note_on(key, 100);
    const auto x = render_mono(piano, 4800);
    EXPECT_TRUE(testkit::all_finite(x)) << m;
    EXPECT_GT(testkit::rms(x), 1e-3) << m;
    EXPECT_LT(testkit::peak_abs(x), 2.0) << m;
  }
}

// Notes above the MIDI range sound an octave (or several) lower, within range, and release there.
TEST(PianoStringModel, NotesAboveTheRangeFoldDownByOctaves) {
  StringModel piano(48000.0f);
  piano.note_on(200, 100);
  EXPECT_EQ(piano.piano_voices[0].note, 116);
  piano.note_off(200);
  EXPECT_TRUE(piano.piano_voices[0].released);
}

// The partial sines run as phasors: after five seconds they still have unit length and partial 1's
// phasor still agrees with the phase the hammer and knock read.
TEST(PianoStringModel, PhasorsKeepUnitLengthOverALongNote) {
  StringModel piano(48000.0f);
  piano.note_on(33, 100);
  float l[480] = {}, r[480] = {};
  for (int block = 0; block < 500; ++block) piano.render_block(l, r, 480);
  const auto& v = piano.piano_voices[0];
  ASSERT_TRUE(v.active);
  for (std::size_t q = 0; q < 2; ++q)
    for (std::size_t lane = 0; lane < 8; ++lane) {
      const float c = v.partials.cos_phase[q][lane], s = v.partials.sin_phase[q][lane];
      EXPECT_NEAR(c * c + s * s, 1.0f, 1e-5f) << q * 8 + lane;
    }
  const double diff = std::remainder(double(v.partial(0).phase) - double(v.phase1), 2.0 * M_PI);
  EXPECT_LT(std::fabs(diff), 0.05);
}

// The voices sound side by side in lanes of eight; each keeps its own state and the section adds
// their shares voice after voice. Voices sounding together give, frame for frame, the ordered sum
// of each one rendered alone in the same slot, wherever the slots sit among the lanes, with blocks
// of every length, through release, pedal and a model with layer and knock.
TEST(PianoStringModel, VoicesTogetherGiveTheOrderedSumOfEachAlone) {
  struct Case {
    std::vector<std::size_t> slots;
    std::size_t model;
    std::size_t block;
  };
  std::vector<std::size_t> all(kPianoVoiceCount);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  const Case cases[] = {{{0}, 0, 64}, {{7, 8}, 2, 61}, {{3, 21, 47}, 1, 1}, {{9, 10, 11, 12, 13, 14, 15}, 9, 300},
                        {all, 2, 64}};
  constexpr std::size_t kFrames = 6000;
  // Starts the notes in `slots` (slot i plays note 30 + i), renders and returns the left side.
  auto play = [](const std::vector<std::size_t>& slots, std::size_t model, std::size_t block) {
    StringModel piano(48000.0f);
    piano.set_model(model);
    for (std::size_t i = 0; i <= slots.back(); ++i) piano.note_on(std::uint8_t(30 + i), std::uint8_t(40 + i % 80));
    for (std::size_t i = 0; i <= slots.back(); ++i)
      if (std::find(slots.begin(), slots.end(), i) == slots.end()) piano.piano_voices[i].active = false;
    std::vector<float> l(kFrames, 0.0f), r(kFrames, 0.0f);
    for (std::size_t start = 0; start < kFrames; start += block) {
      if (start >= 2000 && start < 2000 + block) {
        piano.set_sustain(true);
        for (std::size_t i = 0; i <= slots.back(); i += 2) piano.note_off(std::uint8_t(30 + i));
      }
      if (start >= 3000 && start < 3000 + block) piano.set_sustain(false);
      piano.render_block(&l[start], &r[start], std::min(block, kFrames - start));
    }
    return l;
  };
  for (const Case& c : cases) {
    const std::vector<float> together = play(c.slots, c.model, c.block);
    std::vector<float> sum(kFrames, 0.0f);
    for (std::size_t slot : c.slots) {
      const std::vector<float> alone = play({slot}, c.model, c.block);
      for (std::size_t i = 0; i < kFrames; ++i) sum[i] += alone[i];
    }
    for (std::size_t i = 0; i < kFrames; ++i) ASSERT_EQ(together[i], sum[i]) << c.slots.size() << " voices, frame " << i;
    EXPECT_GT(testkit::rms(together), 1e-3) << c.slots.size() << " voices";
  }
}
