// The file helpers under what broke them: FIFOs and devices in a file's place, symbolic links,
// interrupted and failing saves, and a power loss right after a save reported success.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "model_test_util.h"
#include "project/demo_project.h"
#include "project/file_io.h"
#include "project/project_json.h"
#include "project/project_store.h"

namespace {

// What the file calls of this process did, in order, while recording: "rename" and
// "fsync-dir" / "fsync-file".
std::vector<std::string> g_calls;
bool g_recording = false;

}  // namespace

// Interposed over the C library's, passing every call through.
extern "C" int fsync(int fd) {
  static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  if (g_recording) {
    struct stat st {};
    ::fstat(fd, &st);
    g_calls.push_back(S_ISDIR(st.st_mode) ? "fsync-dir" : "fsync-file");
  }
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
  static auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
  if (g_recording) g_calls.push_back("rename");
  return real(from, to);
}

namespace lyrabox {
namespace {

namespace fs = std::filesystem;
using model_test::read_file;
using model_test::TempDir;
using model_test::write_file;

constexpr std::int64_t kNow = 1797864330250;  // 2026-12-21 14:45:30 UTC
const WallClock kClock = [] { return kNow; };

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Runs `f` on a thread and waits at most 10 s; a reader blocked in open() on a FIFO is freed by
// opening the FIFO for writing, so a failing test ends instead of hanging.
template <class F>
bool finishes(F f, const std::vector<fs::path>& fifos) {
  auto done = std::async(std::launch::async, f);
  if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return true;
  for (const fs::path& p : fifos) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  done.wait();
  return false;
}

TEST(FileRead, OnlyRegularFilesAreReadAndNothingBlocks) {
  TempDir dir;
  write_file(dir / "plain", "text");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_symlink("plain", dir / "link");
  fs::create_symlink("missing", dir / "dangling");
  fs::create_symlink("loop", dir / "loop");
  fs::create_symlink("/dev/zero", dir / "device");
  struct Case {
    const char* name;
    FileState state;
    const char* text;
  };
  const Case cases[] = {
      {"plain", FileState::Readable, "text"},   {"link", FileState::Readable, "text"},
      {"nothing", FileState::Missing, ""},      {"folder", FileState::Unreadable, ""},
      {"fifo", FileState::Unreadable, ""},      {"dangling", FileState::Unreadable, ""},
      {"loop", FileState::Unreadable, ""},      {"device", FileState::Unreadable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileText t;
    ASSERT_TRUE(finishes([&] { t = read_regular_file(dir / c.name); }, {dir / "fifo"}));
    EXPECT_EQ(t.state, c.state) << t.error;
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.error.empty(), c.state != FileState::Unreadable);
  }
  EXPECT_EQ(read_regular_file(dir / "dangling").error, "dangling symbolic link");
  EXPECT_EQ(read_regular_file(dir / "plain", 3).state, FileState::Unreadable);  // over the size cap
}

// D4 for the project file: a FIFO blocked start-up in open() for good; now it is kept aside like
// any unreadable file, and a dangling link is one too instead of being replaced by the demo.
TEST(FileRead, StartUpKeepsAFifoOrADanglingLinkAsideAndWritesTheDemo) {
  for (const char* kind : {"fifo", "dangling link"}) {
    SCOPED_TRACE(kind);
    TempDir dir;
    const fs::path file = dir / "project_autosave.json";
    if (std::string(kind) == "fifo") ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    else fs::create_symlink("gone/project.json", file);
    StartupProject s;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(finishes([&] { s = load_startup_project(file, kClock); }, {file}));
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(s.kept_as) << err;
    EXPECT_EQ(s.kept_as->filename().string(), "project_autosave.json.unreadable-20261221-144530");
    const auto kept = fs::symlink_status(*s.kept_as).type();
    EXPECT_EQ(kept, std::string(kind) == "fifo" ? fs::file_type::fifo : fs::file_type::symlink);
    EXPECT_TRUE(s.save.ok()) << s.save.error;
    EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
    EXPECT_EQ(read_file(file), project_to_json(default_project(), JsonLayout::Pretty));
    EXPECT_NE(err.find(s.kept_as->string()), std::string::npos) << err;
  }
}

// Saving through a link replaced the link with a regular file and left its target stale. The
// target is now replaced in its own folder and the link stays.
TEST(FileWrite, ALinkedFileIsReplacedAtItsTarget) {
  TempDir dir;
  fs::create_directories(dir / "store" / "deep");
  fs::create_directories(dir / "work");
  write_file(dir / "store" / "deep" / "real.json", "old");
  fs::create_symlink("../store/deep/real.json", dir / "work" / "mid.json");  // a chain of two
  fs::create_symlink("mid.json", dir / "work" / "project_autosave.json");
  const fs::path file = dir / "work" / "project_autosave.json";
  ::chmod((dir / "store" / "deep" / "real.json").c_str(), 0640);

  EXPECT_EQ(write_target(file), dir / "work" / "../store/deep/real.json");
  ASSERT_TRUE(write_file_atomically(file, "new").ok());
  EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::symlink);
  EXPECT_EQ(fs::read_symlink(file), "mid.json");
  EXPECT_EQ(read_file(dir / "store" / "deep" / "real.json"), "new");
  EXPECT_EQ(fs::status(dir / "store" / "deep" / "real.json").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(names_in(dir / "store" / "deep"), std::vector<std::string>{"real.json"});  // no temporary left
  EXPECT_EQ(names_in(dir / "work"), (std::vector<std::string>{"mid.json", "project_autosave.json"}));

  // The start-up reads through the link and leaves it alone.
  Project p = default_project();
  p.name = "Linked";
  ASSERT_TRUE(save_project(p, file).ok());
  const StartupProject s = load_startup_project(file, kClock);
  EXPECT_TRUE(s.from_file);
  EXPECT_EQ(s.project.name, "Linked");
  EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::symlink);
}

// After the rename the folder is synced too, so a power loss can't undo a save reported done.
TEST(FileWrite, TheFolderIsSyncedAfterTheRename) {
  TempDir dir;
  g_calls.clear();
  g_recording = true;
  const SaveResult r = write_file_atomically(dir / "file.json", "text");
  g_recording = false;
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(g_calls, (std::vector<std::string>{"fsync-file", "rename", "fsync-dir"}));
}

// A save that fails removes its own temporary file, whatever step failed.
TEST(FileWrite, AFailedSaveLeavesNoTemporaryFile) {
  TempDir dir;
  // The target is a folder: the rename fails.
  fs::create_directory(dir / "taken.json");
  write_file(dir / "taken.json" / "inside", "x");
  EXPECT_FALSE(write_file_atomically(dir / "taken.json", "text").ok());
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"taken.json"});

  // Past the file-size limit the write fails with EFBIG (the program ignores SIGXFSZ).
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old);
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = 1000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const SaveResult big = write_file_atomically(dir / "big.json", std::string(5000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_FALSE(big.ok());
  EXPECT_NE(big.error.find("cannot write"), std::string::npos) << big.error;
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"taken.json"});

  // A folder that doesn't exist: nothing can be created.
  EXPECT_NE(write_file_atomically(dir / "no" / "such.json", "x").error.find("cannot create a temporary file"),
            std::string::npos);
}

