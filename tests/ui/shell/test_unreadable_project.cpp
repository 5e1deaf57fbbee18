// A project file that could not be read at start-up, and could not be kept aside either, as the
// user meets it: the status line says why nothing was written, an edit never writes over the
// file, and once the copy can be made the next save keeps the file aside first. A later save that
// works clears the red failure, whichever view saved.
#include <gtest/gtest.h>

#include "project/project_json.h"
#include "ui/app_harness.h"

using namespace uitest;

namespace {

// The harness's wall clock (1.7e18 ns) as the kept copy's UTC stamp.
const std::string kKeptName = "project_autosave.json.unreadable-20231114-221320";

// Takes every name the project file could be kept as now, as a folder that can't be written
// would refuse the rename.
std::vector<fs::path> block_kept_names(const fs::path& dir) {
    std::vector<fs::path> names;
    for (int n = 1; n < 1000; ++n) {
        names.push_back(dir / (n == 1 ? kKeptName : kKeptName + "-" + std::to_string(n)));
        write_file(names.back(), "taken");
    }
    return names;
}

}  // namespace

TEST(UnreadableProject, AFileThatCouldNotBeKeptAsideIsNeverWrittenOverAndTheStatusSaysWhy) {
    TempDir dir;
    const fs::path file = dir.path / "project_autosave.json";
    write_file(file, "{ the user's project, cut short");
    const std::vector<fs::path> blocked = block_kept_names(dir.path);
    testing::internal::CaptureStderr();
    AppHarness h({.folder = dir.path});
    testing::internal::GetCapturedStderr();
    StudioApp& a = *h.app;
    ASSERT_TRUE(a.save_status.has_value());
    EXPECT_EQ(a.save_status->first.rfind("Autosave failed: ", 0), 0u) << a.save_status->first;
    EXPECT_NE(a.save_status->first.find("not written over"), std::string::npos) << a.save_status->first;
    EXPECT_TRUE(a.project.modified);

    // "+ Add Track" saves: refused, the file stays the user's, and the status says why.
    a.workspace = Workspace::Playlist;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(h.click("playlist.add_track"));
    ASSERT_TRUE(h.click("add_track.piano"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(a.project.tracks.size(), 3u);
    EXPECT_EQ(read_file(file), "{ the user's project, cut short");
    ASSERT_TRUE(a.save_status.has_value());
    EXPECT_NE(a.save_status->first.find("cannot be kept aside"), std::string::npos) << a.save_status->first;
    EXPECT_TRUE(a.project.modified);

    // The folder takes the copy now: the next edit keeps the file aside, then saves, and the red
    // failure goes.
    for (const fs::path& b : blocked) fs::remove(b);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(h.click("playlist.add_track"));
    ASSERT_TRUE(h.click("add_track.flute"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_file(dir.path / kKeptName), "{ the user's project, cut short");
    EXPECT_NE(err.find("it was kept as"), std::string::npos) << err;
    EXPECT_EQ(read_file(file), project_to_json(a.project, JsonLayout::Pretty));
    EXPECT_FALSE(a.project.modified);
    EXPECT_FALSE(a.save_status.has_value());
}

TEST(UnreadableProject, APlaylistSaveThatWorksClearsTheRedFailure) {
    AppHarness h;
    StudioApp& a = *h.app;
    a.workspace = Workspace::Playlist;
    const fs::path file = h.folder() / "project_autosave.json";
    fs::remove(file);
    fs::create_directory(file);  // a folder in its place: the write fails
    ASSERT_TRUE(h.click("playlist.add_track"));
    ASSERT_TRUE(h.click("add_track.piano"));
    ASSERT_TRUE(a.save_status.has_value());
    EXPECT_EQ(a.save_status->first.rfind("Autosave failed: ", 0), 0u);
    fs::remove(file);
    ASSERT_TRUE(h.click("playlist.add_track"));
    ASSERT_TRUE(h.click("add_track.piano"));
    EXPECT_FALSE(a.save_status.has_value());
    EXPECT_FALSE(a.project.modified);
    EXPECT_EQ(read_file(file), project_to_json(a.project, JsonLayout::Pretty));
}
