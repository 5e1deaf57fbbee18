#include <gtest/gtest.h>

#include "sequencer/engine_sink.h"

using namespace lyrabox;

namespace {

// Takes every pending command off the channel (freeing what they own) and returns their tags.
std::vector<std::size_t> drain(CommandChannel& channel) {
    std::vector<std::size_t> tags;
    AudioCommand c;
    while (channel.try_receive(c)) {
        tags.push_back(c.index());
        CommandChannel::dispose(c);
    }
    return tags;
}

}  // namespace

// An unchanged effect is not sent again each frame; notes and a changed effect are.
TEST(EngineSink, SendsEffectsOnlyWhenTheyChange) {
    auto channel = std::make_shared<CommandChannel>();
    channel->set_receiver_alive(true);
    EngineCommandSink sink(CommandSender(channel, 48000.0f));
    TrackFxInstance echo;
    echo.name = "Echo";
    echo.is_active = true;
    constexpr std::size_t kTrackFx = command_tag<cmd::SetTrackFx>(), kGlobalFx = command_tag<cmd::SetGlobalFx>(),
                          kNoteOn = command_tag<cmd::PianoNoteOn>();
    for (int frame = 0; frame < 3; ++frame) {
        sink.send_global_fx(std::nullopt);
        sink.send_track_fx(1, echo);
        sink.send_track_fx(2, std::nullopt);
        sink.send(cmd::PianoNoteOn{60, 100});
    }
    EXPECT_EQ(drain(*channel), (std::vector<std::size_t>{kGlobalFx, kTrackFx, kTrackFx, kNoteOn, kNoteOn, kNoteOn}));
    echo.depth = 0.5f;
    sink.send_track_fx(1, echo);
    sink.send_global_fx(echo);
    sink.send_global_fx(echo);
    EXPECT_EQ(drain(*channel), (std::vector<std::size_t>{kTrackFx, kGlobalFx}));
    channel->free_returned();
}
