// The flute's block render: the eight voices one per vector lane, each lane taking exactly the steps
// of voice_frame (the one-frame path), so a block gives the same samples as as many render_frame
// calls. Each voice's jet and bore lines stay its own; the lanes read and write them one by one.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/dsp/voice_lanes.h"
#include "audio/flute_model.h"

namespace lyrabox {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr std::size_t kChunk = 64;  // frames per lane pass

using dsp::Float8;
using dsp::Int8;
using dsp::UInt8;
using dsp::kLanes;
using dsp::blend;
using dsp::write_lanes;

[[gnu::always_inline]] inline UInt8 lcg(const UInt8& s) { return s * 1664525u + 1013904223u; }
[[gnu::always_inline]] inline Float8 unit_noise(const UInt8& s) {
  return __builtin_convertvector(s >> 16, Float8) / 32768.0f - 1.0f;
}
// Bitwise choice, so each lane of the mask must be all ones or all zeros, which is how comparisons
// and the -1/0 masks of render_lanes come out.
[[gnu::always_inline]] inline Int8 select_i(const Int8& mask, const Int8& a, const Int8& b) {
  return (a & mask) | (b & ~mask);
}
[[gnu::always_inline]] inline UInt8 select_u(const Int8& mask, const UInt8& a, const UInt8& b) {
  return (a & reinterpret_cast<UInt8>(mask)) | (b & ~reinterpret_cast<UInt8>(mask));
}

// How many lanes of a comparison mask are on, summed in the vector (each on lane is -1).
[[gnu::always_inline]] inline int lanes_on(const Int8& mask) {
  // Three folds halve the span each time: lanes four apart, then two apart, then neighbours, so
  // t[0] ends as the sum of all eight. Five lanes on give -5, returned as 5.
  Int8 t = mask + __builtin_shufflevector(mask, mask, 4, 5, 6, 7, 0, 1, 2, 3);
  t += __builtin_shufflevector(t, t, 2, 3, 0, 1, 2, 3, 0, 1);
  t += __builtin_shufflevector(t, t, 1, 0, 1, 0, 1, 0, 1, 0);
  return -t[0];
}

// read_behind of flute_model.cpp in each lane, the same steps lane by lane: `n` is the lane's line length, `dist` its
// distance. Lanes outside `run` read nothing and give 0.
[[gnu::always_inline]] inline Float8 read_behind_lanes(float* const (&lines)[kLanes], const Int8& n, const Int8& pos,
                                                       const Float8& dist, const Int8& run) {
  const Float8 nf = __builtin_convertvector(n, Float8);
  const Float8 top = __builtin_convertvector(n - 2, Float8);
  const Float8 d = blend(dist < 1.0f, dsp::float8(1.0f), blend(top < dist, top, dist));
  // pos is the next slot to write, so a distance of 1 is the newest sample. With n = 1024, pos = 2
  // and d = 4.5, p is -2.5, wraps to 1021.5, and the result is the mean of slots 1021 and 1022.
  Float8 p = __builtin_convertvector(pos, Float8) - d;
  p = blend(p < 0.0f, p + nf, p);
  const Int8 ip = __builtin_convertvector(p, Int8);  // p >= 0: truncation is the floor
  const Float8 frac = p - __builtin_convertvector(ip, Float8);
  Int8 i0 = ip >= n ? ip - n : ip;
  Int8 i1 = i0 + 1 >= n ? 0 : i0 + 1;
  // All eight lanes are loaded below whatever run says, so an idle lane's index is forced to 0 to
  // stay inside its line; masked then drops what it read.
  i0 &= run;
  i1 &= run;
  // Built lane by lane in registers (a vector load of eight single stores would wait for them).
  const Float8 a = {lines[0][i0[0]], lines[1][i0[1]], lines[2][i0[2]], lines[3][i0[3]],
                    lines[4][i0[4]], lines[5][i0[5]], lines[6][i0[6]], lines[7][i0[7]]};
  const Float8 b = {lines[0][i1[0]], lines[1][i1[1]], lines[2][i1[2]], lines[3][i1[3]],
                    lines[4][i1[4]], lines[5][i1[5]], lines[6][i1[6]], lines[7][i1[7]]};
  static_assert(kLanes == 8, "one initialiser per lane");
  return dsp::masked(run, (1.0f - frac) * a + frac * b);
}

}  // namespace

