/*
 * Brings notes and sustain pedal moves from a MIDI input port into a queue that the program
 * empties at its own pace. RtMidi calls back with raw bytes, which are decoded into an event and
 * queued; a receiver takes events out with try_receive or drain. Opening tries the compiled-in
 * ALSA and JACK back ends in turn and keeps the first one that really opens a port, otherwise the
 * returned input is simply not connected.
 */
#include "sequencer/live_midi.h"

#include <RtMidi.h>
#include <concurrentqueue.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>

namespace lyrabox {

std::optional<LiveMidiEvent> decode_midi_message(std::span<const std::uint8_t> m) {
    // Shorter messages, such as the two-byte program change, are dropped here, which also makes
    // the reads of m[1] and m[2] valid.
    if (m.size() < 3) return std::nullopt;
    // The low four bits are the channel, so all channels are treated alike: 0x93 decodes as 0x90.
    const std::uint8_t command = m[0] & 0xF0;
    switch (command) {
        case 0x80:
            return LiveMidiEvent::note_off(m[1]);
        case 0x90:
            // MIDI lets a note-on with velocity 0 stand for a note-off, and many keyboards release
            // keys that way.
            return m[2] >= 1 ? LiveMidiEvent::note_on(m[1], m[2]) : LiveMidiEvent::note_off(m[1]);
        case 0xB0:
            // Controller 64 is the sustain pedal: values 0 to 63 mean up and 64 to 127 mean down.
            if (m[1] == 64) return LiveMidiEvent::sustain(m[2] >= 64);
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

struct LiveMidiChannel::Impl {
    // A lock-free queue, so the MIDI callback can add events while another thread takes them out
    // without either waiting on a lock.
    moodycamel::ConcurrentQueue<LiveMidiEvent> queue;
};

LiveMidiChannel::LiveMidiChannel() : impl_(std::make_unique<Impl>()) {}
LiveMidiChannel::~LiveMidiChannel() = default;

void LiveMidiChannel::send(const LiveMidiEvent& ev) { impl_->queue.enqueue(ev); }
bool LiveMidiChannel::try_receive(LiveMidiEvent& ev) { return impl_->queue.try_dequeue(ev); }

// Stops at the first failed take; an event that arrives during the call may be included or left
// for the next one.
std::vector<LiveMidiEvent> LiveMidiChannel::drain() {
    std::vector<LiveMidiEvent> out;
    LiveMidiEvent ev;
    while (impl_->queue.try_dequeue(ev)) out.push_back(ev);
    return out;
}

void on_midi_input(double /*time_stamp*/, std::span<const std::uint8_t> message, LiveMidiChannel& channel) {
    if (auto ev = decode_midi_message(message)) channel.send(*ev);
}

std::optional<std::size_t> choose_midi_port(const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        // "Midi Through" is ALSA's own loopback port, not a keyboard, so it is passed over even
        // when it is listed first.
        if (names[i].find("Midi Through") == std::string::npos) return i;
    }
    return std::nullopt;
}

namespace {

// Collects the library's warnings instead of letting it print them.
struct ErrorSink {
    std::atomic<bool> jack_down{false};
};

// Once this callback is set, RtMidi reports errors here instead of throwing them. Only the missing
// JACK server is remembered, recognised by its message text.
void on_rtmidi_error(RtMidiError::Type, const std::string& text, void* user) {
    auto* sink = static_cast<ErrorSink*>(user);
    if (text.find("JACK server not running") != std::string::npos) sink->jack_down = true;
}

}  // namespace

// libjack is already loaded with the MIDI library; its symbols are looked up at run time.
bool jack_server_running() {
    using ClientOpen = void* (*)(const char*, int, int*, ...);
    using ClientClose = int (*)(void*);
    using MessageFn = void (*)(const char*);
    auto open = reinterpret_cast<ClientOpen>(::dlsym(RTLD_DEFAULT, "jack_client_open"));
    auto close = reinterpret_cast<ClientClose>(::dlsym(RTLD_DEFAULT, "jack_client_close"));
    // Without these symbols no JACK client can be made, so the answer is no and the caller skips
    // JACK.
    if (open == nullptr || close == nullptr) return false;
    // These symbols are variables that hold function pointers, so the lookup gives the address of
    // the pointer. That allows the hooks to be silenced for the probe and put back afterwards.
    auto* error_hook = static_cast<MessageFn*>(::dlsym(RTLD_DEFAULT, "jack_error_callback"));
    auto* info_hook = static_cast<MessageFn*>(::dlsym(RTLD_DEFAULT, "jack_info_callback"));
    const MessageFn quiet = [](const char*) {};
    const MessageFn old_error = error_hook ? *error_hook : nullptr;
    const MessageFn old_info = info_hook ? *info_hook : nullptr;
    if (error_hook) *error_hook = quiet;
    if (info_hook) *info_hook = quiet;
    constexpr int kNoStartServer = 0x01;
    int status = 0;
    // The probe connects as a client for a moment. The option keeps JACK from launching a server
    // just because it was asked.
    void* client = open("lyrabox-probe", kNoStartServer, &status);
    if (client != nullptr) close(client);
    if (error_hook) *error_hook = old_error;
    if (info_hook) *info_hook = old_info;
    return client != nullptr;
}

namespace {

void rtmidi_callback(double stamp, std::vector<unsigned char>* message, void* user) {
    // The bytes belong to the library and are only viewed during the call; what goes into the
    // queue is a decoded event.
    if (message == nullptr || user == nullptr) return;
    on_midi_input(stamp, std::span<const std::uint8_t>(message->data(), message->size()),
                  *static_cast<LiveMidiChannel*>(user));
}

}  // namespace

// Member order matters: `in` is declared last and so destroyed first, while the channel and error
// sink its callbacks point to still exist. Living behind a pointer also keeps those addresses
// fixed when a MidiInput is moved.
struct MidiInput::Impl {
    std::shared_ptr<LiveMidiChannel> channel;  // kept alive for the callback
    std::unique_ptr<ErrorSink> errors = std::make_unique<ErrorSink>();
    std::unique_ptr<RtMidiIn> in;
};

MidiInput::MidiInput() = default;
MidiInput::MidiInput(MidiInput&&) noexcept = default;
MidiInput& MidiInput::operator=(MidiInput&&) noexcept = default;

MidiInput::~MidiInput() {
    // A moved-from or never opened input has nothing to close.
    if (impl_ && impl_->in) {
        try {
            // The callback is detached before the port closes, and errors are caught because an
            // exception leaving a destructor would end the program.
            impl_->in->cancelCallback();
            impl_->in->closePort();
        } catch (const RtMidiError&) {
        }
    }
}

bool MidiInput::connected() const { return impl_ && impl_->in && impl_->in->isPortOpen(); }

MidiInput MidiInput::open(std::shared_ptr<LiveMidiChannel> channel, MidiInputApi api, const std::string& client_name) {
    MidiInput result;
    if (!channel) return result;
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    for (RtMidi::Api candidate : apis) {
        if (api == MidiInputApi::Alsa && candidate != RtMidi::LINUX_ALSA) continue;
        if (api == MidiInputApi::Jack && candidate != RtMidi::UNIX_JACK) continue;
        // Applies when neither back end was asked for by name: other compiled-in ones, such as
        // RtMidi's dummy, are never tried.
        if (candidate != RtMidi::LINUX_ALSA && candidate != RtMidi::UNIX_JACK) continue;
        // Skip a subsystem that is not there instead of letting the library complain about it.
        if (candidate == RtMidi::LINUX_ALSA && ::access("/dev/snd/seq", R_OK | W_OK) != 0) continue;
        if (candidate == RtMidi::UNIX_JACK && !jack_server_running()) continue;
        auto impl = std::make_unique<Impl>();
        impl->channel = channel;
        try {
            // The constructor runs before the error callback is set, so its failure arrives as an
            // exception and leads on to the next back end.
            impl->in = std::make_unique<RtMidiIn>(candidate, client_name);
            impl->in->setErrorCallback(&on_rtmidi_error, impl->errors.get());
            const unsigned count = impl->in->getPortCount();
            std::vector<std::string> names;
            for (unsigned i = 0; i < count; ++i) names.push_back(impl->in->getPortName(i));
            const std::optional<std::size_t> port = choose_midi_port(names);
            // Opening a port of a JACK client without a server crashes inside the library.
            if (!port || *port >= impl->in->getPortCount() || impl->errors->jack_down) continue;
            // Set before the port opens, so that the first messages reach the channel and not
            // RtMidi's internal queue.
            impl->in->setCallback(&rtmidi_callback, impl->channel.get());
            // Skips system exclusive, timing and active sensing messages, which
            // decode_midi_message would discard anyway.
            impl->in->ignoreTypes(true, true, true);
            impl->in->openPort(unsigned(*port), client_name + " Input");
            // A failed open may have been reported only to the error callback, so the port's state
            // is checked before the result is filled in.
            if (!impl->in->isPortOpen()) continue;
            result.port_name_ = names[*port];
            result.impl_ = std::move(impl);
            return result;
        } catch (const RtMidiError&) {
            // No such subsystem here: try the next one.
        }
    }
    return result;
}

}  // namespace lyrabox
