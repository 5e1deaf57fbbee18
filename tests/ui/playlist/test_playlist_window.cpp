// The real program in an offscreen window on the playlist with the demo project: the screenshot
// shows the two demo clips in their tracks' colours, the track headers and the playhead.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/image.h"
#include "ui/app_harness.h"

using namespace uitest;

TEST(PlaylistWindow, TheDemoArrangementIsOnScreen) {
    TempDir dir;
    const fs::path shot = dir.path / "playlist.png";
    const std::string cmd = "cd '" + dir.path.string() +
                            "' && env SDL_VIDEODRIVER=offscreen LYRABOX_SKIP_SPLASH=1 LYRABOX_EXIT_AFTER_FRAMES=8 "
                            "XDG_RUNTIME_DIR='" + dir.path.string() + "' LYRABOX_SCREENSHOT='" + shot.string() +
                            "' '" LYRABOX_BIN "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto img = platform::load_image_file(shot.string());
    ASSERT_TRUE(img.has_value());
    ASSERT_EQ(img->width, 1280);
    auto count = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b, int x0, int x1) {
        std::size_t n = 0;
        for (int y = 0; y < img->height; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto* p = &img->pixels[(std::size_t(y) * std::size_t(img->width) + std::size_t(x)) * 4];
                if (p[0] == r && p[1] == g && p[2] == b) ++n;
            }
        return n;
    };
    // Right of the picker (210 px), the header column (210 px) and the handle: the lanes.
    EXPECT_GT(count(80, 160, 220, 430, 1280), 500u);  // the piano clip
    EXPECT_GT(count(230, 140, 60, 430, 1280), 500u);  // the darbuka clip
    EXPECT_GT(count(34, 37, 44, 216, 430), 2000u);    // track header panels
    EXPECT_GT(count(240, 70, 70, 420, 445), 100u);    // the playhead at the song's start
    EXPECT_GT(count(22, 24, 28, 0, 200), 20000u);     // the picker column
}
