// The top bar at every window width it can have: texts shorten in a fixed order, nothing
// overlaps, and every part of the bar that is not a control drags the window.
#include <gtest/gtest.h>

#include "ui/app_harness.h"
#include "ui/shell/menu_bar.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/text_styles.h"

using namespace uitest;

namespace {

// Every item of the bar, left to right as drawn.
const char* const kBarItems[] = {
    "menu.file",     "menu.edit",      "menu.help",          "bar.editor_label", "tab.playlist",
    "tab.pianoroll", "tab.darbuka",    "menu.more",          "bar.playback_label", "playback.pat",
    "playback.song", "controls.save_status", "controls.status", "controls.settings",  "controls.ai",
    "controls.minimize", "controls.maximize", "controls.close",
};
const char* const kControls[] = {
    "menu.file",     "menu.edit",        "menu.help",         "tab.playlist",   "tab.pianoroll",
    "tab.darbuka",   "menu.more",        "playback.pat",      "playback.song",  "controls.settings",
    "controls.ai",   "controls.minimize", "controls.maximize", "controls.close",
};

struct Drawn {
    std::string name;
    ProbeRect rect;
};

// The bar's items of one frame at `width`, in drawing order.
std::vector<Drawn> bar_at(AppHarness& h, float width) {
    auto& p = WidgetProbe::instance();
    p.enable(true);
    h.io().DisplaySize = ImVec2(width, 700.0f);
    h.frame();  // the window takes the new width
    p.clear();
    h.frame();
    std::vector<Drawn> out;
    for (const char* name : kBarItems)
        if (auto r = p.find(name)) out.push_back({name, *r});
    return out;
}

}  // namespace

TEST(MenuBarFit, StepsShortenTheTextsInTheirOrder) {
    const BarTexts full = bar_texts(BarStep::Full, Workspace::Playlist, false);
    EXPECT_TRUE(full.editor_label && full.playback_label);
    EXPECT_EQ(full.tabs[0], with_icon(0xE5A2, "Playlist (F5)"));
    EXPECT_EQ(full.more, with_icon(0xE228, "More Studios"));
    EXPECT_EQ(full.status, with_icon(0xE182, "Auto-saved"));
    EXPECT_EQ(bar_texts(BarStep::Full, Workspace::Playlist, true).status, with_icon(0xE18A, "Unsaved edits"));
    EXPECT_EQ(bar_texts(BarStep::Full, Workspace::Clarinet, false).more, more_studios_label(Workspace::Clarinet));

    // Each step changes one thing more and keeps what the steps before it changed.
    const BarTexts last = bar_texts(BarStep::ShortMore, Workspace::Solar42, true);
    EXPECT_FALSE(last.editor_label || last.playback_label);
    EXPECT_EQ(last.status, glyph(0xE18A));
    EXPECT_EQ(last.settings, glyph(0xE270));
    EXPECT_EQ(last.ai, with_icon(0xE6A2, "AI"));
    EXPECT_EQ(last.tabs[2], with_icon(0xE450, "Darbuka Studio"));
    EXPECT_EQ(last.more, with_icon(0xE228, "More") + " \xE2\x96\xBE");
    std::string previous;
    for (int i = 0; i < kBarSteps; ++i) {
        const BarTexts t = bar_texts(static_cast<BarStep>(i), Workspace::Playlist, false);
        std::string all = std::to_string(t.editor_label) + std::to_string(t.playback_label) + t.tabs[0] + t.tabs[1] +
                          t.tabs[2] + t.more + t.status + t.settings + t.ai;
        EXPECT_NE(all, previous) << "step " << i << " changes nothing";
        previous = all;
    }

    // The first step that fits; the last when none does.
    auto needed = [](BarStep s) { return 1300.0f - 40.0f * float(static_cast<int>(s)); };
    EXPECT_EQ(fit_bar(1400.0f, needed), BarStep::Full);
    EXPECT_EQ(fit_bar(1260.0f, needed), BarStep::NoEditorLabel);
    EXPECT_EQ(fit_bar(1259.0f, needed), BarStep::NoPlaybackLabel);
    EXPECT_EQ(fit_bar(100.0f, needed), BarStep::ShortMore);
}

TEST(MenuBarFit, FreeSpansAreWhatNoControlCovers) {
    using Spans = std::vector<std::pair<float, float>>;
    EXPECT_EQ(free_spans(0, 100, {}), (Spans{{0, 100}}));
    EXPECT_EQ(free_spans(0, 100, {{60, 70}, {10, 20}}), (Spans{{0, 10}, {20, 60}, {70, 100}}));
    EXPECT_EQ(free_spans(0, 100, {{0, 30}, {25, 40}, {40, 100}}), Spans{});  // touching and overlapping
    EXPECT_EQ(free_spans(0, 100, {{-5, 5}, {90, 120}}), (Spans{{5, 90}}));
}

