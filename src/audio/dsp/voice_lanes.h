// Eight voices side by side, one per lane of an eight-lane vector: the per-voice steps of the studio
// engines (envelope, biquad, wavetable read, sine, tanh) written lane-wise. Where a lane-wise form
// does the same float operations as the one-voice form it gives the same result in every lane
// (sin_turns, floor_fast, frac_fast, the envelope, the biquad); sin_cos and tanh_fast evaluate the
// library functions differently and agree with them to about one unit in the last place.
//
// A voice that stops part way through a block keeps the state it stopped with: the steps take a
// mask of the lanes that still run and leave the other lanes as they were.
//
// Always inlined (see float4.h), so they also run inside AVX target clones.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "audio/dsp/fast_round.h"
#include "audio/dsp/fast_sine.h"
#include "audio/dsp/fast_tanh.h"
#include "audio/dsp/float4.h"
#include "audio/dsp/kellet_pink.h"
#include "audio/dsp/linear_adsr.h"
#include "audio/dsp/safe_biquad.h"
#include "audio/dsp/sine_phasor.h"
#include "audio/dsp/vector_math.h"

#if defined(__GNUC__)  // GCC and Clang
#pragma GCC diagnostic ignored "-Wpsabi"  // always inlined: the vectors never cross a call
#endif

namespace lyrabox::dsp {

inline constexpr std::size_t kLanes = 8;

[[gnu::always_inline]] inline Int8 int8(std::int32_t v) { return Int8{v, v, v, v, v, v, v, v}; }

[[gnu::always_inline]] inline bool any_lane(const Int8& mask) {
  std::int32_t a = 0;
  for (std::size_t l = 0; l < kLanes; ++l) a |= mask[l];
  return a != 0;
}

// The lanes summed from lane 0 up, one addition after another, starting from +0: the same sum as a
// loop over the voices that adds each one's output in turn.
[[gnu::always_inline]] inline float sum_in_order(const Float8& v) {
  float s = 0.0f;
  for (std::size_t l = 0; l < kLanes; ++l) s += v[l];
  return s;
}

[[gnu::always_inline]] inline Float8 abs(const Float8& x) {
  return reinterpret_cast<Float8>(reinterpret_cast<Int8>(x) & int8(0x7FFFFFFF));
}

// min(v, lo)-style helpers with the NaN rules of the one-voice forms (voice_kit.h): NaN gives lo.
[[gnu::always_inline]] inline Float8 at_least(const Float8& v, float lo) {
  return select(v >= lo, v, float8(lo));
}
[[gnu::always_inline]] inline Float8 clamped(const Float8& v, float lo, float hi) {
  const Float8 a = select(v >= lo, v, float8(lo));
  return select(a > hi, float8(hi), a);
}

// std::clamp(v, lo, hi) lane by lane: NaN passes through.
[[gnu::always_inline]] inline Float8 clamp(const Float8& v, float lo, float hi) {
  return select(v < lo, float8(lo), select(hi < v, float8(hi), v));
}

// std::max(a, b) lane by lane: b where a < b, else a.
[[gnu::always_inline]] inline Float8 max(const Float8& a, float b) { return select(a < b, float8(b), a); }

// Eight double lanes as two halves, for state that a voice keeps in double precision.
struct DoubleLanes {
  Double4 lo, hi;
  [[gnu::always_inline]] double get(std::size_t l) const { return l < 4 ? lo[l] : hi[l - 4]; }
  [[gnu::always_inline]] void put(std::size_t l, double v) {
    if (l < 4) lo[l] = v;
    else hi[l - 4] = v;
  }
  [[gnu::always_inline]] Float8 to_float() const {
    const Float4 a = __builtin_convertvector(lo, Float4), b = __builtin_convertvector(hi, Float4);
    return __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7);
  }
};

// The eight lanes of a mask as the two halves of a double-lane mask.
[[gnu::always_inline]] inline void double_masks(const Int8& m, Long4& lo, Long4& hi) {
  lo = __builtin_convertvector(__builtin_shufflevector(m, m, 0, 1, 2, 3), Long4);
  hi = __builtin_convertvector(__builtin_shufflevector(m, m, 4, 5, 6, 7), Long4);
}
[[gnu::always_inline]] inline Double4 select(const Long4& mask, const Double4& a, const Double4& b) {
  return reinterpret_cast<Double4>((reinterpret_cast<Long4>(a) & mask) | (reinterpret_cast<Long4>(b) & ~mask));
}

