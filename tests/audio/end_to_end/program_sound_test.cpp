// The real program, end to end: `lyrabox` runs against a JACK server with the dummy driver (under
// a server name of its own), plays the demo arrangement in SONG mode, and the test records the
// program's own JACK output ports. The sound must be there and finite.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A child process started with posix_spawn, stopped by its pid when dropped.
class Child {
public:
    Child(const std::string& path, std::vector<std::string> args, const std::vector<std::string>& extra_env,
          const fs::path& cwd, const fs::path& log) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string kv = *e;
            const std::string key = kv.substr(0, kv.find('='));
            const bool replaced = std::any_of(extra_env.begin(), extra_env.end(),
                                              [&](const std::string& x) { return x.substr(0, x.find('=')) == key; });
            if (!replaced) env.push_back(kv);
        }
        env.insert(env.end(), extra_env.begin(), extra_env.end());
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log_path = log.empty() ? "/dev/null" : log.string();
        posix_spawn_file_actions_addopen(&actions, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        pid_t pid = 0;
        if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) pid_ = pid;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }
    // SIGTERM, then SIGKILL if it has not ended within `grace`.
    void stop(std::chrono::milliseconds grace = 10s) {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        const auto end = std::chrono::steady_clock::now() + grace;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Two JACK input ports that record what reaches them into a buffer made beforehand.
class Recorder {
public:
    explicit Recorder(const std::string& server) {
        jack_status_t status{};
        const auto options = static_cast<jack_options_t>(JackNoStartServer | JackServerName);
        for (int attempt = 0; attempt < 100 && !client_; ++attempt) {
            client_ = jack_client_open("lyrabox_e2e_recorder", options, &status, server.c_str());
            if (!client_) std::this_thread::sleep_for(100ms);
        }
        if (!client_) return;
        in_[0] = jack_port_register(client_, "in_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        in_[1] = jack_port_register(client_, "in_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        // A server just started may take a client before its driver has set the rate.
        for (int attempt = 0; attempt < 100 && (rate_ = jack_get_sample_rate(client_)) == 0; ++attempt)
            std::this_thread::sleep_for(100ms);
        if (rate_ == 0) {
            jack_client_close(client_);
            client_ = nullptr;
            return;
        }
        samples_.assign(std::size_t(rate_) * 60 * 2, 0.0f);
        jack_set_process_callback(client_, &Recorder::process, this);
        if (jack_activate(client_) != 0) {
            jack_client_close(client_);
            client_ = nullptr;
        }
    }
    ~Recorder() {
        if (client_) jack_client_close(client_);
    }
    bool ok() const { return client_ != nullptr && in_[0] && in_[1]; }
    unsigned rate() const { return rate_; }

    // The program's own output ports, once its client has registered them.
    std::vector<std::string> program_ports() const {
        std::vector<std::string> out;
        if (const char** ports = jack_get_ports(client_, "^Lyrabox:", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput)) {
            for (const char** p = ports; *p; ++p) out.emplace_back(*p);
            jack_free(ports);
        }
        return out;
    }
    bool connect(const std::string& from, int input) {
        const int r = jack_connect(client_, from.c_str(), jack_port_name(in_[input]));
        return r == 0 || r == EEXIST;  // connected now or already
    }
    void record(bool on) { recording_.store(on, std::memory_order_release); }
    // Interleaved left and right frames recorded so far.
    std::vector<float> take() const {
        const std::size_t n = written_.load(std::memory_order_acquire);
        return std::vector<float>(samples_.begin(), samples_.begin() + long(n));
    }

private:
    static int process(jack_nframes_t frames, void* arg) {
        auto* self = static_cast<Recorder*>(arg);
        if (!self->recording_.load(std::memory_order_acquire)) return 0;
        const auto* l = static_cast<const float*>(jack_port_get_buffer(self->in_[0], frames));
        const auto* r = static_cast<const float*>(jack_port_get_buffer(self->in_[1], frames));
        std::size_t w = self->written_.load(std::memory_order_relaxed);
        for (jack_nframes_t i = 0; i < frames && w + 2 <= self->samples_.size(); ++i) {
            self->samples_[w++] = l[i];
            self->samples_[w++] = r[i];
        }
        self->written_.store(w, std::memory_order_release);
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* in_[2] = {nullptr, nullptr};
    unsigned rate_ = 48000;
    std::vector<float> samples_;
    std::atomic<std::size_t> written_{0};
    std::atomic<bool> recording_{false};
};

std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(EndToEnd, TheProgramPlaysTheDemoSongThroughJack) {
    if (::access("/usr/bin/jackd", X_OK) != 0) GTEST_SKIP() << "jackd is not installed";
    // The JACK library writes to the server's socket while it comes up; a broken pipe there is an
    // error it reports, not a reason to end the test.
    ::signal(SIGPIPE, SIG_IGN);
    const std::string server = "lyrabox_e2e_" + std::to_string(::getpid());
    const fs::path dir = fs::temp_directory_path() / ("lyrabox_e2e_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{dir};

    // jackd 0.126 keeps its metadata database in the folder of the server named "default"; without
    // that folder it crashes when it drops a client that left without saying goodbye (the program's
    // device probe does), so the folder is made first.
    std::error_code ec;
    fs::create_directories(fs::path("/dev/shm") / ("jack-" + std::to_string(::getuid())) / "default", ec);
    // -Z: a client slowed down by a busy machine (a sanitizer build starting up) is never thrown out.
    Child jack("/usr/bin/jackd", {"jackd", "-n", server, "--no-realtime", "-Z", "-d", "dummy", "-r", "48000", "-p", "256"},
               {}, {}, dir / "jackd.log");
    ASSERT_TRUE(jack.started());
    Recorder rec(server);
    ASSERT_TRUE(rec.ok()) << "no JACK client on the dummy server";

    Child app(LYRABOX_BIN, {"lyrabox"},
              {"SDL_VIDEODRIVER=offscreen", "LYRABOX_SKIP_SPLASH=1", "LYRABOX_PLAY_SONG=1",
               "JACK_DEFAULT_SERVER=" + server, "JACK_NO_START_SERVER=1", "XDG_RUNTIME_DIR=" + dir.string(),
               "XDG_DATA_HOME=" + (dir / "data").string(), "LYRABOX_EXIT_AFTER_FRAMES=100000"},
              dir, dir / "lyrabox.log");
    ASSERT_TRUE(app.started());

    std::vector<std::string> ports;
    for (auto end = std::chrono::steady_clock::now() + 30s; ports.size() < 2 && std::chrono::steady_clock::now() < end;) {
        ASSERT_TRUE(app.running()) << "lyrabox ended early:\n" << read_text(dir / "lyrabox.log");
        std::this_thread::sleep_for(100ms);
        ports = rec.program_ports();
    }
    ASSERT_GE(ports.size(), 2u) << "lyrabox registered no output ports:\n"
                                << read_text(dir / "lyrabox.log") << "\njackd:\n" << read_text(dir / "jackd.log");
    // The ports exist from the stream's opening, but JACK connects a client's ports only once the
    // client is active (the stream's start): try again until then.
    bool connected = false;
    for (auto end = std::chrono::steady_clock::now() + 30s; !connected && std::chrono::steady_clock::now() < end;) {
        connected = rec.connect(ports[0], 0) && rec.connect(ports[1], 1);
        if (!connected) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(connected) << "jackd:\n" << read_text(dir / "jackd.log") << "\nlyrabox:\n" << read_text(dir / "lyrabox.log");

    // Start-up (fonts, the project, the first frames) may take a while on a busy machine: record
    // until the song is heard, then four seconds more.
    rec.record(true);
    for (auto end = std::chrono::steady_clock::now() + 40s; std::chrono::steady_clock::now() < end;) {
        const std::vector<float> so_far = rec.take();
        if (std::any_of(so_far.begin(), so_far.end(), [](float x) { return x != 0.0f; })) break;
        std::this_thread::sleep_for(100ms);
    }
    std::this_thread::sleep_for(4s);
    rec.record(false);
    EXPECT_TRUE(app.running()) << "lyrabox ended while playing:\n" << read_text(dir / "lyrabox.log");
    app.stop();

    const std::vector<float> sound = rec.take();
    ASSERT_GT(sound.size(), std::size_t(rec.rate()) * 2 * 3)
        << "less than three seconds reached the recorder\njackd:\n" << read_text(dir / "jackd.log") << "\nlyrabox:\n"
        << read_text(dir / "lyrabox.log");
    double energy = 0.0;
    float peak = 0.0f;
    for (float x : sound) {
        ASSERT_TRUE(std::isfinite(x));
        peak = std::max(peak, std::fabs(x));
        energy += double(x) * x;
    }
    const double rms = std::sqrt(energy / double(sound.size()));
    EXPECT_GT(peak, 0.05f) << "the demo song was silent at the program's ports";
    EXPECT_GT(rms, 0.005);
    EXPECT_LE(peak, 1.0f);
}
