/*
 * Carries commands to the audio thread through a queue and takes heap records back on a linked
 * stack, so that the audio thread need not free them. A track's first effect command brings a
 * newly built slot and later ones only parameters, with slots_sent_ remembering which tracks have
 * theirs. Sending through a connected CommandSender also empties the return stack.
 */
#include "audio/command_channel.h"

#include "audio/effects.h"

namespace lyrabox {

CommandChannel::~CommandChannel() {
  // Commands still queued may own a slot, which the queue itself would not free.
  AudioCommand command;
  while (queue_.try_dequeue(command)) dispose(command);
  free_returned();
}

void CommandChannel::send(const AudioCommand& command) {
  if (!receiver_alive()) {
    dispose(command);
    return;
  }
  queue_.enqueue(command);
}

void CommandChannel::hand_back(Disposable* record) {
  if (record == nullptr) return;
  Disposable* head = returned_.load(std::memory_order_relaxed);
  // A failed exchange reloads head, so the link is rewritten on each pass. The release makes that
  // link visible to the acquire in free_returned.
  do {
    record->next_disposed = head;
  } while (!returned_.compare_exchange_weak(head, record, std::memory_order_release,
                                            std::memory_order_relaxed));
}

void CommandChannel::free_returned() {
  std::lock_guard lock(free_mutex_);
  Disposable* record = returned_.exchange(nullptr, std::memory_order_acquire);
  while (record != nullptr) {
    Disposable* next = record->next_disposed;
    delete record;
    record = next;
  }
}

void CommandChannel::dispose(const AudioCommand& command) {
  if (const auto* fx = std::get_if<cmd::SetTrackFx>(&command)) delete fx->slot;
}

bool CommandChannel::needs_slot(std::uint64_t track_id, bool present) {
  std::lock_guard lock(slots_mutex_);
  const std::uint64_t missing = missing_slot_.exchange(kNoTrack, std::memory_order_acquire);
  // Forgetting the reported track first lets this same call answer true for it: after a report for
  // track 7, needs_slot(7, true) gives true, and false the next time.
  if (missing != kNoTrack) slots_sent_.erase(missing);
  if (!present) {
    slots_sent_.erase(track_id);
    return false;
  }
  return slots_sent_.insert(track_id).second;
}

void CommandSender::send(const AudioCommand& command) const {
  if (!channel_) {
    CommandChannel::dispose(command);
    return;
  }
  channel_->free_returned();
  channel_->send(command);
}

void CommandSender::send_track_fx(std::uint64_t track_id, const std::optional<TrackFxInstance>& fx) const {
  // Checked before needs_slot, which would otherwise record a slot as sent that was never
  // delivered.
  if (!connected()) return;  // nothing would take it
  if (channel_->needs_slot(track_id, fx.has_value())) {
    send(make_set_track_fx(track_id, fx, sample_rate_));
  } else {
    send(cmd::SetTrackFx{fx ? std::optional<FxParams>(prepare_fx(*fx)) : std::nullopt, nullptr, track_id});
  }
}

void CommandSender::send_global_fx(const std::optional<TrackFxInstance>& fx) const {
  send(make_set_global_fx(fx));
}

AudioCommand make_set_track_fx(std::uint64_t track_id, const std::optional<TrackFxInstance>& fx,
                               float sample_rate) {
  if (!fx) return cmd::SetTrackFx{std::nullopt, nullptr, track_id};
  const FxParams params = prepare_fx(*fx);
  // The command holds the new node as a raw pointer, so it must be sent or disposed of exactly
  // once.
  return cmd::SetTrackFx{params, new TrackFxNode(track_id, params, sample_rate), track_id};
}

AudioCommand make_set_global_fx(const std::optional<TrackFxInstance>& fx) {
  cmd::SetGlobalFx command{};
  if (fx) command.fx = prepare_fx(*fx);
  return command;
}

}  // namespace lyrabox
