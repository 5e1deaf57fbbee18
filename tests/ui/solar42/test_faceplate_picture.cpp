// Our faceplate picture and where a picture file takes its place.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "ui/solar42/faceplate.h"
#include "ui/solar42/faceplate_picture.h"

using namespace lyrabox;
using namespace lyrabox::ui;
namespace fs = std::filesystem;

namespace {

// Gives a test its own directory under the system temp path and deletes it with everything inside
// at scope end. The process id separates parallel runs, and the clock ticks separate folders made
// within one process.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("lyrabox_solar42_pic_" + std::to_string(::getpid()) + "_" +
                                                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    Folder() { fs::create_directories(path); }
    ~Folder() {
        // The error_code overload keeps a failed cleanup from throwing out of the destructor,
        // which would end the test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Truncates fractions of width and height to a pixel and returns its four RGBA bytes, stored row
// by row. At 1376 x 768, (0.3, 0.4) is pixel (412, 307), byte offset 1691376. Both fractions must
// stay in 0 up to but not including 1, and the pointer lasts only as long as the image's pixels.
const std::uint8_t* px(const platform::RgbaImage& img, float fx, float fy) {
    const int x = int(fx * float(img.width)), y = int(fy * float(img.height));
    return &img.pixels[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
}
// Ranges from 0 to 765; alpha is left out.
int brightness(const std::uint8_t* p) { return p[0] + p[1] + p[2]; }

TEST(Solar42Picture, OurPictureIsTheInstrumentsPanelAtItsSize) {
    const platform::RgbaImage img = solar42_faceplate_picture();
    ASSERT_EQ(img.width, 1376);
    ASSERT_EQ(img.height, 768);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
        // ASSERT stops at the first translucent pixel, rather than reporting up to a million
        // failures.
        ASSERT_EQ(img.pixels[i + 3], 255);
        colours.insert(std::uint32_t(img.pixels[i]) << 16 | std::uint32_t(img.pixels[i + 1]) << 8 | img.pixels[i + 2]);
    }
    EXPECT_GT(colours.size(), 2000u);
    // Steel plates are bright, the graphite panel dark, the walnut cheeks warm.
    const FaceplateLayout lay{{0, 0, 1, 1}};
    for (int i = 0; i < 12; ++i) {
        // The layout spans the unit square, so plate coordinates are already the fractions px
        // expects.
        const Rect2 r = lay.plate(i);
        EXPECT_GT(brightness(px(img, (r.x0 + r.x1) / 2 + 0.0001f, 0.8f)), 400) << i;
    }
    EXPECT_LT(brightness(px(img, 0.3f, 0.4f)), 200);
    const std::uint8_t* wood = px(img, 0.01f, 0.5f);
    EXPECT_GT(wood[0], wood[2] + 20);
    // The same every time.
    EXPECT_EQ(solar42_faceplate_picture(344, 192).pixels, solar42_faceplate_picture(344, 192).pixels);
}

TEST(Solar42Picture, AReadablePictureFileTakesOurPicturesPlaceInTheFoldersOrder) {
    Folder first, second;
    platform::RgbaImage small;
    small.width = 16;
    small.height = 9;
    small.pixels.assign(16 * 9 * 4, 200);
    // Not an image where the first folder's file should be: the next folder's picture serves.
    std::ofstream(first.path / "solar42_faceplate.jpg") << "not a picture";
    ASSERT_TRUE(platform::write_png((second.path / "solar42_faceplate.jpg").string(), small));
    const platform::RgbaImage got = solar42_faceplate_image({first.path, second.path});
    EXPECT_EQ(got.width, 16);
    EXPECT_EQ(got.height, 9);
    // No file anywhere: our own.
    Folder empty;
    EXPECT_EQ(solar42_faceplate_image({empty.path, empty.path / "missing"}).width, 1376);
}

}  // namespace
