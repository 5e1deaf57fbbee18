// Every row of the palette reaches what is drawn: the toolkit's style where it has a slot, the
// hovered and active borders and the hyperlink colour through the shared helpers.
#include <gtest/gtest.h>

#include "ui/app_harness.h"
#include "ui/widgets/text_styles.h"
#include "ui/widgets/theme.h"

using namespace uitest;

namespace {

void expect_colour(const ImVec4& got, Rgb want, const char* what) {
    EXPECT_NEAR(got.x, want.r / 255.0f, 1e-6f) << what;
    EXPECT_NEAR(got.y, want.g / 255.0f, 1e-6f) << what;
    EXPECT_NEAR(got.z, want.b / 255.0f, 1e-6f) << what;
}

}  // namespace

// Rows by theme: (row, Default, Neon, Cutie) and the style slot each one feeds.
TEST(Theme, PaletteRowsReachTheStyle) {
    struct Row {
        const char* what;
        ImGuiCol slot;
        Rgb colours[3];
    };
    const Row rows[] = {
        {"0 window fill", ImGuiCol_WindowBg, {{18, 20, 24}, {5, 8, 14}, {24, 16, 32}}},
        {"1 panel fill", ImGuiCol_MenuBarBg, {{18, 20, 24}, {6, 10, 18}, {28, 18, 38}}},
        {"6 text", ImGuiCol_Text, {{210, 220, 235}, {200, 240, 255}, {250, 220, 245}}},
        {"7 field fill", ImGuiCol_FrameBg, {{30, 36, 46}, {16, 26, 42}, {46, 28, 64}}},
        {"8 button face", ImGuiCol_Button, {{25, 30, 38}, {12, 20, 34}, {38, 24, 52}}},
        {"9 button border", ImGuiCol_Border, {{45, 54, 68}, {0, 140, 180}, {90, 50, 120}}},
        {"12 hovered button", ImGuiCol_ButtonHovered, {{36, 44, 58}, {20, 35, 60}, {58, 32, 80}}},
        {"16 pressed button", ImGuiCol_ButtonActive, {{0, 130, 190}, {210, 15, 120}, {190, 65, 140}}},
        {"18 selection", ImGuiCol_Header, {{0, 120, 180}, {255, 20, 147}, {160, 60, 130}}},
        {"19 selection stroke", ImGuiCol_CheckMark, {{0, 200, 255}, {0, 255, 255}, {255, 140, 210}}},
    };
    const Rgb hyperlinks[3] = {{0, 200, 255}, {0, 255, 255}, {255, 130, 205}};
    testkit::HeadlessImGui gui;
    for (int t = 0; t < 3; ++t) {
        const Theme theme = static_cast<Theme>(t);
        apply_theme(theme);
        SCOPED_TRACE(kThemeNames[std::size_t(t)]);
        const ImGuiStyle& st = ImGui::GetStyle();
        for (const Row& r : rows) expect_colour(st.Colors[r.slot], r.colours[t], r.what);
        EXPECT_FLOAT_EQ(st.FrameBorderSize, 1.0f);  // buttons are drawn with their border
        EXPECT_EQ(applied_theme().hyperlink, hyperlinks[t]);
        EXPECT_EQ(applied_theme().window_border, (Rgb{60, 60, 60}));
    }
    apply_theme(Theme::Default);
}

TEST(Theme, HoveredAndActiveBordersFollowTheTheme) {
    struct Case {
        Theme theme;
        bool hovered, active;
        std::optional<Rgb> colour;
        float width;
    };
    const Case cases[] = {
        {Theme::Neon, false, false, std::nullopt, 0.0f},
        {Theme::Neon, true, false, Rgb{255, 20, 147}, 1.5f},
        {Theme::Neon, true, true, Rgb{0, 255, 255}, 1.5f},
        {Theme::Neon, false, true, Rgb{0, 255, 255}, 1.5f},  // held, pointer moved off
        {Theme::Default, true, false, Rgb{0, 180, 240}, 1.0f},
        {Theme::Default, true, true, Rgb{0, 220, 255}, 1.0f},
        {Theme::Cutie, true, false, Rgb{255, 115, 195}, 1.0f},
    };
    for (const Case& c : cases) {
        const auto look = state_border_look(theme_visuals(c.theme), c.hovered, c.active);
        ASSERT_EQ(look.has_value(), c.colour.has_value());
        if (!look) continue;
        EXPECT_EQ(look->colour, *c.colour);
        EXPECT_FLOAT_EQ(look->width, c.width);
        EXPECT_FLOAT_EQ(look->expansion, 1.0f);
    }
}

// Hovering the bar's Settings button in Neon draws its hovered border in hot magenta.
TEST(Theme, HoveringAButtonDrawsTheHoveredBorder) {
    AppHarness h;
    h.app->settings.theme = Theme::Neon;
    apply_theme(Theme::Neon);
    const auto settings = h.probe("controls.settings");
    ASSERT_TRUE(settings);
    // Magenta vertices around the button (the selected tab is magenta too, elsewhere).
    auto magenta_vertices = [&] {
        int n = 0;
        const ImDrawData* dd = ImGui::GetDrawData();
        for (int l = 0; l < dd->CmdListsCount; ++l)
            for (const ImDrawVert& vtx : dd->CmdLists[l]->VtxBuffer) {
                const bool near = vtx.pos.x > settings->min.x - 3 && vtx.pos.x < settings->max.x + 3 &&
                                  vtx.pos.y > settings->min.y - 3 && vtx.pos.y < settings->max.y + 3;
                n += near && vtx.col == IM_COL32(255, 20, 147, 255);
            }
        return n;
    };
    h.frame();
    EXPECT_EQ(magenta_vertices(), 0);
    h.move_to(settings->centre());
    h.frame();
    EXPECT_GT(magenta_vertices(), 0);
    apply_theme(Theme::Default);
}
