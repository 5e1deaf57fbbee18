#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace lyrabox
