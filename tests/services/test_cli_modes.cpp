#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/local_server.h"
#include "platform/sha256.h"
#include "services/cli_modes.h"

namespace fs = std::filesystem;
using namespace lyrabox::ui;

namespace {

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Run {
    int code = -1;
    std::string out, err;
};

// Runs `program args` in `cwd` with extra environment, capturing both streams. The window (if
// the GUI starts) renders offscreen and closes after two frames.
Run run(const std::string& program, const std::string& args, const fs::path& cwd, const std::string& env = "") {
    const fs::path o = cwd / ".out", e = cwd / ".err";
    const std::string cmd = "cd '" + cwd.string() + "' && env SDL_VIDEODRIVER=offscreen LYRABOX_EXIT_AFTER_FRAMES=2 " +
                            env + " '" + program + "' " + args + " >'" + o.string() + "' 2>'" + e.string() + "'";
    Run r;
    int st = std::system(cmd.c_str());
    r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = read_all(o);
    r.err = read_all(e);
    fs::remove(o);
    fs::remove(e);
    return r;
}

struct TempDir {
    fs::path path = fs::temp_directory_path() /
                    ("lyrabox_cli_" + std::to_string(::getpid()) + "_" +
                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

bool wait_for(const fs::path& p) {
    for (int i = 0; i < 1000 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return fs::exists(p);
}

}  // namespace

TEST(CommandLine, FirstMatchingWholeArgumentDecides) {
    struct Case {
        std::vector<std::string> args;
        ConsoleMode mode;
        std::optional<std::string> base;
    };
    const Case cases[] = {
        {{"lyrabox"}, ConsoleMode::Gui, std::nullopt},
        {{"lyrabox", "--setup"}, ConsoleMode::Setup, std::nullopt},
        {{"lyrabox", "--squirrel-install"}, ConsoleMode::Setup, std::nullopt},
        {{"lyrabox", "--SETUP"}, ConsoleMode::Gui, std::nullopt},
        {{"lyrabox", "--setup=1"}, ConsoleMode::Gui, std::nullopt},
        {{"lyrabox", "--update-check"}, ConsoleMode::UpdateCheck, std::nullopt},
        {{"lyrabox", "--update-check", "--setup"}, ConsoleMode::UpdateCheck, std::string("--setup")},
        {{"lyrabox", "x", "--silent-update", "https://u", "--setup"}, ConsoleMode::SilentUpdate, std::string("https://u")},
        {{"lyrabox", "--squirrel-updated"}, ConsoleMode::HookEnd, std::nullopt},
        {{"lyrabox", "--squirrel-obsolete"}, ConsoleMode::HookEnd, std::nullopt},
        {{"lyrabox", "--squirrel-uninstall", "--setup"}, ConsoleMode::HookEnd, std::nullopt},
        {{"--setup"}, ConsoleMode::Gui, std::nullopt},  // the program path is not an argument
    };
    for (const auto& c : cases) {
        auto m = choose_mode(c.args);
        EXPECT_EQ(int(m.mode), int(c.mode)) << testing::PrintToString(c.args);
        EXPECT_EQ(m.base, c.base) << testing::PrintToString(c.args);
    }
}

TEST(CommandLine, LauncherQuotesThePath) {
    auto t = desktop_entry_text("/home/o'neil/a \"b\"/$x`y`\\z/lyrabox");
    EXPECT_NE(t.find("Exec=\"/home/o'neil/a \\\"b\\\"/\\$x\\`y\\`\\\\z/lyrabox\"\n"), std::string::npos) << t;
    EXPECT_EQ(t.rfind("[Desktop Entry]\n", 0), 0u);
}

class ConsoleModes : public ::testing::Test {
protected:
    void start(const std::string& routes) {
        server = std::make_unique<testkit::LocalServer>(routes, false);
        ASSERT_TRUE(server->ok());
        base = server->base(false);
    }
    std::unique_ptr<testkit::LocalServer> server;
    std::string base;
    TempDir dir;
};

TEST_F(ConsoleModes, UpdateReportPrintsTheStatus) {
    start(R"({"/up/api/updates/check": {"body": "{\"hasUpdate\":false,\"latestVersion\":\"0.1.0\",\"notes\":\"n\"}"},
              "/new/api/updates/check": {"body": "{\"hasUpdate\":true,\"latestVersion\":\"0.2.0\",\"notes\":\"Faster\",\"r2Url\":\"https://r2/b\"}"},
              "/nourl/api/updates/check": {"body": "{\"hasUpdate\":true,\"latestVersion\":\"0.2.0\"}"}})");
    auto up = run(LYRABOX_BIN, "--update-check " + base + "/up", dir.path);
    EXPECT_EQ(up.code, 0);
    EXPECT_EQ(up.out, "=== Quorvane Update Status ===\nCurrent version: v0.1.0\nLatest version:  v0.1.0\n"
                      "Has update:      false\n");
    auto fresh = run(LYRABOX_BIN, "--update-check " + base + "/new/", dir.path);
    EXPECT_EQ(fresh.code, 0);
    EXPECT_EQ(fresh.out, "=== Quorvane Update Status ===\nCurrent version: v0.1.0\nLatest version:  v0.2.0\n"
                         "Has update:      true\nDownload URL:    https://r2/b\nRelease notes:   Faster\n");
    auto nourl = run(LYRABOX_BIN, "--update-check " + base + "/nourl", dir.path);
    EXPECT_NE(nourl.out.find("Download URL:    \n"), std::string::npos) << nourl.out;

    auto bad = run(LYRABOX_BIN, "--update-check --setup", dir.path);
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err.rfind("Error checking for updates: Network request failed: ", 0), 0u) << bad.err;
}

TEST_F(ConsoleModes, SilentUpdateUpToDateOrWithoutAddressChangesNothing) {
    start(R"({"/up/api/updates/check": {"body": "{\"hasUpdate\":false,\"latestVersion\":\"0.1.0\"}"},
              "/same/api/updates/check": {"body": "{\"hasUpdate\":true,\"latestVersion\":\"0.1.0\",\"downloadUrl\":\"http://127.0.0.1:1/x\"}"},
              "/nourl/api/updates/check": {"body": "{\"hasUpdate\":true,\"latestVersion\":\"0.2.0\"}"}})");
    const std::string expect_up = "[Quorvane Updater] Running silent update check against " + base +
                                  "/up...\n[Quorvane Updater] Up to date (v0.1.0).\n[Silent Update] Already up to date.\n";
    auto up = run(LYRABOX_BIN, "--silent-update " + base + "/up", dir.path);
    EXPECT_EQ(up.code, 0);
    EXPECT_EQ(up.out, expect_up);
    auto same = run(LYRABOX_BIN, "--silent-update " + base + "/same", dir.path);
    EXPECT_EQ(same.code, 0);
    EXPECT_NE(same.out.find("[Silent Update] Already up to date."), std::string::npos) << same.out;
    auto nourl = run(LYRABOX_BIN, "--silent-update " + base + "/nourl", dir.path);
    EXPECT_EQ(nourl.code, 1);
    EXPECT_EQ(nourl.err, "[Silent Update Error] No download URL in update response\n");
    EXPECT_FALSE(fs::exists(dir.path / "project_autosave.json"));
}

