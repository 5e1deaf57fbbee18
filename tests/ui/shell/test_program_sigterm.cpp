// SIGTERM (logout, shutdown, a service manager) ends the program without a question: what is
// modified is saved, and a save that fails says so on standard error and ends with code 1, the
// files left as they were. In process through the harness, and as the real program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "common/child_wait.h"
#include "project/project_json.h"
#include "ui/app_harness.h"

using namespace uitest;

TEST(Sigterm, AModifiedProjectIsSavedAndTheRunEndsWithoutAQuestion) {
    AppHarness h;
    StudioApp& a = *h.app;
    const fs::path file = h.folder() / "project_autosave.json";
    a.project.name = "Edited";
    a.project.modified = true;
    a.close_dialog_open = true;  // even over the open question
    h.next.terminate_requested = true;
    h.frame();
    ASSERT_TRUE(h.last.end_now.has_value());
    EXPECT_EQ(*h.last.end_now, "");
    EXPECT_FALSE(a.project.modified);
    EXPECT_EQ(read_file(file), project_to_json(a.project, JsonLayout::Pretty));

    // Nothing modified: nothing written, a clean end.
    const auto written = fs::last_write_time(file);
    h.next.terminate_requested = true;
    h.frame();
    EXPECT_EQ(h.last.end_now, std::optional<std::string>(""));
    EXPECT_EQ(fs::last_write_time(file), written);
}

TEST(Sigterm, AFailedSaveEndsWithTheReasonAndLeavesTheFileAsItWas) {
    AppHarness h;
    StudioApp& a = *h.app;
    const fs::path file = h.folder() / "project_autosave.json";
    fs::remove(file);
    fs::create_directory(file);  // cannot be replaced by a file
    write_file(file / "inside", "kept");
    a.project.modified = true;
    h.next.terminate_requested = true;
    h.frame();
    ASSERT_TRUE(h.last.end_now.has_value());
    EXPECT_EQ(h.last.end_now->rfind("ended by SIGTERM without saving the project: ", 0), 0u) << *h.last.end_now;
    EXPECT_TRUE(a.project.modified);
    EXPECT_EQ(read_file(file / "inside"), "kept");
}

namespace {

struct Ended : testutil::ChildEnd {
    std::string err;
};

// Starts the program offscreen in `dir`, waits until `ready` exists there and a little longer,
// sends SIGTERM and waits for the end.
Ended run_and_terminate(const fs::path& dir, const fs::path& runtime, const std::string& ready,
                        std::optional<rlim_t> file_size_limit = std::nullopt) {
    const fs::path err_file = dir / ".stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        if (file_size_limit) {
            rlimit r{*file_size_limit, *file_size_limit};
            ::setrlimit(RLIMIT_FSIZE, &r);
        }
        for (int s : {SIGPIPE, SIGXFSZ, SIGTERM}) ::signal(s, SIG_DFL);
        const int fd = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime.string(), "LYRABOX_SKIP_SPLASH=1",
                                        "SDL_VIDEODRIVER=offscreen"};
        for (const char* keep : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(LYRABOX_BIN), nullptr};
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    Ended o;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(dir / ready) && std::chrono::steady_clock::now() < deadline && ::waitpid(pid, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::seconds(2));  // into the frame loop
    ::kill(pid, SIGTERM);
    static_cast<testutil::ChildEnd&>(o) = testutil::wait_child(pid, deadline, status);
    o.err = read_file(err_file);
    fs::remove(err_file);
    return o;
}

}  // namespace

TEST(Sigterm, TheProgramEndsOnSigtermAndSaysWhenTheProjectCouldNotBeSaved) {
    TempDir dir;
    const fs::path work = dir.path / "work", runtime = dir.path / "run";
    fs::create_directories(work);
    fs::create_directories(runtime);
    // Unmodified: a clean end with code 0.
    const Ended clean = run_and_terminate(work, runtime, "project_autosave.json");
    ASSERT_TRUE(clean.exited) << "signal " << clean.signal << "\n" << clean.err;
    EXPECT_EQ(clean.code, 0) << clean.err;

    // The start-up save fails at a file-size limit, so the project stays modified; SIGTERM's save
    // fails the same way: code 1, the reason on standard error, no project file made.
    fs::remove_all(work);
    fs::create_directories(work);
    const Ended failed = run_and_terminate(work, runtime, "presets_cache.json", 8 * 1024);
    ASSERT_TRUE(failed.exited) << "signal " << failed.signal << "\n" << failed.err;
    EXPECT_EQ(failed.code, 1);
    EXPECT_NE(failed.err.find("Error: ended by SIGTERM without saving the project: "), std::string::npos) << failed.err;
    EXPECT_FALSE(fs::exists(work / "project_autosave.json"));
}
