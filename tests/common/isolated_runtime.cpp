// Every StudioApp starts the rich-presence thread, which looks for a chat client's sockets in
// $XDG_RUNTIME_DIR (then $TMPDIR, then /tmp). The ui and services tests, and the programs they start,
// look in a private empty folder instead, so a client running on the test machine never hears from them.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const bool kIsolatedRuntime = [] {
    const auto dir = std::filesystem::temp_directory_path() / ("lyrabox_ui_rt_" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    std::atexit([] {
        std::error_code e;
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                        ("lyrabox_ui_rt_" + std::to_string(::getpid())),
                                    e);
    });
    return true;
}();

}  // namespace
