/*
 * Drives the settings window through headless ImGui frames and checks what each click changes. The
 * fixture owns everything the window works on, so a test can set the state, draw, and compare
 * afterwards. A click goes by widget name: the window is drawn until WidgetProbe holds its place,
 * then the mouse is pressed at its centre. Results show up in three places: the settings
 * themselves, the list of copies handed to the save callback, and the enabled flag of the presence
 * link.
 */
#include <gtest/gtest.h>

#include "common/imgui_headless.h"
#include "ui/shell/settings_window.h"
#include "ui/view_text.h"
#include "ui/widgets/widget_probe.h"

using namespace lyrabox::ui;

class SettingsWindow : public ::testing::Test {
protected:
    // The probe is one object for the whole process, so it is switched on for each test and off
    // again after it.
    void SetUp() override { WidgetProbe::instance().enable(true); }
    void TearDown() override { WidgetProbe::instance().enable(false); }

    void draw() {
        // A click spans several draws, so the result is gathered with |=; a plain assignment would
        // let a later idle frame wipe out the true.
        applied_ |= settings_window(open_, tab_, settings_, presence_, [this](const AppSettings& s) { saved_.push_back(s); });
    }
    // Clearing first means only widgets of the current state can be found. Two frames are drawn
    // because ImGui needs one to measure a new window before it can place it.
    void settle() {
        WidgetProbe::instance().clear();
        for (int i = 0; i < 2; ++i) gui_.frame([this] { draw(); });
    }
    // True means the widget was found and clicked, not that it reacted; false means it was not
    // drawn.
    bool click(const std::string& name) {
        settle();
        auto r = WidgetProbe::instance().find(name);
        if (!r) return false;
        gui_.click(r->centre().x, r->centre().y, [this] { draw(); });
        return true;
    }
    void set_status(bool detected, std::vector<std::string> labels) {
        // The status has its own lock because the link is shared with the presence thread; both
        // fields change under one hold.
        std::lock_guard<std::mutex> g(presence_.status->lock);
        presence_.status->value.detected = detected;
        presence_.status->value.client_labels = std::move(labels);
    }

    testkit::HeadlessImGui gui_;
    bool open_ = true;
    std::uint8_t tab_ = 0;
    AppSettings settings_;
    PresenceLink presence_;
    // One copy per call of the save callback, so the size tells how often a save was asked for.
    std::vector<AppSettings> saved_;
    bool applied_ = false;
};

TEST_F(SettingsWindow, ApplyingAnotherThemeSavesItAtOnceAndTheCurrentOneHasNoButton) {
    settle();
    EXPECT_FALSE(WidgetProbe::instance().find("settings.apply.Default"));
    EXPECT_TRUE(WidgetProbe::instance().find("settings.theme_selected"));
    ASSERT_TRUE(click("settings.apply.Neon"));
    EXPECT_EQ(settings_.theme, Theme::Neon);
    EXPECT_TRUE(applied_);
    ASSERT_EQ(saved_.size(), 1u);
    // The callback gets the whole settings, so the untouched Discord switch (true) is saved along
    // with the theme.
    EXPECT_EQ(saved_[0], (AppSettings{Theme::Neon, true}));
    settle();
    EXPECT_FALSE(WidgetProbe::instance().find("settings.apply.Neon"));
    EXPECT_TRUE(WidgetProbe::instance().find("settings.apply.Default"));
    const auto lines = testkit::frame_text(gui_, [this] { draw(); });
    EXPECT_TRUE(testkit::has_line(lines, "Neon (Cyberpunk Matrix) (Active)"));
    EXPECT_TRUE(testkit::has_line(lines, "Cutie (Anime Pastel Plum)"));
}

TEST_F(SettingsWindow, WithoutAClientThePresenceSwitchIsOffAndCannotChange) {
    tab_ = 1;
    set_status(false, {});
    const auto lines = testkit::frame_text(gui_, [this] { draw(); });
    EXPECT_TRUE(testkit::has_line(lines, "Discord not found"));
    // The disabled switch is still drawn, so the click finds it; the checks below show that
    // nothing moved and nothing was saved.
    ASSERT_TRUE(click("settings.discord_enable"));
    EXPECT_TRUE(settings_.discord_rpc_enabled);
    EXPECT_TRUE(presence_.enabled->load());
    EXPECT_TRUE(saved_.empty());
}

TEST_F(SettingsWindow, WithAClientTheSwitchSavesAndReachesThePresenceThread) {
    tab_ = 1;
    set_status(true, {"Discord Stable", "Discord Canary"});
    auto lines = testkit::frame_text(gui_, [this] { draw(); });
    EXPECT_TRUE(testkit::has_line(lines, "Discord Client Detected"));
    EXPECT_TRUE(testkit::has_line(lines, "Active pipes: Discord Stable, Discord Canary (broadcasting simultaneously)"));
    // The switch starts on, so the first click turns it off in the settings and in the flag, with
    // a single save.
    ASSERT_TRUE(click("settings.discord_enable"));
    EXPECT_FALSE(settings_.discord_rpc_enabled);
    EXPECT_FALSE(presence_.enabled->load());
    ASSERT_EQ(saved_.size(), 1u);
    EXPECT_EQ(saved_[0], (AppSettings{Theme::Default, false}));
    // Off, the switch stays usable: a client is still detected.
    ASSERT_TRUE(click("settings.discord_enable"));
    EXPECT_TRUE(presence_.enabled->load());
    // Detected but without labels: the line falls back to the plain name instead of an empty list.
    set_status(true, {});
    lines = testkit::frame_text(gui_, [this] { draw(); });
    EXPECT_TRUE(testkit::has_line(lines, "Active pipes: Discord (broadcasting simultaneously)"));
}

TEST_F(SettingsWindow, TabsSwitchAndTheCloseButtonKeepsEveryChange) {
    ASSERT_TRUE(click("settings.tab.discord"));
    EXPECT_EQ(tab_, 1);
    ASSERT_TRUE(click("settings.tab.theme"));
    EXPECT_EQ(tab_, 0);
    ASSERT_TRUE(click("settings.apply.Cutie"));
    // ImGui takes a window's identity from the ### part on, so the lookup does not depend on the
    // visible title.
    ImGuiWindow* w = testkit::find_window("###settings_window");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->HasCloseButton);
    EXPECT_TRUE(w->Flags & ImGuiWindowFlags_NoMove);
    EXPECT_TRUE(w->Flags & ImGuiWindowFlags_NoResize);
    EXPECT_NEAR(w->Pos.x + w->Size.x * 0.5f, 640.0f, 1.0f);
    EXPECT_NEAR(w->Pos.y + w->Size.y * 0.5f, 440.0f, 1.0f);
    EXPECT_NEAR(w->ContentRegionRect.GetWidth(), 540.0f, 20.0f);
    // The title bar's close button, at its right end.
    const ImRect title = w->TitleBarRect();
    // The click point is worked out from the title bar: frame padding plus 6 px in from the right
    // edge, at mid height.
    gui_.click(title.Max.x - ImGui::GetStyle().FramePadding.x - 6.0f, title.GetCenter().y, [this] { draw(); });
    EXPECT_FALSE(open_);
    EXPECT_EQ(settings_.theme, Theme::Cutie);
    EXPECT_EQ(tab_, 0);
}
