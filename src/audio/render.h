// render_audio: the body of the output stream's data callback, and the offline
// entry point that tests and benchmarks render through (the same code).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "audio/command_channel.h"
#include "audio/effects.h"
#include "audio/engine_state.h"
#include "audio/scope_buffer.h"

namespace lyrabox {

// The last stage before the device, after the effect slots and the click: a limiter that passes
// every sample up to kOutputKnee exactly as it is and bends louder ones toward kOutputCeiling,
// which no sample passes. It keeps no state, so any block size gives the same samples.
inline constexpr float kOutputKnee = 0.9f;
inline constexpr float kOutputCeiling = 1.0f;
inline float output_limiter(float x) { return soft_limit_sample(x, kOutputKnee, kOutputCeiling); }

// Applies every pending command, then writes `frames` interleaved frames of
// state.channels samples into `out`. Takes no lock but the scope's try-lock,
// allocates and frees nothing, flushes denormals to zero while it runs.
void render_audio(EngineState& state, float* out, std::size_t frames);

// An engine without a device: the sender, the state and the scope, wired as
// start_audio_engine wires them.
struct OfflineEngine {
  CommandSender commands;
  std::shared_ptr<ScopeBuffer> scope;
  std::unique_ptr<EngineState> state;
};

OfflineEngine make_offline_engine(float sample_rate, std::size_t channels = 2);

// Renders `frames` frames in device-sized blocks (commands sent before the call
// apply at its first block) and returns them interleaved. Each block waits for the
// work its notes need done outside the callback (KeyForge's note renders), so a
// note sounds from its block on and the output is the same every run.
std::vector<float> render_offline(EngineState& state, std::size_t frames, std::size_t block_frames = 512);

}  // namespace lyrabox
