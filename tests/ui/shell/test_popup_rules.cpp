// Popups and menus as a user meets them, over frames in the headless application: Escape closes
// the topmost one, a press outside closes it and acts where it lands, a press on the control that
// opened it only closes it, and what is inside a popup takes its presses.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cmath>
#include <functional>
#include <string>

#include "ui/app_harness.h"

using namespace uitest;

namespace {

struct Screen {
    AppHarness h;
    StudioApp& a;

    explicit Screen(Workspace w = Workspace::Playlist) : a(*h.app) {
        a.workspace = w;
        Project& p = a.project;
        p.tracks.clear();
        p.clips.clear();
        for (std::uint64_t id : {1, 2}) {
            PlaylistTrack t;
            t.id = id;
            t.name = "Track " + std::to_string(id);
            p.tracks.push_back(t);
        }
        p.clips = {{5, 1, 0, 1920, "pat_piano_1", false}, {6, 2, 3840, 1920, "pat_piano_1", false}};
        p.next_clip_id = 7;
        p.next_track_id = 3;
        WidgetProbe::instance().enable(true);
        h.frame();
        h.frame();
        h.frame({}, 0.5);
    }
    ~Screen() { WidgetProbe::instance().enable(false); }

    // Whether the probed widget is drawn in the next frame.
    bool shown(const std::string& probe) {
        WidgetProbe::instance().clear();
        h.frame();
        return WidgetProbe::instance().find(probe).has_value();
    }
    ImVec2 at(const std::string& probe) {
        auto r = h.probe(probe);
        EXPECT_TRUE(r) << probe;
        return r ? r->centre() : ImVec2();
    }
    // Hover, press, release at the probed widget, then time enough to rule out a double-click.
    void click(const std::string& probe, int button = 0) {
        const ImVec2 p = at(probe);
        h.click_at(p, button);
        h.frame({}, 0.5);
    }
    void escape() {
        h.frame({key_down(SDLK_ESCAPE)});
        h.frame({key_up(SDLK_ESCAPE)});
    }
};

// A popup of the screen: how it is opened and a widget drawn inside it.
struct Popup {
    const char* name;
    std::function<void(Screen&)> open;
    const char* inside;
};

std::vector<Popup> popups() {
    return {
        {"metronome", [](Screen& s) { s.click("transport.metronome"); }, "metronome.enable"},
        {"add track", [](Screen& s) { s.click("playlist.add_track"); }, "add_track.piano"},
        {"track menu", [](Screen& s) { s.click("track:1.menu"); }, "track_menu.import"},
        {"clip menu", [](Screen& s) { s.click("clip:5", 1); }, "clip_menu.mute"},
        {"File menu", [](Screen& s) { s.click("menu.file"); }, "menu.file.new"},
        {"snap list", [](Screen& s) { s.click("playlist.snap"); }, "playlist.snap.480"},
    };
}

}  // namespace

TEST(PopupRules, EscapeClosesTheTopmostPopup) {
    for (const Popup& p : popups()) {
        Screen s;
        p.open(s);
        ASSERT_TRUE(s.shown(p.inside)) << p.name;
        s.escape();
        EXPECT_FALSE(s.shown(p.inside)) << p.name;
    }
}

TEST(PopupRules, APressOnTheControlThatOpenedItOnlyClosesIt) {
    const std::pair<const char*, const char*> openers[] = {
        {"transport.metronome", "metronome.enable"},
        {"playlist.add_track", "add_track.piano"},
        {"track:1.menu", "track_menu.import"},
        {"menu.file", "menu.file.new"},
        {"playlist.snap", "playlist.snap.480"},
    };
    for (const auto& [opener, inside] : openers) {
        Screen s;
        const ImVec2 button = s.at(opener);
        s.click(opener);
        ASSERT_TRUE(s.shown(inside)) << opener;
        s.h.click_at(button);
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.shown(inside)) << opener << " frame " << i;
        // And the next press opens it again.
        s.h.frame({}, 0.5);
        s.h.click_at(button);
        EXPECT_TRUE(s.shown(inside)) << opener;
    }
}