TEST_F(ConsoleModes, SilentUpdateReplacesACopyOfTheProgramAndRelaunchesIt) {
    const fs::path app = dir.path / "lyrabox";
    fs::copy_file(LYRABOX_BIN, app);
    const fs::path marker = dir.path / "relaunched";
    // Written whole under another name, then renamed: the test may look while the copy runs.
    const std::string script =
        "#!/bin/sh\necho \"$@\" > '" + marker.string() + ".part' && mv '" + marker.string() + ".part' '" + marker.string() + "'\n";
    const fs::path payload = dir.path / "payload.sh";
    std::ofstream(payload, std::ios::binary) << script;
    const std::string sha =
        lyrabox::platform::sha256_hex({reinterpret_cast<const unsigned char*>(script.data()), script.size()});
    start(R"({"/api/updates/check": {"body": "{\"hasUpdate\":true,\"latestVersion\":\"0.2.0\",\"downloadUrl\":\"{BASE}/build\",\"sha256\":\")" +
          sha + R"(\"}"}, "/build": {"body_file": ")" + payload.string() + R"("}})");
    auto r = run(app.string(), "--silent-update " + base, dir.path);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("[Quorvane Updater] Update available: v0.1.0 -> v0.2.0. Downloading..."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\r[Quorvane Updater] Downloading: 100.0%"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n[Quorvane Updater] Atomic self-replace successful. Relaunching v0.2.0..."), std::string::npos);
    ASSERT_TRUE(wait_for(marker));
    EXPECT_EQ(read_all(marker), "--silent-update " + base + "\n");
    EXPECT_EQ(read_all(app), script);
    EXPECT_TRUE(fs::exists(dir.path / "lyrabox.exe.old"));
    EXPECT_FALSE(fs::exists(dir.path / "lyrabox_update.tmp"));
}

