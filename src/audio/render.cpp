#include "audio/render.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define LYRABOX_HAVE_MXCSR 1
#endif

#include "audio/apply_command.h"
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
    for (std::size_t i = 0; i < n; ++i) {
      sum_left[i] += left[i] * gain;
      sum_right[i] += right[i] * gain;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    s.mix.left[i] += std::clamp(sum_left[i], -1.2f, 1.2f);
    s.mix.right[i] += std::clamp(sum_right[i], -1.2f, 1.2f);
  }
}

// Adds the section block to the mix; a frame that is not finite adds silence.
void add_section(EngineState& s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const StereoFrame f = checked({s.section.left[i], s.section.right[i]});
    s.mix.left[i] += f.left;
    s.mix.right[i] += f.right;
  }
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
  for (std::size_t i = 0; i < n; ++i) {
    const float darbuka = s.section.left[i];
    if (std::isfinite(darbuka)) {
      s.mix.left[i] += darbuka;
      s.mix.right[i] += darbuka;
    }
  }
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

// The master chain over the block of the sections' sum in state.mix, stage after stage: each
// stage depends only on the stages before it in the same frame and on its own state, so it can
// take the whole block at once. The result is left in state.mix.
void master_block(EngineState& s, std::size_t n) {
  float* left = s.mix.left.data();
  float* right = s.mix.right.data();
  for (std::size_t i = 0; i < n; ++i) {
    StereoFrame m{left[i], right[i]};
    sympathetic_tone(s, m);
    left[i] = m.left;
    right[i] = m.right;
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
  for (std::size_t i = 0; i < n; ++i) {
    left[i] = std::tanh(s.master_volume * wet_left[i]);
    right[i] = std::tanh(s.master_volume * wet_right[i]);
  }

  for (TrackFxNode* node = s.track_fx.head(); node != nullptr; node = node->next)
    run_effect_slot_block(node->state, left, right, n, node->params, s.bpm);
  if (s.global_fx.params) run_effect_slot_block(s.global_fx.state, left, right, n, *s.global_fx.params, s.bpm);

  for (std::size_t i = 0; i < n; ++i) {
    const float click = click_frame(s);
    const StereoFrame f = checked({left[i] + click, right[i] + click});
    left[i] = f.left;
    right[i] = f.right;
  }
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
    for (std::size_t i = 0; i < n; ++i) {
      const StereoFrame f{s.mix.left[i], s.mix.right[i]};
      if (s.scope) s.scope->try_write((f.left + f.right) * 0.5f);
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