// Cuts the request into passes of at most kChunk frames, the size of the buffers in render_lanes:
// 150 frames become 64, 64 and 22. Each pass loads and stores the voices' state, so nothing is
// lost at a boundary.
void FluteModel::render_block(float* out, std::size_t frames) {
  for (std::size_t done = 0; done < frames;) {
    const std::size_t n = std::min(kChunk, frames - done);
    render_lanes(out + done, n);
    done += n;
  }
}

// Copies the voices' state into lanes, runs the frames, then copies it back and mixes. In between
// the lanes hold the current state, and only the delay lines, jet_ratio and eq_gain_db are written
// to voices_ directly. The settings are taken as constant for the pass, and frames must not exceed
// kChunk. run marks the lanes still sounding: a lane outside it must keep its values, hence the
// blend(run, new, old) on the stored state.
LYRABOX_AVX2_CLONES void FluteModel::render_lanes(float* out, std::size_t frames) {
  using namespace dsp;
  const FluteSettings& s = settings_;
  const float dt = dt_;
  const float sr = s.sample_rate;
  if (active_voices() == 0) {
    for (std::size_t i = 0; i < frames; ++i) {
      // Multiplying zero by the level keeps the sign render_frame would give, so a negative master
      // level yields -0 on both paths.
      const float o = std::clamp(0.0f * s.master_level, -1.0f, 1.0f);
      out[i] = std::isfinite(o) ? o : 0.0f;
    }
    return;
  }

  Frame fr;
  // These shared values repeat those in render_frame; a change to one without the other makes the
  // two paths sound different.
  fr.jet_bias = 0.16f + 0.12f * s.jet_angle;
  fr.ratio = std::clamp(s.jet_ratio, 0.1f, 0.6f);
  fr.wall = wall_coeff_[s.material % kFluteMaterialCount];
  fr.resonance_hz = kFluteMaterials[s.material % kFluteMaterialCount].resonance_hz;
  fr.style = &kFluteStyles[s.style % kFluteStyleCount];
  fr.inv_attack = 1.0f / std::min(fr.style->attack_time, 0.06f);
  fr.flutter = s.flutter_tongue || s.style == 5;
  const FluteStyleInfo& st = *fr.style;
  const float vib_step = st.vibrato_rate * dt;
  const float growl_step = 848.23f * dt;
  const float bend = s.style == 4 ? 300.0f * s.jet_angle : 0.0f;
  const int jet_n = kFluteJetLength;

  Int8 run, released, overblow, register_on, eq_stale;
  Float8 velocity, base_freq, env, age, growl_phase, flutter_phase, vibrato_phase, blast, scoop_cents, chiff_time;
  Float8 click_time, tuned_freq, bore_len, jet_len, loss, loss_gain, tuned_wall, tuned_drive, jet_dc_x, jet_dc_y;
  Float8 out_dc_x, out_dc_y, noise_lp, pitch_cents, pitch_factor;
  Int8 jet_pos, bore_pos, bore_n;
  float* jet_lines[kLanes];
  float* bore_lines[kLanes];
  UInt8 rng;
  PhasorLanes vibrato_sine, growl_sine;
  for (std::size_t l = 0; l < kLanes; ++l) {
    FluteVoice& v = voices_[l];
    run[l] = v.active ? -1 : 0;
    released[l] = v.released ? -1 : 0;
    overblow[l] = v.overblow ? -1 : 0;
    register_on[l] = v.register_on ? -1 : 0;
    // The gain can't change within a pass, so staleness is tested once here and cleared when the
    // filter is redesigned. A new note comes with an eq_gain_db of -999, which makes it stale.
    eq_stale[l] = std::fabs(s.embouchure_db - v.eq_gain_db) > 0.01f ? -1 : 0;
    velocity[l] = v.velocity;
    base_freq[l] = v.base_freq;
    env[l] = v.env;
    age[l] = v.age;
    growl_phase[l] = v.growl_phase;
    flutter_phase[l] = v.flutter_phase;
    vibrato_phase[l] = v.vibrato_phase;
    blast[l] = v.blast;
    scoop_cents[l] = v.scoop_cents;
    chiff_time[l] = v.chiff_time;
    click_time[l] = v.click_time;
    tuned_freq[l] = v.tuned_freq;
    bore_len[l] = v.bore_len;
    jet_len[l] = v.jet_len;
    loss[l] = v.loss;
    loss_gain[l] = v.loss_gain;
    tuned_wall[l] = v.tuned_wall;
    tuned_drive[l] = v.tuned_drive;
    jet_dc_x[l] = v.jet_dc_x;
    jet_dc_y[l] = v.jet_dc_y;
    out_dc_x[l] = v.out_dc_x;
    out_dc_y[l] = v.out_dc_y;
    noise_lp[l] = v.noise_lp;
    pitch_cents[l] = v.pitch_cents;
    pitch_factor[l] = v.pitch_factor;
    jet_pos[l] = v.jet_pos;
    bore_pos[l] = v.bore_pos;
    bore_n[l] = int(v.bore_line.size());
    jet_lines[l] = v.jet_line.data();
    bore_lines[l] = v.bore_line.data();
    rng[l] = v.rng;
    if (v.active) v.jet_ratio = s.jet_ratio;
  }
  vibrato_sine.load(voices_.data(), &FluteVoice::vibrato_sine);
  growl_sine.load(voices_.data(), &FluteVoice::growl_sine);
  PinkLanes pink;
  pink.load(voices_.data(), &FluteVoice::pink);
  BiquadLanes chiff_bp1, chiff_bp2, body_bp, embouchure_eq;
  chiff_bp1.load(voices_.data(), &FluteVoice::chiff_bp1);
  chiff_bp2.load(voices_.data(), &FluteVoice::chiff_bp2);
  body_bp.load(voices_.data(), &FluteVoice::body_bp);
  embouchure_eq.load(voices_.data(), &FluteVoice::embouchure_eq);
  // voice_frame sets the step on every frame; it is constant within a pass, so once is enough.
  // Styles that don't use an oscillator leave its step as it was, as they do there.
  for (std::size_t l = 0; l < kLanes; ++l) {
    if (!run[l]) continue;
    if (s.style != 3) vibrato_sine.set_step(l, vib_step);
    if (s.style == 1) growl_sine.set_step(l, growl_step);
  }
  // Register: overblowing jumps to the octave (the closed pan pipe to the twelfth; the ocarina stays).
  const float overblown = s.flute_type == kFlutePanFlute ? 3.0f : (s.flute_type == kFluteOcarina ? 1.0f : 2.0f);

  // silence() of one lane.
  auto silence = [&](std::size_t l) {
    // Works on the lane copies, since the final store would overwrite changes made to the voice;
    // only the delay lines, which have no copy, are cleared in place. Dropping the lane from run
    // ends its remaining steps and stores the voice as inactive.
    FluteVoice& v = voices_[l];
    run[l] = 0;
    std::fill(v.jet_line.begin(), v.jet_line.end(), 0.0f);
    std::fill(v.bore_line.begin(), v.bore_line.end(), 0.0f);
    for (BiquadLanes* b : {&chiff_bp1, &chiff_bp2, &body_bp, &embouchure_eq})
      b->x1[l] = b->x2[l] = b->y1[l] = b->y2[l] = 0.0f;
    for (auto& m : pink.m) m[l] = 0.0f;
    loss[l] = noise_lp[l] = jet_dc_x[l] = jet_dc_y[l] = out_dc_x[l] = out_dc_y[l] = 0.0f;
    env[l] = 0.0f;
  };

  Float8 lane_out[kChunk];
  int sounding[kChunk];
  for (std::size_t i = 0; i < frames; ++i) {
    // Counted before this frame can drop a lane, as render_frame counts a voice before calling
    // voice_frame: if one of three voices ends here, the frame is still divided by the root of 3.
    sounding[i] = lanes_on(run);
    age = blend(run, age + dt, age);

    // Breath envelope.
    const Int8 rel = run & released;
    const Float8 released_env = env * release_factor_;
    Float8 attack_env = float8(1.0f);
    const Float8 x_env = age * fr.inv_attack;
    // Only lanes still rising need the scalar exponential. Past 18 the envelope rounds to 1, so
    // with an attack of 0.045 s the calls stop after 0.81 s.
    const Int8 rising = run & ~released & ~(x_env > 18.0f);
    if (any_lane(rising))
      for (std::size_t l = 0; l < kLanes; ++l)
        if (rising[l]) attack_env[l] = std::clamp(1.0f - std::exp(-x_env[l]), 0.0f, 1.0f);
    env = blend(rel, released_env, blend(run, attack_env, env));
    // The faded envelope is stored before the lane leaves run, and later steps are masked by run,
    // so an ended voice stops with the same state as at the early return in voice_frame.
    run &= ~(rel & (released_env <= 0.0005f));

    // Breath vibrato, attack scoop and the shakuhachi's jet-angle bend.
    Float8 vib = float8(1.0f);
    if (s.style != 3) {
      vibrato_phase = blend(run, vibrato_phase + vib_step, vibrato_phase);
      const Int8 wrap = run & (vibrato_phase > kTwoPi);
      // A lane either rotates its oscillator or, in the frame its phase passes two pi, is synced
      // to the wrapped phase; doing both would advance it twice.
      vibrato_sine.rotate(run & ~wrap);
      if (any_lane(wrap))
        for (std::size_t l = 0; l < kLanes; ++l)
          if (wrap[l]) vibrato_phase[l] -= kTwoPi, vibrato_sine.sync(l, vibrato_phase[l]);
      vib = 1.0f + st.vibrato_depth * vibrato_sine.sine();
    }
    const Float8 scoop = scoop_cents;
    scoop_cents = blend(run, scoop_cents * scoop_factor_, scoop_cents);
    // Snapping to zero stops cents from changing, which ends the exp2 calls below. From 20 cents
    // this takes about 0.2 s.
    scoop_cents = blend(run & (dsp::abs(scoop_cents) < 1e-5f), float8(0.0f), scoop_cents);

    // Flutter tonguing chops the breath at 42 Hz.
    Float8 flutter = float8(1.0f);
    if (fr.flutter) {
      Float8 a = flutter_phase + 263.8938f * dt;
      a = blend(a > kTwoPi, a - kTwoPi, a);
      flutter_phase = blend(run, a, flutter_phase);
      flutter = blend((flutter_phase > 0.0f) & (flutter_phase < 3.14159265f), float8(1.0f), float8(0.25f));
    }
    // Sung growl at 135 Hz.
    Float8 growl = float8(0.0f);
    if (s.style == 1) {
      growl_phase = blend(run, growl_phase + growl_step, growl_phase);
      const Int8 wrap = run & (growl_phase > kTwoPi);
      growl_sine.rotate(run & ~wrap);
      if (any_lane(wrap))
        for (std::size_t l = 0; l < kLanes; ++l)
          if (wrap[l]) growl_phase[l] -= kTwoPi, growl_sine.sync(l, growl_phase[l]);
      growl = 0.35f * growl_sine.sine();
    }

    // One draw per running lane and frame; blast, chiff and breath noise share it. Idle lanes must
    // not draw, or their next note would differ from the one-frame path.
    rng = select_u(run, lcg(rng), rng);
    const Float8 white = unit_noise(rng);

    // Wind blast: the jet is gated off, then fades back in, while pink noise fades out.
    Float8 gate = float8(1.0f), blast_noise = float8(0.0f);
    const Int8 blasting = run & (blast > 0.0f);
    if (any_lane(blasting)) {
      blast = blend(blasting, blast - dt, blast);
      // t is the time since the blast began. At 0.125 s the gate is (0.125 - 0.05) / 0.15 = 0.5,
      // and the noise, with 0.325 s left of 0.45, is at 0.72 of its level.
      const Float8 t = 0.45f - blast;
      const Float8 opening = (t - 0.05f) * (1.0f / 0.15f);
      gate = blend(blasting, blend(t < 0.05f, float8(0.0f), blend(1.0f < opening, float8(1.0f), opening)), gate);
      const Float8 pk = pink.process(blasting, white);
      blast_noise = masked(blasting, pk * 0.35f * dsp::clamp(blast * (1.0f / 0.45f), 0.0f, 1.0f));
    }

    const Float8 p = dsp::clamp(growl + env * s.air_pressure * velocity, 0.0f, 2.0f);
    run &= ~(released & (p < 0.005f));

    // Register and pitch.
    const Float8 mult = blend(overblow, float8(overblown), float8(1.0f));
    const Float8 cents = scoop + bend;
    const Int8 repitch = run & (cents != pitch_cents);
    if (any_lane(repitch))
      for (std::size_t l = 0; l < kLanes; ++l)
        if (repitch[l]) pitch_cents[l] = cents[l], pitch_factor[l] = std::exp2(cents[l] / 1200.0f);
    const Float8 f = dsp::clamp(mult * base_freq * pitch_factor, 12.0f, 16000.0f);

    // The breath at full envelope: how hard the note is blown once it speaks.
    const Float8 drive_sus = dsp::clamp(velocity * velocity * s.air_pressure * (1.0f / 0.9f), 0.0f, 1.0f);
    Int8 retune = run & ((dsp::abs(f - tuned_freq) > 0.001f * tuned_freq) | (float8(fr.wall) != tuned_wall) |
                         (dsp::abs(drive_sus - tuned_drive) > 0.01f));
    // Lanes changing register get an empty bore, since the old wave was built up at the old
    // length, and are retuned even if the frequency test would let them pass, as it can for the
    // ocarina, whose pitch stays.
    const Int8 reregister = run & (overblow != register_on);
    if (any_lane(reregister)) {
      for (std::size_t l = 0; l < kLanes; ++l) {
        if (!reregister[l]) continue;
        FluteVoice& v = voices_[l];
        register_on[l] = overblow[l];
        std::fill(v.bore_line.begin(), v.bore_line.end(), 0.0f);
        bore_pos[l] = 0;
      }
      retune |= reregister;
    }
    if (any_lane(retune)) {
      // flute_loop and the length sums are scalar, so flagged lanes are done one by one. A lane
      // gets here on a note's first frame, because start_voice leaves tuned_freq at 0, and during
      // the scoop whenever the pitch has moved by over 0.1%.
      for (std::size_t l = 0; l < kLanes; ++l) {
        if (!retune[l]) continue;
        const float fl = std::min(f[l], 12000.0f);
        // The loop outside the bore line delays the wave by an amount that depends on the note,
        // the material and the breath, so the bore is cut by that amount.
        const FluteLoop fit = flute_loop(fr.wall, kTwoPi * fl / sr, drive_sus[l], fr.jet_bias);
        bore_len[l] = std::max(sr / (2.0f * fl) - fit.delay, 1.0f);
        loss_gain[l] = fit.loss_gain;
        jet_len[l] = std::clamp(bore_len[l] * fr.ratio, 4.0f, 30.0f);
        tuned_freq[l] = fl;
        tuned_wall[l] = fr.wall;
        tuned_drive[l] = drive_sus[l];
      }
    }

    noise_lp = blend(run, noise_lp + (white - noise_lp) * noise_smooth_, noise_lp);

    // Attack chiff: band-passed noise around the first two harmonics.
    Float8 chiff = float8(0.0f);
    const Int8 chiffing = run & (chiff_time > 0.0f);
    if (any_lane(chiffing)) {
      chiff_time = blend(chiffing, chiff_time - dt, chiff_time);
      const Float8 x1 = chiff_bp1.process(chiffing, white);
      const Float8 x2 = chiff_bp2.process(chiffing, white);
      chiff = masked(chiffing, dsp::clamp(chiff_time * (1.0f / 0.055f), 0.0f, 1.0f) *
                                   (0.35f * white + 0.9f * x1 + 0.7f * x2) * s.attack_chiff);
    }

    // Bore return through the wall loss.
    const Float8 y = read_behind_lanes(bore_lines, bore_n, bore_pos, bore_len, run);
    loss = blend(run, loss + fr.wall * (y - loss), loss);

    const Float8 drive = dsp::clamp(velocity * p * (1.0f / 0.9f), 0.0f, 1.0f);
    const Float8 k1 = 0.75f + 0.25f * drive;
    const Float8 k2 = 0.3f + 0.9f * drive + 0.15f * dsp::abs(chiff);

    // Jet: the returning wave deflects it across the labium.
    const Float8 lossg = loss * loss_gain;
    const Float8 u = -lossg * k1 * k2 + fr.jet_bias;
    write_lanes(jet_lines, jet_pos, u, run);
    // The position moves before the read, so the value just written lies at distance 1 and jet_len
    // reaches jet_len - 1 frames back.
    jet_pos = select_i(run, jet_pos + 1 >= jet_n ? 0 : jet_pos + 1, jet_pos);
    const Float8 j = read_behind_lanes(jet_lines, dsp::int8(jet_n), jet_pos, jet_len, run);

    const Float8 noise = 0.5f * white + 0.5f * noise_lp;
    const Float8 excitation = p * flutter * (vib + st.breath_noise * noise) + p * chiff;

    // Jet nonlinearity, then a DC blocker.
    const Float8 nl = dsp::clamp(u - u * u * u, -1.0f, 1.0f);
    const Float8 h = nl - jet_dc_x + dc_r1_ * jet_dc_y;
    jet_dc_x = blend(run, nl, jet_dc_x);
    jet_dc_y = blend(run, h, jet_dc_y);

    // Back into the bore, softly saturated.
    const Float8 q = blend(gate < 1.0f, -lossg * k1 + h * gate + (1.0f - gate) * noise * p * 0.8f,
                            0.55f * excitation - lossg * k1 + h);
    const Float8 into_bore = q / (1.0f + 0.1f * q * q);
    const Int8 bad_bore = run & ~finite_mask(into_bore);
    // Must come before the write: silence takes the lane out of run, so the bad value never
    // reaches the line just cleared.
    if (any_lane(bad_bore))
      for (std::size_t l = 0; l < kLanes; ++l)
        if (bad_bore[l]) silence(l);
    write_lanes(bore_lines, bore_pos, into_bore, run);
    bore_pos = select_i(run, bore_pos + 1 >= bore_n ? 0 : bore_pos + 1, bore_pos);

    // Output tap.
    Float8 m = blast_noise + 0.32f * y + 0.1f * h - 0.05f * dsp::clamp(j * j * j - j, -1.0f, 1.0f) +
               0.1f * noise * dsp::abs(y) + 1.4f * h * h;
    if (s.flute_type == kFlutePanFlute) m += 0.22f * m * m * m;
    Float8 o = m - out_dc_x + dc_r2_ * out_dc_y;
    out_dc_x = blend(run, m, out_dc_x);
    out_dc_y = blend(run, o, out_dc_y);

    if (s.flute_type == kFluteOcarina) o = 0.55f * o + 0.55f * body_bp.process(run, o);
    if (s.material == kFluteDimoMembrane) {
      const Int8 buzz = dsp::abs(o) > 0.08f;
      // sin_turns counts in turns, so the angle is multiplied by 1 / (2 pi). An o of 0.5 gives 2.1
      // radians, a sine of 0.863 and a result of 0.802.
      o = blend(buzz, o + 0.35f * dsp::sin_turns(4.2f * o * 0.15915494309189533577f), o);
    }

    // Embouchure resonance, redesigned only when its gain changes.
    const Int8 reeq = run & eq_stale;
    if (any_lane(reeq)) {
      const float fe = std::min(fr.resonance_hz, 0.495f * sr);
      const float w = kTwoPi * fe / sr;
      // One design serves every stale lane, because gain, centre and rate are shared. eq_gain_db
      // has no lane copy and is written to the voice at once.
      SafeBiquad peak;
      peak.set_peaking(w, std::sin(w) / 4.8f, std::pow(10.0f, s.embouchure_db / 40.0f));
      embouchure_eq.copy(reeq, peak);
      for (std::size_t l = 0; l < kLanes; ++l)
        if (reeq[l]) voices_[l].eq_gain_db = s.embouchure_db;
      eq_stale &= ~reeq;
    }
    const Float8 e = embouchure_eq.process(run, o);

    // Key click.
    Float8 click = float8(0.0f);
    const Int8 clicking = run & (click_time > 0.0f);
    if (any_lane(clicking)) {
      click_time = blend(clicking, click_time - dt, click_time);
      // The second draw happens only while the click lasts; the number of draws per frame must
      // follow voice_frame exactly, or the noise of the two paths drifts apart.
      rng = select_u(clicking, lcg(rng), rng);
      click = masked(clicking, unit_noise(rng) * 0.05f * click_time * (1.0f / 0.008f));
    }
    const Float8 voice_out = dsp::clamp(e + click, -1.0f, 1.0f);
    // loss and jet_dc_y feed the next frame, so a lane is also dropped when they are bad but its
    // output is not. The masked store then gives 0 for it.
    const Int8 bad = run & ~(finite_mask(voice_out) & finite_mask(loss) & finite_mask(jet_dc_y));
    if (any_lane(bad))
      for (std::size_t l = 0; l < kLanes; ++l)
        if (bad[l]) silence(l);
    lane_out[i] = masked(run, voice_out);
  }

  // run decides which voices stay active. Lanes idle for the whole pass get back the values they
  // were loaded with. Velocity, base frequency, released and overblow are only read in the pass,
  // so they are not written back.
  for (std::size_t l = 0; l < kLanes; ++l) {
    FluteVoice& v = voices_[l];
    v.active = run[l] != 0;
    v.register_on = register_on[l] != 0;
    v.env = env[l];
    v.age = age[l];
    v.growl_phase = growl_phase[l];
    v.flutter_phase = flutter_phase[l];
    v.vibrato_phase = vibrato_phase[l];
    v.blast = blast[l];
    v.scoop_cents = scoop_cents[l];
    v.chiff_time = chiff_time[l];
    v.click_time = click_time[l];
    v.tuned_freq = tuned_freq[l];
    v.bore_len = bore_len[l];
    v.jet_len = jet_len[l];
    v.loss = loss[l];
    v.loss_gain = loss_gain[l];
    v.tuned_wall = tuned_wall[l];
    v.tuned_drive = tuned_drive[l];
    v.jet_dc_x = jet_dc_x[l];
    v.jet_dc_y = jet_dc_y[l];
    v.out_dc_x = out_dc_x[l];
    v.out_dc_y = out_dc_y[l];
    v.noise_lp = noise_lp[l];
    v.pitch_cents = pitch_cents[l];
    v.pitch_factor = pitch_factor[l];
    v.jet_pos = jet_pos[l];
    v.bore_pos = bore_pos[l];
    v.rng = rng[l];
  }
  vibrato_sine.store(voices_.data(), &FluteVoice::vibrato_sine);
  growl_sine.store(voices_.data(), &FluteVoice::growl_sine);
  pink.store(voices_.data(), &FluteVoice::pink);
  chiff_bp1.store(voices_.data(), &FluteVoice::chiff_bp1);
  chiff_bp2.store(voices_.data(), &FluteVoice::chiff_bp2);
  body_bp.store(voices_.data(), &FluteVoice::body_bp);
  embouchure_eq.store(voices_.data(), &FluteVoice::embouchure_eq);

  for (std::size_t i = 0; i < frames; ++i) {
    float sum = sum_in_order(lane_out[i]);
    if (sounding[i] >= 2) sum /= std::sqrt(float(sounding[i]));
    const float o = std::clamp(sum * s.master_level, -1.0f, 1.0f);
    out[i] = std::isfinite(o) ? o : 0.0f;
  }
}

}  // namespace lyrabox