// SinePhasor, lane by lane: rotate() of the lanes in a mask.
struct PhasorLanes {
  DoubleLanes c, s, rc, rs;
  Float8 step;

  template <class Voice>
  [[gnu::always_inline]] void load(const Voice* voices, SinePhasor Voice::*phasor) {
    for (std::size_t l = 0; l < kLanes; ++l) {
      const SinePhasor& p = voices[l].*phasor;
      c.put(l, p.c), s.put(l, p.s), rc.put(l, p.rc), rs.put(l, p.rs);
      step[l] = p.step;
    }
  }
  template <class Voice>
  [[gnu::always_inline]] void store(Voice* voices, SinePhasor Voice::*phasor) const {
    for (std::size_t l = 0; l < kLanes; ++l) {
      SinePhasor& p = voices[l].*phasor;
      p.c = c.get(l), p.s = s.get(l), p.rc = rc.get(l), p.rs = rs.get(l);
      p.step = step[l];
    }
  }
  // set_step() of one lane.
  void set_step(std::size_t l, float new_step) {
    if (new_step != step[l]) {
      step[l] = new_step;
      rc.put(l, std::cos(double(new_step)));
      rs.put(l, std::sin(double(new_step)));
    }
  }
  // sync() of one lane.
  void sync(std::size_t l, float angle) {
    c.put(l, std::cos(double(angle)));
    s.put(l, std::sin(double(angle)));
  }
  [[gnu::always_inline]] void rotate(const Int8& mask) {
    Long4 lo, hi;
    double_masks(mask, lo, hi);
    const Double4 nc_lo = c.lo * rc.lo - s.lo * rs.lo, nc_hi = c.hi * rc.hi - s.hi * rs.hi;
    s.lo = select(lo, s.lo * rc.lo + c.lo * rs.lo, s.lo);
    s.hi = select(hi, s.hi * rc.hi + c.hi * rs.hi, s.hi);
    c.lo = select(lo, nc_lo, c.lo);
    c.hi = select(hi, nc_hi, c.hi);
  }
  [[gnu::always_inline]] Float8 sine() const { return s.to_float(); }
};

// KelletPink, lane by lane: process() of the lanes in a mask (the others keep their memories).
struct PinkLanes {
  Float8 m[7];

  template <class Voice>
  [[gnu::always_inline]] void load(const Voice* voices, KelletPink Voice::*pink) {
    for (std::size_t l = 0; l < kLanes; ++l)
      for (int k = 0; k < 7; ++k) m[k][l] = (voices[l].*pink).m[k];
  }
  template <class Voice>
  [[gnu::always_inline]] void store(Voice* voices, KelletPink Voice::*pink) const {
    for (std::size_t l = 0; l < kLanes; ++l)
      for (int k = 0; k < 7; ++k) (voices[l].*pink).m[k] = m[k][l];
  }
  [[gnu::always_inline]] Float8 process(const Int8& run, const Float8& white) {
    const Float8 n0 = 0.99886f * m[0] + white * 0.0555179f;
    const Float8 n1 = 0.99332f * m[1] + white * 0.0750759f;
    const Float8 n2 = 0.96900f * m[2] + white * 0.1538520f;
    const Float8 n3 = 0.86650f * m[3] + white * 0.3104856f;
    const Float8 n4 = 0.55000f * m[4] + white * 0.5329522f;
    const Float8 n5 = -0.7616f * m[5] - white * 0.0168980f;
    const Float8 pink = n0 + n1 + n2 + n3 + n4 + n5 + m[6] + white * 0.5362f;
    m[0] = select(run, n0, m[0]);
    m[1] = select(run, n1, m[1]);
    m[2] = select(run, n2, m[2]);
    m[3] = select(run, n3, m[3]);
    m[4] = select(run, n4, m[4]);
    m[5] = select(run, n5, m[5]);
    m[6] = select(run, white * 0.115926f, m[6]);
    return pink;
  }
};

// std::min(a, b) lane by lane: b where b < a, else a.
[[gnu::always_inline]] inline Float8 min(const Float8& a, float b) { return select(b < a, float8(b), a); }

