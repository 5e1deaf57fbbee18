/*
 * Checks live MIDI input without needing a device. Raw bytes are decoded into LiveMidiEvents,
 * on_midi_input puts the decoded ones on a LiveMidiChannel, and port choice works on plain lists
 * of names. The last test opens a real input and expects silence when there is nothing to connect
 * to.
 */
#include <gtest/gtest.h>

#include "sequencer/live_midi.h"

using namespace lyrabox;

TEST(LiveMidi, DecodesShortMessages) {
    using E = LiveMidiEvent;
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::optional<E> event;
    } cases[] = {
        {{0x90, 60, 100}, E::note_on(60, 100)},
        {{0x99, 61, 1}, E::note_on(61, 1)},     // channel 10 like channel 1
        {{0x90, 62, 0}, E::note_off(62)},       // velocity 0 is a release
        {{0x8F, 63, 64}, E::note_off(63)},
        {{0xB0, 64, 64}, E::sustain(true)},
        {{0xB3, 64, 63}, E::sustain(false)},
        {{0xB0, 7, 100}, std::nullopt},          // other controllers
        {{0xC0, 5}, std::nullopt},               // program change: two bytes
        {{0xD0, 40}, std::nullopt},              // channel pressure
        {{0xE0, 0, 64}, std::nullopt},           // pitch bend
        {{0x40, 60, 100}, std::nullopt},         // a data byte as status
        {{0x90, 60}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The first byte labels a failing case; the empty message has none, so it prints 0.
        EXPECT_EQ(decode_midi_message(c.bytes), c.event) << int(c.bytes.empty() ? 0 : c.bytes[0]);
    }
}

TEST(LiveMidi, ChannelKeepsArrivalOrder) {
    LiveMidiChannel ch;
    const std::vector<std::uint8_t> msgs[] = {{0x90, 60, 90}, {0xB0, 64, 127}, {0xB0, 1, 1}, {0x80, 60, 0}};
    for (const auto& m : msgs) on_midi_input(0.0, m, ch);
    // Four messages go in and three events come out, because controller 1 decodes to nothing and
    // takes no place in the queue.
    EXPECT_EQ(ch.drain(), (std::vector<LiveMidiEvent>{LiveMidiEvent::note_on(60, 90), LiveMidiEvent::sustain(true),
                                                      LiveMidiEvent::note_off(60)}));
    LiveMidiEvent ev;
    EXPECT_FALSE(ch.try_receive(ev));
}

TEST(LiveMidi, PortChoiceSkipsMidiThrough) {
    EXPECT_EQ(choose_midi_port({}), std::nullopt);
    EXPECT_EQ(choose_midi_port({"Midi Through:Midi Through Port-0 14:0"}), std::nullopt);
    // The result is an index into the full list, skipped ports included, so KeyStep is 1 and not
    // 0.
    EXPECT_EQ(choose_midi_port({"Midi Through:Midi Through Port-0 14:0", "KeyStep:KeyStep MIDI 1 20:0", "Other"}), 1u);
    EXPECT_EQ(choose_midi_port({"USB Keyboard"}), 0u);
}

// Here there is no ALSA sequencer and no JACK server: no input, no error, nothing printed.
TEST(LiveMidi, NoMidiSubsystemIsQuiet) {
    if (std::getenv("JACK_DEFAULT_SERVER") != nullptr) GTEST_SKIP() << "a JACK server may be running";
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    MidiInput input = MidiInput::open(std::make_shared<LiveMidiChannel>());
    // Both captures end before the possible skip below, so its message isn't swallowed and later
    // tests get their normal output back.
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    if (input.connected()) GTEST_SKIP() << "this machine has a MIDI port: " << input.port_name();
    EXPECT_EQ(err, "");
    EXPECT_EQ(out, "");
}
