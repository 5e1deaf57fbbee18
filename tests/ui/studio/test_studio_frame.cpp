// The workspace's frame: the studio pictures' lookup order and texture retries, the faceplate's
// size, the ripples, the device clock that only runs while the device is shown, and the master
// slider.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/image.h"
#include "studio_fixture.h"
#include "ui/studio/studio_pictures.h"
#include "ui/studio/studio_workspace.h"

namespace {

using namespace studiotest;
namespace fs = std::filesystem;

void write_png(const fs::path& p, int w, int h) {
    fs::create_directories(p.parent_path());
    platform::RgbaImage img;
    img.width = w;
    img.height = h;
    img.pixels.assign(std::size_t(w * h * 4), 200);
    ASSERT_TRUE(platform::write_png(p.string(), img));
}

TEST(StudioPictures, LookupOrderAndFallbacks) {
    EXPECT_EQ(studio_picture_path(StudioKind::Fluxa, StudioPicture::Faceplate), "assets/textures/fluxa_faceplate.jpg");
    EXPECT_EQ(studio_picture_path(StudioKind::ZororuExo, StudioPicture::Background), "assets/textures/zororu_background.jpg");
    EXPECT_EQ(studio_texture_name(StudioKind::ZororuExo, StudioPicture::Faceplate), "studio_faceplate_ZororuExo");
    EXPECT_EQ(studio_texture_name(StudioKind::Sazra, StudioPicture::Background), "studio_bg_Sazra");

    uitest::TempDir dir;
    const fs::path root = dir.path / "work";
    fs::create_directories(root);
    // Nothing on disk: our own picture.
    LoadedPicture p = load_studio_picture(StudioKind::Fluxa, StudioPicture::Faceplate, root);
    EXPECT_EQ(p.source, PictureSource::BuiltIn);
    EXPECT_GT(p.image.width, 0);
    // One folder up is found next; the path itself comes first.
    write_png(dir.path / "assets/textures/fluxa_faceplate.jpg", 3, 2);  // PNG bytes decode all the same
    p = load_studio_picture(StudioKind::Fluxa, StudioPicture::Faceplate, root);
    EXPECT_EQ(p.source, PictureSource::ParentFolderFile);
    EXPECT_EQ(p.image.width, 3);
    write_png(root / "assets/textures/fluxa_faceplate.jpg", 5, 4);
    p = load_studio_picture(StudioKind::Fluxa, StudioPicture::Faceplate, root);
    EXPECT_EQ(p.source, PictureSource::File);
    EXPECT_EQ(p.image.width, 5);
    // Bytes that do not decode give our own picture, without a message.
    uitest::write_file(root / "assets/textures/fluxa_faceplate.jpg", "not a picture");
    p = load_studio_picture(StudioKind::Fluxa, StudioPicture::Faceplate, root);
    EXPECT_EQ(p.source, PictureSource::BuiltIn);
    // ZororuExo reads Zororu's picture files.
    write_png(root / "assets/textures/zororu_background.jpg", 7, 1);
    EXPECT_EQ(load_studio_picture(StudioKind::ZororuExo, StudioPicture::Background, root).image.width, 7);
}

TEST(StudioPictures, UploadedOnceAndRetriedWhileNoTextureCanBeMade) {
    StudioPanelState panel;
    panel.wait_for_pictures = true;
    int uploads = 0;
    bool gpu = false;
    static int handle = 0;
    panel.upload = [&](const platform::RgbaImage&) -> void* {
        ++uploads;
        return gpu ? &handle : nullptr;
    };
    ensure_studio_textures(panel, StudioKind::Biotox);
    EXPECT_TRUE(panel.faceplate_textures.empty());
    EXPECT_EQ(panel.pending_pictures.size(), 2u);  // read once, kept for the next try
    EXPECT_EQ(uploads, 2);
    gpu = true;
    ensure_studio_textures(panel, StudioKind::Biotox);
    EXPECT_EQ(panel.faceplate_textures.at(5), &handle);
    EXPECT_EQ(panel.background_textures.at(5), &handle);
    EXPECT_TRUE(panel.pending_pictures.empty());
    ensure_studio_textures(panel, StudioKind::Biotox);  // a stored texture is never reloaded
    EXPECT_EQ(uploads, 4);
    ensure_studio_textures(panel, StudioKind::ZororuExo);  // its own textures, Zororu's pictures
    EXPECT_TRUE(panel.faceplate_textures.count(7));
    EXPECT_FALSE(panel.faceplate_textures.count(6));
}

TEST(StudioFrame, FaceplateSizeRipplesAndTheDeviceClock) {
    const struct { float avail, w, h; } sizes[] = {{500, 720, 405}, {1000, 1000, 563}, {2000, 1280, 720}};
    for (const auto& s : sizes) {
        const Rect2 r = faceplate_rect({10, 20}, s.avail);
        EXPECT_FLOAT_EQ(r.width(), s.w);
        EXPECT_FLOAT_EQ(r.height(), s.h);
    }

    // A ripple from radius 4 to 50 lives about 0.61 s.
    std::vector<PadRipple> ripples = {{{0, 0}, rgb(255, 0, 0), 4.0f, 50.0f, 1.0f}};
    float lived = 0.0f;
    while (!ripples.empty() && lived < 2.0f) {
        age_ripples(ripples, 0.01f);
        lived += 0.01f;
    }
    EXPECT_NEAR(lived, 0.61f, 0.011f);
    ripples = {{{0, 0}, rgb(255, 0, 0), 4.0f, 50.0f, 1.0f}, {{1, 1}, rgb(0, 255, 0), 40.0f, 50.0f, 1.0f}};
    age_ripples(ripples, 0.1f);
    ShapeList out;
    ripple_shapes(ripples, out);
    ASSERT_EQ(out.all("ripple").size(), 2u);
    EXPECT_EQ(out.shapes[0].colour.a, std::uint8_t(255.0f * (1.0f - 11.5f / 50.0f)));
    EXPECT_NEAR(out.shapes[1].thickness, 2.5f * (1.0f - 47.5f / 50.0f), 1e-5);

    StudioState s;
    s.meter_level = 1.0f;
    advance_device_clock(s, 0.7f);
    EXPECT_FLOAT_EQ(s.anim_clock, 0.7f);
    EXPECT_NEAR(s.meter_level, std::exp(-1.0f), 1e-6);
}

TEST(StudioFrame, OtherSectionsFreezeTheDeviceClock) {
    StudioHarness h(StudioKind::Phazor);
    const float running = h.state().anim_clock;
    EXPECT_GT(running, 0.0f);
    h.show_section(2);
    h.state().meter_level = 0.9f;
    h.state().pad_triggered_at = h.clock;  // just played: no idle decay either
    const float frozen = h.state().anim_clock;
    for (int i = 0; i < 5; ++i) h.frame();
    EXPECT_FLOAT_EQ(h.state().anim_clock, frozen);
    EXPECT_FLOAT_EQ(h.state().meter_level, 0.9f);
    // The keyboard strip's idle decay goes on in every section once nothing is played.
    h.clock += 1.0;
    h.frame();
    EXPECT_LT(h.state().meter_level, 0.9f);
}

TEST(StudioFrame, TheMasterSliderSendsInFramesWhereItMoves) {
    StudioHarness h(StudioKind::KeyForge);
    const ProbeRect r = h.rect("studio.master");
    const ImVec2 start(r.min.x + 40.0f, r.centre().y);
    h.move_to(start);
    h.studio_log();
    h.press_at(start);
    h.studio_log();
    h.drag_to(ImVec2(start.x + 30.0f, start.y), 3);
    EXPECT_EQ(h.studio_log().size(), 3u);
    h.frame();  // held still: nothing
    EXPECT_TRUE(h.studio_log().empty());
    h.drag_to(ImVec2(r.max.x + 50.0f, start.y), 2);  // past the end: 1.5
    h.release();
    EXPECT_FLOAT_EQ(h.state().gain, 1.5f);
    const auto log = h.studio_log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "StudioGain KeyForge 1.5");
}

}  // namespace
