#include <gtest/gtest.h>

#include <cfloat>

#include "common/imgui_headless.h"

#include "ui/paint/contrast.h"
#include "ui/playlist/clip_paint.h"
#include "ui/widgets/icons.h"

using namespace lyrabox;
using namespace lyrabox::ui;

namespace {

struct Fixture {
    Project p;
    PlaylistTrack track;
    Fixture() {
        track.id = 1;
        track.color_rgb = {80, 160, 220};
        track.play_style = PlayStyle::Loop;
        p.tracks = {track};
        NoteClip two_beats;
        two_beats.name = "Riff";
        two_beats.notes = {{1, 60, 0, 480, 127, false}, {2, 64, 480, 480, 0, false}};  // ends at 960
        p.piano_patterns["pat_piano_1"] = two_beats;
        p.piano_patterns["pat_piano_empty"] = NoteClip{"Empty", {}, 1};
        TrackFxInstance fx;
        fx.name = "Delay";
        fx.category_name = "Beat FX";
        fx.beat_division = "1/4";
        fx.depth = 0.5f;
        p.fx_patterns["pat_fx_1"] = fx;
        DarbukaPattern d;
        d.name = "Maqsum";
        d.length_ticks = 1920;
        d.hits = {{1, DarbukaStroke::Doum, 0, 100}, {2, DarbukaStroke::Slap, 480, 100}};
        p.darbuka_patterns["pat_darbuka_1"] = d;
    }
    ShapeList paint(const PlaylistClip& c, Rect2 body = {100, 10, 400, 66}) {
        ShapeList out;
        paint_clip(out, p, c, track, body, 0.0f, 2000.0f);
        return out;
    }
};

PlaylistClip clip(const char* pattern, std::uint32_t duration = 7680, bool muted = false) {
    return {5, 1, 0, duration, pattern, muted};
}

}  // namespace

TEST(ClipPaint, PatternClipInTrackColourWithTitleBandLabelAndVelocityShadedNotes) {
    Fixture f;
    const ShapeList s = f.paint(clip("pat_piano_1"));
    ASSERT_NE(s.find("clip:5"), nullptr);
    EXPECT_EQ(s.find("clip:5")->colour, rgb(80, 160, 220));
    EXPECT_FLOAT_EQ(s.find("clip:5")->rounding, 4.0f);
    EXPECT_EQ(s.find("clip.outline")->colour, rgb(255, 255, 255, 180));
    EXPECT_FLOAT_EQ(s.find("clip.outline")->thickness, 1.5f);
    // Band: min(56 x 0.45, 16) = 16 px of black at alpha 85.
    EXPECT_EQ(s.find("clip.band")->rect, (Rect2{100, 10, 400, 26}));
    EXPECT_EQ(s.find("clip.band")->colour, rgb(0, 0, 0, 85));
    const Shape* label = s.find("clip.label");
    EXPECT_EQ(label->text, with_icon(0xE9C8, "Riff"));
    EXPECT_EQ(label->points[0], (Point2{105, 12}));
    EXPECT_FLOAT_EQ(label->font_px, 10.0f);
    // Notes mix the fill halfway with white; velocity 127 gives alpha 240, velocity 0 the floor 100.
    const auto notes = s.all("clip.note");
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0]->colour, rgb(167, 207, 237, 240));
    EXPECT_EQ(notes[1]->colour, rgb(167, 207, 237, 100));
    // The higher note sits higher.
    EXPECT_LT(notes[1]->rect.y0, notes[0]->rect.y0);
}

TEST(ClipPaint, MutedPatternClipIsGreyWithFaintNotes) {
    Fixture f;
    const ShapeList s = f.paint(clip("pat_piano_1", 7680, true));
    EXPECT_EQ(s.find("clip:5")->colour, rgb(50, 55, 60));
    for (const Shape* n : s.all("clip.note")) EXPECT_EQ(n->colour, rgb(152, 155, 157, 80));
}

