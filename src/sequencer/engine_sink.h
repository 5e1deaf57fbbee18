// The CommandSink that feeds the audio engine's command channel.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "audio/command_channel.h"
#include "sequencer/command_sink.h"

namespace lyrabox {

// Forwards every command to the engine. An effect is sent only when it differs from the one last
// sent for that slot: an effect command rebuilds the slot's delay lines, so sending the same effect
// every frame would cut its tail each frame.
class EngineCommandSink final : public CommandSink {
public:
    explicit EngineCommandSink(CommandSender sender) : sender_(std::move(sender)) {}

    void send(const AudioCommand& command) override { sender_.send(command); }
    void send_track_fx(std::uint64_t track_id, const std::optional<TrackFxInstance>& fx) override {
        auto it = track_fx_.find(track_id);
        if (it != track_fx_.end() && it->second == fx) return;
        track_fx_[track_id] = fx;
        sender_.send_track_fx(track_id, fx);
    }
    void send_global_fx(const std::optional<TrackFxInstance>& fx) override {
        if (global_sent_ && global_fx_ == fx) return;
        global_sent_ = true;
        global_fx_ = fx;
        sender_.send_global_fx(fx);
    }

    const CommandSender& sender() const { return sender_; }

private:
    CommandSender sender_;
    std::unordered_map<std::uint64_t, std::optional<TrackFxInstance>> track_fx_;
    std::optional<TrackFxInstance> global_fx_;
    bool global_sent_ = false;
};

}  // namespace lyrabox
