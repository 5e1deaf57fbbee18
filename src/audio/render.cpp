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

StereoFrame render_studios(EngineState& s) {
  StereoFrame sum;
  for (std::size_t k = 0; k < kStudioKindCount; ++k) {
    if (!s.studio_active[k]) continue;
    StudioEngine& engine = *s.studio_engines[k];
    const StereoFrame f = engine.render_frame(s.sample_rate);
    if (!finite(f)) {
      engine.all_notes_off();  // reset and silence a studio that went non-finite
      continue;
    }
    sum += f * s.studio_gains[k];
  }
  return {std::clamp(sum.left, -1.2f, 1.2f), std::clamp(sum.right, -1.2f, 1.2f)};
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

StereoFrame render_frame(EngineState& s) {
  StereoFrame mix;
  mix += checked(render_piano_frame(s));
  const float darbuka = render_darbuka_frame(s);
  if (std::isfinite(darbuka)) mix += {darbuka, darbuka};
  if (s.solar42_enabled) mix += checked(render_solar42_frame(s));
  if (s.clarinet_enabled) mix += checked(render_clarinet_frame(s));
  if (s.flute_enabled) mix += checked(render_flute_frame(s));
  if (s.studios_enabled) mix += render_studios(s);

  sympathetic_tone(s, mix);
  const StereoFrame send = body_resonators_send(s, mix);
  mix = reverb_process(s.reverb, send.left, send.right);
  if (!finite(mix)) {  // the shared tails went bad: empty them and drop this frame
    reverb_clear(s.reverb);
    s.resonator_state.fill(0.0f);
    mix = {};
  }
  mix = {std::tanh(s.master_volume * mix.left), std::tanh(s.master_volume * mix.right)};

  for (TrackFxNode* node = s.track_fx.head(); node != nullptr; node = node->next)
    mix = run_effect_slot(node->state, mix.left, mix.right, node->params, s.bpm);
  if (s.global_fx.params) mix = run_effect_slot(s.global_fx.state, mix.left, mix.right, *s.global_fx.params, s.bpm);

  const float click = click_frame(s);
  mix.left += click;
  mix.right += click;
  return checked(mix);
}

void apply_pending_commands(EngineState& s) {
  if (s.commands) {
    AudioCommand command;
    while (s.commands->try_receive(command)) apply_command(s, command);
  }
}

void render_period(EngineState& s, float* out, std::size_t frames) {
  begin_piano_period(s, frames);
  begin_darbuka_period(s, frames);
  const std::size_t channels = s.channels;
  for (std::size_t i = 0; i < frames; ++i) {
    const StereoFrame f = render_frame(s);
    if (s.scope) s.scope->try_write((f.left + f.right) * 0.5f);
    float* frame = out + i * channels;
    if (channels == 1) {
      frame[0] = (f.left + f.right) * 0.5f;
    } else {
      frame[0] = f.left;
      frame[1] = f.right;
      for (std::size_t c = 2; c < channels; ++c) frame[c] = 0.0f;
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
