// The shell's windows and services inside the application object.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <array>
#include <cstdlib>

#include "platform/image.h"
#include "services/discord_rpc.h"
#include "ui/app_harness.h"

using namespace uitest;

namespace {

// Looks at what the probe holds now, so frames must have been drawn before it is asked.
bool probed(const char* name) { return WidgetProbe::instance().find(name).has_value(); }

}  // namespace

class ShellWindows : public ::testing::Test {
protected:
    void SetUp() override { WidgetProbe::instance().enable(true); }
    void TearDown() override { WidgetProbe::instance().enable(false); }
    // Draws n frames after emptying the probe, so a widget that has left the screen is not found
    // from an earlier frame.
    void frames(AppHarness& h, int n) {
        WidgetProbe::instance().clear();
        for (int i = 0; i < n; ++i) h.frame();
    }
};

TEST_F(ShellWindows, ClosingOverUnsavedEditsAsksAndSaveAndExitWritesThenCloses) {
    AppHarness h;
    h.app->project.modified = true;
    h.app->project.name = "Kept Song";
    // h.next is the input of the coming frame and h.last the output of the one just run, so
    // requests are set before frame() and answers read after it.
    h.next.close_requested = true;
    h.frame();
    EXPECT_TRUE(h.last.cancel_close);
    EXPECT_TRUE(h.app->close_dialog_open);
    h.next.close_requested = true;  // the close button again: still one dialog, window stays
    h.frame();
    EXPECT_TRUE(h.last.cancel_close);
    // The dialog needs frames of its own before its buttons have places the probe can report.
    frames(h, 2);
    EXPECT_TRUE(probed("close.save"));
    ASSERT_TRUE(h.click("close.save"));
    EXPECT_TRUE(h.last.close);
    EXPECT_FALSE(h.app->close_dialog_open);
    EXPECT_FALSE(h.app->project.modified);
    // The name was changed only in memory, so finding it in the file proves that the save wrote
    // the current project.
    EXPECT_NE(read_file(h.folder() / "project_autosave.json").find("Kept Song"), std::string::npos);
    h.next.close_requested = true;  // the close that follows goes ahead
    h.frame();
    EXPECT_FALSE(h.last.cancel_close);
}

TEST_F(ShellWindows, AFailedSaveKeepsTheDialogAndShowsWhy) {
    AppHarness h;
    // A regular file here has to go first: create_directories cannot make a directory where a file
    // stands.
    fs::remove(h.folder() / "project_autosave.json");
    fs::create_directories(h.folder() / "project_autosave.json" / "x");  // cannot be replaced by a file
    h.app->project.modified = true;
    h.next.close_requested = true;
    h.frame();
    frames(h, 2);
    ASSERT_TRUE(h.click("close.save"));
    // After the failure nothing is given up: the window stays, the dialog stays and the project
    // still counts as modified, so the user can try again or discard.
    EXPECT_FALSE(h.last.close);
    EXPECT_TRUE(h.app->close_dialog_open);
    EXPECT_TRUE(h.app->project.modified);
    ASSERT_TRUE(h.app->save_status);
    // rfind with position 0 is a starts-with test; the reason after the prefix comes from the
    // system and is not compared.
    EXPECT_EQ(h.app->save_status->first.rfind("Autosave failed: ", 0), 0u);
    // Discard clears the modified mark without any write.
    ASSERT_TRUE(h.click("close.discard"));
    EXPECT_TRUE(h.last.close);
    EXPECT_FALSE(h.app->project.modified);
}

TEST_F(ShellWindows, CloseDialogAndSettingsAreBothCentred) {
    AppHarness h;
    h.app->close_dialog_open = true;
    h.app->settings_open = true;
    frames(h, 3);
    // Both windows are open in the same frames, so neither may push the other off centre; 640, 440
    // is the middle of a 1280 by 880 screen.
    for (const char* name : {"###close_dialog", "###settings_window"}) {
        ImGuiWindow* w = ImGui::FindWindowByName(name);
        ASSERT_TRUE(w) << name;
        EXPECT_NEAR(w->Pos.x + w->Size.x * 0.5f, 640.0f, 1.0f) << name;
        EXPECT_NEAR(w->Pos.y + w->Size.y * 0.5f, 440.0f, 1.0f) << name;
    }
}

TEST_F(ShellWindows, ApplyingAThemeRewritesTheSettingsFileAndRestylesTheNextFrame) {
    AppHarness h;
    h.app->settings_open = true;
    // A copy, not a reference: GetStyle returns the live style, which the click is about to
    // change.
    const ImVec4 before = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    ASSERT_TRUE(h.click("settings.apply.Cutie"));
    EXPECT_EQ(h.app->settings.theme, Theme::Cutie);
    EXPECT_NE(read_file(h.folder() / "quorvane_settings.json").find("\"Cutie\""), std::string::npos);
    const ImVec4 after = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    // One differing channel is enough; alpha is left out.
    EXPECT_FALSE(before.x == after.x && before.y == after.y && before.z == after.z);
}