TEST(PopupRules, APressOutsideClosesThePopupAndActsWhereItLands) {
    for (const Popup& p : popups()) {
        // A press on the ruler seeks.
        {
            Screen s;
            p.open(s);
            ASSERT_TRUE(s.shown(p.inside)) << p.name;
            const auto ruler = s.h.probe("ruler");
            ASSERT_TRUE(ruler);
            // A bar line on the ruler outside the popup.
            const ImGuiWindow* popup = ImGui::GetCurrentContext()->OpenPopupStack.back().Window;
            ASSERT_NE(popup, nullptr) << p.name;
            const float bar_px = 1920.0f * s.a.playlist_view.zoom;
            float bars = std::floor((ruler->max.x - ruler->min.x - 4.0f) / bar_px);
            auto x_of = [&](float b) { return ruler->min.x + b * bar_px + 2.0f; };
            while (bars > 1.0f && popup->Rect().Contains(ImVec2(x_of(bars), ruler->centre().y))) bars -= 1.0f;
            s.h.click_at(ImVec2(x_of(bars), ruler->centre().y));
            EXPECT_FALSE(s.shown(p.inside)) << p.name;
            EXPECT_EQ(s.a.sequencer.position, bars * 1920.0f) << p.name;
        }
        // A press on Edit opens it.
        if (std::string(p.name) != "File menu") {
            Screen s;
            p.open(s);
            ASSERT_TRUE(s.shown(p.inside)) << p.name;
            s.click("menu.edit");
            EXPECT_FALSE(s.shown(p.inside)) << p.name;
            EXPECT_TRUE(s.shown("menu.edit.undo")) << p.name;
        }
        // A press on the loop button toggles it.
        {
            Screen s;
            p.open(s);
            ASSERT_TRUE(s.shown(p.inside)) << p.name;
            const bool loop = s.a.sequencer.loop_enabled;
            s.click("transport.loop");
            EXPECT_NE(s.a.sequencer.loop_enabled, loop) << p.name;
            EXPECT_FALSE(s.shown(p.inside)) << p.name;
        }
    }
    // A secondary press on another clip opens that clip's menu.
    Screen s;
    s.click("clip:5", 1);
    ASSERT_TRUE(s.shown("clip_menu.mute"));
    s.click("clip:6", 1);
    ASSERT_TRUE(s.shown("clip_menu.mute"));
    s.click("clip_menu.mute");
    EXPECT_FALSE(s.a.project.clips[0].is_muted);
    EXPECT_TRUE(s.a.project.clips[1].is_muted);
}

// Inside the metronome popup everything answers, in the playlist and in the piano roll: the
// pointer hovers it, the checkbox ticks, the slider drags, Test Click clicks.
TEST(PopupRules, TheMetronomePopupTakesItsPresses) {
    for (Workspace w : {Workspace::Playlist, Workspace::PianoRoll}) {
        Screen s(w);
        Sequencer& q = s.a.sequencer;
        s.click("transport.metronome");
        ASSERT_TRUE(s.shown("metronome.popup")) << int(w);
        s.h.move_to(s.at("metronome.enable"));
        s.h.frame();
        const ImGuiWindow* hovered = ImGui::GetCurrentContext()->HoveredWindow;
        ASSERT_NE(hovered, nullptr);
        EXPECT_TRUE(hovered->Flags & ImGuiWindowFlags_Popup) << int(w);
        s.click("metronome.enable");
        EXPECT_TRUE(q.metronome_enabled) << int(w);
        EXPECT_TRUE(s.shown("metronome.popup")) << int(w);
        const auto slider = s.h.probe("metronome.volume");
        ASSERT_TRUE(slider);
        s.h.press_at(ImVec2(slider->min.x + 4.0f, slider->centre().y));
        s.h.drag_to(ImVec2(slider->min.x + 0.25f * (slider->max.x - slider->min.x), slider->centre().y), 4);
        s.h.release();
        EXPECT_LT(q.metronome_volume, 0.5f) << int(w);
        EXPECT_TRUE(s.shown("metronome.popup")) << int(w);
        s.h.sink->log.clear();
        s.click("metronome.test");
        bool clicked = false;
        for (const std::string& c : s.h.sink->take_notes()) clicked = clicked || c.rfind("Click ", 0) == 0;
        EXPECT_TRUE(clicked) << int(w);
        EXPECT_TRUE(s.shown("metronome.popup")) << int(w);
    }
}