TEST(ClipPaint, LoopTracksRepeatThePatternEveryLoopAndPlayOnceTracksDoNot) {
    Fixture f;
    // A two-beat pattern loops every bar (the one-bar minimum): four bars show it four times, with
    // the second half of each bar empty.
    EXPECT_EQ(clip_loop_length(f.p, "pat_piano_1"), 1920u);
    const ShapeList looped = f.paint(clip("pat_piano_1"));
    const auto notes = looped.all("clip.note");
    ASSERT_EQ(notes.size(), 8u);
    const float scale = (400.0f - 4.0f - 100.0f) / 7680.0f;  // content box width over the clip
    for (int r = 0; r < 4; ++r)
        EXPECT_NEAR(notes[std::size_t(r) * 2]->rect.x0, 102.0f + float(r) * 1920.0f * scale, 1e-3f) << r;

    f.track.play_style = PlayStyle::PlayOnce;
    EXPECT_EQ(f.paint(clip("pat_piano_1")).all("clip.note").size(), 2u);

    // A darbuka pattern repeats by its own length, one small note per hit.
    f.track.play_style = PlayStyle::Loop;
    const ShapeList drums = f.paint(clip("pat_darbuka_1", 3840));
    EXPECT_EQ(drums.all("clip.note").size(), 4u);
    EXPECT_EQ(drums.find("clip.label")->text, with_icon(0xE450, "Maqsum"));
}

TEST(ClipPaint, EffectClipShowsItsDivisionAndDepthInTheCategoryAccent) {
    Fixture f;
    ShapeList s = f.paint(clip("pat_fx_1", 1920));
    EXPECT_EQ(s.find("clip:5")->colour, rgb(20, 32, 46));
    EXPECT_EQ(s.find("clip.outline")->colour, rgb(100, 200, 255));
    EXPECT_FLOAT_EQ(s.find("clip.outline")->thickness, 2.0f);
    EXPECT_EQ(s.find("clip.label")->text, with_icon(0xE432, "Delay"));
    EXPECT_EQ(s.find("clip.division")->text, "[1/4]");
    EXPECT_EQ(s.find("clip.division")->colour, rgb(140, 220, 255));
    const Shape* meter = s.find("clip.meter");
    const Shape* fill = s.find("clip.meter_fill");
    ASSERT_TRUE(meter && fill);
    EXPECT_NEAR(fill->rect.width(), meter->rect.width() * 0.5f, 1e-3f);
    EXPECT_EQ(fill->colour, rgb(100, 200, 255));

    struct Case {
        const char* category;
        float depth;
        bool muted;
        Rgba accent;
        Rgba body;
        float fill_share;
    };
    const Case cases[] = {
        {"Sound Color FX", 1.5f, false, rgb(255, 180, 80), rgb(20, 32, 46), 1.0f},
        {"Release FX", -0.5f, false, rgb(255, 100, 130), rgb(20, 32, 46), 0.0f},
        {"Beat FX", 0.25f, true, rgb(100, 100, 100), rgb(38, 42, 48), 0.25f},
    };
    for (const Case& c : cases) {
        f.p.fx_patterns["pat_fx_1"].category_name = c.category;
        f.p.fx_patterns["pat_fx_1"].depth = c.depth;
        s = f.paint(clip("pat_fx_1", 1920, c.muted));
        EXPECT_EQ(s.find("clip.outline")->colour, c.accent) << c.category;
        EXPECT_EQ(s.find("clip:5")->colour, c.body) << c.category;
        EXPECT_NEAR(s.find("clip.meter_fill")->rect.width(), s.find("clip.meter")->rect.width() * c.fill_share, 1e-3f);
    }
}

TEST(ClipPaint, EmptyMissingAndSampleContent) {
    Fixture f;
    // A note pattern without notes: the content box, no bars, and a loop of 7680.
    ShapeList s = f.paint(clip("pat_piano_empty"));
    EXPECT_NE(s.find("clip.content"), nullptr);
    EXPECT_TRUE(s.all("clip.note").empty());
    EXPECT_EQ(clip_loop_length(f.p, "pat_piano_empty"), 7680u);

    // A pattern id found nowhere: the id as its label and an empty content box.
    s = f.paint(clip("pat_gone"));
    EXPECT_EQ(s.find("clip.label")->text, "pat_gone");
    EXPECT_NE(s.find("clip.content"), nullptr);
    EXPECT_EQ(clip_loop_length(f.p, "pat_gone"), 1920u);

    // A sample without peaks shows no content box; with peaks one line each in the brightened
    // track colour.
    AudioSampleItem item;
    item.id = "audio_sample_1";
    item.name = "Vocal";
    f.p.audio_pool.push_back(item);
    s = f.paint(clip("audio_sample_1"));
    EXPECT_EQ(s.find("clip.content"), nullptr);
    EXPECT_EQ(s.find("clip.label")->text, with_icon(0xE802, "Vocal"));
    f.p.audio_pool[0].waveform_peaks = {0.5f, 1.0f, 0.0f};
    f.track.color_rgb = {220, 100, 20};
    s = f.paint(clip("audio_sample_1"));
    const auto peaks = s.all("clip.peak");
    ASSERT_EQ(peaks.size(), 3u);
    EXPECT_EQ(peaks[0]->colour, rgb(255, 160, 80));
    // The quietest peak is still 1.5 px either side of the centre.
    EXPECT_NEAR(peaks[2]->points[1].y - peaks[2]->points[0].y, 3.0f, 1e-4f);

    // A body of 20 px or less has no room for content.
    s = f.paint(clip("pat_piano_1"), {100, 10, 400, 30});
    EXPECT_EQ(s.find("clip.content"), nullptr);
    EXPECT_TRUE(s.all("clip.note").empty());
}

