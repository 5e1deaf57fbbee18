#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model_test_util.h"
#include "project/demo_project.h"
#include "project/project_json.h"
#include "project/project_store.h"
#include "rich_project.h"

namespace lyrabox {
namespace {

namespace fs = std::filesystem;
using model_test::read_file;
using model_test::TempDir;
using model_test::write_file;

// 2026-12-21 14:45:30.250 UTC
constexpr std::int64_t kNow = 1797864330250;
const WallClock kClock = [] { return kNow; };

TEST(StartupLoad, MissingFileGivesTheDemoProjectWrittenAtOnce) {
    TempDir dir;
    const fs::path file = dir / "project_autosave.json";
    StartupProject s = load_startup_project(file, kClock);
    EXPECT_FALSE(s.from_file);
    EXPECT_TRUE(s.save.ok()) << s.save.error;
    EXPECT_FALSE(s.kept_as);
    EXPECT_EQ(s.project, default_project());
    EXPECT_EQ(read_file(file), project_to_json(default_project(), JsonLayout::Pretty));
}

TEST(StartupLoad, ValidFileIsReadAndNotRewritten) {
    TempDir dir;
    const fs::path file = dir / "project_autosave.json";
    const Project rich = model_test::rich_project();
    // Keys in the file's own layout and with trailing white space: kept byte for byte.
    const std::string text = project_to_json(rich, JsonLayout::Compact) + "\n\n";
    write_file(file, text);
    const auto before = fs::last_write_time(file);

    StartupProject s = load_startup_project(file, kClock);
    EXPECT_TRUE(s.from_file);
    EXPECT_TRUE(s.read_error.empty()) << s.read_error;
    EXPECT_EQ(s.project, rich);
    EXPECT_FALSE(s.project.modified);
    EXPECT_EQ(read_file(file), text);
    EXPECT_EQ(fs::last_write_time(file), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(StartupLoad, TempoThatCannotBeWrittenBackIsClampedWithoutRewritingTheFile) {
    TempDir dir;
    const fs::path file = dir / "project_autosave.json";
    std::string text = project_to_json(default_project(), JsonLayout::Pretty);
    const std::string bpm = "\"bpm\": 122.0";
    ASSERT_NE(text.find(bpm), std::string::npos);
    text.replace(text.find(bpm), bpm.size(), "\"bpm\": 1e39");
    write_file(file, text);

    StartupProject s = load_startup_project(file, kClock);
    ASSERT_TRUE(s.from_file) << s.read_error;
    EXPECT_EQ(s.project.bpm, 400.0f);
    EXPECT_EQ(read_file(file), text);
    // And it can be written and read back now.
    EXPECT_TRUE(save_project(s.project, file).ok());
    EXPECT_TRUE(load_startup_project(file, kClock).from_file);
}

TEST(StartupLoad, UnreadableFileIsKeptAsideThenTheDemoProjectIsWritten) {
    TempDir dir;
    const fs::path file = dir / "project_autosave.json";
    for (const std::string& bad : {std::string("{ not json"), std::string(""), std::string("\xEF\xBB\xBF{}"),
                                  project_to_json(default_project(), JsonLayout::Pretty) + "}"}) {
        SCOPED_TRACE(bad.substr(0, 40));
        write_file(file, bad);
        testing::internal::CaptureStderr();
        StartupProject s = load_startup_project(file, kClock);
        const std::string err = testing::internal::GetCapturedStderr();

        ASSERT_TRUE(s.kept_as);
        EXPECT_FALSE(s.from_file);
        EXPECT_FALSE(s.read_error.empty());
        EXPECT_EQ(read_file(*s.kept_as), bad);
        EXPECT_TRUE(s.save.ok()) << s.save.error;
        EXPECT_EQ(read_file(file), project_to_json(default_project(), JsonLayout::Pretty));
        EXPECT_EQ(s.project, default_project());
        // One line on standard error, naming the new file.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(s.kept_as->string()), std::string::npos) << err;
        fs::remove(*s.kept_as);
    }
}

TEST(StartupLoad, KeptCopiesNeverReplaceEachOther) {
    TempDir dir;
    const fs::path file = dir / "project_autosave.json";
    const std::string first_name = file.string() + ".unreadable-20261221-144530";
    write_file(file, "first");
    testing::internal::CaptureStderr();
    StartupProject a = load_startup_project(file, kClock);
    write_file(file, "second");
    StartupProject b = load_startup_project(file, kClock);  // the same second
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(a.kept_as && b.kept_as);
    EXPECT_EQ(a.kept_as->string(), first_name);
    EXPECT_EQ(b.kept_as->string(), first_name + "-2");
    EXPECT_EQ(read_file(first_name), "first");
    EXPECT_EQ(read_file(first_name + "-2"), "second");
}

TEST(StartupLoad, FileThatCannotBeOpenedOrRenamed) {
    TempDir dir;
    // A folder in the file's place cannot be read: it is moved aside like a bad file.
    const fs::path file = dir / "project_autosave.json";
    fs::create_directory(file);
    testing::internal::CaptureStderr();
    StartupProject s = load_startup_project(file, kClock);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(s.kept_as);
    EXPECT_TRUE(fs::is_directory(*s.kept_as));
    EXPECT_TRUE(fs::is_regular_file(file));

    // A name too long to take the suffix cannot be renamed: then nothing is written.
    const fs::path long_file = dir / std::string(240, 'p');
    write_file(long_file, "{ broken");
    testing::internal::CaptureStderr();
    StartupProject t = load_startup_project(long_file, kClock);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(t.kept_as);
    EXPECT_EQ(read_file(long_file), "{ broken");
    EXPECT_TRUE(t.project.modified);
    Project q = t.project;
    q.modified = false;
    EXPECT_EQ(q, default_project());
    EXPECT_NE(err.find("left in place"), std::string::npos) << err;
}

// Every name the file could be kept as right now is taken, as when its folder can't be written:
// the rename fails until the names are freed.
std::vector<fs::path> block_kept_names(const fs::path& file) {
    std::vector<fs::path> names;
    const std::string base = file.string() + ".unreadable-20261221-144530";
    for (int n = 1; n < 1000; ++n) {
        names.push_back(n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n)));
        write_file(names.back(), "taken");
    }
    return names;
}

// An unreadable file that could not be kept aside at start is never written over: each later
// save first keeps it aside (and says so), or refuses and says why.
TEST(StartupLoad, AFileThatCouldNotBeKeptAsideIsNeverWrittenOver) {
    TempDir dir;
    const fs::path file = dir / "project_autosave.json";
    write_file(file, "{ the user's broken project");
    const std::vector<fs::path> blocked = block_kept_names(file);
    testing::internal::CaptureStderr();
    StartupProject s = load_startup_project(file, kClock);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s.kept_as);
    ASSERT_FALSE(s.save.ok());  // the status line can say why nothing was written
    EXPECT_NE(s.save.error.find("could not be read"), std::string::npos) << s.save.error;
    EXPECT_NE(s.save.error.find("not written over"), std::string::npos) << s.save.error;
    EXPECT_TRUE(s.project.modified);
    EXPECT_TRUE(is_held_file(file));

