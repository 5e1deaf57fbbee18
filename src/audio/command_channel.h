// The channel from the GUI side to the audio thread, and the way back for heap
// records that the audio thread must not free itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>

#include <concurrentqueue.h>

#include "audio/audio_command.h"
#include "project/fx.h"

namespace lyrabox {

// A heap record that travels to the audio thread and may be handed back to be freed.
struct Disposable {
  virtual ~Disposable() = default;
  Disposable* next_disposed = nullptr;
};

// Unbounded, multi-producer, single-consumer, first in first out per sender thread.
class CommandChannel {
 public:
  CommandChannel() = default;
  CommandChannel(const CommandChannel&) = delete;
  CommandChannel& operator=(const CommandChannel&) = delete;
  ~CommandChannel();

  // Any thread. Never blocks. Dropped (its records freed) once no engine listens.
  void send(const AudioCommand& command);

  // Audio thread: takes the next command without blocking or allocating.
  bool try_receive(AudioCommand& command) { return queue_.try_dequeue(command); }
  // Audio thread: gives a record back to be freed on the GUI side. Lock-free.
  void hand_back(Disposable* record);

  // Set by the engine that receives; cleared when it ends.
  void set_receiver_alive(bool alive) { receiver_alive_.store(alive, std::memory_order_release); }
  bool receiver_alive() const { return receiver_alive_.load(std::memory_order_acquire); }

  // GUI side: frees every record the audio thread handed back.
  void free_returned();

  // Frees whatever a command owns (a command that will never be applied).
  static void dispose(const AudioCommand& command);

  // GUI side: whether a SetTrackFx for `track_id` must carry a new slot. Tracks
  // that were sent one keep theirs until a removal, so later updates only carry
  // parameters and build nothing.
  bool needs_slot(std::uint64_t track_id, bool present);
  // Audio thread: an update arrived for a track without a slot and without one
  // built (senders on several threads raced); the next send builds it.
  void report_missing_slot(std::uint64_t track_id) {
    missing_slot_.store(track_id, std::memory_order_release);
  }

 private:
  moodycamel::ConcurrentQueue<AudioCommand> queue_;
  std::atomic<Disposable*> returned_{nullptr};
  std::atomic<bool> receiver_alive_{false};
  std::mutex free_mutex_;  // GUI-side callers of free_returned only; never the audio thread
  std::mutex slots_mutex_;  // GUI side only
  std::unordered_set<std::uint64_t> slots_sent_;
  static constexpr std::uint64_t kNoTrack = ~std::uint64_t(0);
  std::atomic<std::uint64_t> missing_slot_{kNoTrack};
};

// The sending end that every GUI-side holder keeps (copyable). A default-built
// sender has no channel and drops everything.
class CommandSender {
 public:
  CommandSender() = default;
  CommandSender(std::shared_ptr<CommandChannel> channel, float sample_rate)
      : channel_(std::move(channel)), sample_rate_(sample_rate) {}

  // Never blocks; the result is not reported. Also frees records handed back.
  void send(const AudioCommand& command) const;

  // Builds and sends SetTrackFx / SetGlobalFx from the project's effect record.
  void send_track_fx(std::uint64_t track_id, const std::optional<TrackFxInstance>& fx) const;
  void send_global_fx(const std::optional<TrackFxInstance>& fx) const;

  bool connected() const { return channel_ && channel_->receiver_alive(); }
  // The engine's sample rate, which effect states sent to it are built for.
  float sample_rate() const { return sample_rate_; }
  const std::shared_ptr<CommandChannel>& channel() const { return channel_; }

 private:
  std::shared_ptr<CommandChannel> channel_;
  float sample_rate_ = 44100.0f;
};

// SetTrackFx carrying a new slot built for an engine running at `sample_rate`
// (absent fx: remove the slot). Builds delay lines: call it off the audio thread.
AudioCommand make_set_track_fx(std::uint64_t track_id, const std::optional<TrackFxInstance>& fx,
                               float sample_rate);
AudioCommand make_set_global_fx(const std::optional<TrackFxInstance>& fx);

}  // namespace lyrabox