// At every width the window can have, at the default size and wider, in the states that widen the
// bar most: no two items overlap, all lie inside the window, and at the default size every text
// but the first step's is there.
TEST(MenuBarFit, NothingOverlapsAtAnyAllowedWidth) {
    AppHarness h({.fonts = true});
    StudioApp& a = *h.app;
    struct State {
        const char* name;
        bool modified;
        bool save_error;
        Workspace workspace;
        bool sidebar;
    };
    const State states[] = {
        {"saved", false, false, Workspace::Playlist, false},
        {"unsaved, studio", true, false, Workspace::Solar42, true},
        {"save failed", true, true, Workspace::Darbuka, false},
    };
    for (const State& s : states) {
        a.project.modified = s.modified;
        a.workspace = s.workspace;
        a.ai.sidebar_open = s.sidebar;
        if (s.save_error)
            a.save_status = {{"Autosave failed: cannot create a temporary file beside /home/someone/music/"
                              "project_autosave.json: Read-only file system",
                              0.0}};
        else
            a.save_status.reset();
        for (float width = 1024.0f; width <= 1600.0f; width += 16.0f) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(int(width)));
            const std::vector<Drawn> items = bar_at(h, width);
            ASSERT_GE(items.size(), 14u);
            for (std::size_t i = 0; i < items.size(); ++i) {
                EXPECT_GE(items[i].rect.min.x, 0.0f) << items[i].name;
                EXPECT_LE(items[i].rect.max.x, width) << items[i].name;
                if (i > 0) {
                    EXPECT_LE(items[i - 1].rect.max.x, items[i].rect.min.x) << items[i - 1].name << " / " << items[i].name;
                }
            }
            const bool saw_error = std::any_of(items.begin(), items.end(),
                                               [](const Drawn& d) { return d.name == "controls.save_status"; });
            EXPECT_EQ(saw_error, s.save_error);
        }
    }
    // The default size keeps everything but the "Active Editor:" label.
    a.project.modified = false;
    a.save_status.reset();
    a.workspace = Workspace::Playlist;
    const std::vector<Drawn> items = bar_at(h, 1280.0f);
    const bool playback = std::any_of(items.begin(), items.end(), [](const Drawn& d) { return d.name == "bar.playback_label"; });
    EXPECT_TRUE(playback);
    const auto status = WidgetProbe::instance().find("controls.status");
    ASSERT_TRUE(status);
    EXPECT_GT(status->max.x - status->min.x, 40.0f);  // "Auto-saved" in words
}

// The window moves from any part of the bar a click would not act on, whatever the status
// label says, and never from a control.
TEST(MenuBarFit, EveryPartOfTheBarThatIsNotAControlDragsTheWindow) {
    AppHarness h({.fonts = true});
    StudioApp& a = *h.app;
    for (bool modified : {false, true}) {
        for (float width : {1024.0f, 1280.0f}) {
            SCOPED_TRACE(std::to_string(modified) + " at " + std::to_string(int(width)));
            a.project.modified = modified;
            bar_at(h, width);
            const auto& areas = h.last.drag_areas;
            auto drags = [&](float x, float y) {
                return std::any_of(areas.begin(), areas.end(), [&](const auto& r) { return r.contains(x, y); });
            };
            std::vector<ProbeRect> controls;
            for (const char* name : kControls) {
                auto r = WidgetProbe::instance().find(name);
                ASSERT_TRUE(r) << name;
                controls.push_back(*r);
                EXPECT_FALSE(drags(r->centre().x, r->centre().y)) << name;
                for (const auto& d : areas) EXPECT_TRUE(d.x1 <= r->min.x || d.x0 >= r->max.x) << name;
            }
            // The gaps between neighbouring controls, the labels between them and the space before
            // the status: all of it drags, at the bar's middle height.
            std::sort(controls.begin(), controls.end(), [](auto& l, auto& r) { return l.min.x < r.min.x; });
            const float y = controls.front().centre().y;
            for (std::size_t i = 1; i < controls.size(); ++i) {
                const float gap = controls[i].min.x - controls[i - 1].max.x;
                if (gap >= 1.0f) {
                    EXPECT_TRUE(drags(controls[i - 1].max.x + gap * 0.5f, y)) << i;
                }
            }
            const auto song = WidgetProbe::instance().find("playback.song");
            const auto settings = WidgetProbe::instance().find("controls.settings");
            float free = 0.0f;
            for (const auto& d : areas)
                if (d.x0 >= song->max.x && d.x1 <= settings->min.x) free += d.x1 - d.x0;
            EXPECT_GE(free, settings->min.x - song->max.x - 1.0f);  // the status label drags too
        }
    }
}

// The strong text style is the bold face at the current size, once fonts are baked.
TEST(MenuBarFit, StrongTextIsBold) {
    AppHarness h({.fonts = true});
    h.frame({}, 1.0 / 60.0, [] {
        ImGui::Begin("probe");
        const float regular = ImGui::CalcTextSize("Playback:").x;
        EXPECT_GT(strong_text_width("Playback:"), regular + 2.0f);
        {
            StrongFont bold;
            EXPECT_TRUE(bold.bold());
            EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 14.0f);
            EXPECT_NE(std::string(ImGui::GetFont()->GetDebugName()).find("bold"), std::string::npos);
        }
        ImGui::End();
    });
}
