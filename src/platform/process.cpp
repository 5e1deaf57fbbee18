/*
 * Reads facts about the running process from /proc and the environment, starts other programs and
 * ends this one. Ignored signals stay ignored across an exec, so the spawning code and the
 * ignoring code are tied together: both must name the same signals, or a child would inherit an
 * ignored one.
 */
#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace lyrabox::platform {

ExePath current_exe_path() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {{}, ec.message()};
    return {p.string(), {}};
}

std::vector<std::string> process_arguments() {
    std::vector<std::string> args;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string cur;
    for (char c; in.get(c);) {
        // Each argument ends with a null byte, so empty ones are kept: "a", null, null, "b", null
        // gives "a", "" and "b".
        if (c == '\0') {
            args.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Keeps a last argument that lacks its terminator.
    if (!cur.empty()) args.push_back(cur);
    return args;
}

std::optional<std::string> spawn_detached(const std::string& path, const std::vector<std::string>& args) {
    std::vector<std::string> all;
    all.push_back(path);
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer into the strings of `all`, so it must be complete before this loop and
    // stay unchanged until the spawn.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child starts with the default actions of the signals this process ignores.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so `rc` and not errno goes to strerror. The
    // path is used as given, with no PATH search.
    const int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return std::string(std::strerror(rc));
    return std::nullopt;
}

void ignore_write_signals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

void exit_now(int code) {
    // _exit doesn't flush stdio buffers, so output still held there would be lost without this.
    std::fflush(nullptr);
    _exit(code);
}

std::string user_data_dir() {
    // A relative value is passed over and the HOME fallback is used instead.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return x;
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share";
    return {};
}

std::string user_desktop_dir() {
    std::string dir;
    if (const char* x = std::getenv("XDG_DESKTOP_DIR"); x && *x == '/') {
        dir = x;
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        dir = std::string(h) + "/Desktop";
    }
    std::error_code ec;
    // The error_code overload turns a failed lookup into false instead of an exception.
    return (!dir.empty() && std::filesystem::is_directory(dir, ec)) ? dir : std::string();
}

}  // namespace lyrabox::platform
