// Live keys (a MIDI keyboard or the computer keyboard) remember the instrument and key they
// started on, so a release reaches that instrument whatever the workspace or octave is by then.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "sequencer/command_sink.h"

namespace lyrabox {

class LiveKeyRouter {
public:
    // Starts `key` on `kind` (a TrackInstrument code). A key that is still down is released where
    // it started first. Darbuka and Audio have no held notes: nothing is sent or kept.
    void note_on(std::uint8_t key, std::uint8_t velocity, std::uint8_t kind, CommandSink& sink);
    // Releases `key` on the instrument it started on; gives that kind, or none when it was not down.
    std::optional<std::uint8_t> note_off(std::uint8_t key, CommandSink& sink);
    // Releases every key that is down (a text field took the keyboard, the view changed).
    void release_all(CommandSink& sink);
    std::optional<std::uint8_t> held_kind(std::uint8_t key) const;

private:
    static constexpr std::uint8_t kNone = 0xFF;
    std::array<std::uint8_t, 256> kind_of_key_ = make_empty();
    static constexpr std::array<std::uint8_t, 256> make_empty() {
        std::array<std::uint8_t, 256> a{};
        a.fill(kNone);
        return a;
    }
};

}  // namespace lyrabox
