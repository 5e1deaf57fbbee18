#include "audio/render.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define LYRABOX_HAVE_MXCSR 1
#endif

#include "audio/apply_command.h"
#include "audio/dsp/vector_math.h"
#include "audio/dsp/voice_lanes.h"
#include "audio/metronome.h"

namespace lyrabox {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Flush-to-zero and denormals-are-zero for the scope of one buffer.
class DenormalGuard {
 public:
#ifdef LYRABOX_HAVE_MXCSR
  DenormalGuard() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x8040u); }
  ~DenormalGuard() { _mm_setcsr(saved_); }

 private:
  unsigned saved_;
#endif
};

// x - x is 0 for every finite x and NaN for an infinity or a NaN: one compare per frame.
inline bool finite(StereoFrame f) { return (f.left - f.left) + (f.right - f.right) == 0.0f; }

// A section whose frame is not finite contributes silence for that frame.
inline StereoFrame checked(StereoFrame f) { return finite(f) ? f : StereoFrame{}; }

// The block loops of the mix, eight frames at a time (a block is at most kMixBlock frames); each
// lane takes the steps of the frame loop it stands for.
using dsp::Float8;
using dsp::Int8;

[[gnu::always_inline]] inline Float8 load8(const float* p) {
  Float8 v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
[[gnu::always_inline]] inline void store8(float* p, const Float8& v) { __builtin_memcpy(p, &v, sizeof v); }

// Lanes whose stereo frame is finite, by the one-compare test of finite().
[[gnu::always_inline]] inline Int8 finite_frames(const Float8& l, const Float8& r) {
  return ((l - l) + (r - r)) == 0.0f;
}

// sum[i] += in[i] * gain.
LYRABOX_AVX2_CLONES void add_scaled(const float* in, float gain, float* sum, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) store8(sum + i, load8(sum + i) + load8(in + i) * gain);
  for (; i < n; ++i) sum[i] += in[i] * gain;
}

// mix[i] += std::clamp(sum[i], -1.2f, 1.2f).
LYRABOX_AVX2_CLONES void add_clamped(const float* sum, float* mix, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const Float8 v = load8(sum + i);
    const Float8 c = dsp::select(v < -1.2f, dsp::float8(-1.2f), dsp::select(1.2f < v, dsp::float8(1.2f), v));
    store8(mix + i, load8(mix + i) + c);
  }
  for (; i < n; ++i) mix[i] += std::clamp(sum[i], -1.2f, 1.2f);
}

// The mix plus checked(section frame).
LYRABOX_AVX2_CLONES void add_checked(const float* left, const float* right, float* mix_left, float* mix_right,
                                     std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const Float8 l = load8(left + i), r = load8(right + i);
    const Int8 ok = finite_frames(l, r);
    store8(mix_left + i, load8(mix_left + i) + dsp::masked(ok, l));
    store8(mix_right + i, load8(mix_right + i) + dsp::masked(ok, r));
  }
  for (; i < n; ++i) {
    const StereoFrame f = checked({left[i], right[i]});
    mix_left[i] += f.left;
    mix_right[i] += f.right;
  }
}

// A mono section on both sides of the mix where it is finite.
LYRABOX_AVX2_CLONES void add_finite_mono(const float* mono, float* mix_left, float* mix_right, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const Float8 v = load8(mono + i);
    const Int8 ok = dsp::finite_mask(v);
    const Float8 l = load8(mix_left + i), r = load8(mix_right + i);
    store8(mix_left + i, dsp::select(ok, l + v, l));
    store8(mix_right + i, dsp::select(ok, r + v, r));
  }
  for (; i < n; ++i) {
    if (std::isfinite(mono[i])) {
      mix_left[i] += mono[i];
      mix_right[i] += mono[i];
    }
  }
}

// left[i], right[i] = checked({left[i] + 0, right[i] + 0}): the last step of the master block while
// no click sounds.
LYRABOX_AVX2_CLONES void check_silent_click(float* left, float* right, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const Float8 l = load8(left + i) + 0.0f, r = load8(right + i) + 0.0f;
    const Int8 ok = finite_frames(l, r);
    store8(left + i, dsp::masked(ok, l));
    store8(right + i, dsp::masked(ok, r));
  }
  for (; i < n; ++i) {
    const StereoFrame f = checked({left[i] + 0.0f, right[i] + 0.0f});
    left[i] = f.left;
    right[i] = f.right;
  }
}

// The thirteen studios for one block: each engine renders its frames, an engine whose frame went
// non-finite is reset there and that frame left out; the sum is clamped to +-1.2.
void render_studios_block(EngineState& s, std::size_t n) {
  float* sum_left = s.section.left.data();
  float* sum_right = s.section.right.data();
  float* left = s.studio_block.left.data();
  float* right = s.studio_block.right.data();
  std::fill_n(sum_left, n, 0.0f);
  std::fill_n(sum_right, n, 0.0f);
  for (std::size_t k = 0; k < kStudioKindCount; ++k) {
    if (!s.studio_active[k]) continue;
    StudioEngine& engine = *s.studio_engines[k];
    for (std::size_t done = 0; done < n;) {
      done += engine.render_block(s.sample_rate, left + done, right + done, n - done);
      if (!finite({left[done - 1], right[done - 1]})) {
        engine.all_notes_off();  // reset and silence a studio that went non-finite
        left[done - 1] = right[done - 1] = 0.0f;
      }
    }
    const float gain = s.studio_gains[k];
    add_scaled(left, gain, sum_left, n);
    add_scaled(right, gain, sum_right, n);
  }
  add_clamped(sum_left, s.mix.left.data(), n);
  add_clamped(sum_right, s.mix.right.data(), n);
}

