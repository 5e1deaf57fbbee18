/*
 * Tests the scope trace helpers and the window icon by direct calls, then runs the built program
 * as a child process and examines the screenshot it leaves. The first three tests need no window:
 * they hand sample arrays to the scope functions and read the icon's pixels from memory. The last
 * test shares no state with them. It steers the program through environment variables and judges
 * it by its exit code and the files left in a temporary directory.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "platform/image.h"
#include "ui/app_harness.h"
#include "ui/shell/app_icon.h"
#include "ui/shell/transport_row.h"

using namespace uitest;

TEST(Scope, CopiesOldestFirstAndNeverWaits) {
    ScopeBuffer scope;
    for (std::size_t i = 0; i < ScopeBuffer::kSize; ++i) scope.samples[i] = float(i);
    // The write index is the place of the oldest sample, so the copy starts there and wraps:
    // copy[23] is samples[1023], copy[24] is samples[0] and copy[1023] is samples[999].
    scope.write_index = 1000;
    auto copy = try_copy_scope(&scope);
    EXPECT_EQ(copy[0], 1000.0f);
    EXPECT_EQ(copy[23], 1023.0f);
    EXPECT_EQ(copy[24], 0.0f);
    EXPECT_EQ(copy[1023], 999.0f);
    // Held by the audio thread: a flat trace this frame.
    std::thread holder([&] {
        scope.mutex.lock();
        auto flat = try_copy_scope(&scope);
        EXPECT_EQ(flat, (std::array<float, ScopeBuffer::kSize>{}));
        scope.mutex.unlock();
    });
    holder.join();
    // No scope at all gives the same flat trace, so a caller can draw the result without a null
    // check.
    EXPECT_EQ(try_copy_scope(nullptr), (std::array<float, ScopeBuffer::kSize>{}));
}

TEST(Scope, LevelAndTracePlaces) {
    std::array<float, ScopeBuffer::kSize> ones;
    ones.fill(1.0f);
    EXPECT_FLOAT_EQ(scope_rms(ones), 1.0f);
    // The empty braces make a zero-filled array of full size, so this is the level of silence, not
    // of missing samples.
    EXPECT_FLOAT_EQ(scope_rms({}), 0.0f);
    // A 65 px box from 100 to 165.
    EXPECT_FLOAT_EQ(scope_y(0.0f, 100.0f, 165.0f), 132.5f);
    // Half the box is 32.5 px and a full-scale sample moves 28.6 px, 0.88 of it; up is the smaller
    // y.
    EXPECT_NEAR(scope_y(1.0f, 100.0f, 165.0f), 132.5f - 28.6f, 1e-4f);
    // Unclamped, 2.0 would land at 132.5 - 57.2 = 75.3, above the box; the trace stops 2 px inside
    // either edge.
    EXPECT_FLOAT_EQ(scope_y(2.0f, 100.0f, 165.0f), 102.0f);
    EXPECT_FLOAT_EQ(scope_y(-2.0f, 100.0f, 165.0f), 163.0f);
    // A NaN compares false with every bound, so a plain clamp would let it through; it belongs on
    // the centre line.
    EXPECT_FLOAT_EQ(scope_y(std::numeric_limits<float>::quiet_NaN(), 100.0f, 165.0f), 132.5f);
}

TEST(AppIcon, IsOurOwn32By32Picture) {
    const auto icon = app_icon_image();
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    std::set<std::uint32_t> colours;
    // Four bytes make a pixel. Packing them into one integer lets the set count distinct colours,
    // alpha included.
    for (std::size_t i = 0; i < icon.pixels.size(); i += 4)
        colours.insert(std::uint32_t(icon.pixels[i]) << 24 | std::uint32_t(icon.pixels[i + 1]) << 16 |
                       std::uint32_t(icon.pixels[i + 2]) << 8 | icon.pixels[i + 3]);
    EXPECT_GT(colours.size(), 4u);
    EXPECT_EQ(icon.pixels[3], 0);  // transparent corner
}

// The real program in an offscreen window: it renders the playlist workspace and saves a
// screenshot that is not blank.
TEST(Window, PlaylistWorkspaceRendersOffscreen) {
    TempDir dir;
    const fs::path shot = dir.path / "playlist.png";
    // The cd comes first so that the autosave checked at the end lands in the temporary directory.
    // LYRABOX_BIN has to be a string literal, as it is joined to its neighbours, and its path must
    // still hold after the cd.
    const std::string cmd = "cd '" + dir.path.string() +
                            "' && env SDL_VIDEODRIVER=offscreen LYRABOX_SKIP_SPLASH=1 LYRABOX_EXIT_AFTER_FRAMES=6 "
                            "LYRABOX_SCREENSHOT='" + shot.string() + "' '" LYRABOX_BIN "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto img = platform::load_image_file(shot.string());
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 1280);
    EXPECT_EQ(img->height, 880);
    std::set<std::uint32_t> colours;
    std::size_t bright = 0;
    for (std::size_t i = 0; i < img->pixels.size(); i += 4) {
        const auto* p = &img->pixels[i];
        colours.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
        // Over 300 of a possible 765 means the channels average more than 100, well above a dark
        // panel.
        if (p[0] + p[1] + p[2] > 300) ++bright;
    }
    EXPECT_GT(colours.size(), 50u);  // text, tabs, the scope trace
    EXPECT_GT(bright, 500u);
    // The top rows hold the menu bar's text, the middle of the playlist is the dark panel.
    std::size_t bar_bright = 0;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 200; ++x) {
            const auto* p = &img->pixels[(std::size_t(y) * 1280 + std::size_t(x)) * 4];
            if (p[0] + p[1] + p[2] > 300) ++bar_bright;
        }
    EXPECT_GT(bar_bright, 30u);
    EXPECT_TRUE(fs::exists(dir.path / "project_autosave.json"));
}
