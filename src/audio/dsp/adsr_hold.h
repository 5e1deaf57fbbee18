// A shortcut for AdsrLanes over a pass of frames in which every running lane holds its sustain
// level: the lanes stay there (only a note-off, between passes, moves them on), and each step of
// them gives their sustain level, as AdsrLanes::step does.
#pragma once

#include <cstdint>

#include "audio/dsp/linear_adsr.h"
#include "audio/dsp/voice_lanes.h"

#if defined(__GNUC__)  // GCC and Clang
#pragma GCC diagnostic ignored "-Wpsabi"  // always inlined: the vectors never cross a call
#endif

namespace lyrabox::dsp {

// True when every lane in `run` is in its sustain stage.
[[gnu::always_inline]] inline bool all_held(const AdsrLanes& env, const Int8& run) {
  return !any_lane(run & ~(env.stage == std::int32_t(LinearAdsr::Sustain)));
}

// AdsrLanes::step(run) when all_held(env, run): the same levels and stages.
[[gnu::always_inline]] inline Float8 step_held(AdsrLanes& env, const Int8& run) {
  env.level = select(run, env.sustain, env.level);
  return env.level;
}

// step() or its shortcut, as `held` says.
[[gnu::always_inline]] inline Float8 step_or_hold(AdsrLanes& env, const Int8& run, bool held) {
  return held ? step_held(env, run) : env.step(run);
}

}  // namespace lyrabox::dsp