// Temporary files a killed save left are removed at start: ours beside the file and beside its
// link's target, nothing else; their names are ones no user gives a file.
TEST(FileWrite, StaleTemporaryFilesAreRemovedAtStart) {
  TempDir dir;
  fs::create_directory(dir / "target");
  write_file(dir / "target" / "real.json", "{}");
  fs::create_symlink("target/real.json", dir / "presets_cache.json");
  const std::vector<std::string> stale = {".lyrabox-unsaved~project_autosave.json~a1B2c3",
                                          ".lyrabox-unsaved~presets_cache.json~ZZZZZZ"};
  for (const auto& n : stale) write_file(dir / n, "half a file");
  write_file(dir / "target" / ".lyrabox-unsaved~real.json~Qq0000", "half");
  const std::vector<std::string> kept = {
      ".project_autosave.json.tmp-backup",  // a user's own copy
      ".project_autosave.json.tmp-a1B2c3", ".lyrabox-unsaved~project_autosave.json~short",
      ".lyrabox-unsaved~project_autosave.json~a1B2c3x", "lyrabox-unsaved~project_autosave.json~a1B2c3",
      ".lyrabox-unsaved~other.json~a1B2c3", "notes.txt"};
  for (const auto& n : kept) write_file(dir / n, "mine");
  fs::create_directory(dir / ".lyrabox-unsaved~project_autosave.json~folder");

  remove_stale_temp_files(dir / "project_autosave.json");
  remove_stale_temp_files(dir / "presets_cache.json");
  std::vector<std::string> expected = kept;
  expected.push_back(".lyrabox-unsaved~project_autosave.json~folder");
  expected.push_back("presets_cache.json");
  expected.push_back("target");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(dir.path()), expected);
  EXPECT_EQ(names_in(dir / "target"), std::vector<std::string>{"real.json"});
}

}  // namespace
}  // namespace lyrabox