// Adds the section block to the mix; a frame that is not finite adds silence.
void add_section(EngineState& s, std::size_t n) {
  add_checked(s.section.left.data(), s.section.right.data(), s.mix.left.data(), s.mix.right.data(), n);
}

// Every instrument section for one block of at most kMixBlock frames, summed into state.mix. The
// sections depend on nothing else in the frame, so each renders its block at once; the sums keep
// the order of the frame loop (piano, darbuka, Solar 42, clarinet, flute, studios).
void render_sections(EngineState& s, std::size_t n) {
  std::fill_n(s.mix.left.begin(), n, 0.0f);
  std::fill_n(s.mix.right.begin(), n, 0.0f);
  render_piano_block(s, s.section.left.data(), s.section.right.data(), n);
  add_section(s, n);
  render_darbuka_block(s, s.section.left.data(), n);
  add_finite_mono(s.section.left.data(), s.mix.left.data(), s.mix.right.data(), n);
  if (s.solar42_enabled) {
    render_solar42_block(s, s.section.left.data(), s.section.right.data(), n);
    add_section(s, n);
  }
  if (s.clarinet_enabled) {
    render_clarinet_block(s, s.section.left.data(), s.section.right.data(), n);
    add_section(s, n);
  }
  if (s.flute_enabled) {
    render_flute_block(s, s.section.left.data(), s.section.right.data(), n);
    add_section(s, n);
  }
  if (s.studios_enabled) render_studios_block(s, n);
}

void sympathetic_tone(EngineState& s, StereoFrame& mix) {
  if (s.sustain_pedal && s.sympathetic_level > 0.0001f && std::isfinite(s.sympathetic_level)) {
    s.sympathetic_phase += 1643.8699f / s.sample_rate;
    if (s.sympathetic_phase > kTwoPi) s.sympathetic_phase -= kTwoPi;
    const float v = s.sympathetic_level * std::sin(s.sympathetic_phase) * 0.08f;
    mix.left += v;
    mix.right += v;
    s.sympathetic_level *= std::exp(-1.2f / s.sample_rate);
  } else {
    s.sympathetic_level = 0.0f;
  }
}

// Two fixed two-pole body resonators, each stepped with L then R through one history.
StereoFrame body_resonators_send(EngineState& s, StereoFrame mix) {
  auto step = [](float* h, float g, float a1, float a2, float x) {
    const float y = g * x + a1 * h[0] - a2 * h[1];
    h[1] = h[0];
    h[0] = y;
    return y;
  };
  float* r1 = &s.resonator_state[0];
  float* r2 = &s.resonator_state[2];
  const auto& c1 = s.resonator_coefficients[0];
  const auto& c2 = s.resonator_coefficients[1];
  const float l1 = step(r1, c1.g, c1.a1, c1.a2, mix.left);
  const float r1_out = step(r1, c1.g, c1.a1, c1.a2, mix.right);
  const float l2 = step(r2, c2.g, c2.a1, c2.a2, mix.left);
  const float r2_out = step(r2, c2.g, c2.a1, c2.a2, mix.right);
  const float lid = 0.7f + 0.3f * s.lid_position;
  return {(mix.left + s.body_resonance * (0.7f * l1 + 0.5f * l2)) * lid,
          (mix.right + s.body_resonance * (0.7f * r1_out + 0.5f * r2_out)) * lid};
}

// out[i] = tanh(volume * in[i]), eight frames at a time.
LYRABOX_AVX2_CLONES void master_saturation(float volume, const float* in, float* out, std::size_t n) {
  using dsp::Float8;
  std::size_t i = 0;
  for (; i + dsp::kLanes <= n; i += dsp::kLanes) {
    Float8 x;
    for (std::size_t l = 0; l < dsp::kLanes; ++l) x[l] = in[i + l];
    const Float8 y = dsp::tanh_fast(volume * x);
    for (std::size_t l = 0; l < dsp::kLanes; ++l) out[i + l] = y[l];
  }
  if (i < n) {
    Float8 x = dsp::float8(0.0f);
    for (std::size_t l = 0; i + l < n; ++l) x[l] = in[i + l];
    const Float8 y = dsp::tanh_fast(volume * x);
    for (std::size_t l = 0; i + l < n; ++l) out[i + l] = y[l];
  }
}

