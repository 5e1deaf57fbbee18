// Starting the sound side: the command channel, the scope, the engine state and
// the output stream on the default output device.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "audio/command_channel.h"
#include "audio/scope_buffer.h"

class RtAudio;

namespace lyrabox {

struct EngineState;

// What the GUI side keeps for the whole run. Dropping it stops the stream (waiting
// for the output thread), then releases the engine state, the sender and the scope.
class AudioEngineHandle {
 public:
  AudioEngineHandle();
  AudioEngineHandle(AudioEngineHandle&&) noexcept;
  AudioEngineHandle& operator=(AudioEngineHandle&&) noexcept;
  ~AudioEngineHandle();

  CommandSender commands;              // drops every command when there is no stream
  std::shared_ptr<ScopeBuffer> scope;  // flat zeros without a stream
  float sample_rate = 44100.0f;        // 44100 without a device

  bool has_stream() const { return stream_ != nullptr; }
  std::size_t channels() const { return channels_; }
  // Frames the output callback has rendered so far (0 without a stream).
  std::uint64_t frames_rendered() const;

  // GUI thread, once a frame: why the stream stopped playing without being stopped here (the
  // audio server went away, the device failed, no sound asked for in two seconds); none while it
  // plays and without a stream. The caller drops the handle and may start a new one.
  std::optional<std::string> lost_reason();

 private:
  friend AudioEngineHandle start_audio_engine();
  void stop();

  std::unique_ptr<EngineState> engine_;  // owned by the callback while the stream runs
  std::unique_ptr<RtAudio> stream_;
  std::size_t channels_ = 0;
  // The stall watch: the frame count last seen moving, and when.
  std::uint64_t watched_frames_ = 0;
  std::chrono::steady_clock::time_point watched_at_{};
  std::chrono::steady_clock::time_point polled_at_{};
};

// Opens the default output device (32-bit float, interleaved) and starts the
// stream. Never fails: without a usable device the handle has no stream, a sample
// rate of 44100 and a sender that drops what it is given. Call it once.
AudioEngineHandle start_audio_engine();

}  // namespace lyrabox
