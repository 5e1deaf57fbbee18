// The real program as a process: what it does without a display, at a file-size limit and with
// a closed pipe for its output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/child_wait.h"

namespace fs = std::filesystem;

namespace {

struct Outcome : testutil::ChildEnd {
    std::string err;
};

struct Launch {
    std::vector<std::string> args;
    std::vector<std::string> env;  // the whole environment of the child
    fs::path cwd;
    std::optional<rlim_t> file_size_limit;
    bool stderr_to_closed_pipe = false;
};

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The variables a run needs from ours, without any that choose a display or a video driver.
std::vector<std::string> base_env(const fs::path& runtime) {
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime.string(), "LYRABOX_EXIT_AFTER_FRAMES=3",
                                    "LYRABOX_SKIP_SPLASH=1"};
    for (const char* keep : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    return env;
}

Outcome run(const Launch& l) {
    const fs::path err_file = l.cwd / ".stderr";
    int pipe_fds[2] = {-1, -1};
    if (l.stderr_to_closed_pipe && ::pipe(pipe_fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(l.cwd.c_str()) != 0) ::_exit(126);
        if (l.file_size_limit) {
            rlimit r{*l.file_size_limit, *l.file_size_limit};
            ::setrlimit(RLIMIT_FSIZE, &r);
        }
        for (int s : {SIGPIPE, SIGXFSZ}) ::signal(s, SIG_DFL);  // as a shell would start it
        if (l.stderr_to_closed_pipe) {
            ::close(pipe_fds[0]);  // nobody will read: a write gets EPIPE, or SIGPIPE
            ::dup2(pipe_fds[1], 2);
        } else {
            const int fd = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 2);
        }
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        std::vector<char*> argv, envp;
        for (const auto& a : l.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : l.env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (l.stderr_to_closed_pipe) {
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
    }
    Outcome o;
    static_cast<testutil::ChildEnd&>(o) = testutil::wait_child(pid, std::chrono::steady_clock::now() + std::chrono::seconds(120));
    if (!l.stderr_to_closed_pipe) {
        o.err = read_all(err_file);
        fs::remove(err_file);
    }
    return o;
}

// A working folder for the program and, beside it, the runtime folder its audio and chat clients use.
struct TempDir {
    fs::path root = fs::temp_directory_path() /
                    ("lyrabox_proc_" + std::to_string(::getpid()) + "_" +
                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::path path = root / "work";
    fs::path runtime = root / "run";
    TempDir() {
        fs::create_directories(path);
        fs::create_directories(runtime);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Without a display SDL would fall back to a driver that shows nothing, and the program ran
// unseen, writing its files. Now it says why and ends with code 1, having written nothing.
TEST(Program, WithoutADisplayItSaysWhyAndExitsWithOne) {
    TempDir dir;
    Launch l;
    l.args = {LYRABOX_BIN};
    l.cwd = dir.path;
    l.env = base_env(dir.runtime);
    const Outcome o = run(l);
    ASSERT_TRUE(o.exited) << "signal " << o.signal;
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err.rfind("Error: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find("display"), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_TRUE(names_in(dir.path).empty());

    // A driver chosen on purpose is used.
    l.env.push_back("SDL_VIDEODRIVER=offscreen");
    const Outcome chosen = run(l);
    EXPECT_TRUE(chosen.exited && chosen.code == 0) << chosen.err;
    EXPECT_TRUE(fs::exists(dir.path / "project_autosave.json"));
}

// A save past the file-size limit used to kill the program with SIGXFSZ; now the write fails, the
// start-up says so and the temporary file is gone.
TEST(Program, AFileSizeLimitFailsTheStartUpSaveInsteadOfKillingIt) {
    TempDir dir;
    Launch l;
    l.args = {LYRABOX_BIN};
    l.cwd = dir.path;
    l.env = base_env(dir.runtime);
    l.env.push_back("SDL_VIDEODRIVER=offscreen");
    l.file_size_limit = 8 * 1024;  // the settings and presets fit, the demo project does not
    const Outcome o = run(l);
    ASSERT_TRUE(o.exited) << "signal " << o.signal;
    EXPECT_EQ(o.code, 0);
    EXPECT_NE(o.err.find("[Project] Autosave failed: "), std::string::npos) << o.err;
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"presets_cache.json", "quorvane_settings.json"}));
}

// An output stream whose reader has gone (the audio server's socket, a closed pipe) must not end
// the program with SIGPIPE.
TEST(Program, AClosedPipeDoesNotKillIt) {
    TempDir dir;
    Launch l;
    l.args = {LYRABOX_BIN, "--update-check", "http://127.0.0.1:1"};
    l.cwd = dir.path;
    l.env = base_env(dir.runtime);
    l.stderr_to_closed_pipe = true;  // the report's error line goes there
    const Outcome o = run(l);
    EXPECT_TRUE(o.exited) << "signal " << o.signal;
    EXPECT_EQ(o.signal, 0);
}