// The master chain over the block of the sections' sum in state.mix, stage after stage: each
// stage depends only on the stages before it in the same frame and on its own state, so it can
// take the whole block at once. The result is left in state.mix.
void master_block(EngineState& s, std::size_t n) {
  float* left = s.mix.left.data();
  float* right = s.mix.right.data();
  // The tone only sounds while its level is above the floor, and once below it the level is zero:
  // a block that starts without it has none.
  if (s.sustain_pedal && s.sympathetic_level > 0.0001f && std::isfinite(s.sympathetic_level)) {
    for (std::size_t i = 0; i < n; ++i) {
      StereoFrame m{left[i], right[i]};
      sympathetic_tone(s, m);
      left[i] = m.left;
      right[i] = m.right;
    }
  } else {
    s.sympathetic_level = 0.0f;
  }

  // Body resonators and reverb. Where a frame's reverb comes out non-finite, the shared tails are
  // emptied and the frame dropped, and the frames after it are made again from the empty tails.
  float* send_left = s.section.left.data();
  float* send_right = s.section.right.data();
  float* wet_left = s.studio_block.left.data();
  float* wet_right = s.studio_block.right.data();
  for (std::size_t from = 0; from < n;) {
    for (std::size_t i = from; i < n; ++i) {
      const StereoFrame send = body_resonators_send(s, {left[i], right[i]});
      send_left[i] = send.left;
      send_right[i] = send.right;
    }
    reverb_process_block(s.reverb, send_left + from, send_right + from, wet_left + from, wet_right + from, n - from);
    std::size_t bad = from;
    while (bad < n && finite({wet_left[bad], wet_right[bad]})) ++bad;
    if (bad == n) break;
    reverb_clear(s.reverb);
    s.resonator_state.fill(0.0f);
    wet_left[bad] = wet_right[bad] = 0.0f;
    from = bad + 1;
  }
  master_saturation(s.master_volume, wet_left, left, n);
  master_saturation(s.master_volume, wet_right, right, n);

  for (TrackFxNode* node = s.track_fx.head(); node != nullptr; node = node->next)
    run_effect_slot_block(node->state, left, right, n, node->params, s.bpm);
  if (s.global_fx.params) run_effect_slot_block(s.global_fx.state, left, right, n, *s.global_fx.params, s.bpm);

  if (!(s.click_level > 0.001f)) {  // no click: click_frame gives 0 and changes nothing
    check_silent_click(left, right, n);
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      const float click = click_frame(s);
      const StereoFrame f = checked({left[i] + click, right[i] + click});
      left[i] = f.left;
      right[i] = f.right;
    }
  }
  soft_limit_block(left, n, kOutputKnee, kOutputCeiling);
  soft_limit_block(right, n, kOutputKnee, kOutputCeiling);
}

void apply_pending_commands(EngineState& s) {
  if (s.commands) {
    AudioCommand command;
    while (s.commands->try_receive(command)) apply_command(s, command);
  }
}

void render_period(EngineState& s, float* out, std::size_t frames) {
  const std::size_t channels = s.channels;
  for (std::size_t start = 0; start < frames; start += kMixBlock) {
    const std::size_t n = std::min(kMixBlock, frames - start);
    render_sections(s, n);
    master_block(s, n);
    if (s.scope) {
      float mono[kMixBlock];
      for (std::size_t i = 0; i < n; ++i) mono[i] = (s.mix.left[i] + s.mix.right[i]) * 0.5f;
      s.scope->try_write_block(mono, n);
    }
    for (std::size_t i = 0; i < n; ++i) {
      const StereoFrame f{s.mix.left[i], s.mix.right[i]};
      float* frame = out + (start + i) * channels;
      if (channels == 1) {
        frame[0] = (f.left + f.right) * 0.5f;
      } else {
        frame[0] = f.left;
        frame[1] = f.right;
        for (std::size_t c = 2; c < channels; ++c) frame[c] = 0.0f;
      }
    }
  }
  s.frames_rendered.store(s.frames_rendered.load(std::memory_order_relaxed) + frames,
                          std::memory_order_relaxed);
}

}  // namespace

void render_audio(EngineState& s, float* out, std::size_t frames) {
  DenormalGuard denormals;
  apply_pending_commands(s);
  render_period(s, out, frames);
}

OfflineEngine make_offline_engine(float sample_rate, std::size_t channels) {
  OfflineEngine e;
  auto channel = std::make_shared<CommandChannel>();
  e.scope = std::make_shared<ScopeBuffer>();
  e.state = std::make_unique<EngineState>(sample_rate, channels, channel, e.scope);
  e.commands = CommandSender(channel, sample_rate);
  return e;
}

std::vector<float> render_offline(EngineState& state, std::size_t frames, std::size_t block_frames) {
  std::vector<float> out(frames * state.channels, 0.0f);
  if (block_frames == 0) block_frames = 512;
  for (std::size_t done = 0; done < frames;) {
    const std::size_t n = std::min(block_frames, frames - done);
    DenormalGuard denormals;
    apply_pending_commands(state);
    // Off the device the block waits for what its notes need prepared (KeyForge's renders), so
    // the output is the same every run.
    for (auto& engine : state.studio_engines) engine->finish_pending_work();
    render_period(state, out.data() + done * state.channels, n);
    done += n;
  }
  return out;
}

}  // namespace lyrabox
