/*
 * Draws the shortcut help window in a headless ImGui and checks first its text, then how it
 * closes. The text test captures the window as a list of lines and finds entries by prefix, so
 * their order can be compared by index. The closing test draws several frames with the widget
 * probe switched on, because the probe supplies the position of the Close button to click. The
 * window takes its open flag by reference and clears it itself.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/imgui_headless.h"
#include "ui/shell/shortcut_help.h"
#include "ui/view_text.h"
#include "ui/widgets/widget_probe.h"

using namespace lyrabox::ui;

namespace {

// Gives the index of the first line that starts with the prefix, or -1 when none does. The result
// is signed, so a caller checks for 0 or more before using it as an index.
std::ptrdiff_t index_of(const std::vector<std::string>& lines, const std::string& prefix) {
    auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    return it == lines.end() ? -1 : it - lines.begin();
}

}  // namespace

TEST(ShortcutHelp, ListsTheKeysInTheTabOrderWithItsOwnContinuationLine) {
    testkit::HeadlessImGui gui;
    bool open = true;
    const auto lines = testkit::frame_text(gui, [&] { shortcut_help_window(open); });
    EXPECT_EQ(lines.front(), "Quorvane Shortcuts");  // the title
    EXPECT_EQ(lines[1], "Quorvane DAW Controls");
    const auto f5 = index_of(lines, "\u2022 F5:"), f7 = index_of(lines, "\u2022 F7:"), f6 = index_of(lines, "\u2022 F6:");
    ASSERT_GE(f5, 0);
    EXPECT_EQ(f7, f5 + 1);
    EXPECT_EQ(f6, f5 + 2);
    const auto lane = index_of(lines, "\u2022 Right-Click lane title: Rename, tint, lane height,");
    ASSERT_GE(lane, 0);
    EXPECT_EQ(lines[std::size_t(lane + 1)], "   playback style (repeat / once), snap, reorder, delete");
    for (const char* title : {"Piano Roll Controls:", "Darbuka Studio Controls:", "Playlist Arrangement Controls:",
                              "Per-Studio Transport (PAT mode):", "Studio Note Editors (Fluxa\u2026Riffer):"})
        EXPECT_GE(index_of(lines, title), 0) << title;
    EXPECT_TRUE(testkit::has_line(lines, "P Draw \u00B7 B Paint"));
    std::size_t bullets = 0;
    for (const auto& l : lines) bullets += l.rfind("\u2022 ", 0) == 0;
    // The sum is 33. It covers the whole window, so adding or dropping one entry in any section
    // means changing a number here.
    EXPECT_EQ(bullets, 8u + 6u + 4u + 8u + 3u + 4u);
    EXPECT_EQ(lines.back(), "[ Close ]");
}

TEST(ShortcutHelp, OnlyItsCloseButtonClosesIt) {
    testkit::HeadlessImGui gui;
    WidgetProbe::instance().enable(true);
    bool open = true;
    auto draw = [&] { shortcut_help_window(open); };
    for (int i = 0; i < 3; ++i) gui.frame(draw);  // an auto-sized window settles
    ImGuiWindow* w = testkit::find_window("###shortcut_help");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->HasCloseButton);
    EXPECT_TRUE(w->Flags & ImGuiWindowFlags_NoCollapse);
    EXPECT_TRUE(w->Flags & ImGuiWindowFlags_NoResize);
    EXPECT_EQ(w->ScrollMax.y, 0.0f);  // everything fits, nothing scrolls
    // Double-clicking the title bar (which would collapse a window) leaves it open.
    gui.click(w->Pos.x + 20.0f, w->Pos.y + 5.0f, draw);
    gui.click(w->Pos.x + 20.0f, w->Pos.y + 5.0f, draw);
    EXPECT_FALSE(w->Collapsed);
    EXPECT_TRUE(open);
    auto close = WidgetProbe::instance().find("shortcuts.close");
    ASSERT_TRUE(close);
    gui.click(close->centre().x, close->centre().y, draw);
    EXPECT_FALSE(open);
    WidgetProbe::instance().enable(false);
}
