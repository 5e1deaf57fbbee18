// End to end: a JACK server with the dummy driver, a virtual keyboard port sending into our input.
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <RtMidi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "sequencer/live_midi.h"

extern char** environ;

using namespace lyrabox;

namespace {

// Tries each PATH entry in turn. When no further colon is found, min() clamps npos to the string's
// length, so the last entry is still tried and start then passes the end, which stops the loop.
bool on_path(const std::string& exe) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (::access((dirs.substr(start, end - start) + "/" + exe).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Owns one jackd child process. The destructor asks it to terminate and then waits, so no zombie
// is left and the server is gone before the test returns.
class JackServer {
public:
    explicit JackServer(const std::string& name) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {"jackd", "-n", name, "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256"};
        // argv holds pointers into the strings of args, so args must stay alive and unchanged
        // until the spawn call has returned.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // After a failed spawn the pid is reset to -1, and the destructor's check for a positive
        // pid matters: kill() with -1 would signal every process it may reach.
        if (posix_spawnp(&pid_, "jackd", &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~JackServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

}  // namespace

TEST(LiveMidiJack, VirtualKeyboardReachesTheChannel) {
    if (!on_path("jackd")) GTEST_SKIP() << "jackd is not installed";
    // The process id keeps test runs at the same time on separate servers. The variables are set
    // before the server and the clients start, so the clients look for this name and don't launch
    // a server themselves.
    const std::string name = "lyrabox-seq-" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    ::setenv("JACK_NO_START_SERVER", "1", 1);
    JackServer server(name);
    ASSERT_TRUE(server.started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A successful spawn doesn't mean the server accepts clients yet, so poll every 50 ms for up
    // to ten seconds.
    while (!jack_server_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(jack_server_running()) << "jackd did not come up";

    {
        // The virtual port has to exist before MidiInput::open looks for one to connect to. The
        // enclosing block closes both clients while the server is still running.
        RtMidiOut keyboard(RtMidi::UNIX_JACK, "TestKeyboard");
        keyboard.openVirtualPort("keys");

        auto channel = std::make_shared<LiveMidiChannel>();
        MidiInput input = MidiInput::open(channel, MidiInputApi::Jack);
        ASSERT_TRUE(input.connected());
        EXPECT_NE(input.port_name().find("keys"), std::string::npos) << input.port_name();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the connection settle

        const std::vector<std::vector<unsigned char>> sent = {
            {0x90, 60, 100}, {0xB0, 7, 90}, {0xB0, 64, 127}, {0x90, 60, 0}, {0x81, 62, 10}, {0xB0, 64, 0}};
        for (auto msg : sent) keyboard.sendMessage(&msg);

        // Six messages give five events: controller 7 is dropped, the note-on with velocity 0
        // becomes a release, and 0x81 is a release on the second channel.
        const std::vector<LiveMidiEvent> expected = {LiveMidiEvent::note_on(60, 100), LiveMidiEvent::sustain(true),
                                                     LiveMidiEvent::note_off(60), LiveMidiEvent::note_off(62),
                                                     LiveMidiEvent::sustain(false)};
        std::vector<LiveMidiEvent> got;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Messages arrive asynchronously, so drain repeatedly until five events are in or five
        // seconds have passed.
        while (got.size() < expected.size() && std::chrono::steady_clock::now() < until) {
            for (const LiveMidiEvent& ev : channel->drain()) got.push_back(ev);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(got, expected);
    }
    ::unsetenv("JACK_DEFAULT_SERVER");
    ::unsetenv("JACK_NO_START_SERVER");
}
