// The darbuka's place in the engine: sixteen one-shot voices with the round-robin and repeat
// memory of the anti-machine-gun humanising, the commands they serve and their per-frame output.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "audio/audio_command.h"
#include "audio/darbuka_voice.h"

namespace lyrabox {

struct EngineState;

inline constexpr std::size_t kDarbukaVoiceCount = 16;

// Darbuka voices and the round-robin / repeat memory (built once for the sample rate).
struct DarbukaSection {
  explicit DarbukaSection(float sample_rate);

  // One hit: takes the first free voice (voice 0 when all sound), humanises Tek, Ka and Roll when
  // the anti-machine-gun is enabled, and starts the voice with `settings`. Returns the strike as
  // played. Stroke and shell are enumeration indices; a hit naming neither is ignored.
  DarbukaStrike hit(const DarbukaAudioSettings& settings, float heat_lamp, std::uint8_t velocity,
                    std::uint8_t stroke, std::uint8_t shell);
  // Every voice stops at once.
  void all_notes_off();
  // The voices' sum for one frame, scaled by 0.95.
  float render_frame();
  // The same for `frames` frames, added to out[0..frames).
  void render_block(float* out, std::size_t frames);

  std::array<DarbukaVoice, kDarbukaVoiceCount> darbuka_voices{};
  std::size_t round_robin_index = 0;  // 0..3
  std::uint64_t repeat_count = 0;
  std::uint8_t last_stroke = 255;  // none yet
  float sample_rate;
};

// DarbukaHit, SetDarbukaSettings (state.darbuka_settings already replaced) and
// AllNotesOff.
void apply_darbuka_command(EngineState& state, const AudioCommand& command);

// The mono darbuka sum for `frames` frames, already scaled by 0.95, written to out.
void render_darbuka_block(EngineState& state, float* out, std::size_t frames);

}  // namespace lyrabox