    // An edit later, while the copy still can't be made: refused, and the file is as it was.
    s.project.add_track(TrackInstrument::piano(), file);
    const SaveResult refused = save_project(s.project, file);
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.error.find("cannot be kept aside"), std::string::npos) << refused.error;
    EXPECT_TRUE(s.project.modified);
    EXPECT_EQ(read_file(file), "{ the user's broken project");

    // Once the folder takes the copy, the next save keeps the file aside first, then writes.
    for (const fs::path& b : blocked) fs::remove(b);
    testing::internal::CaptureStderr();
    const SaveResult saved = save_project(s.project, file);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(saved.ok()) << saved.error;
    const fs::path kept = dir / "project_autosave.json.unreadable-20261221-144530";
    EXPECT_EQ(read_file(kept), "{ the user's broken project");
    EXPECT_NE(err.find("it was kept as " + kept.string()), std::string::npos) << err;
    EXPECT_EQ(read_file(file), project_to_json(s.project, JsonLayout::Pretty));
    EXPECT_FALSE(is_held_file(file));
    // Later saves write as usual.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(save_project(s.project, file).ok());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    // A held file the user removed meanwhile is simply written.
    // Room for a temporary file beside it, none for the ".unreadable-" suffix: never kept aside.
    const fs::path other = dir / std::string(230, 'q');
    write_file(other, "{ broken");
    testing::internal::CaptureStderr();
    StartupProject t = load_startup_project(other, kClock);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(save_project(t.project, other).ok());
    EXPECT_EQ(read_file(other), "{ broken");
    fs::remove(other);
    EXPECT_TRUE(save_project(t.project, other).ok());
}

}  // namespace
}  // namespace lyrabox
