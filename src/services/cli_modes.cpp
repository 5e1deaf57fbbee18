/*
 * Turns the command line into one run of the program: program_main asks choose_mode for a mode,
 * runs the matching function and returns its exit code, or calls the GUI callback when no switch
 * is given. Setup copies the running executable into the user's data folder, writes launchers that
 * point at the copy and starts it. Both update modes ask check_for_update; the report prints the
 * answer, while the silent mode goes on to download, replace and relaunch. A failed mode prints
 * its reason to stderr and returns 1.
 */
#include "services/cli_modes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/process.h"
#include "services/updater.h"

namespace fs = std::filesystem;

namespace lyrabox::ui {
namespace {

constexpr const char* kInstallFolder = "Quorvane";
constexpr const char* kInstalledName = "lyrabox";
constexpr const char* kLauncherName = "Quorvane.desktop";

// Desktop-entry Exec quoting: the path in double quotes with ", `, $ and \ escaped.
std::string quote_exec(const std::string& path) {
    // For example, /opt/a$b comes out as "/opt/a\$b", with the outer quotes part of the result.
    std::string q = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

// Equal text is accepted without touching the disk. Otherwise equivalent() compares the files
// themselves, so a symlink to the target also counts as the same. On an error, such as a target
// that does not exist yet, it returns false, and a first setup therefore goes on to copy.
bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (a == b) return true;
    return fs::equivalent(a, b, ec);
}

// Replaces an existing launcher. The stream is closed before the mode changes, and the execute
// bits are added to whatever permissions the file has. No step reports a failure to the caller.
void write_launcher(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::trunc);
    out << text;
    out.close();
    fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
}

}  // namespace

// With the arguments lyrabox, x, --update-check, beta, index 1 matches nothing and index 2 gives
// UpdateCheck with base "beta". If the switch comes last, base stays empty and program_main falls
// back to default_service_base().
ModeChoice choose_mode(const std::vector<std::string>& args) {
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto next = [&]() -> std::optional<std::string> {
            if (i + 1 < args.size()) return args[i + 1];
            return std::nullopt;
        };
        if (a == "--setup" || a == "--squirrel-install") return {ConsoleMode::Setup, std::nullopt};
        if (a == "--update-check") return {ConsoleMode::UpdateCheck, next()};
        if (a == "--silent-update") return {ConsoleMode::SilentUpdate, next()};
        // These hooks need no work here: program_main returns 0 for them without opening a window.
        if (a == "--squirrel-updated" || a == "--squirrel-obsolete" || a == "--squirrel-uninstall")
            return {ConsoleMode::HookEnd, std::nullopt};
    }
    return {};
}

std::string desktop_entry_text(const std::string& exe) {
    return "[Desktop Entry]\nType=Application\nName=Quorvane\nComment=Digital audio workstation\nExec=" +
           quote_exec(exe) + "\nTerminal=false\nCategories=AudioVideo;Audio;\n";
}

int run_setup() {
    std::printf("=== Quorvane Setup ===\n");
    auto fail = [](const std::string& msg) {
        std::fprintf(stderr, "Setup failed: %s\n", msg.c_str());
        return 1;
    };
    const std::string data = platform::user_data_dir();
    // Without this check an empty data folder would make `dir` a relative path, and setup would
    // install into the current directory.
    if (data.empty()) return fail("Failed to create install dir: no home folder");
    const fs::path dir = fs::path(data) / kInstallFolder;
    std::error_code ec;
    // A folder that already exists is no error, so setup can be run again.
    fs::create_directories(dir, ec);
    if (ec) return fail("Failed to create install dir: " + ec.message());
    const fs::path target = dir / kInstalledName;

    auto own = platform::current_exe_path();
    // Running the installed copy with the setup switch must skip the copy, because copy_file
    // reports an error when source and target are the same file.
    if (own.error.empty() && !same_file(own.path, target)) {
        fs::copy_file(own.path, target, fs::copy_options::overwrite_existing, ec);
        if (ec) return fail("Failed copying to " + target.string() + ": " + ec.message());
        fs::permissions(target, fs::status(own.path, ec).permissions(), ec);
        std::printf("Installed binary to: %s\n", target.c_str());
    }

    // Launchers: the applications menu, and the desktop when the user has one. Failures are ignored.
    const std::string entry = desktop_entry_text(target.string());
    // The entry names the installed copy, so the launchers do not depend on the file setup was
    // started from.
    write_launcher(fs::path(data) / "applications" / kLauncherName, entry);
    if (auto desk = platform::user_desktop_dir(); !desk.empty()) write_launcher(fs::path(desk) / kLauncherName, entry);

    std::printf("Setup complete! Launching Quorvane...\n");
    // Pushes out the buffered text before the new process starts, so that its output cannot come
    // ahead of this message.
    std::fflush(stdout);
    (void)platform::spawn_detached(target.string(), {});
    return 0;
}

