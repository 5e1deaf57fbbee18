/*
 * Draws the update window in a headless ImGui frame and checks which buttons and progress lines
 * appear for a given updater state. Tests set the state by hand, draw, and then ask the widget
 * probe which widgets that frame recorded. Clicks go through the same probe, so they land where
 * the window last placed the button. The last test lets the window run a real check against a
 * local server.
 */
#include <gtest/gtest.h>

#include "common/imgui_headless.h"
#include "common/local_server.h"
#include "services/updater.h"
#include "ui/shell/update_window.h"
#include "ui/view_text.h"
#include "ui/widgets/widget_probe.h"

using namespace lyrabox::ui;

namespace {

// The probe is one shared instance, so the constructor drops what an earlier test recorded and the
// destructor turns recording off again.
struct WindowFixture : ::testing::Test {
    WindowFixture() {
        WidgetProbe::instance().enable(true);
        WidgetProbe::instance().clear();
    }
    ~WindowFixture() override { WidgetProbe::instance().enable(false); }
    void draw() { ui.frame([&] { show_update_window(state); }); }
    // Aims at the centre recorded by an earlier draw, so a frame must have been drawn first. An
    // unknown name returns false without clicking, which is why callers assert the result.
    bool click(const std::string& probe) {
        auto r = WidgetProbe::instance().find(probe);
        if (!r) return false;
        auto c = r->centre();
        ui.click(c.x, c.y, [&] { show_update_window(state); });
        return true;
    }
    // Clears the probe before drawing; otherwise a button from an earlier frame would still be
    // found after the window stopped showing it.
    bool shown(const std::string& probe) {
        WidgetProbe::instance().clear();
        draw();
        return WidgetProbe::instance().find(probe).has_value();
    }
    testkit::HeadlessImGui ui;
    UpdaterState state;
};

UpdateCheckResponse reply(bool has_update) {
    UpdateCheckResponse r;
    r.has_update = has_update;
    r.latest_version = has_update ? "0.2.0" : "0.1.0";
    r.download_url = "https://127.0.0.1:1/none";
    return r;
}

}  // namespace

TEST_F(WindowFixture, ClosedWindowDrawsNothingAndEmptyOutcomeShowsOnlyTheServerRow) {
    EXPECT_FALSE(shown("update.check"));
    state.show_window = true;
    EXPECT_TRUE(shown("update.check"));
    for (const char* p : {"update.dismiss", "update.install", "update.reinstall", "update.close"}) EXPECT_FALSE(shown(p)) << p;
}

TEST_F(WindowFixture, ErrorViewWinsOverAnOlderReplyAndDismissCloses) {
    state.show_window = true;
    state.result = reply(true);
    state.error = "Network request failed: http status: 500";
    EXPECT_TRUE(shown("update.dismiss"));
    EXPECT_FALSE(shown("update.install"));
    ASSERT_TRUE(click("update.dismiss"));
    EXPECT_FALSE(state.show_window);
    EXPECT_TRUE(state.error.has_value());  // kept until the next check
}

TEST_F(WindowFixture, ViewsFollowTheReplyAndHideInstallButtonsWhileInstalling) {
    state.show_window = true;
    state.result = reply(true);
    EXPECT_TRUE(shown("update.install"));
    state.result = reply(false);
    EXPECT_TRUE(shown("update.reinstall"));
    EXPECT_TRUE(shown("update.close"));
    // The reply stays as it was, so only the running install can make the two buttons go.
    state.installing->store(true);
    EXPECT_FALSE(shown("update.reinstall"));
    EXPECT_FALSE(shown("update.close"));
    state.result = reply(true);
    EXPECT_FALSE(shown("update.install"));
}

TEST_F(WindowFixture, ProgressShowsTheShareOrTheBytesReceived) {
    state.show_window = true;
    state.result = reply(true);
    state.installing->store(true);
    // A known share wins over the byte count: 0.426 is shown rounded as 43%.
    store_install_progress(*state.progress, {1000, 0.426f});
    auto lines = testkit::frame_text(ui, [&] { show_update_window(state); });
    EXPECT_TRUE(testkit::has_line(lines, "Downloading update: 43%"));
    // With no share the text falls back to bytes, where one MB is 1024 * 1024, so this count reads
    // 5.0 MB. No line may then hold a percent sign.
    store_install_progress(*state.progress, {5 * 1024 * 1024, std::nullopt});
    lines = testkit::frame_text(ui, [&] { show_update_window(state); });
    EXPECT_TRUE(testkit::has_line(lines, "Downloading update: 5.0 MB received"));
    for (const auto& l : lines) EXPECT_EQ(l.find('%'), std::string::npos) << l;
}

TEST_F(WindowFixture, CheckButtonRunsTheCheckInTheSameFrame) {
    testkit::LocalServer server(R"({"/api/updates/check": {"body": "{\"hasUpdate\":false,\"latestVersion\":\"0.1.0\"}"}})", false);
    ASSERT_TRUE(server.ok());
    state.server_base = server.base(false);
    state.error = "old failure";
    state.show_window = true;
    // This frame records where the check button is; the click below needs that place.
    draw();
    ASSERT_TRUE(click("update.check"));
    // The new check removes the old error, which would otherwise hide the reply's view.
    EXPECT_FALSE(state.error.has_value());
    ASSERT_TRUE(state.result.has_value());
    EXPECT_EQ(state.result->latest_version, "0.1.0");
    EXPECT_TRUE(state.show_window);
    EXPECT_TRUE(shown("update.close"));
    ASSERT_TRUE(click("update.close"));
    EXPECT_FALSE(state.show_window);
}
