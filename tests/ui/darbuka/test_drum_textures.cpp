/*
 * Checks the drum's pictures from drawing to loading: the built-in drawings for each slot, a
 * colour test pattern, replacement by image files in a folder, and texture creation without a GPU.
 * The drawings are judged by statistics such as mean colour, the test pattern by exact pixels. For
 * replacements, the image size tells which source was used, since a failed file must fall back to
 * a drawing of kDrumPictureSize.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "ui/darbuka/drum_textures.h"

using namespace lyrabox;
using namespace lyrabox::ui;
namespace fs = std::filesystem;

namespace {

// Makes a directory of its own for one test and deletes it at scope end. Process id plus clock
// ticks keep parallel runs apart. Removal takes an error code because an exception leaving a
// destructor would end the program.
struct Folder {
    fs::path path = fs::temp_directory_path() /
                    ("lyrabox_drum_tex_" + std::to_string(::getpid()) + "_" +
                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    Folder() { fs::create_directories(path); }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Counts distinct colours by packing red, green and blue into one integer; alpha is ignored.
std::size_t colours(const platform::RgbaImage& img) {
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 3 < img.pixels.size(); i += 4)
        seen.insert(std::uint32_t(img.pixels[i]) << 16 | std::uint32_t(img.pixels[i + 1]) << 8 | img.pixels[i + 2]);
    return seen.size();
}

// Rows are stored top down with four bytes a pixel: x 43, y 63 at width 128 is byte (63 * 128 +
// 43) * 4 = 32428. Coordinates are not checked, and the pointer is valid only while the image
// lives.
const std::uint8_t* px(const platform::RgbaImage& img, int x, int y) {
    return &img.pixels[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
}

TEST(DrumPictures, OurOwnPicturesAreOpaqueTexturedAndTheirFamilysColour) {
    struct Case {
        DrumTexture slot;
        bool warm;  // red above blue
    };
    for (const Case c : {Case{DrumTexture::EgyptianShell, false}, Case{DrumTexture::TurkishShell, true},
                         Case{DrumTexture::ClayShell, true}, Case{DrumTexture::ArabianShell, true},
                         Case{DrumTexture::MylarHead, false}, Case{DrumTexture::FishHead, true}}) {
        const platform::RgbaImage img = drum_picture(c.slot, 128);
        ASSERT_EQ(img.width, 128);
        ASSERT_EQ(img.height, 128);
        // A flat fill has one colour, so this demands visible grain.
        EXPECT_GT(colours(img), 50u) << int(c.slot);
        long r = 0, b = 0;
        for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
            EXPECT_EQ(img.pixels[i + 3], 255);
            r += img.pixels[i];
            b += img.pixels[i + 2];
        }
        // Compares sums instead of means: warm requires red to average more than 20 levels above
        // blue over the 128 * 128 pixels. Near-neutral pictures count as not warm.
        EXPECT_EQ(r > b + 128 * 128 * 20, c.warm) << int(c.slot);
    }
    // At full size, and the same every time.
    const platform::RgbaImage full = drum_picture(DrumTexture::MylarHead);
    EXPECT_EQ(full.width, kDrumPictureSize);
    EXPECT_EQ(full.height, kDrumPictureSize);
    // Drawing twice must give identical bytes, so any randomness in a picture has to start from a
    // fixed seed.
    EXPECT_EQ(drum_picture(DrumTexture::MylarHead).pixels, full.pixels);
}

TEST(DrumPictures, TheTestPatternRunsFromClearBlackToFullHue) {
    const platform::RgbaImage img = texture_test_pattern();
    ASSERT_EQ(img.width, 128);
    ASSERT_EQ(img.height, 64);
    for (int x : {0, 40, 127}) {
        const std::uint8_t* top = px(img, x, 0);
        EXPECT_EQ(top[0] + top[1] + top[2] + top[3], 0);
    }
    // Bottom row: 63/64 of the hue in linear light, then sRGB.
    const std::uint8_t* red = px(img, 0, 63);
    // Red is gamma encoded but alpha is not: 63/64 becomes 253 in sRGB, while 63/64 * 255 gives
    // 251.
    EXPECT_EQ(red[0], 253);
    EXPECT_EQ(red[1], 0);
    EXPECT_EQ(red[3], 251);
    const std::uint8_t* green = px(img, 43, 63);  // hue just past a third
    EXPECT_GT(green[1], 250);
    EXPECT_LT(green[0], 30);
    // Half way down: linear 0.5 is sRGB 188.
    EXPECT_EQ(px(img, 0, 32)[0], 188);
    EXPECT_EQ(px(img, 0, 32)[3], 128);
}

TEST(DrumPictures, AFileOfTheSameNameReplacesOurPictureUnlessItIsNoImage) {
    Folder f;
    // A size of 4 by 2 cannot be mistaken for a built-in picture.
    platform::RgbaImage own;
    own.width = 4;
    own.height = 2;
    own.pixels.assign(4 * 2 * 4, 200);
    // Decoded by content, so a PNG under the ".jpg" name reads.
    ASSERT_TRUE(platform::write_png((f.path / "egyptian_aluminum.jpg").string(), own));
    const platform::RgbaImage got = darbuka_picture(DrumTexture::EgyptianShell, f.path);
    EXPECT_EQ(got.width, 4);
    EXPECT_EQ(got.pixels, own.pixels);

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // picture is read.
    std::ofstream(f.path / "mylar_head.jpg") << "not a picture";
    const platform::RgbaImage fallback = darbuka_picture(DrumTexture::MylarHead, f.path);
    EXPECT_EQ(fallback.width, kDrumPictureSize);
    fs::create_directories(f.path / "turkish_copper.jpg");  // a folder in the way
    EXPECT_EQ(darbuka_picture(DrumTexture::TurkishShell, f.path).width, kDrumPictureSize);
}

TEST(DrumPictures, WithoutAGpuNoTextureIsMadeAndTheLookIsTriedOnce) {
    DarbukaEditorState e = default_darbuka_editor_state();
    // The attempt is recorded even though every slot stays null, so textures_tried tells a failed
    // load from one not yet made.
    load_drum_textures(e, "assets/textures");
    for (void* t : e.textures) EXPECT_EQ(t, nullptr);
    EXPECT_TRUE(e.textures_tried);
    EXPECT_EQ(load_embedded_texture(DrumTexture::FishHead, "assets/textures"), nullptr);
}

}  // namespace
