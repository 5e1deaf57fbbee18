/*
 * Feeds sines, impulses and broken values through single effect slots, through the reverb alone
 * and through the offline engine, and checks the samples that come out. prepare_fx turns a
 * TrackFxInstance into FxParams once, and these then drive an EffectState frame by frame. That
 * state carries delay lines, phases and levels from one call to the next, so comparisons start
 * from fresh states. Block and frame forms must agree to the sample. Inside the engine, slots
 * arrive as commands and become visible in the state after a render.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "audio/effects.h"
#include "audio/render.h"
#include "common/signal_analysis.h"
#include "engine_fixture.h"

namespace lyrabox {
namespace {

// Also the time base of sine(), so a reverb built for another rate still receives tones spaced at
// 48 kHz.
constexpr float kRate = 48000.0f;

// The name matters beyond labelling: prepare_fx picks the kind of effect from keywords in it.
// Fields not set here keep their defaults until a test changes them.
TrackFxInstance effect(const char* name, float depth = 1.0f) {
  TrackFxInstance fx;
  fx.name = name;
  fx.is_active = true;
  fx.depth = depth;
  fx.beat_division = "1/4";
  return fx;
}

// Runs a mono signal through one slot (same signal on both sides unless given).
struct SlotRun {
  std::vector<float> left, right;
};

// The loop runs over the length of l, so r must be at least as long. The state is made anew here,
// which lets two calls be compared without one's delay lines reaching the other.
SlotRun run(const TrackFxInstance& fx, const std::vector<float>& l, const std::vector<float>& r, float bpm = 124.0f,
            float rate = kRate) {
  EffectState state = new_effect_state(rate);
  const FxParams p = prepare_fx(fx);
  SlotRun out;
  for (std::size_t i = 0; i < l.size(); ++i) {
    const StereoFrame f = run_effect_slot(state, l[i], r[i], p, bpm);
    out.left.push_back(f.left);
    out.right.push_back(f.right);
  }
  return out;
}

SlotRun run(const TrackFxInstance& fx, const std::vector<float>& x, float bpm = 124.0f) { return run(fx, x, x, bpm); }

std::vector<float> sine(double hz, std::size_t n, float amp = 0.5f) {
  std::vector<float> x(n);
  // The phase is worked out from i in double for each sample instead of being added up, so long
  // signals do not drift.
  for (std::size_t i = 0; i < n; ++i) x[i] = amp * float(std::sin(2.0 * M_PI * hz * double(i) / kRate));
  return x;
}

// Needs n of at least 1, because the first sample is written without a check.
std::vector<float> impulse(std::size_t n, float height = 1.0f) {
  std::vector<float> x(n, 0.0f);
  x[0] = height;
  return x;
}

// The threshold skips rounding residue. With nothing found the result is x.size(), which callers
// must rule out before using it as an index.
std::size_t first_nonzero_after(const std::vector<float>& x, std::size_t from) {
  for (std::size_t i = from; i < x.size(); ++i)
    if (std::fabs(x[i]) > 1e-6f) return i;
  return x.size();
}

TEST(EffectKind, TheFirstMatchingKeywordGroupChoosesTheKind) {
  struct Case {
    const char* name;
    FxKind kind;
  };
  // Order decides when a name fits two groups: "Pitch Sweep" is a pitch shifter although "Sweep"
  // alone is a filter. Upper case matches as well, and a name without a keyword, even an empty
  // one, falls to Drive.
  const Case cases[] = {
      {"Pitch Sweep", FxKind::PitchShifter}, {"Low FILTER", FxKind::Filter},  {"Sweep", FxKind::Filter},
      {"Space Echo", FxKind::TempoDelay},    {"Tape Delay", FxKind::TempoDelay}, {"Shimmer", FxKind::Reverb},
      {"Hall Reverb", FxKind::Reverb},       {"Bit Crusher", FxKind::Crusher},   {"White Noise", FxKind::Crusher},
      {"Flanger", FxKind::ModulatedDelay},   {"Trans Gate", FxKind::ModulatedDelay},
      {"Vinyl Stop", FxKind::Brake},         {"Backspin", FxKind::Brake},        {"Warm Tube", FxKind::Drive},
      {"", FxKind::Drive},
  };
  for (const auto& c : cases) EXPECT_EQ(prepare_fx(effect(c.name)).kind, c.kind) << c.name;
  EXPECT_TRUE(prepare_fx(effect("Ping Pong Delay")).ping);
  EXPECT_TRUE(prepare_fx(effect("Jet Flanger")).flanger);
}

TEST(EffectSlot, BypassAndDepthLimit) {
  const auto x = sine(440.0, 256);
  auto off = effect("Warm Tube", 0.0005f);
  // Exact equality shows a true bypass: with a mix of 0.0005 the dry part alone would already be
  // scaled by 0.99975.
  EXPECT_EQ(run(off, x).left, x);
  auto inactive = effect("Warm Tube");
  inactive.is_active = false;
  EXPECT_EQ(run(inactive, x).left, x);
  // depth 3 acts as 1
  EXPECT_EQ(run(effect("Warm Tube", 3.0f), x).left, run(effect("Warm Tube", 1.0f), x).left);

  // A bypassed slot does not advance its state.
  EffectState state = new_effect_state(kRate);
  auto brake = prepare_fx(effect("Brake", 0.0005f));
  // The brake lowers its level as it runs, so a level of exactly 1 after 1000 frames shows that
  // the slot left its state alone.
  for (int i = 0; i < 1000; ++i) process_effect_slot(state, 0.5f, 0.5f, brake, 124.0f);
  EXPECT_EQ(state.brake_level, 1.0f);
}

TEST(EffectSlot, DriveKeepsHalfTheDryAndAddsTheShapedSignal) {
  auto fx = effect("Warm Tube", 0.6f);
  fx.param = 2.0f;
  const auto out = run(fx, {0.5f, -0.25f});
  // The mix is x (1 - m/2) + m w, with w the effect's own output. For x = 0.5 and g = 2.6 that is
  // 0.5 x 0.7 + 0.6 x tanh(1.3), about 0.867.
  const float m = 0.6f, g = 1.0f + 0.8f * 2.0f;
  EXPECT_FLOAT_EQ(out.left[0], 0.5f * (1 - 0.5f * m) + m * std::tanh(0.5f * g));
  EXPECT_FLOAT_EQ(out.left[1], -0.25f * (1 - 0.5f * m) + m * std::tanh(-0.25f * g));
}

TEST(EffectSlot, LowPassFilterPassesLowAndCutsHigh) {
  auto fx = effect("Filter");
  fx.cutoff_hz = 1000.0f;
  // About 1/sqrt(2), which keeps the response free of a peak at the cutoff, so the gain at 200 Hz
  // can be taken as 1 below.
  fx.resonance = 0.707f;
  fx.filter_type = 7;  // not a known type: low-pass
  const auto low = run(fx, sine(200.0, 8192)).left;
  const auto high = run(fx, sine(8000.0, 8192)).left;
  // m = 1: output = dry/2 + filtered
  EXPECT_NEAR(testkit::rms(low, 4096), 1.5 * 0.5 / std::sqrt(2.0), 0.02);
  // Three octaves above the cutoff the filtered part has almost gone, which leaves the dry half:
  // 0.25 / sqrt(2), about 0.177. Measuring from sample 4096 skips the filter's settling.
  EXPECT_NEAR(testkit::rms(high, 4096), 0.5 * 0.5 / std::sqrt(2.0), 0.01);

  auto hp = fx;
  hp.filter_type = 1;
  // The high-pass swaps the roles: the 200 Hz tone now keeps only its dry half.
  EXPECT_NEAR(testkit::rms(run(hp, sine(200.0, 8192)).left, 4096), 0.5 * 0.5 / std::sqrt(2.0), 0.02);
}

TEST(EffectSlot, OutOfRangeSettingsActAsTheirLimits) {
  struct Case {
    const char* what;
    TrackFxInstance given, acts_as;
  };
  auto filter = [](float cutoff, float q) {
    auto fx = effect("Sweep", 1.0f);
    fx.cutoff_hz = cutoff;
    fx.resonance = q;
    fx.filter_type = 2;
    return fx;
  };
  auto crusher = [](float bits) {
    auto fx = effect("Noise Crush", 1.0f);
    fx.bit_depth = bits;
    fx.param = 0.5f;
    return fx;
  };
  auto chorus = [](float rate, float feedback) {
    auto fx = effect("Chorus", 1.0f);
    fx.rate_hz = rate;
    fx.feedback = feedback;
    return fx;
  };
  // The cutoff limit follows the sample rate: 0.45 x 48000 = 21600 Hz, under the 24000 Hz a
  // digital signal can carry. The other limits here are fixed numbers.
  const Case cases[] = {
      {"cutoff 30000 at 48 kHz", filter(30000.0f, 2.0f), filter(0.45f * kRate, 2.0f)},
      {"cutoff 5", filter(5.0f, 2.0f), filter(20.0f, 2.0f)},
      {"resonance 50", filter(3000.0f, 50.0f), filter(3000.0f, 10.0f)},
      {"bit depth 24", crusher(24.0f), crusher(16.0f)},
      {"bit depth 1", crusher(1.0f), crusher(4.0f)},
      {"chorus rate 50, feedback 2", chorus(50.0f, 2.0f), chorus(10.0f, 0.85f)},
  };
  const auto x = sine(1234.0, 4096);
  // Compared without tolerance, so an out-of-range setting has to become the very same float as
  // its limit before the effect uses it.
  for (const auto& c : cases) EXPECT_EQ(run(c.given, x).left, run(c.acts_as, x).left) << c.what;
}

TEST(EffectSlot, TempoDelayEchoesAfterTheBeatDivision) {
  struct Case {
    const char* division;
    float bpm;
    std::size_t delay;
  };
  // The length of the delay line in samples, 2.5 s x 48000 = 120000; the longest delay it can give
  // is one less.
  const std::size_t n = std::size_t(2.5 * kRate);
  // Delays are cut to whole samples: a beat at 124 BPM is 60 / 124 x 48000 = 23225.8, so the echo
  // is due at 23225. An eighth at 120 BPM is half a beat, 12000 samples.
  const Case cases[] = {
      {"1/4", 124.0f, std::size_t(60.0f / 124.0f * 1.0f * kRate)},
      {"1/8", 120.0f, std::size_t(0.25f * kRate)},
      {"3/16", 120.0f, std::size_t(0.5f * kRate)},  // unknown text: one beat
      {"2/1", 124.0f, n - 1},                       // 3.87 s asked, 2.5 s held
      {"1/4", 20.0f, std::size_t(2.0f * kRate)},    // 20 BPM is taken as 30
  };
  for (const auto& c : cases) {
    auto fx = effect("Echo", 0.5f);
    fx.beat_division = c.division;
    // Without feedback there is a single echo, so the first non-zero sample after the start gives
    // the delay. The input is 10 samples longer than the line, so even the longest echo falls
    // inside it.
    fx.feedback = 0.0f;
    // An impulse of 0.6: what the slot hands on stays below full scale, where nothing bends it.
    const auto out = run(fx, impulse(n + 10, 0.6f), c.bpm).left;
    EXPECT_FLOAT_EQ(out[0], 0.6f * (0.75f + 0.5f)) << c.division;  // dry path plus w's dry
    const std::size_t echo = first_nonzero_after(out, 1);
    EXPECT_EQ(echo, c.delay) << c.division << " " << c.bpm;
    // Without an echo the index equals the size; the check above has reported that already, and
    // reading there would run past the end.
    if (echo < out.size()) {
      EXPECT_FLOAT_EQ(out[echo], 0.5f * 0.5f * 0.6f) << c.division;  // m x m x impulse
    }
  }
}

TEST(EffectSlot, PingPongFeedsEachLineWithTheOtherSide) {
  auto fx = effect("Ping Pong Delay", 1.0f);
  fx.beat_division = "1/16";
  fx.feedback = 0.5f;
  // A sixteenth at 124 BPM is a quarter of a beat, 5806 samples. The signal of 3 d + 10 samples
  // leaves room for the second echo at 2 d.
  const std::size_t d = std::size_t(60.0f / 124.0f * 0.25f * kRate);
  std::vector<float> l = impulse(3 * d + 10), r(3 * d + 10, 0.0f);
  const auto out = run(fx, l, r);
  EXPECT_GT(std::fabs(out.left[d]), 0.5f);         // first echo on the left
  EXPECT_EQ(out.right[d], 0.0f);
  EXPECT_GT(std::fabs(out.right[2 * d]), 0.1f);    // its feedback lands on the right
  EXPECT_LT(std::fabs(out.left[2 * d]), 1e-6f);

  auto plain = fx;
  // Same settings under a name without the ping keyword: the feedback stays in its own line, so
  // the second echo is on the left again and the right stays silent.
  plain.name = "Delay";
  const auto own = run(plain, l, r);
  EXPECT_GT(std::fabs(own.left[2 * d]), 0.1f);
  EXPECT_EQ(own.right[2 * d], 0.0f);
}

TEST(EffectSlot, PitchShifterMovesASineUpAnOctaveAndIsLimitedToTwo) {
  auto fx = effect("Pitch", 1.0f);
  fx.pitch_semitones = 12.0f;
  const auto x = sine(300.0, 16384);
  const auto out = run(fx, x).left;
  std::vector<float> wet(x.size());  // m = 1: out = x / 2 + wet
  // Takes out the dry half, whose 300 Hz would otherwise show up in the band that is meant to be
  // nearly empty.
  for (std::size_t i = 0; i < x.size(); ++i) wet[i] = out[i] - 0.5f * x[i];
  const auto sp = testkit::spectrum(wet, kRate, 8192, 8192);
  // Adds up squared magnitudes over the bins from lo up to, but not including, hi, so the results
  // compare as energies.
  auto band = [&](double lo, double hi) {
    double e = 0.0;
    for (std::size_t b = std::size_t(lo / sp.bin_hz); b < std::size_t(hi / sp.bin_hz); ++b) e += sp.mag[b] * sp.mag[b];
    return e;
  };
  // Twelve semitones double the frequency, 300 to 600 Hz. A factor of 100 in energy means the old
  // pitch lies at least 20 dB under the new one.
  EXPECT_GT(band(450.0, 750.0), 100.0 * band(200.0, 400.0));

  EffectState s = new_effect_state(kRate);
  auto four = effect("Pitch");
  four.pitch_semitones = 36.0f;
  const FxParams p = prepare_fx(four);
  // One silent frame is enough to move the phase. 36 semitones would be a ratio of 8 and end at 1
  // - 7/2048, well outside the tolerance, so the limit of 4 is really tested.
  process_effect_slot(s, 0.0f, 0.0f, p, 124.0f);
  EXPECT_NEAR(s.pitch_phase[0], 1.0f - 3.0f / 2048.0f, 1e-6);  // ratio 4: step (1-4)/2048, wrapped
}

TEST(EffectSlot, CrusherHoldsAndQuantises) {
  auto fx = effect("Crusher", 1.0f);
  fx.drive = 0.0f;
  fx.bit_depth = 24.0f;  // acts as 16
  fx.param = 0.0f;       // hold 9 samples
  std::vector<float> ramp(40);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.01f * float(i);
  EffectState s = new_effect_state(kRate);
  const FxParams p = prepare_fx(fx);
  std::vector<float> held;
  for (float v : ramp) {
    process_effect_slot(s, v, v, p, 124.0f);
    // Reads the held value from the state and not from the output, which would have the dry signal
    // mixed in.
    held.push_back(s.held.left);
  }
  // updated on every ninth sample: samples 8, 17, 26, ...
  EXPECT_EQ(held[7], 0.0f);
  // Sample 8 of the ramp is 0.08. With a drive of 0 it goes through tanh with no gain and is then
  // rounded to steps of 1/65536, the 16-bit limit.
  EXPECT_FLOAT_EQ(held[8], std::round(std::tanh(0.08f) * 65536.0f) / 65536.0f);
  EXPECT_EQ(held[16], held[8]);
  EXPECT_FLOAT_EQ(held[17], std::round(std::tanh(0.17f) * 65536.0f) / 65536.0f);

  fx.param = 1.0f;  // every sample
  EffectState s2 = new_effect_state(kRate);
  const FxParams p2 = prepare_fx(fx);
  // With a hold of one sample the very first input is taken up, where the longer hold above still
  // had 0 after eight samples.
  process_effect_slot(s2, 0.3f, 0.3f, p2, 124.0f);
  EXPECT_FLOAT_EQ(s2.held.left, std::round(std::tanh(0.3f) * 65536.0f) / 65536.0f);
}

TEST(EffectSlot, ModulatedDelayAddsADelayedCopy) {
  auto fx = effect("Flanger", 1.0f);
  fx.feedback = 0.0f;
  const auto out = run(fx, impulse(2000)).left;
  const std::size_t echo = first_nonzero_after(out, 1);
  // 3 ms base plus at most 8 ms of sweep
  EXPECT_GE(echo, std::size_t(0.003f * kRate));
  // At 48 kHz the sweep keeps the echo between samples 144 and 528; the extra one leaves room for
  // a position between two samples.
  EXPECT_LE(echo, std::size_t(0.011f * kRate) + 1);
  EXPECT_NEAR(out[echo], 0.8f, 1e-6);
}

TEST(EffectSlot, ReverbKindAddsATailToTheDry) {
  auto fx = effect("Hall Reverb", 1.0f);
  fx.room_size = 0.9f;
  const auto out = run(fx, impulse(24000, 0.7f)).left;
  // w = 0.85 dry + wet; mixed: 0.5 x dry + w
  EXPECT_FLOAT_EQ(out[0], 0.7f * (0.5f + 0.85f));
  // The window starts at 2000, past the shortest comb, which is 1214 samples long at this rate, so
  // the dry impulse cannot count as tail.
  EXPECT_GT(testkit::rms(out, 2000, 12000), 1e-4);
}

TEST(Reverb, ImpulseResponseStartsAfterTheShortestCombAndDecays) {
  for (float rate : {44100.0f, 48000.0f}) {
    Reverb r = new_reverb(rate);
    // Line lengths are given for 44100 Hz and scaled to the rate, with the fraction cut off: 1116
    // x 48000 / 44100 = 1214.7 becomes 1214.
    EXPECT_EQ(r.combs_left[0].buffer.size(), std::size_t(1116 * rate / 44100));
    EXPECT_EQ(r.combs_right[7].buffer.size(), std::size_t(1640 * rate / 44100));
    EXPECT_EQ(r.allpasses_right[3].buffer.size(), std::size_t(248 * rate / 44100));
    std::vector<float> out;
    for (int i = 0; i < int(rate) * 2; ++i) out.push_back(reverb_process(r, i == 0 ? 1.0f : 0.0f, 0.0f).left);
    EXPECT_FLOAT_EQ(out[0], 0.85f);  // dry only; the wet path is still empty
    const std::size_t comb = r.combs_left[0].buffer.size();
    // The wet path has to travel through a comb before it is heard, so the samples up to the
    // shortest comb's length must be exactly 0.
    for (std::size_t i = 1; i < comb; ++i) ASSERT_EQ(out[i], 0.0f) << i;
    const double early = testkit::rms(out, comb, comb + 4000);
    const double late = testkit::rms(out, std::size_t(rate * 1.5), std::size_t(rate * 2));
    EXPECT_GT(early, 1e-4);
    EXPECT_LT(late, early * 0.5);
  }
}

TEST(Reverb, RoomSetsEveryCombFeedbackWithinItsRange) {
  Reverb r = new_reverb(kRate);
  // Set before the room because reverb_set_room passes the damping on to the combs together with
  // the feedback.
  r.damp = 0.4f;
  reverb_set_room(r, 2.0f);
  EXPECT_FLOAT_EQ(r.room, 0.98f);
  for (const auto& c : r.combs_right) {
    // 0.98 x 0.28 + 0.7 = 0.9744. Staying under 1 is what lets the comb loops die away.
    EXPECT_FLOAT_EQ(c.feedback, 0.98f * 0.28f + 0.7f);
    EXPECT_FLOAT_EQ(c.damping, 0.4f);
  }
  // NaN becomes the lower limit of the range; the room set before it is not kept.
  reverb_set_room(r, std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(r.room, 0.05f);
}

TEST(Reverb, ABlockGivesTheSamplesOfItsFramesAtEveryLineLength) {
  // Down to rates where the all-passes (and at 1 Hz every line) are shorter than a block, in blocks
  // of odd sizes, written over the input.
  struct Case {
    float rate;
    std::size_t block;
  };
  // At 4000 Hz the 248-sample all-pass shrinks to 22, so a block of 64 goes round it more than
  // once and must read back samples written earlier in the same block.
  for (const Case c : {Case{48000.0f, 64}, Case{44100.0f, 509}, Case{8000.0f, 61}, Case{4000.0f, 64},
                       Case{1000.0f, 13}, Case{1.0f, 7}}) {
    Reverb by_frame = new_reverb(c.rate), by_block = new_reverb(c.rate);
    for (Reverb* r : {&by_frame, &by_block}) {
      r->damp = 0.35f;
      reverb_set_room(*r, 0.9f);
    }
    std::vector<float> l = sine(220.0, 5000, 0.7f), r = sine(330.0, 5000, 0.5f);
    for (std::size_t i = 0; i < l.size(); i += 97) l[i] += 0.9f;  // clicks
    // The blocks overwrite their input, so they work on copies; the frame run further down still
    // needs the original signal.
    std::vector<float> bl = l, br = r;
    for (std::size_t start = 0; start < l.size(); start += c.block) {
      // The last block may be short: 5000 samples in blocks of 64 leave 8.
      const std::size_t n = std::min(c.block, l.size() - start);
      reverb_process_block(by_block, bl.data() + start, br.data() + start, bl.data() + start, br.data() + start, n);
    }
    for (std::size_t i = 0; i < l.size(); ++i) {
      const StereoFrame f = reverb_process(by_frame, l[i], r[i]);
      ASSERT_EQ(f.left, bl[i]) << c.rate << " Hz, frame " << i;
      ASSERT_EQ(f.right, br[i]) << c.rate << " Hz, frame " << i;
    }
    // Equal samples up to here do not prove equal samples later, so positions and filter memories
    // are compared too.
    for (std::size_t k = 0; k < 8; ++k) {
      EXPECT_EQ(by_frame.combs_left[k].index, by_block.combs_left[k].index);
      EXPECT_EQ(by_frame.combs_right[k].filter_store, by_block.combs_right[k].filter_store);
    }
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(by_frame.allpasses_right[k].index, by_block.allpasses_right[k].index);
  }
}

TEST(EffectGuard, NonFiniteValuesLeaveTheOutputFiniteAndTheSlotWorkingAfterwards) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const char* name : {"Pitch", "Filter", "Delay", "Reverb", "Crusher", "Chorus", "Brake", "Drive"}) {
    // A NaN sample into the slot: the state is reset, later samples are finite.
    EffectState s = new_effect_state(kRate);
    const FxParams p = prepare_fx(effect(name));
    const StereoFrame bad = run_effect_slot(s, nan, inf, p, 124.0f);
    EXPECT_TRUE(std::isfinite(bad.left) && std::isfinite(bad.right)) << name;
    float energy = 0.0f;
    for (int i = 0; i < 4000; ++i) {
      const StereoFrame f = run_effect_slot(s, 0.3f, -0.3f, p, 124.0f);
      ASSERT_TRUE(std::isfinite(f.left) && std::isfinite(f.right)) << name << " " << i;
      energy += std::fabs(f.left);
    }
    // The bar is low on purpose for the kinds that fade or cut the signal: 4000 frames at 0.3
    // would add up to 1200 untouched, while a slot stuck at silence gives 0.
    EXPECT_GT(energy, 1.0f) << name;

    // Every parameter non-finite: finite output.
    auto wild = effect(name, inf);
    wild.param = nan;
    wild.pitch_semitones = inf;
    wild.pitch_fine_cents = nan;
    wild.cutoff_hz = nan;
    wild.resonance = inf;
    wild.feedback = nan;
    wild.drive = inf;
    wild.bit_depth = nan;
    wild.rate_hz = inf;
    wild.room_size = nan;
    wild.brake_speed = nan;
    // A state of its own, so the bad settings meet an effect that has not been through the reset
    // above.
    EffectState w = new_effect_state(kRate);
    const FxParams wp = prepare_fx(wild);
    for (int i = 0; i < 2000; ++i) {
      // The tempo is NaN as well, which matters to the delay, whose length is worked out from it.
      const StereoFrame f = run_effect_slot(w, 0.3f, -0.3f, wp, nan);
      ASSERT_TRUE(std::isfinite(f.left) && std::isfinite(f.right)) << name << " " << i;
    }
  }
}

TEST(EffectGuard, ABlockThroughASlotGivesTheSamplesOfItsFrames) {
  // A passage with a sine, a huge sample that overflows the reverb's lines and a NaN: every kind,
  // in blocks of 64 and in single frames, sample for sample.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> l = sine(440.0, 6000, 0.6f), r = sine(660.0, 6000, 0.4f);
  // Still finite, but close to the float maximum of about 3.4e38, so sums inside an effect can
  // overflow even though the input passes as a normal number.
  l[1000] = 3.0e38f;
  r[1001] = 3.0e38f;
  l[3000] = nan;
  for (const char* name : {"Pitch", "Filter", "Delay", "Reverb", "Crusher", "Chorus", "Brake", "Drive"}) {
    const FxParams p = prepare_fx(effect(name, 0.8f));
    EffectState by_frame = new_effect_state(kRate), by_block = new_effect_state(kRate);
    std::vector<float> bl = l, br = r;
    // The bad samples fall inside blocks: 1000 is index 40 of the block from 960, and 3000 is
    // index 56 of the block from 2944. The block form therefore has to recover at the same frame
    // as the single-frame form, not at the next block.
    for (std::size_t start = 0; start < l.size(); start += 64)
      run_effect_slot_block(by_block, bl.data() + start, br.data() + start, std::min<std::size_t>(64, l.size() - start),
                            p, 124.0f);
    for (std::size_t i = 0; i < l.size(); ++i) {
      const StereoFrame f = run_effect_slot(by_frame, l[i], r[i], p, 124.0f);
      ASSERT_EQ(f.left, bl[i]) << name << " frame " << i;
      ASSERT_EQ(f.right, br[i]) << name << " frame " << i;
    }
  }
}

// --- slots inside the engine ---

std::vector<float> render_click_through(OfflineEngine& e, std::size_t frames) {
  e.commands.send(cmd::MetronomeClick{1.0f, false});
  return render_offline(*e.state, frames);
}

TEST(TrackFx, SlotsAreCreatedReplacedKeepingTheirStateAndRemoved) {
  OfflineEngine e = make_offline_engine(kRate);
  auto brake = effect("Vinyl Brake", 1.0f);
  brake.brake_speed = 0.02f;  // taken as 0.1 s: silent after 4800 frames
  e.commands.send_track_fx(3, brake);
  e.commands.send_track_fx(9, std::nullopt);  // no slot: nothing happens
  render_offline(*e.state, 4800);
  // After exactly 4800 frames a small remainder of the level is left; the single frame rendered
  // next takes it to 0.
  EXPECT_GT(e.state->track_fx.find(3)->state.brake_level, 0.0f);
  render_offline(*e.state, 1);
  ASSERT_EQ(e.state->track_fx.size(), 1u);
  EXPECT_EQ(e.state->track_fx.find(3)->state.brake_level, 0.0f);

  // A new instance for the same track keeps the reached silence.
  brake.brake_speed = 5.0f;
  e.commands.send_track_fx(3, brake);
  render_offline(*e.state, 16);
  EXPECT_EQ(e.state->track_fx.size(), 1u);
  // The new settings are in place while the level below is still 0, so an update swaps the
  // parameters and leaves the running state.
  EXPECT_EQ(e.state->track_fx.find(3)->params.brake_speed, 5.0f);
  EXPECT_EQ(e.state->track_fx.find(3)->state.brake_level, 0.0f);

  // Removing it and sending it again starts at full level.
  e.commands.send_track_fx(3, std::nullopt);
  // This render carries out the removal before the same track is sent again, so the empty table
  // can be seen in between.
  render_offline(*e.state, 16);
  EXPECT_EQ(e.state->track_fx.size(), 0u);
  e.commands.send_track_fx(3, brake);
  render_offline(*e.state, 16);
  ASSERT_NE(e.state->track_fx.find(3), nullptr);
  // At 5 s, 16 frames take off only 16 / 240000 of the level, so a new slot is still close to 1
  // while a kept one would be at 0.
  EXPECT_GT(e.state->track_fx.find(3)->state.brake_level, 0.99f);
  e.commands.channel()->free_returned();
}

TEST(TrackFx, SlotsRunInSeriesOnTheWholeMixAfterTheDrive) {
  // The click comes after the slots: a silent mix stays silent through any slot.
  OfflineEngine plain = make_offline_engine(kRate);
  OfflineEngine with_fx = make_offline_engine(kRate);
  auto drive = effect("Warm Tube", 1.0f);
  drive.param = 3.0f;
  with_fx.commands.send_track_fx(1, drive);
  with_fx.commands.send_track_fx(2, effect("Delay", 0.8f));
  with_fx.commands.send_global_fx(effect("Hall Reverb", 0.5f));
  // The slots see only silence, and drive, delay and reverb turn silence into silence, so both
  // renders must match sample for sample.
  EXPECT_EQ(render_click_through(plain, 4096), render_click_through(with_fx, 4096));
  EXPECT_TRUE(with_fx.state->global_fx.params.has_value());
  with_fx.commands.send_global_fx(std::nullopt);
  render_offline(*with_fx.state, 1);
  EXPECT_FALSE(with_fx.state->global_fx.params.has_value());
}

TEST(TrackFx, SetTrackMixIsAcceptedAndChangesNothing) {
  OfflineEngine a = make_offline_engine(kRate);
  OfflineEngine b = make_offline_engine(kRate);
  b.commands.send(cmd::SetTrackMix{4, 0.1f, -1.0f});
  EXPECT_EQ(render_click_through(a, 1024), render_click_through(b, 1024));
}

TEST(TrackFx, OnlyTheFirstInstanceForATrackBuildsItsDelayLines) {
  OfflineEngine e = make_offline_engine(kRate);
  const auto delay = effect("Delay", 0.5f);
  // Stands in for the engine by taking commands off the channel, which shows what the sender put
  // into each one. std::get throws if another kind of command turns up.
  auto take = [&] {
    AudioCommand c;
    EXPECT_TRUE(e.commands.channel()->try_receive(c));
    return std::get<cmd::SetTrackFx>(c);
  };
  e.commands.send_track_fx(5, delay);
  e.commands.send_track_fx(5, delay);
  e.commands.send_track_fx(5, std::nullopt);
  e.commands.send_track_fx(5, delay);
  // The variables of one declaration are initialised from left to right, so the four takes follow
  // the order of the four sends.
  const auto first = take(), second = take(), removal = take(), again = take();
  EXPECT_NE(first.slot, nullptr);
  EXPECT_EQ(second.slot, nullptr);
  EXPECT_TRUE(second.fx.has_value());
  EXPECT_FALSE(removal.fx.has_value());
  EXPECT_NE(again.slot, nullptr);  // removed, so the next one builds a new slot
  // These two commands carry a slot and never reach an engine, so the test has to release them
  // itself.
  CommandChannel::dispose(first);
  CommandChannel::dispose(again);

  // The engine never got a slot for track 5 (taken above): an update without one
  // is reported, and the next send builds it.
  e.commands.send_track_fx(5, delay);
  // The sender still counts track 5 as built, so the command holds settings only. This render lets
  // the engine find the slot missing and report it, which the next send relies on.
  render_offline(*e.state, 1);
  EXPECT_EQ(e.state->track_fx.find(5), nullptr);
  e.commands.send_track_fx(5, delay);
  render_offline(*e.state, 1);
  ASSERT_NE(e.state->track_fx.find(5), nullptr);
  EXPECT_EQ(e.state->track_fx.find(5)->params, prepare_fx(delay));
}

}  // namespace
}  // namespace lyrabox