// trunc_fast, floor_fast and frac_fast of fast_round.h, lane by lane.
[[gnu::always_inline]] inline Float8 trunc_fast(const Float8& x) {
  const Float8 t = __builtin_convertvector(__builtin_convertvector(x, Int8), Float8);
  return select(abs(x) < 8388608.0f, t, x);
}
[[gnu::always_inline]] inline Float8 floor_fast(const Float8& x) {
  const Float8 t = trunc_fast(x);
  return select(t > x, t - 1.0f, t);
}
[[gnu::always_inline]] inline Float8 frac_fast(const Float8& x) { return x - floor_fast(x); }
[[gnu::always_inline]] inline Float8 round_fast(const Float8& x) {
  const Float8 t = trunc_fast(x);
  const Float8 d = x - t;
  return select(d >= 0.5f, t + 1.0f, select(d <= -0.5f, t - 1.0f, t));
}

// sin_turns_near of fast_sine.h, lane by lane.
[[gnu::always_inline]] inline Float8 sin_turns_near(const Float8& x) {
  constexpr float magic = 12582912.0f;
  const Float8 n = (x + magic) - magic;
  Float8 r = x - n;
  const Float8 up = 0.5f - r;
  r = select(up < r, up, r);
  const Float8 down = -0.5f - r;
  r = select(down > r, down, r);
  const Float8 t = 6.28318530717958647692f * r;
  const Float8 t2 = t * t;
  Float8 p = float8(-2.5052108385441720e-8f);
  p = p * t2 + 2.7557319223985891e-6f;
  p = p * t2 - 1.9841269841269841e-4f;
  p = p * t2 + 8.3333333333333333e-3f;
  p = p * t2 - 1.6666666666666667e-1f;
  return t + t * t2 * p;
}

// sin_turns of fast_sine.h, lane by lane: lanes outside the fast range (or not finite) take the
// one-voice form.
[[gnu::always_inline]] inline Float8 sin_turns(const Float8& x) {
  Float8 s = sin_turns_near(x);
  const Int8 outside = ~(abs(x) < 4194304.0f);
  if (any_lane(outside))
    for (std::size_t l = 0; l < kLanes; ++l)
      if (outside[l]) s[l] = dsp::sin_turns(x[l]);
  return s;
}

// sin and cos of x in radians: reduction by pi/2 in three parts, then the minimax polynomials of
// the single-precision sine and cosine on [-pi/4, pi/4]. Within about one unit in the last place of
// std::sin and std::cos; lanes beyond 1e5 in size (or not finite) take the library functions.
[[gnu::always_inline]] inline void sin_cos(const Float8& x, Float8& s, Float8& c) {
  constexpr float kTwoOverPi = 0.636619772367581343f;
  constexpr float kHalfPi1 = 1.5703125f;
  constexpr float kHalfPi2 = 4.837512969970703125e-4f;
  constexpr float kHalfPi3 = 7.54978995489188216e-8f;
  const Float8 t = x * kTwoOverPi;
  const Float8 half = select(t < 0.0f, float8(-0.5f), float8(0.5f));
  const Int8 q = __builtin_convertvector(t + half, Int8);
  const Float8 k = __builtin_convertvector(q, Float8);
  const Float8 r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
  const Float8 r2 = r * r;
  const Float8 ps = r + r * r2 * (-1.6666654611e-1f + r2 * (8.3321608736e-3f + r2 * -1.9515295891e-4f));
  const Float8 pc = 1.0f - 0.5f * r2 +
                    r2 * r2 * (4.166664568298827e-2f + r2 * (-1.388731625493765e-3f + r2 * 2.443315711809948e-5f));
  // Quadrant q: sin = (ps, pc, -ps, -pc)[q & 3], cos = (pc, -ps, -pc, ps)[q & 3].
  const Int8 swap = (q & 1) != 0;
  const Float8 sv = select(swap, pc, ps), cv = select(swap, ps, pc);
  const Int8 sign_bit = int8(INT32_MIN);
  const Int8 s_neg = ((q & 2) != 0) & sign_bit;
  const Int8 c_neg = (((q + 1) & 2) != 0) & sign_bit;
  s = reinterpret_cast<Float8>(reinterpret_cast<Int8>(sv) ^ s_neg);
  c = reinterpret_cast<Float8>(reinterpret_cast<Int8>(cv) ^ c_neg);
  const Int8 outside = ~(abs(x) <= 1.0e5f);
  if (any_lane(outside))
    for (std::size_t l = 0; l < kLanes; ++l)
      if (outside[l]) s[l] = std::sin(x[l]), c[l] = std::cos(x[l]);
}

