// Passes that step every lane unmasked: the lanes idle at the pass's start take steps that mean
// nothing, so their state is put back before the lanes are stored (a lane's state is what it was
// loaded with unless it ran).
#pragma once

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

}  // namespace lyrabox::dsp
