// The running program: its own path, relaunching it, and the per-user folders it installs into.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lyrabox::platform {

// Path of the running program file (/proc/self/exe), or an error text.
struct ExePath {
    std::string path;
    std::string error;
};
ExePath current_exe_path();

// Command-line arguments of this process, program path first (from /proc/self/cmdline).
std::vector<std::string> process_arguments();

// Starts `path` with `args` (not including the program path), inheriting the working folder and
// standard streams, without waiting. Returns an error text on failure.
std::optional<std::string> spawn_detached(const std::string& path, const std::vector<std::string>& args);

// Flushes standard streams and ends the process at once with `code` (no static destructors run
// while other threads may still be working).
[[noreturn]] void exit_now(int code);

// Ignores SIGPIPE and SIGXFSZ for the whole process, so a write to a closed pipe or socket and a
// write past the file-size limit fail with an error the caller reports instead of killing it.
void ignore_write_signals();

// $XDG_DATA_HOME, else $HOME/.local/share; empty when neither is usable.
std::string user_data_dir();
// The user's desktop folder when it exists ($XDG_DESKTOP_DIR, else $HOME/Desktop), else empty.
std::string user_desktop_dir();

}  // namespace lyrabox::platform