// tanh_fast of fast_tanh.h, lane by lane: the same series below 0.4, the exponential form with the
// lane-wise exp up to 9, +-1 beyond; NaN stays NaN.
[[gnu::always_inline]] inline Float8 tanh_fast(const Float8& x) {
  const Float8 a = abs(x);
  const Float8 x2 = x * x;
  Float8 p = float8(-1382.0f / 155925.0f);
  p = p * x2 + 62.0f / 2835.0f;
  p = p * x2 - 17.0f / 315.0f;
  p = p * x2 + 2.0f / 15.0f;
  p = p * x2 - 1.0f / 3.0f;
  const Float8 small = x + x * x2 * p;
  const Float8 e = exp(2.0f * select(a < 9.0f, x, float8(0.0f)));
  const Float8 mid = (e - 1.0f) / (e + 1.0f);
  const Float8 one = reinterpret_cast<Float8>((reinterpret_cast<Int8>(x) & int8(INT32_MIN)) |
                                              reinterpret_cast<Int8>(float8(1.0f)));
  Float8 y = select(a < 9.0f, mid, one);
  y = select(a < 0.4f, small, y);
  return select(x == x, y, x);
}

// A limiter lane by lane: x itself while |x| <= knee, above it knee + room * u / (1 + u) with
// u = (|x| - knee) / room and the sign of x: slope 1 at the knee, rising ever slower toward the
// ceiling = knee + room, which it never passes (an infinity lands on it). NaN passes through.
[[gnu::always_inline]] inline Float8 soft_limit(const Float8& x, float knee, float ceiling) {
  const Float8 a = abs(x);
  const float room = ceiling - knee;
  const Float8 u = select(a > knee, (a - knee) * (1.0f / room), float8(0.0f));
  const Float8 bent = select(u < 1e30f, knee + room * (u / (1.0f + u)), float8(ceiling));
  const Float8 signed_bent =
      reinterpret_cast<Float8>((reinterpret_cast<Int8>(x) & int8(INT32_MIN)) | reinterpret_cast<Int8>(bent));
  return select(a > knee, signed_bent, x);
}

// A wavetable of N samples (N a power of two) read at phase p in cycles with linear interpolation:
// the read of the wavetable engines, lane by lane.
template <std::size_t N>
[[gnu::always_inline]] inline Float8 read_table(const float* table, const Float8& phase) {
  const Float8 p = frac_fast(phase) * float(N);
  const Float8 fl = floor_fast(p);
  const Int8 i0 = __builtin_convertvector(fl, Int8) & std::int32_t(N - 1);
  const Int8 i1 = (i0 + 1) & std::int32_t(N - 1);
  const Float8 f = p - fl;
  Float8 a, b;
  for (std::size_t l = 0; l < kLanes; ++l) {
    a[l] = table[i0[l]];
    b[l] = table[i1[l]];
  }
  return (1.0f - f) * a + f * b;
}

// LinearAdsr, lane by lane. The per-frame steps dt / time are worked out once (the same quotient
// the one-voice step divides out every frame).
struct AdsrLanes {
  Float8 level, sustain, attack_step, decay_step, release_step;
  Int8 stage;

  template <class Voice>
  [[gnu::always_inline]] void load(const Voice* voices, LinearAdsr Voice::*env, float dt) {
    for (std::size_t l = 0; l < kLanes; ++l) {
      const LinearAdsr& e = voices[l].*env;
      level[l] = e.level;
      sustain[l] = e.sustain;
      attack_step[l] = dt / e.attack;
      decay_step[l] = dt / e.decay;
      release_step[l] = dt / e.release;
      stage[l] = e.stage;
    }
  }
  template <class Voice>
  [[gnu::always_inline]] void store(Voice* voices, LinearAdsr Voice::*env) const {
    for (std::size_t l = 0; l < kLanes; ++l) {
      LinearAdsr& e = voices[l].*env;
      e.level = level[l];
      e.stage = std::uint8_t(stage[l]);
    }
  }

  // One step of the lanes in `run`; returns the new levels (the others keep theirs).
  [[gnu::always_inline]] Float8 step(const Int8& run) {
    const Int8 attack = stage == std::int32_t(LinearAdsr::Attack), decay = stage == std::int32_t(LinearAdsr::Decay);
    const Int8 held = stage == std::int32_t(LinearAdsr::Sustain), release = stage == std::int32_t(LinearAdsr::Release);
    const Float8 up = level + attack_step, down = level - decay_step, fall = level - release_step;
    const Int8 top = attack & (up >= 1.0f), floor = decay & (down <= sustain), end = release & (fall <= 0.0f);
    Float8 next = float8(0.0f);
    next = select(attack, select(top, float8(1.0f), up), next);
    next = select(decay, select(floor, sustain, down), next);
    next = select(held, sustain, next);
    next = select(release & ~end, fall, next);
    Int8 next_stage = stage;
    next_stage = select_int(top, int8(LinearAdsr::Decay), next_stage);
    next_stage = select_int(floor, int8(LinearAdsr::Sustain), next_stage);
    next_stage = select_int(end, int8(LinearAdsr::Idle), next_stage);
    level = select(run, next, level);
    stage = select_int(run, next_stage, stage);
    return level;
  }

