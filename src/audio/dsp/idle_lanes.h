// Passes that step every lane unmasked: the lanes idle at the pass's start take steps that mean
// nothing, so their state is put back before the lanes are stored (a lane's state is what it was
// loaded with unless it ran).
#pragma once

#include <cstddef>

#include "audio/dsp/adsr_hold.h"
#include "audio/dsp/voice_lanes.h"

#if defined(__GNUC__)  // GCC and Clang
#pragma GCC diagnostic ignored "-Wpsabi"  // always inlined: the vectors never cross a call
#endif

namespace lyrabox::dsp {

// The mask a pass steps with: every lane when `All`, else the running lanes.
template <bool All>
[[gnu::always_inline]] inline Int8 step_mask(const Int8& run) {
  if constexpr (All) return int8(-1);
  else return run;
}

// v where `ran`, else the value it had at the start.
[[gnu::always_inline]] inline void keep_idle(const Int8& ran, Float8& v, const Float8& start) { v = select(ran, v, start); }

[[gnu::always_inline]] inline void keep_idle(const Int8& ran, AdsrLanes& env, const AdsrLanes& start) {
  env.level = select(ran, env.level, start.level);
  env.stage = AdsrLanes::select_int(ran, env.stage, start.stage);
}

[[gnu::always_inline]] inline void keep_idle(const Int8& ran, BiquadLanes& s, const BiquadLanes& start) {
  s.set(~ran, start.b0, start.b1, start.b2, start.a1, start.a2);
  s.x1 = select(ran, s.x1, start.x1), s.x2 = select(ran, s.x2, start.x2);
  s.y1 = select(ran, s.y1, start.y1), s.y2 = select(ran, s.y2, start.y2);
}

// A pass's frames, unmasked from the start: every lane steps its age and amp envelope until a
// running lane's envelope reaches 0 (or `rest` finds a voice gone bad); from that frame on the
// steps are masked by the running lanes. rest.template operator()<All>(i, level) renders the rest
// of frame i; in the unmasked form it returns whether the pass may stay unmasked.
template <class Rest>
[[gnu::always_inline]] inline void run_pass_frames(std::size_t frames, float dt, Float8& age, AdsrLanes& amp,
                                                   bool amp_held, Int8& run, Rest& rest) {
  bool fast = true;
  for (std::size_t i = 0; i < frames; ++i) {
    Float8 level;
    if (fast) {
      age = age + dt;
      level = step_or_hold(amp, int8(-1), amp_held);
      fast = !any_lane(run & (level <= 0.0f));
    } else {
      age = select(run, age + dt, age);
      level = step_or_hold(amp, run, amp_held);
    }
    run &= ~(level <= 0.0f);
    if (fast) fast = rest.template operator()<true>(i, level);
    else rest.template operator()<false>(i, level);
  }
}

}  // namespace lyrabox::dsp
