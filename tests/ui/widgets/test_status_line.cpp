// Status lines keep one row's height: a message, however long, is cut with "…" to its row (and
// shown whole on hover), and the view below stays where it was while it shows.
#include <gtest/gtest.h>

#include <string>

#include "ui/app_harness.h"
#include "ui/widgets/status_line.h"

using namespace uitest;

namespace {

TEST(StatusLine, ALineLongerThanItsRoomIsCutWithAnEllipsis) {
    testkit::HeadlessImGui gui;
    ImGui::NewFrame();
    const ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    auto width = [&](const std::string& s) { return font->CalcTextSizeA(size, FLT_MAX, 0.0f, s.c_str()).x; };
    const std::string dots = "\xE2\x80\xA6";
    struct Case {
        std::string text;
        float room;
        std::string shown;
        bool cut;
    };
    const std::string long_path = "Import error: Failed to read file: /home/me/music/a very long folder name/take 12.mid";
    const Case cases[] = {
        {"Exported to dreamer_export.mid!", 1000.0f, "Exported to dreamer_export.mid!", false},
        {"", 100.0f, "", false},
        {"exact", width("exact"), "exact", false},
        {"Import error: bad\nfile", 1000.0f, "Import error: bad file", false},  // one line
        {"tab\there", 1000.0f, "tab here", false},
    };
    for (const Case& c : cases) EXPECT_EQ(fit_status_line(c.text, c.room, font, size), (FittedLine{c.shown, c.cut})) << c.text;

    // Cut: the longest head that leaves room for the ellipsis, on whole characters.
    for (float room : {40.0f, 120.0f, 300.0f}) {
        const FittedLine got = fit_status_line(long_path, room, font, size);
        EXPECT_TRUE(got.cut);
        ASSERT_GE(got.text.size(), dots.size());
        EXPECT_EQ(got.text.substr(got.text.size() - dots.size()), dots);
        EXPECT_LE(width(got.text.substr(0, got.text.size() - dots.size())) + width(dots), room + 0.01f) << room;
        const std::string head = got.text.substr(0, got.text.size() - dots.size());
        EXPECT_EQ(long_path.substr(0, head.size()), head);
        // One character more (past the blanks dropped before the "…") would not have fitted.
        std::size_t next = head.size();
        while (long_path[next] == ' ') ++next;
        EXPECT_GT(width(long_path.substr(0, next + 1)) + width(dots), room) << room;
    }
    // A name in another script is cut between its characters, never inside one.
    const std::string greek = "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 \xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1";
    const FittedLine g = fit_status_line(greek, width("\xCE\x91\xCE\xB8") + width(dots) + 0.5f, font, size);
    EXPECT_EQ(g.text, "\xCE\x91\xCE\xB8" + dots);
    ImGui::EndFrame();
}

// The view under the transport stays where it is while a status shows, short or long, and the
// status takes one line.
TEST(StatusLine, TheTransportStatusMovesNothingBelowIt) {
    for (const bool sidebar : {false, true}) {
        AppHarness h({.fonts = true});
        h.io().DisplaySize = ImVec2(1024.0f, 700.0f);
        h.app->ai.sidebar_open = sidebar;
        h.app->workspace = Workspace::PianoRoll;
        WidgetProbe::instance().enable(true);
        for (int i = 0; i < 3; ++i) h.frame();
        const float grid_top = h.probe("grid")->min.y;
        const std::string long_text = "Import error: Failed to parse MIDI SMF: " + std::string(400, 'x') + " at byte 12";
        for (const std::string& text : {std::string("Exported to dreamer_export.mid!"), long_text}) {
            h.app->note_editor_dialogs.set_status(text, h.app->since_start(), 4.0f);
            h.frame();
            h.frame();
            auto status = WidgetProbe::instance().find("transport.status");
            ASSERT_TRUE(status);
            EXPECT_FLOAT_EQ(h.probe("grid")->min.y, grid_top) << text.size();
            EXPECT_LE(status->max.y - status->min.y, ImGui::GetTextLineHeight() + 6.0f);
            EXPECT_LE(status->max.x, 1024.0f - (sidebar ? 280.0f : 0.0f));
        }
        // Gone after its time: still nothing moves.
        h.clock += 5.0;
        h.frame();
        h.frame();
        EXPECT_FLOAT_EQ(h.probe("grid")->min.y, grid_top);
        WidgetProbe::instance().enable(false);
    }
}

TEST(StatusLine, ThePlaylistStatusKeepsTheToolbarsRows) {
    for (const float width : {1280.0f, 1024.0f}) {
        AppHarness h({.fonts = true});
        h.io().DisplaySize = ImVec2(width, 700.0f);
        h.app->workspace = Workspace::Playlist;
        WidgetProbe::instance().enable(true);
        for (int i = 0; i < 3; ++i) h.frame();
        const float view_top = h.probe("view")->min.y;
        PlaylistViewState& v = h.app->playlist_view;
        v.import_status = TimedStatus{"Imported 3 tracks into " + std::string(300, 'L') + " lanes", h.app->now()};
        h.frame();
        h.frame();
        auto status = WidgetProbe::instance().find("playlist.status");
        ASSERT_TRUE(status) << width;
        EXPECT_FLOAT_EQ(h.probe("view")->min.y, view_top) << width;
        EXPECT_LE(status->max.x, width) << width;
        WidgetProbe::instance().enable(false);
    }
}

}  // namespace
