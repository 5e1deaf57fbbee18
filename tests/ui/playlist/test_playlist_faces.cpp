// The playlist's texts in the faces they are given, with the real fonts baked: the track name and
// the track menu's heading in bold, "Clip Options" in bold, the recorder's clock in bold
// monospace at 16, and the effect-override window at its fixed size.
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <cfloat>

#include "platform/fonts.h"
#include "ui/app_harness.h"
#include "ui/playlist/playlist_style.h"
#include "ui/widgets/icons.h"

using namespace uitest;

namespace {

struct Faces {
    AppHarness h{{.fonts = true}};
    StudioApp& a;
    Project& p;

    Faces() : a(*h.app), p(h.app->project) {
        a.workspace = Workspace::Playlist;
        p.tracks.clear();
        p.clips.clear();
        PlaylistTrack t;
        t.id = 1;
        t.name = "Lead Vocal";
        t.color_rgb = {80, 160, 220};
        p.tracks.push_back(t);
        TrackFxInstance fx;
        fx.name = "Echo Delay";
        p.fx_patterns["pat_fx_1"] = fx;
        p.clips = {{5, 1, 0, 1920, "pat_fx_1", false}};
        p.next_clip_id = 6;
        p.next_track_id = 2;
        WidgetProbe::instance().enable(true);
        h.frame();
        h.frame();
    }
    ~Faces() { WidgetProbe::instance().enable(false); }

    float width(const std::string& probe) {
        const auto r = h.probe(probe);
        EXPECT_TRUE(r.has_value()) << probe;
        return r ? r->max.x - r->min.x : 0.0f;
    }
    // Widths of probed items are whole points.
    float width_in(platform::FontFace face, float px, const std::string& text) {
        ImFont* f = face == platform::FontFace::Regular ? a.font(px) : platform::face_font_for(face, px);
        EXPECT_NE(f, nullptr);
        EXPECT_FLOAT_EQ(f ? f->FontSize : 0.0f, px);
        return f ? f->CalcTextSizeA(px, FLT_MAX, 0.0f, text.c_str()).x : 0.0f;
    }
    void open_menu(const std::string& button, int which = 0) {
        WidgetProbe::instance().clear();
        h.frame();
        const auto r = h.probe(button);
        ASSERT_TRUE(r.has_value()) << button;
        h.click_at(r->centre(), which);
        h.frame();
    }
};

TEST(PlaylistFaces, TrackNameAndMenuHeadingAreBold) {
    Faces f;
    const float name = f.width("track:1.name_text");
    EXPECT_NEAR(name, f.width_in(platform::FontFace::Bold, 11.0f, "Lead Vocal"), 1.0f);
    EXPECT_GT(name, f.width_in(platform::FontFace::Regular, 11.0f, "Lead Vocal") + 2.0f);

    f.open_menu("track:1.menu");
    const std::string heading = with_icon(kind_icon(TrackInstrument::piano()), "Lead Vocal");
    EXPECT_NEAR(f.width("track_menu.heading"), f.width_in(platform::FontFace::Bold, 14.0f, heading), 1.0f);
}

TEST(PlaylistFaces, ALongTrackNameEndsInAnEllipsisAndItsTooltipGivesItWhole) {
    Faces f;
    const std::string name = "Egyptian Darbuka Percussion Lane";
    f.p.tracks[0].name = name;
    WidgetProbe::instance().clear();
    f.h.frame();
    const auto text = f.h.probe("track:1.name_text");
    const auto menu = f.h.probe("track:1.menu");
    ASSERT_TRUE(text && menu);
    // What is drawn ends before the gear: a head of the name and "…", in the header's bold face.
    EXPECT_LE(text->max.x, menu->min.x);
    EXPECT_LT(text->max.x - text->min.x, f.width_in(platform::FontFace::Bold, 11.0f, name));
    EXPECT_GT(text->max.x - text->min.x, f.width_in(platform::FontFace::Bold, 11.0f, "Egyptian"));

    // Hovered, the tooltip gives the whole name.
    f.h.move_to(f.h.probe("track:1.name")->centre());
    f.h.frame();
    const auto tip = f.h.probe("track:1.name_tip");
    ASSERT_TRUE(tip);
    EXPECT_NEAR(tip->max.x - tip->min.x, f.width_in(platform::FontFace::Regular, 14.0f, name), 1.0f);

    // A name that fits is drawn whole, with no tooltip of its own.
    f.p.tracks[0].name = "Bass";
    WidgetProbe::instance().clear();
    f.h.frame();
    EXPECT_NEAR(f.width("track:1.name_text"), f.width_in(platform::FontFace::Bold, 11.0f, "Bass"), 1.0f);
    f.h.move_to(f.h.probe("track:1.name")->centre());
    WidgetProbe::instance().clear();
    f.h.frame();
    EXPECT_FALSE(f.h.probe("track:1.name_tip"));
}

TEST(PlaylistFaces, ClipOptionsIsBold) {
    Faces f;
    f.open_menu("clip:5", 1);
    const float w = f.width("clip_menu.title");
    EXPECT_NEAR(w, f.width_in(platform::FontFace::Bold, 14.0f, "Clip Options"), 1.0f);
    EXPECT_GT(w, f.width_in(platform::FontFace::Regular, 14.0f, "Clip Options") + 2.0f);
}

TEST(PlaylistFaces, TheRecorderClockIsBoldMonospaceSixteen) {
    Faces f;
    f.a.playlist_screen.record_dialog_open = true;
    f.a.playlist_screen.record_elapsed_secs = 75.5f;
    f.h.frame();
    f.h.frame();
    const auto clock = f.h.probe("record.clock");
    ASSERT_TRUE(clock.has_value());
    EXPECT_NEAR(clock->max.x - clock->min.x, f.width_in(platform::FontFace::MonoBold, 16.0f, "01:15.50"), 1.0f);
    EXPECT_GE(clock->max.y - clock->min.y, 16.0f);
    // Every digit as wide as the next, so the clock stands still as it counts.
    EXPECT_FLOAT_EQ(f.width_in(platform::FontFace::MonoBold, 16.0f, "11:11.11"),
                    f.width_in(platform::FontFace::MonoBold, 16.0f, "00:00.00"));
}

TEST(PlaylistFaces, TheEffectWindowKeepsItsSize) {
    Faces f;
    f.open_menu("clip:5", 1);
    f.h.click_at(f.h.probe("clip_menu.fx")->centre());
    f.h.frame();
    ImGuiWindow* w = ImGui::FindWindowByName("###fx_override");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Flags & ImGuiWindowFlags_NoResize);
    const ImVec2 size = w->Size;
    // Dragging its lower right corner changes nothing.
    const ImVec2 corner(w->Pos.x + size.x - 2.0f, w->Pos.y + size.y - 2.0f);
    f.h.press_at(corner);
    f.h.drag_to(ImVec2(corner.x + 120.0f, corner.y + 90.0f), 6);
    f.h.release();
    EXPECT_FLOAT_EQ(w->Size.x, size.x);
    EXPECT_FLOAT_EQ(w->Size.y, size.y);
    EXPECT_NEAR(w->ContentRegionRect.GetWidth(), 360.0f, 1.0f);
}

}  // namespace