TEST_F(ShellWindows, EveryFrameSendsThisFramesActivity) {
    AppHarness h;
    ASSERT_TRUE(h.app->presence.updates);  // start-up made the channel and started the thread
    // The running presence thread keeps the channel it was given; listen on a fresh one.
    h.app->presence.updates = std::make_shared<PresenceChannel>();
    h.app->workspace = Workspace::Darbuka;
    h.frame();
    // The workspace is still the darbuka, so the second activity shows that the open AI sidebar
    // takes precedence over it.
    h.app->ai.sidebar_open = true;
    h.frame();
    // Two frames give exactly two entries, oldest first.
    const auto sent = h.app->presence.updates->take_all();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].details, "Performing Darbuka Percussion Studio");
    EXPECT_EQ(sent[1].details, "Collaborating with AI Co-Producer");
    // The start is that of the session, not of the frame, so a change of activity does not restart
    // the elapsed time.
    EXPECT_EQ(sent[1].start, h.app->presence.start_time);
    EXPECT_EQ(sent[1].start, 1'700'000'000u);
}

TEST_F(ShellWindows, ShortcutHelpOpensFromItsFlagAndClosesFromItsButton) {
    AppHarness h;
    // The flag alone opens the window, and the button closes it by clearing the same flag.
    h.app->shortcuts_open = true;
    frames(h, 3);
    ASSERT_TRUE(ImGui::FindWindowByName("###shortcut_help"));
    ASSERT_TRUE(h.click("shortcuts.close"));
    EXPECT_FALSE(h.app->shortcuts_open);
}

TEST_F(ShellWindows, TheSplashIsTheWholeFrameAndItsCrossCloses) {
    HarnessOptions opt;
    // The splash has to be asked for before the harness is built; the other tests here use the
    // default options and start in the shell itself.
    opt.skip_splash = false;
    opt.wall_nanos = 0;
    AppHarness h(opt);
    frames(h, 2);
    EXPECT_TRUE(probed("splash.percent"));
    EXPECT_EQ(h.last.drag_areas.size(), 1u);
    EXPECT_FALSE(probed("close.save"));
    ASSERT_TRUE(h.click("splash.close"));
    // The cross ends the program at once, with no dialog in between.
    EXPECT_TRUE(h.last.close);
}

// The real program in an offscreen window during its splash: the dark panel, the header strip,
// the cyan bar and the logo are on the screenshot.
TEST(Window, SplashRendersOffscreen) {
    TempDir dir;
    const fs::path shot = dir.path / "splash.png";
    // LYRABOX_SKIP_SPLASH is not set here, and the run ends after three frames, while the splash
    // is still up.
    const std::string cmd = "cd '" + dir.path.string() +
                            "' && env SDL_VIDEODRIVER=offscreen LYRABOX_EXIT_AFTER_FRAMES=3 "
                            "LYRABOX_SCREENSHOT='" + shot.string() + "' '" LYRABOX_BIN "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto img = platform::load_image_file(shot.string());
    ASSERT_TRUE(img.has_value());
    // Gives red, green and blue without alpha from rows of four-byte pixels. There is no bounds
    // check, so x and y must lie inside the image.
    auto px = [&](int x, int y) {
        const auto* p = &img->pixels[(std::size_t(y) * std::size_t(img->width) + std::size_t(x)) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The match is exact, so both points must lie where no text, logo or blended edge is drawn.
    EXPECT_EQ(px(200, 700), (std::array<int, 3>{10, 13, 20}));  // the panel
    EXPECT_EQ(px(300, 30), (std::array<int, 3>{14, 18, 27}));   // the header strip
    std::size_t cyan = 0, logo = 0;
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            const auto c = px(x, y);
            // Little red with strong green and blue: (10, 200, 240) counts, while the panel's (10,
            // 13, 20) fails on green.
            if (c[0] < 30 && c[1] > 190 && c[2] > 230) {
                ++cyan;
                // The logo count is a part of the cyan count: top half only, less than 60 px from
                // the centre column, which is x 581 to 699 in a 1280 px wide image.
                if (y < img->height / 2 && std::abs(x - img->width / 2) < 60) ++logo;
            }
        }
    EXPECT_GT(cyan, 400u);  // bar fill, percentage, title, ring
    EXPECT_GT(logo, 100u);  // our own logo, turning above the title
}
