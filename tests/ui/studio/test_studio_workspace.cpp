// Every studio's workspace in the running application: it opens and brings its engine along,
// the preset bar steps through every factory preset, a matrix slider sends its parameter, a
// tapped pad sounds until its release, and a recorded pattern plays back where it was played.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>

#include "studio_fixture.h"
#include "ui/studio/note_pattern.h"

namespace {

using namespace studiotest;

// What a running engine of `kind` holds after preset `i` is loaded.
std::vector<float> engine_values_after_load(StudioKind kind, std::size_t i) {
    const auto specs = studio_param_specs(kind);
    std::vector<float> v(studio_presets(kind)[i].values.begin(), studio_presets(kind)[i].values.begin() + specs.size());
    if (kind == StudioKind::ZororuExo) {
        // The Exo edition darkens and drives every preset it loads.
        for (std::size_t k = 0; k < specs.size(); ++k) {
            if (specs[k].name == "Cutoff") v[k] *= 0.65f;
            if (specs[k].name == "Resonance") v[k] = std::min(v[k] * 1.2f, 10.0f);
            if (specs[k].name == "Overdrive") v[k] = std::min(v[k] + 0.4f, 1.0f);
        }
    }
    return v;
}

std::string on(StudioKind k, int note, int velocity) {
    return "StudioOn " + std::string(variant_name(k)) + " " + std::to_string(note) + " " + std::to_string(velocity);
}
std::string off(StudioKind k, int note) { return "StudioOff " + std::string(variant_name(k)) + " " + std::to_string(note); }

class Workspace13 : public testing::TestWithParam<StudioKind> {};

TEST_P(Workspace13, OpensAndTheEngineFollowsEveryPresetOfTheBar) {
    const StudioKind kind = GetParam();
    StudioHarness h(kind);
    ASSERT_TRUE(h.app->studio_panel.studio_states.count(static_cast<std::uint8_t>(kind)));
    for (const char* p : {"studio.preset.prev", "studio.preset.combo", "studio.preset.next", "studio.master",
                          "studio.tab.0", "studio.tab.1", "studio.tab.2", "studio.tab.3", "studio.keys", "studio.pad.0",
                          "studio.knob", "studio.fader", "studio.mute", "device_view", "device_skin"})
        EXPECT_TRUE(WidgetProbe::instance().find(p)) << p;

    // The engine as the audio thread would hold it, fed every command the workspace sent.
    const auto engine = new_studio_engine(kind);
    play_into(*engine, kind, h.sink->sent);
    EXPECT_EQ(h.state().params, std::vector<float>(engine->params().begin(), engine->params().end()));

    const std::size_t n = studio_preset_count(kind);
    for (std::size_t i = 1; i < n; ++i) {
        h.sink->sent.clear();
        ASSERT_TRUE(h.click("studio.preset.next"));
        EXPECT_EQ(h.state().preset_index, i);
        const StudioPreset& row = studio_presets(kind)[i];
        ASSERT_EQ(h.state().params.size(), studio_param_specs(kind).size());
        for (std::size_t k = 0; k < h.state().params.size(); ++k) EXPECT_FLOAT_EQ(h.state().params[k], row.values[k]);
        play_into(*engine, kind, h.sink->sent);
        const auto expected = engine_values_after_load(kind, i);
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_FLOAT_EQ(engine->params()[k], expected[k]) << variant_name(kind) << " preset " << i << " param " << k;
        EXPECT_EQ(engine->current_preset(), i);
    }
    // "▶" at the last preset does nothing; "◀" goes back one.
    h.sink->sent.clear();
    ASSERT_TRUE(h.click("studio.preset.next"));
    EXPECT_EQ(h.state().preset_index, n - 1);
    EXPECT_TRUE(std::none_of(h.sink->sent.begin(), h.sink->sent.end(),
                             [](const auto& c) { return std::holds_alternative<cmd::StudioLoadPreset>(c); }));
    ASSERT_TRUE(h.click("studio.preset.prev"));
    EXPECT_EQ(h.state().preset_index, n - 2);
}

// "Faceplate Visual" and back: the toolbar's "3D Device" tab brings the 3D view and its
// performance strip back, although the section tab above it carries the same label.
TEST_P(Workspace13, TheDeviceToolbarSwitchesToTheFaceplateAndBack) {
    const StudioKind kind = GetParam();
    StudioHarness h(kind);
    ASSERT_TRUE(h.click("device_tab_faceplate"));
    EXPECT_TRUE(h.state().view.faceplate_view);
    ASSERT_TRUE(h.click("device_tab_3d"));
    EXPECT_FALSE(h.state().view.faceplate_view) << variant_name(kind);
    EXPECT_EQ(h.state().section, 0u);
    WidgetProbe::instance().clear();
    h.frame();
    EXPECT_TRUE(WidgetProbe::instance().find("device_view")) << variant_name(kind);
}

TEST_P(Workspace13, AMatrixSliderSendsItsParameterEachFrameItMoves) {
    const StudioKind kind = GetParam();
    StudioHarness h(kind);
    h.show_section(1);
    const ProbeRect slider = h.rect("studio.param.2");
    h.move_to(ImVec2(slider.min.x + 20.0f, slider.centre().y));
    h.studio_log();
    h.press_at(ImVec2(slider.min.x + 20.0f, slider.centre().y));
    EXPECT_EQ(h.state().preset_index, kPresetModified);
    // The first change marks the preset modified; the drag goes on all the same.
    h.sink->sent.clear();
    h.drag_to(ImVec2(slider.min.x + 120.0f, slider.centre().y), 5);
    std::size_t frames_with_param = 0;
    for (const auto& c : h.sink->sent) {
        if (auto* p = std::get_if<cmd::StudioSetParam>(&c)) {
            EXPECT_EQ(p->index, 2u);
            EXPECT_EQ(p->kind, kind);
            ++frames_with_param;
        }
    }
    EXPECT_EQ(frames_with_param, 5u);  // one per frame of the drag
    h.release();
    EXPECT_EQ(h.state().preset_index, kPresetModified);
    const auto& last = std::get<cmd::StudioSetParam>(*std::find_if(h.sink->sent.rbegin(), h.sink->sent.rend(), [](const auto& c) {
        return std::holds_alternative<cmd::StudioSetParam>(c);
    }));
    EXPECT_FLOAT_EQ(last.value, h.state().params[2]);
    // The matrix forgets its scroll offsets when another preset loads: its identity carries the index.
    ASSERT_TRUE(h.click("studio.preset.next"));
    EXPECT_EQ(h.state().preset_index, 0u);
}

TEST_P(Workspace13, ATappedPadSoundsUntilItsRelease) {
    const StudioKind kind = GetParam();
    StudioHarness h(kind);
    const int note = performance_pads(kind)[0].note;
    const ImVec2 pad = h.centre("studio.pad.0");
    h.move_to(pad);
    h.studio_log();
    h.press_at(pad);
    EXPECT_EQ(h.studio_log(), std::vector<std::string>{on(kind, note, 115)});
    h.frame();
    h.frame();
    EXPECT_TRUE(h.studio_log().empty());  // held: nothing more, and nothing ends it
    EXPECT_TRUE(h.state().pad_active);
    h.release();
    EXPECT_EQ(h.studio_log(), std::vector<std::string>{off(kind, note)});
    EXPECT_FALSE(h.state().pad_active);

    // Press and release in consecutive frames: the note still starts in one frame and ends in the next.
    h.press_at(pad);
    EXPECT_EQ(h.studio_log(), std::vector<std::string>{on(kind, note, 115)});
    h.release();
    EXPECT_EQ(h.studio_log(), std::vector<std::string>{off(kind, note)});
}

TEST_P(Workspace13, ARecordedNotePlaysBackWhereItWasPlayed) {
    const StudioKind kind = GetParam();
    StudioHarness h(kind);
    StudioApp& a = *h.app;
    a.sequencer.set_recording(true);  // previews the studio in view, so the transport runs
    ASSERT_TRUE(a.sequencer.is_previewing(static_cast<std::uint8_t>(kind)));
    a.sequencer.position = 4000.0f;  // the second time round the two-bar loop
    // The keys are read before the transport moves in a frame: the note starts where it stood.
    const float pressed = a.sequencer.position;
    h.frame({uitest::key_down(SDLK_y)});  // G#4, in no demo pattern
    for (int i = 0; i < 10; ++i) h.frame();
    const float released = a.sequencer.position;
    h.frame({uitest::key_up(SDLK_y)});
    a.sequencer.set_recording(false);
    const Note& n = h.state().notes.back();
    ASSERT_EQ(n.pitch, 68);
    EXPECT_EQ(n.velocity, 105);
    EXPECT_EQ(n.start_tick, as_tick(pressed) % 3840);
    EXPECT_NEAR(double(n.duration_tick), double(released - pressed), 1.0);

    // Just before the recorded place nothing of it sounds; the frame that passes it starts it.
    a.sequencer.position = float(n.start_tick) - 40.0f;
    h.frame();
    h.studio_log();
    std::vector<std::string> heard;
    for (int i = 0; i < 6; ++i) {
        h.frame();
        for (auto& s : h.studio_log()) heard.push_back(s);
    }
    EXPECT_EQ(std::count(heard.begin(), heard.end(), on(kind, 68, 105)), 1);
    for (int i = 0; i < 20; ++i) {
        h.frame();
        for (auto& s : h.studio_log()) heard.push_back(s);
    }
    EXPECT_EQ(std::count(heard.begin(), heard.end(), off(kind, 68)), 1);
}

// In SONG mode the arrangement plays: a studio track's clips sound on that studio while its
// workspace is shown; the workspace's own two-bar pattern is what pattern mode plays.
TEST(StudioInTheSong, AClipOnAStudioTrackPlaysOnThatStudio) {
    StudioHarness h(StudioKind::Riffer);
    StudioApp& a = *h.app;
    a.project.tracks.clear();
    a.project.clips.clear();
    const std::uint64_t track =
        a.project.add_track(TrackInstrument::studio(StudioKind::Riffer), h.folder() / "project_autosave.json");
    NoteClip pat;
    pat.notes = {Note{1, 45, 100, 200, 90, false}};
    a.project.studio_patterns["pat_studio_9"] = pat;
    a.project.clips.push_back(PlaylistClip{900, track, 0, 1920, "pat_studio_9", false});
    a.song_mode = true;
    a.sequencer.position = 0.0f;
    a.sequencer.playing = a.sequencer.running = true;
    h.studio_log();
    std::vector<std::string> heard;
    for (int i = 0; i < 30; ++i) {
        h.frame();
        for (auto& s : h.studio_log()) heard.push_back(s);
    }
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "StudioOn Riffer 45 90"), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "StudioOff Riffer 45"), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "StudioOn Riffer 40 115"), 0);  // the workspace pattern
}

INSTANTIATE_TEST_SUITE_P(AllStudios, Workspace13, testing::ValuesIn(all_kinds()), kind_name);

}  // namespace
