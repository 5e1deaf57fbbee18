#include "audio/darbuka_section.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "audio/dsp/saturating_cast.h"
#include "audio/engine_state.h"

namespace lyrabox {

namespace {

// Round-robin detune pattern, in twelfths of the configured cents.
constexpr std::array<float, 4> kRoundRobinPitch = {-12.0f, 7.0f, -5.0f, 10.0f};

bool humanised(DarbukaStroke s) {
  return s == DarbukaStroke::Tek || s == DarbukaStroke::Ka || s == DarbukaStroke::Roll;
}

}  // namespace

DarbukaSection::DarbukaSection(float rate) : sample_rate(rate) {
  for (auto& v : darbuka_voices) v.sample_rate = rate;
}

DarbukaStrike DarbukaSection::hit(const DarbukaAudioSettings& settings, float heat_lamp,
                                  std::uint8_t velocity, std::uint8_t stroke_index,
                                  std::uint8_t shell_index) {
  DarbukaStrike strike;
  if (stroke_index >= kDarbukaStrokeCount || shell_index >= kDarbukaShellCount) return strike;
  strike.stroke = static_cast<DarbukaStroke>(stroke_index);
  strike.shell = static_cast<DarbukaType>(shell_index);
  strike.heat_lamp = heat_lamp;
  strike.velocity = velocity;

  std::size_t voice = 0;
  for (std::size_t i = 0; i < kDarbukaVoiceCount; ++i) {
    if (!darbuka_voices[i].active) {
      voice = i;
      break;
    }
  }

  const AntiMachineGunConfig& g = settings.anti_machine_gun;
  if (g.enabled) {
    const std::size_t k = round_robin_index;
    round_robin_index = (k + 1) % 4;
    if (stroke_index == last_stroke) {
      if (repeat_count < UINT64_MAX) ++repeat_count;
    } else {
      last_stroke = stroke_index;
      repeat_count = 1;
    }
    if (humanised(strike.stroke)) {
      const float kf = float(k);
      // Velocity: a hashed offset in (-3, 1) times the variance.
      const float h = std::sin(17.13f * kf + 53.7f * float(velocity)) * 43758.547f;
      const float r = 2.0f * (h - std::trunc(h)) - 1.0f;
      const float varied = float(velocity) * (1.0f + g.velocity_variance_pct / 100.0f * r);
      strike.velocity = std::uint8_t(std::clamp(dsp::saturating_round<std::int64_t>(double(varied)),
                                                std::int64_t(1), std::int64_t(127)));
      // Repeated strokes come a little late: between 1 ms and the micro-timing.
      if (repeat_count >= 2) {
        const float hd = std::sin(23.45f * kf + 41.7f * float(repeat_count)) * 12345.67f;
        const float f = std::fabs(hd - std::trunc(hd));
        const float delay_ms = 1.0f + f * (std::fmax(g.micro_timing_ms, 1.0f) - 1.0f);
        strike.delay = dsp::saturating_round<std::uint64_t>(double(delay_ms / 1000.0f * sample_rate));
      }
      strike.cents = g.round_robin_pitch_cents / 12.0f * kRoundRobinPitch[k];
    }
  }

  start_darbuka_voice(darbuka_voices[voice], strike, settings);
  return strike;
}

void DarbukaSection::all_notes_off() {
  for (auto& v : darbuka_voices) v.active = false;
}

float DarbukaSection::render_frame() {
  float sum = 0.0f;
  for (auto& v : darbuka_voices)
    if (v.active) sum += render_darbuka_voice(v);
  return sum * 0.95f;
}

void DarbukaSection::render_block(float* out, std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i) out[i] += render_frame();
}

void apply_darbuka_command(EngineState& s, const AudioCommand& command) {
  if (const auto* c = std::get_if<cmd::DarbukaHit>(&command)) {
    s.darbuka.hit(s.darbuka_settings, c->heat_lamp, c->velocity, c->stroke, c->shell);
  } else if (std::holds_alternative<cmd::AllNotesOff>(command)) {
    s.darbuka.all_notes_off();
  }
}

void begin_darbuka_period(EngineState& s, std::size_t frames) {
  s.darbuka.block_pos = s.darbuka.block_len = 0;
  s.darbuka.period_left = frames;
}

float render_darbuka_frame(EngineState& s) {
  DarbukaSection& d = s.darbuka;
  if (d.block_pos == d.block_len) {
    if (d.period_left == 0) return d.render_frame();  // called outside a period: one frame at a time
    const std::size_t n = std::min(kDarbukaBlock, d.period_left);
    std::fill_n(d.block.begin(), n, 0.0f);
    d.render_block(d.block.data(), n);
    d.block_pos = 0;
    d.block_len = n;
    d.period_left -= n;
  }
  return d.block[d.block_pos++];
}

}  // namespace lyrabox
