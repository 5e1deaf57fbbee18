// Where the transport's commands go: the engine's command sender, or a recorder in tests.
#pragma once

#include <cstdint>
#include <optional>

#include "audio/audio_command.h"
#include "project/fx.h"

namespace lyrabox {

// Every send is by value and never blocks. Effects travel as the project's records; the sink
// turns them into engine commands (which may build effect state off the audio thread).
class CommandSink {
public:
    virtual ~CommandSink() = default;
    virtual void send(const AudioCommand& command) = 0;
    virtual void send_track_fx(std::uint64_t track_id, const std::optional<TrackFxInstance>& fx) = 0;
    virtual void send_global_fx(const std::optional<TrackFxInstance>& fx) = 0;
};

}  // namespace lyrabox