TEST_F(ConsoleModes, SilentUpdateWithAWrongDigestKeepsTheProgram) {
    const fs::path app = dir.path / "lyrabox";
    fs::copy_file(LYRABOX_BIN, app);
    const fs::path payload = dir.path / "payload.sh";
    std::ofstream(payload, std::ios::binary) << "#!/bin/sh\n";
    start(R"({"/api/updates/check": {"body": "{\"hasUpdate\":true,\"latestVersion\":\"0.2.0\",\"downloadUrl\":\"{BASE}/build\",\"sha256\":\")" +
          std::string(64, 'a') + R"(\"}"}, "/build": {"body_file": ")" + payload.string() + R"("}})");
    const auto before = fs::file_size(app);
    auto r = run(app.string(), "--silent-update " + base, dir.path);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("[Silent Update Error] SHA-256 mismatch", 0), 0u) << r.err;
    EXPECT_EQ(fs::file_size(app), before);
    EXPECT_FALSE(fs::exists(dir.path / "lyrabox.exe.old"));
}

TEST_F(ConsoleModes, InstallerHooksEndAtOnceAndOtherSpellingsStartTheProgram) {
    for (const char* hook : {"--squirrel-updated", "--squirrel-obsolete", "--squirrel-uninstall"}) {
        auto r = run(LYRABOX_BIN, hook, dir.path);
        EXPECT_EQ(r.code, 0) << hook;
        EXPECT_EQ(r.out + r.err, "") << hook;
    }
    EXPECT_TRUE(fs::is_empty(dir.path));
    auto gui = run(LYRABOX_BIN, "--SETUP", dir.path);
    EXPECT_EQ(gui.code, 0) << gui.err;
    EXPECT_TRUE(fs::exists(dir.path / "project_autosave.json"));
}

TEST_F(ConsoleModes, SetupCopiesTheProgramWritesLaunchersAndStartsTheCopy) {
    const fs::path data = dir.path / "data", home = dir.path / "home", work = dir.path / "work";
    fs::create_directories(home / "Desktop");
    fs::create_directories(work);
    const std::string env = "XDG_DATA_HOME='" + data.string() + "' HOME='" + home.string() + "' XDG_DESKTOP_DIR=";
    auto r = run(LYRABOX_BIN, "--setup", work, env);
    EXPECT_EQ(r.code, 0) << r.err;
    const fs::path target = data / "Quorvane" / "lyrabox";
    EXPECT_EQ(r.out, "=== Quorvane Setup ===\nInstalled binary to: " + target.string() +
                         "\nSetup complete! Launching Quorvane...\n");
    EXPECT_EQ(fs::file_size(target), fs::file_size(LYRABOX_BIN));
    EXPECT_TRUE((fs::status(target).permissions() & fs::perms::owner_exec) != fs::perms::none);
    for (const fs::path& l : {data / "applications" / "Quorvane.desktop", home / "Desktop" / "Quorvane.desktop"}) {
        EXPECT_NE(read_all(l).find("Exec=\"" + target.string() + "\""), std::string::npos) << l;
    }
    // The started copy runs in the same folder: it writes the demo project there.
    EXPECT_TRUE(wait_for(work / "project_autosave.json"));

    // From the installed copy itself: no copy, launchers still written.
    auto again = run(target.string(), "--setup", work, env);
    EXPECT_EQ(again.out, "=== Quorvane Setup ===\nSetup complete! Launching Quorvane...\n");
}

TEST_F(ConsoleModes, SetupReportsAnInstallFolderThatCannotBeMade) {
    const fs::path blocker = dir.path / "file";
    std::ofstream(blocker) << "x";
    auto r = run(LYRABOX_BIN, "--setup", dir.path, "XDG_DATA_HOME='" + blocker.string() + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("Setup failed: Failed to create install dir: ", 0), 0u) << r.err;
}