// The label is white on dark track colours and dark on light ones; on every colour a track can
// have it stands out from the title band it sits on.
TEST(ClipPaint, LabelColourFollowsTheClipColoursLuminance) {
    Fixture f;
    struct Case {
        ColorRgb track;
        bool muted;
        Rgba label;
    };
    const Case cases[] = {
        {{80, 160, 220}, false, kLightText},   // the demo's blue
        {{20, 20, 30}, false, kLightText},
        {{255, 230, 100}, false, kDarkText},   // light yellow
        {{255, 255, 255}, false, kDarkText},
        {{150, 240, 170}, false, kDarkText},   // mint
        {{255, 255, 255}, true, kLightText},   // muted clips are grey whatever the track
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.track.r) + "," + std::to_string(c.track.g) + "," + std::to_string(c.track.b));
        f.track.color_rgb = c.track;
        const ShapeList s = f.paint(clip("pat_piano_1", 7680, c.muted));
        EXPECT_EQ(s.find("clip.label")->colour, c.label);
    }
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                const Rgba fill = rgb(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
                const Rgba under = blend_over(rgb(0, 0, 0, 85), fill);
                EXPECT_GE(contrast_ratio(clip_label_colour(fill), under), 4.0f) << r << "," << g << "," << b;
            }
}

TEST(ClipPaint, ContrastAndBlendAsTheGuidelinesDefineThem) {
    EXPECT_NEAR(contrast_ratio(rgb(0, 0, 0), rgb(255, 255, 255)), 21.0f, 1e-3f);
    EXPECT_NEAR(contrast_ratio(rgb(255, 255, 255), rgb(255, 255, 255)), 1.0f, 1e-6f);
    EXPECT_NEAR(relative_luminance(rgb(128, 128, 128)), 0.2159f, 1e-3f);
    EXPECT_EQ(blend_over(rgb(0, 0, 0, 85), rgb(255, 255, 255)), rgb(170, 170, 170));
    EXPECT_EQ(blend_over(rgb(10, 20, 30, 255), rgb(200, 200, 200)), rgb(10, 20, 30));
    EXPECT_EQ(blend_over(rgb(10, 20, 30, 0), rgb(200, 100, 50)), rgb(200, 100, 50));
}

// A label longer than its clip ends in "…" inside it; one that fits is drawn whole.
TEST(ClipPaint, ALongLabelEndsInAnEllipsisInsideItsClip) {
    testkit::HeadlessImGui gui;  // text sizes come from the font
    ImGui::NewFrame();
    Fixture f;
    f.p.piano_patterns["pat_piano_1"].name = "Evening Chords in D minor, second take";
    const std::string label = clip_label(f.p, "pat_piano_1"), dots = "\xE2\x80\xA6";
    auto width = [](const std::string& s) { return ImGui::GetFont()->CalcTextSizeA(10.0f, FLT_MAX, 0.0f, s.c_str()).x; };
    for (const float right : {130.0f, 180.0f, 900.0f}) {
        const ShapeList s = f.paint(clip("pat_piano_1"), {100, 10, right, 66});
        const Shape* text = s.find("clip.label");
        ASSERT_NE(text, nullptr);
        EXPECT_LE(text->points[0].x + width(text->text), right - 2.0f) << right;
        if (right == 900.0f) {
            EXPECT_EQ(text->text, label);
        } else {
            ASSERT_GT(text->text.size(), dots.size()) << right;
            EXPECT_EQ(text->text.substr(text->text.size() - dots.size()), dots) << right;
            EXPECT_EQ(label.rfind(text->text.substr(0, text->text.size() - dots.size()), 0), 0u) << right;
        }
    }
    ImGui::EndFrame();
}
