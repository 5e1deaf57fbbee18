// A headless application in the playlist workspace with a small known project for the picker's
// tests: two tracks (piano and darbuka), patterns in every section, two samples and no clips.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "project/project_json.h"
#include "ui/app_harness.h"

namespace uitest {

struct PickerApp {
    AppHarness h;
    StudioApp& a;
    Project& p;
    PlaylistScreenState& s;

    PickerApp() : a(*h.app), p(h.app->project), s(h.app->playlist_screen) {
        a.workspace = Workspace::Playlist;
        p = Project{};
        p.name = "Picker";
        p.bpm = 120.0f;
        for (std::uint64_t id : {1, 2}) {
            PlaylistTrack t;
            t.id = id;
            t.name = id == 1 ? "Keys" : "Drums";
            t.track_type = id == 1 ? TrackInstrument::piano() : TrackInstrument::darbuka();
            t.color_rgb = {80, 160, 220};
            p.tracks.push_back(t);
        }
        p.next_track_id = 3;
        p.next_clip_id = 10;
        NoteClip two_beats{"Two Beats", {{1, 60, 0, 960, 100, false}}, 2};
        p.piano_patterns["pat_piano_1"] = two_beats;
        p.piano_patterns["pat_piano_2"] = NoteClip{"Empty", {}, 1};
        DarbukaPattern d;
        d.id = "pat_darbuka_1";
        d.name = "Groove";
        d.length_ticks = 3840;
        d.hits = {{1, DarbukaStroke::Doum, 0, 100}};
        p.darbuka_patterns["pat_darbuka_1"] = d;
        p.studio_patterns["pat_studio_1"] = NoteClip{"Bass", {{1, 40, 0, 480, 100, false}}, 2};
        AudioSampleItem a1;
        a1.id = "audio_sample_1";
        a1.name = "Half Second";
        a1.duration_secs = 0.5f;
        a1.color_rgb = {50, 205, 120};
        a1.waveform_peaks = {0.2f, 0.5f};
        AudioSampleItem a2 = a1;
        a2.id = "audio_sample_2";
        a2.name = "Ten Seconds";
        a2.duration_secs = 10.0f;
        a2.order_idx = 1;
        p.audio_pool = {a1, a2};
        p.active_pattern_id = "pat_piano_1";
        WidgetProbe::instance().enable(true);
        h.frame();
        h.frame();
    }
    ~PickerApp() { WidgetProbe::instance().enable(false); }

    // Where a widget is now: one frame first, so a layout changed by the last frame is current.
    ProbeRect rect(const std::string& name) {
        h.frame();
        auto r = h.probe(name);
        EXPECT_TRUE(r.has_value()) << name;
        return r.value_or(ProbeRect{});
    }
    ImVec2 centre(const std::string& name) { return rect(name).centre(); }
    // A point over the lane of `track` at `tick` (the lanes' left edge is tick scroll_x).
    ImVec2 on_lane(std::uint64_t track, std::uint32_t tick) {
        const ProbeRect lanes = rect("grid.lanes");
        const float y = centre("track:" + std::to_string(track) + ".mute").y;
        return ImVec2(lanes.min.x + (float(tick) - a.playlist_view.scroll_x) * a.playlist_view.zoom + 1.0f, y);
    }
    // A point in the grid below the last lane, over `tick`.
    ImVec2 below_lanes(std::uint32_t tick) {
        const ProbeRect lanes = rect("grid.lanes");
        return ImVec2(lanes.min.x + (float(tick) - a.playlist_view.scroll_x) * a.playlist_view.zoom + 1.0f,
                      lanes.max.y - 30.0f);
    }
    // Press on a probed row part, drag over several frames to `to`, and hold there.
    void drag(const std::string& from, ImVec2 to, int steps = 10) {
        h.press_at(centre(from));
        h.drag_to(to, steps);
    }
    void switch_tab(std::uint8_t tab) {
        s.picker_tab = tab;
        h.frame();
        h.frame();
    }
    std::string file() const { return read_file(h.folder() / "project_autosave.json"); }
    const PlaylistClip* clip_on(std::uint64_t track) const {
        for (const PlaylistClip& c : p.clips)
            if (c.track_id == track) return &c;
        return nullptr;
    }
};

}  // namespace uitest
