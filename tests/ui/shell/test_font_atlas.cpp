// The application's font atlas (every face at every size, with the scripts of names) stays a
// texture every desktop OpenGL driver takes: 8192 px on a side at most.
#include <gtest/gtest.h>

#include "ui/app_harness.h"

using namespace uitest;

TEST(FontAtlas, TheApplicationsAtlasFitsAnOpenGlTexture) {
    AppHarness h({.fonts = true});
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ASSERT_TRUE(atlas->IsBuilt());
    EXPECT_GT(atlas->TexHeight, 0);
    EXPECT_LE(atlas->TexWidth, 8192);
    EXPECT_LE(atlas->TexHeight, 8192);
    // Cyrillic and Hebrew in the default face and the bold one the track names use.
    for (ImFont* f : {h.app->font(14.0f), h.app->font(11.0f, true)}) {
        ASSERT_NE(f, nullptr);
        EXPECT_NE(f->FindGlyphNoFallback(0x0416), nullptr);  // Ж
        EXPECT_NE(f->FindGlyphNoFallback(0x05E9), nullptr);  // ש
    }
}
