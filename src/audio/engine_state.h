// EngineState: the audio thread's whole state. Built once off the audio thread for
// a sample rate and channel count, then touched only by render_audio.
//
// Each instrument keeps its own state in a section (piano_section.h,
// darbuka_section.h, solar42_section.h, clarinet_section.h, flute_section.h),
// serves its commands in apply_<name>_command and renders a block of frames in
// render_<name>_block; the engine calls each of them from one line of the dispatch
// and of the block loop.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/body_resonators.h"
#include "audio/clarinet_section.h"
#include "audio/command_channel.h"
#include "audio/darbuka_section.h"
#include "audio/effects.h"
#include "audio/flute_section.h"
#include "audio/piano_section.h"
#include "audio/reverb.h"
#include "audio/scope_buffer.h"
#include "audio/solar42_section.h"
#include "audio/studios/studio_engine.h"
#include "project/darbuka_settings.h"
#include "project/enums.h"

namespace lyrabox {

// Frames the engine renders at a time: each section renders a block of this many frames before the
// master chain runs over them frame by frame.
inline constexpr std::size_t kMixBlock = 64;

// One block of stereo frames.
struct MixBlock {
  std::array<float, kMixBlock> left{}, right{};
};

// The thirteen studio engines with their gains and active flags, by StudioKind.
struct StudioBlock {
  std::array<std::unique_ptr<StudioEngine>, kStudioKindCount> engines;
  std::array<float, kStudioKindCount> gains{};
  std::array<bool, kStudioKindCount> active{};
};

// Builds every studio engine in its default state. Off the audio thread.
StudioBlock new_studio_engines();

struct EngineState {
  EngineState(float sample_rate, std::size_t channels, std::shared_ptr<CommandChannel> commands,
              std::shared_ptr<ScopeBuffer> scope);
  EngineState(const EngineState&) = delete;
  EngineState& operator=(const EngineState&) = delete;
  ~EngineState();

  std::shared_ptr<CommandChannel> commands;  // receiving end

  // Instrument sections.
  PianoSection piano;
  DarbukaSection darbuka;
  Solar42Section solar42;
  ClarinetSection clarinet;
  FluteSection flute;

  // Studios, by StudioKind.
  std::array<std::unique_ptr<StudioEngine>, kStudioKindCount> studio_engines;
  std::array<float, kStudioKindCount> studio_gains{};
  std::array<bool, kStudioKindCount> studio_active{};

  // Scratch of the block loop: the sections' sum, one section's frames, one studio's frames.
  MixBlock mix, section, studio_block;

  // Master chain.
  Reverb reverb;
  EffectSlot global_fx;
  TrackFxList track_fx;
  DarbukaAudioSettings darbuka_settings;
  std::shared_ptr<ScopeBuffer> scope;
  std::array<float, 4> resonator_state{};  // y1, y2 of resonator 1, then of resonator 2
  std::array<ResonatorCoefficients, 2> resonator_coefficients;  // for sample_rate
  float body_resonance = 0.85f;
  float bpm = 124.0f;
  float master_volume = 0.85f;
  float lid_position = 1.0f;
  float string_resonance = 0.5f;
  float sympathetic_level = 0.0f;
  float sympathetic_phase = 0.0f;
  float click_level = 0.0f;
  float click_phase = 0.0f;
  float click_step = 0.0f;
  float click_decay = 0.99f;
  float click_volume = 0.5f;
  float sample_rate;
  bool solar42_enabled = false;
  bool clarinet_enabled = false;
  bool flute_enabled = false;
  bool studios_enabled = true;
  bool sustain_pedal = false;
  std::size_t channels;

  // Frames rendered so far; written once per buffer, read by anyone.
  std::atomic<std::uint64_t> frames_rendered{0};
};

}  // namespace lyrabox