  // silence() of the lanes in `mask`.
  [[gnu::always_inline]] void silence(const Int8& mask) {
    level = select(mask, float8(0.0f), level);
    stage = select_int(mask, int8(LinearAdsr::Idle), stage);
  }

  [[gnu::always_inline]] static Int8 select_int(const Int8& mask, const Int8& a, const Int8& b) {
    return (a & mask) | (b & ~mask);
  }
};

// SafeBiquad, lane by lane: coefficients and the four memories of each lane's section.
struct BiquadLanes {
  Float8 b0, b1, b2, a1, a2;
  Float8 x1, x2, y1, y2;

  template <class Voice>
  [[gnu::always_inline]] void load(const Voice* voices, SafeBiquad Voice::*section) {
    for (std::size_t l = 0; l < kLanes; ++l) {
      const SafeBiquad& s = voices[l].*section;
      b0[l] = s.b0, b1[l] = s.b1, b2[l] = s.b2, a1[l] = s.a1, a2[l] = s.a2;
      x1[l] = s.x1, x2[l] = s.x2, y1[l] = s.y1, y2[l] = s.y2;
    }
  }
  template <class Voice>
  [[gnu::always_inline]] void store(Voice* voices, SafeBiquad Voice::*section) const {
    for (std::size_t l = 0; l < kLanes; ++l) {
      SafeBiquad& s = voices[l].*section;
      s.b0 = b0[l], s.b1 = b1[l], s.b2 = b2[l], s.a1 = a1[l], s.a2 = a2[l];
      s.x1 = x1[l], s.x2 = x2[l], s.y1 = y1[l], s.y2 = y2[l];
    }
  }

  // set() of the lanes in `mask`.
  [[gnu::always_inline]] void set(const Int8& mask, const Float8& nb0, const Float8& nb1, const Float8& nb2,
                                  const Float8& na1, const Float8& na2) {
    b0 = select(mask, nb0, b0);
    b1 = select(mask, nb1, b1);
    b2 = select(mask, nb2, b2);
    a1 = select(mask, na1, a1);
    a2 = select(mask, na2, a2);
  }
  // copy_coefficients() from one section into the lanes in `mask`.
  [[gnu::always_inline]] void copy(const Int8& mask, const SafeBiquad& c) {
    set(mask, float8(c.b0), float8(c.b1), float8(c.b2), float8(c.a1), float8(c.a2));
  }
  // clear() of the lanes in `mask`.
  [[gnu::always_inline]] void clear(const Int8& mask) {
    x1 = masked(~mask, x1), x2 = masked(~mask, x2), y1 = masked(~mask, y1), y2 = masked(~mask, y2);
  }

  // process() of the lanes in `run`: a lane whose result is not finite clears its memories and
  // gives 0. The other lanes keep their memories (their result is not meant to be used).
  [[gnu::always_inline]] Float8 process(const Int8& run, const Float8& x) {
    const Float8 y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    const Int8 good = finite_mask(y);
    const Int8 shift = run & good, wipe = run & ~good;
    x2 = select(shift, x1, masked(~wipe, x2));
    x1 = select(shift, x, masked(~wipe, x1));
    y2 = select(shift, y1, masked(~wipe, y2));
    y1 = select(shift, y, masked(~wipe, y1));
    return masked(good, y);
  }
};

// Each sounding lane's value stored in its own line at its position. While every lane sounds (the usual
// case) the stores skip the per-lane test.
[[gnu::always_inline]] inline void write_lanes(float* const (&lines)[kLanes], const Int8& pos, const Float8& v,
                                               const Int8& run) {
  std::int32_t all = -1;
  for (std::size_t l = 0; l < kLanes; ++l) all &= run[l];
  if (all == -1) {
#pragma GCC unroll 8
    for (std::size_t l = 0; l < kLanes; ++l) lines[l][pos[l]] = v[l];
  } else {
#pragma GCC unroll 8
    for (std::size_t l = 0; l < kLanes; ++l)
      if (run[l]) lines[l][pos[l]] = v[l];
  }
}

}  // namespace lyrabox::dsp
