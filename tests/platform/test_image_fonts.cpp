/*
 * Checks image reading and writing, the fonts built into the ImGui atlas, and the headless ImGui
 * driver that feeds scripted clicks and text to a draw function. None of it needs a window. The
 * atlas test makes its own ImGui context and destroys it last, because the fonts it looks at
 * belong to that context.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include "common/imgui_headless.h"
#include "platform/fonts.h"
#include "platform/image.h"

#include <cstdio>
#include <filesystem>

using namespace lyrabox::platform;

TEST(Image, PngRoundTripKeepsPixels) {
    RgbaImage img{3, 2, {}};
    // The 24 bytes run from 0 to 230 and all differ, so swapped channels or rows would show. Alpha
    // varies too: the first pixel is 0, 10, 20, 30.
    for (int i = 0; i < 3 * 2 * 4; ++i) img.pixels.push_back(uint8_t(i * 10));
    auto path = std::filesystem::temp_directory_path() / "lyrabox_image_roundtrip.png";
    ASSERT_TRUE(write_png(path.string(), img));
    auto back = load_image_file(path.string());
    // Removed before the checks, so a failed one leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, img.pixels);
}

TEST(Image, GarbageAndEmptyInputDecodeToNothing) {
    // Starts with the first four bytes of the PNG signature, then departs from it.
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(decode_image(junk).has_value());
    EXPECT_FALSE(decode_image({}).has_value());
    EXPECT_FALSE(load_image_file("/nonexistent/none.png").has_value());
}

TEST(Image, UploadWithoutGlContextGivesNoTexture) {
    RgbaImage img{1, 1, {255, 0, 0, 255}};
    // 0 is never the name of a real GL texture, so it can stand for failure.
    EXPECT_EQ(upload_texture(img), 0u);
}

TEST(Fonts, EmbeddedIconFontIsComplete) {
    auto data = phosphor_font_data();
    // An exact size: replacing the font means changing this number. ASSERT, because the bytes are
    // indexed next.
    ASSERT_EQ(data.size(), 488636u);
    EXPECT_EQ(data[0], 0x00);  // TrueType header 00 01 00 00
    EXPECT_EQ(data[1], 0x01);
}

TEST(Fonts, AtlasHasTextIconAndSymbolGlyphsAtEverySize) {
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    FontSet fonts;
    const float sizes[] = {14.0f, 20.0f};
    fonts.build(sizes);
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    ASSERT_TRUE(fonts.has_icons());
    for (float s : sizes) {
        ImFont* f = fonts.get(s);
        ASSERT_NE(f, nullptr);
        EXPECT_FLOAT_EQ(f->FontSize, s);
        // FindGlyph would answer with the fallback glyph and hide a gap; this call gives null.
        EXPECT_NE(f->FindGlyphNoFallback('A'), nullptr);
        EXPECT_NE(f->FindGlyphNoFallback(0xE6C8), nullptr) << "icon glyph at size " << s;
        EXPECT_NE(f->FindGlyphNoFallback(0x266A), nullptr) << "symbol fallback at size " << s;  // eighth note
    }
    // No face was built at 19, so get() answers with the one at 20.
    EXPECT_EQ(fonts.get(19.0f), fonts.get(20.0f));
    ImGui::DestroyContext(ctx);
}

TEST(HeadlessImGui, ScriptedClickPressesButtonAndTextReachesField) {
    testkit::HeadlessImGui ui;
    int presses = 0;
    std::string text;
    ImVec2 button_pos, field_pos;
    auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("t", nullptr, ImGuiWindowFlags_NoDecoration);
        if (ImGui::Button("Press")) ++presses;
        button_pos = ImGui::GetItemRectMin();
        // The buffer is filled from text anew in each frame, and an edit is copied back, so text
        // carries the content between frames.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s", text.c_str());
        if (ImGui::InputText("##f", buf, sizeof buf)) text = buf;
        field_pos = ImGui::GetItemRectMin();
        ImGui::End();
    };
    // Draws once first, because the clicks need the positions that draw records.
    ui.frame(draw);
    ui.click(button_pos.x + 3, button_pos.y + 3, draw);
    EXPECT_EQ(presses, 1);
    // The click makes the field active; typed characters go to the active field.
    ui.click(field_pos.x + 3, field_pos.y + 3, draw);
    ui.type_text("Bass", draw);
    ui.frame(draw);
    EXPECT_EQ(text, "Bass");
}
