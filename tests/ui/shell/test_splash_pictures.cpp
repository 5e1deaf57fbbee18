#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/image.h"
#include "ui/shell/app_icon.h"
#include "ui/shell/splash_pictures.h"

using namespace lyrabox;
using namespace lyrabox::ui;
namespace fs = std::filesystem;

TEST(SplashPictures, OurOwnLogoIsASquareOnATransparentGround) {
    const auto logo = splash_logo_image();
    ASSERT_EQ(logo.width, 256);
    ASSERT_EQ(logo.height, 256);
    ASSERT_EQ(logo.pixels.size(), 256u * 256u * 4u);
    EXPECT_EQ(logo.pixels[3], 0);  // corner
    const std::size_t mid = (128u * 256u + 128u) * 4u;
    EXPECT_EQ(logo.pixels[mid + 3], 255);
    // The ring is cyan: on the left edge of the ring, blue and green are strong, red is not.
    const std::size_t ring = (128u * 256u + 128u - 90u) * 4u;
    EXPECT_LT(logo.pixels[ring], 60);
    EXPECT_GT(logo.pixels[ring + 1], 180);
    EXPECT_GT(logo.pixels[ring + 2], 180);
}

TEST(SplashPictures, AFileOfTheSameNameReplacesOurOwn) {
    const fs::path dir = fs::temp_directory_path() / ("lbx_tex_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Without files: ours, the icon being the window icon.
    EXPECT_EQ(splash_picture("splash_logo", dir).width, 256);
    EXPECT_EQ(splash_picture("splash_icon", dir).pixels, app_icon_image().pixels);
    platform::RgbaImage small;
    small.width = 3;
    small.height = 2;
    small.pixels.assign(3 * 2 * 4, 200);
    ASSERT_TRUE(platform::write_png((dir / "splash_icon.png").string(), small));
    const auto icon = splash_picture("splash_icon", dir);
    EXPECT_EQ(icon.width, 3);
    EXPECT_EQ(icon.height, 2);
    // An unreadable file falls back to ours.
    { std::ofstream((dir / "splash_logo.png").string()) << "not a picture"; }
    EXPECT_EQ(splash_picture("splash_logo", dir).width, 256);
    fs::remove_all(dir);
}