int run_update_check(const std::string& base) {
    auto out = check_for_update(base);
    if (!out.ok()) {
        std::fprintf(stderr, "Error checking for updates: %s\n", out.error().c_str());
        return 1;
    }
    const auto& r = out.value();
    std::printf("=== Quorvane Update Status ===\n");
    std::printf("Current version: v%s\n", CLIENT_VERSION);
    std::printf("Latest version:  v%s\n", r.latest_version.c_str());
    std::printf("Has update:      %s\n", r.has_update ? "true" : "false");
    if (r.has_update) {
        // An offer without an address prints an empty field here and the report still succeeds;
        // run_silent_update treats the same case as a failure.
        std::printf("Download URL:    %s\n", r.download_address().value_or("").c_str());
        if (r.notes) std::printf("Release notes:   %s\n", r.notes->c_str());
    }
    return 0;
}

int run_silent_update(const std::string& base) {
    std::printf("[Quorvane Updater] Running silent update check against %s...\n", base.c_str());
    std::fflush(stdout);
    auto fail = [](const std::string& msg) {
        std::fprintf(stderr, "[Silent Update Error] %s\n", msg.c_str());
        return 1;
    };
    // program_main has already done this on its own path; the call here covers a caller that
    // enters the function directly.
    remove_update_leftovers();
    auto out = check_for_update(base);
    if (!out.ok()) return fail(out.error());
    const auto& r = out.value();
    // An offer of the version already running would relaunch into the same offer forever.
    if (!r.has_update || r.latest_version == CLIENT_VERSION) {
        std::printf("[Quorvane Updater] Up to date (v%s).\n", CLIENT_VERSION);
        std::printf("[Silent Update] Already up to date.\n");
        return 0;
    }
    auto url = r.download_address();
    if (!url) return fail("No download URL in update response");
    std::printf("[Quorvane Updater] Update available: v%s -> v%s. Downloading...\n", CLIENT_VERSION,
                r.latest_version.c_str());
    std::fflush(stdout);
    auto replaced = download_and_replace_exe(*url, r.sha256, r.size, print_download_progress);
    if (!replaced.ok()) {
        std::printf("\n");
        return fail(replaced.error());
    }
    std::printf("\n[Quorvane Updater] Atomic self-replace successful. Relaunching v%s...\n", r.latest_version.c_str());
    // Text still in the buffer would be lost if the relaunch replaces this process.
    std::fflush(stdout);
    // Coming back from relaunch_new_binary counts as a failure: its text is printed as the error
    // and the exit code is 1.
    return fail(relaunch_new_binary(replaced.value()));
}

int program_main(int argc, char** argv, const std::function<std::optional<std::string>()>& gui) {
    // Comes before anything that writes, so that the setting holds for every mode and for the GUI.
    platform::ignore_write_signals();
    remove_update_leftovers();
    std::vector<std::string> args(argv, argv + argc);
    const ModeChoice choice = choose_mode(args);
    switch (choice.mode) {
    case ConsoleMode::Setup:
        return run_setup();
    case ConsoleMode::UpdateCheck:
        return run_update_check(choice.base.value_or(default_service_base()));
    case ConsoleMode::SilentUpdate:
        return run_silent_update(choice.base.value_or(default_service_base()));
    case ConsoleMode::HookEnd:
        return 0;
    case ConsoleMode::Gui:
        break;
    }
    // An empty optional means the GUI ended normally and gives exit code 0; an error text gives 1.
    if (auto err = gui()) {
        std::fprintf(stderr, "Error: %s\n", err->c_str());
        return 1;
    }
    return 0;
}

}  // namespace lyrabox::ui
