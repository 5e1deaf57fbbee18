// Live MIDI input: messages from a MIDI keyboard, decoded on the MIDI driver's thread and handed
// to the GUI thread as LiveMidiEvent values over an unbounded channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lyrabox {

struct LiveMidiEvent {
    enum class Kind : std::uint8_t { NoteOn, NoteOff, Sustain };
    Kind kind = Kind::NoteOff;
    std::uint8_t note = 0;      // NoteOn, NoteOff
    std::uint8_t velocity = 0;  // NoteOn: 1..127 as received
    bool on = false;            // Sustain

    static LiveMidiEvent note_on(std::uint8_t note, std::uint8_t velocity) { return {Kind::NoteOn, note, velocity, false}; }
    static LiveMidiEvent note_off(std::uint8_t note) { return {Kind::NoteOff, note, 0, false}; }
    static LiveMidiEvent sustain(bool on) { return {Kind::Sustain, 0, 0, on}; }
    friend bool operator==(const LiveMidiEvent&, const LiveMidiEvent&) = default;
};

// Decodes one short message; the MIDI channel is ignored. Messages shorter than 3 bytes and
// everything but note-on, note-off and the sustain controller (64) give nothing.
std::optional<LiveMidiEvent> decode_midi_message(std::span<const std::uint8_t> message);

// Unbounded multi-producer FIFO from the MIDI thread to the GUI thread. Sending never blocks.
class LiveMidiChannel {
public:
    LiveMidiChannel();
    ~LiveMidiChannel();
    LiveMidiChannel(const LiveMidiChannel&) = delete;
    LiveMidiChannel& operator=(const LiveMidiChannel&) = delete;

    void send(const LiveMidiEvent& ev);
    bool try_receive(LiveMidiEvent& ev);
    // Every pending event, in arrival order.
    std::vector<LiveMidiEvent> drain();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The callback body: decodes `message` and sends it over `channel` when it is an event.
void on_midi_input(double time_stamp, std::span<const std::uint8_t> message, LiveMidiChannel& channel);

enum class MidiInputApi : std::uint8_t { Any, Alsa, Jack };

// An open MIDI input port. Dropping it closes the port.
class MidiInput {
public:
    // Opens the first input port whose name does not contain "Midi Through", trying each compiled
    // MIDI API in turn (or only `api`). Without a MIDI subsystem or without such a port the result
    // is not connected; that is not an error and prints nothing.
    static MidiInput open(std::shared_ptr<LiveMidiChannel> channel, MidiInputApi api = MidiInputApi::Any,
                          const std::string& client_name = "Lyrabox");

    MidiInput();
    MidiInput(MidiInput&&) noexcept;
    MidiInput& operator=(MidiInput&&) noexcept;
    ~MidiInput();

    bool connected() const;
    const std::string& port_name() const { return port_name_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string port_name_;
};

// Whether a JACK server answers (asked without starting one and without printing anything).
bool jack_server_running();

// The rule for choosing a port: the index of the first name without "Midi Through".
std::optional<std::size_t> choose_midi_port(const std::vector<std::string>& names);

}  // namespace lyrabox
