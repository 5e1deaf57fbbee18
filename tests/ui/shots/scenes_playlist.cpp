// The playlist's scenes: the demo project, a fuller arrangement (every kind of clip, a muted clip,
// effect clips, a sample, tall and slim lanes, the playhead mid-song), the track and clip menus,
// the track menu from a right-click on a track's name, two clicks of the Zoom tool, an effect dragged
// over a lane and below the lanes, renaming, and a large song zoomed out.
#include <string>

#include "shots/scene.h"
#include "ui/widgets/widget_probe.h"

namespace {

using namespace lyrabox;
using namespace lyrabox::ui;

// Fields not named here keep the defaults of PlaylistTrack. A scale of 1 is the normal lane
// height; the arrangement uses 1.4 for a tall lane and 0.7 for a slim one.
PlaylistTrack make_track(std::uint64_t id, const char* name, TrackInstrument kind, ColorRgb c, PlayStyle style,
                         float scale = 1.0f) {
    PlaylistTrack t;
    t.id = id;
    t.name = name;
    t.track_type = kind;
    t.color_rgb = c;
    t.play_style = style;
    t.height_scale = scale;
    return t;
}

TrackFxInstance effect(const char* name, const char* category, const char* division, float depth) {
    TrackFxInstance fx;
    fx.name = name;
    fx.category_name = category;
    fx.beat_division = division;
    fx.depth = depth;
    fx.param = 0.5f;
    fx.is_active = true;
    return fx;
}

// The demo project's patterns arranged on six tracks.
void arrangement(StudioApp& app) {
    app.workspace = Workspace::Playlist;
    Project& p = app.project;
    // The whole track list is replaced, so the ids 1 to 6 are known. The clips below and the probe
    // names such as "track:3.menu" depend on them.
    p.tracks = {
        make_track(1, "Grand Piano", TrackInstrument::piano(), {80, 160, 220}, PlayStyle::Loop),
        make_track(2, "Egyptian Darbuka", TrackInstrument::darbuka(), {230, 140, 60}, PlayStyle::Loop),
        make_track(3, "Solar 42 Drone", TrackInstrument::solar42(), {240, 160, 45}, PlayStyle::Loop, 1.4f),
        make_track(4, "Clarinet Solo", TrackInstrument::clarinet(), {215, 145, 80}, PlayStyle::PlayOnce),
        make_track(5, "Vocal Chops", TrackInstrument::audio(), {120, 200, 140}, PlayStyle::PlayOnce),
        make_track(6, "Master FX", TrackInstrument::audio(), {200, 120, 220}, PlayStyle::PlayOnce, 0.7f),
    };
    // These two keys are the pattern ids of clips 7 and 8 below. The global effect is not placed
    // by a clip.
    p.fx_patterns["pat_fx_1"] = effect("Delay", "Beat FX", "1/4", 0.6f);
    p.fx_patterns["pat_fx_2"] = effect("Filter", "Sound Color FX", "1/2", 0.35f);
    p.global_fx = effect("Reverb", "Beat FX", "1/4", 0.5f);
    // Each entry gives clip id, track id, start tick, length, pattern id and muted flag. Clip 3
    // starts at 7680, exactly where clip 2 ends, and repeats its pattern muted, so the two looks
    // stand side by side on one lane.
    p.clips = {
        {1, 1, 0, 15360, "pat_piano_1", false},
        {2, 2, 0, 7680, "pat_darbuka_1", false},
        {3, 2, 7680, 7680, "pat_darbuka_1", true},
        {4, 3, 3840, 7680, "pat_solar42_1", false},
        {5, 4, 7680, 3840, "pat_clarinet_1", false},
        {6, 5, 1920, 9600, "audio_sample_1", false},
        {7, 6, 3840, 1920, "pat_fx_1", false},
        {8, 6, 7680, 1920, "pat_fx_2", false},
    };
    // Both counters stand one past the highest id used above, so a clip or track added later
    // cannot repeat one.
    p.next_clip_id = 9;
    p.next_track_id = 7;
    app.sequencer.position = 5200.0f;
    WidgetProbe::instance().enable(true);
}

// The pointer on the probed widget from frame `at - 1`, pressed at `at` and released after. The
// window has no real pointer, so the position is set again every frame.
void click_probe(ImGuiIO& io, int frame, int at, const char* probe, int button = 0) {
    // All scenes that click through this function share this one point. The look-up at frame `at -
    // 1` renews it for each scene; if the widget is not found, the earlier value stays.
    static ImVec2 where(-1.0f, -1.0f);
    if (frame == at - 1)
        if (auto r = WidgetProbe::instance().find(probe)) where = r->centre();
    if (frame >= at - 1) io.MousePos = where;
    // The button is down for a single frame, so `at` = 4 means hover at frame 3, press at 4 and
    // release at 5. The frames left in a 12-frame scene let the menu open and settle.
    io.MouseDown[button] = frame == at;
}

// Only the workspace is switched, so the project appears as the application starts with it. The
// probe stays untouched, since nothing is clicked.
const shots::Register demo({
    .name = "playlist.demo",
    .setup = [](StudioApp& app) { app.workspace = Workspace::Playlist; },
});

const shots::Register full({.name = "playlist.arrangement", .setup = arrangement});

const shots::Register full_min({
    .name = "playlist.arrangement.min",
    .width = 1024,
    .height = 700,
    .setup = arrangement,
});

const shots::Register track_menu({
    .name = "playlist.track_menu",
    .frames = 12,
    .setup = arrangement,
    .input = [](StudioApp&, int frame, ImGuiIO& io) { click_probe(io, frame, 4, "track:3.menu"); },
});

// Slim lanes have no mix row: the track menu holds volume and pan.
void slim_arrangement(StudioApp& app) {
    arrangement(app);
    // All six lanes become slim, including the third, which arrangement made tall.
    for (PlaylistTrack& t : app.project.tracks) t.height_scale = 0.7f;
    // Index 2 is the track with id 3, the one whose menu the slim scenes open, so volume and pan
    // show values other than the defaults there.
    app.project.tracks[2].volume = 0.8f;
    app.project.tracks[2].pan = -0.3f;
}

const shots::Register track_menu_slim({
    .name = "playlist.track_menu.slim",
    .frames = 12,
    .setup = slim_arrangement,
    .input = [](StudioApp&, int frame, ImGuiIO& io) { click_probe(io, frame, 4, "track:3.menu"); },
});

const shots::Register track_menu_slim_min({
    .name = "playlist.track_menu.slim.min",
    .width = 1024,
    .height = 700,
    .frames = 12,
    .setup = slim_arrangement,
    .input = [](StudioApp&, int frame, ImGuiIO& io) { click_probe(io, frame, 4, "track:3.menu"); },
});

// Button 1 is the right one. Clip 7 is the delay effect on the slim last lane, so this menu
// belongs to an effect clip.
const shots::Register clip_menu({
    .name = "playlist.clip_menu",
    .frames = 12,
    .setup = arrangement,
    .input = [](StudioApp&, int frame, ImGuiIO& io) { click_probe(io, frame, 4, "clip:7", 1); },
});

// The menus at the minimum size, and with the co-producer's panel open (on a clip in view there).
void arrangement_beside_sidebar(StudioApp& app) {
    arrangement(app);
    app.ai.sidebar_open = true;
}
const shots::Register track_menu_min({
    .name = "playlist.track_menu.min",
    .width = 1024,
    .height = 700,
    .frames = 12,
    .setup = arrangement,
    .input = [](StudioApp&, int frame, ImGuiIO& io) { click_probe(io, frame, 4, "track:3.menu"); },
});
const shots::Register track_menu_sidebar({
    .name = "playlist.track_menu.sidebar.min",
    .width = 1024,
    .height = 700,
    .frames = 12,
    .setup = arrangement_beside_sidebar,
    .input = [](StudioApp&, int frame, ImGuiIO& io) { click_probe(io, frame, 4, "track:3.menu"); },
});
// Clip 2 takes the place of clip 7 here: it starts at tick 0 on the second lane, so it stays in
// view in a small window.
const shots::Register clip_menu_min({
    .name = "playlist.clip_menu.min",
    .width = 1024,
    .height = 700,
    .frames = 12,
    .setup = arrangement,
    .input = [](StudioApp&, int frame, ImGuiIO& io) { click_probe(io, frame, 4, "clip:2", 1); },
});
const shots::Register clip_menu_sidebar({
    .name = "playlist.clip_menu.sidebar.min",
    .width = 1024,
    .height = 700,
    .frames = 12,
    .setup = arrangement_beside_sidebar,
    .input = [](StudioApp&, int frame, ImGuiIO& io) { click_probe(io, frame, 4, "clip:2", 1); },
});

const shots::Register fx_drag_lane({
    .name = "playlist.fx_drag.lane",
    .setup =
        [](StudioApp& app) {
            arrangement(app);
            // The payload is put in place directly, so no press on the picker is needed and only
            // the pointer's position has to be supplied.
            app.playlist_screen.drag_payload = PickerFxDrag{"Echo", "1/4", 0.5f, 0.5f, FxCategory::Beat};
        },
    .input =
        [](StudioApp&, int frame, ImGuiIO& io) {
            // From frame 3 on the pointer is set on every frame, at the height of the second lane
            // and 700 to the right of its mute button's left edge.
            if (frame >= 3)
                if (auto r = WidgetProbe::instance().find("track:2.mute")) io.MousePos = ImVec2(r->min.x + 700.0f, r->centre().y);
        },
});

const shots::Register fx_drag_master({
    .name = "playlist.fx_drag.master",
    .setup =
        [](StudioApp& app) {
            arrangement(app);
            app.playlist_screen.drag_payload = PickerFxDrag{"Vinyl Brake", "1/1", 0.7f, 0.5f, FxCategory::Release};
        },
    .input = [](StudioApp&, int frame, ImGuiIO& io) {
        // A fixed point is enough here, because the target is the area below the lanes and no
        // single lane has to be hit.
        if (frame >= 3) io.MousePos = ImVec2(760.0f, 760.0f);
    },
});

const shots::Register renaming({
    .name = "playlist.renaming",
    .setup =
        [](StudioApp& app) {
            arrangement(app);
            // The id chooses the track whose name turns into a text field, and the flag below asks
            // for the keyboard focus.
            app.playlist_view.renaming_track_id = 2;
            app.playlist_view.grid.focus_rename = true;
        },
});

// The same track as in the menu-button scenes, but reached by a right-click on its name, hence
// button 1.
const shots::Register track_menu_title({
    .name = "playlist.track_menu.title",
    .frames = 12,
    .setup = arrangement,
    .input = [](StudioApp&, int frame, ImGuiIO& io) { click_probe(io, frame, 4, "track:3.name", 1); },
});

// Two clicks of the Zoom tool on the third lane, 500 px into it.
void zoom_clicks(StudioApp&, int frame, ImGuiIO& io) {
    // The point is looked up once, at frame 2, and then kept. Both clicks therefore hit the same
    // pixel even though the first one changes the zoom and with it what lies under the pointer.
    static ImVec2 where(-1.0f, -1.0f);
    if (frame == 2)
        if (auto r = WidgetProbe::instance().find("track:3.mute")) where = ImVec2(r->min.x + 500.0f, r->centre().y);
    if (frame >= 2) io.MousePos = where;
    // The button is up at frames 4 and 5, so the tool sees two separate clicks instead of one long
    // press.
    io.MouseDown[0] = frame == 3 || frame == 6;
}

const shots::Register zoom_tool({
    .name = "playlist.zoom_tool",
    .setup =
        [](StudioApp& app) {
            arrangement(app);
            app.playlist_view.tool = PlaylistTool::Zoom;
            // The view starts scrolled away from the beginning of the song, so the zoom works from
            // a position other than zero.
            app.playlist_view.scroll_x = 1920.0f;
        },
    .input = zoom_clicks,
});

const shots::Register zoom_tool_min({
    .name = "playlist.zoom_tool.min",
    .width = 1024,
    .height = 700,
    .setup =
        [](StudioApp& app) {
            arrangement(app);
            app.playlist_view.tool = PlaylistTool::Zoom;
            app.playlist_view.scroll_x = 1920.0f;
        },
    .input = zoom_clicks,
});

// 64 tracks of all kinds and 1,000 clips, zoomed out to the whole song.
void large_song(StudioApp& app) {
    app.workspace = Workspace::Playlist;
    Project& p = app.project;
    // Old tracks and clips are removed first, because the ids below start again at 1.
    p.tracks.clear();
    p.clips.clear();
    const char* patterns[] = {"pat_piano_1", "pat_darbuka_1", "pat_solar42_1", "pat_clarinet_1", "pat_flute_1",
                              "audio_sample_2"};
    for (std::uint64_t i = 0; i < 64; ++i) {
        // The name and colour passed here are only placeholders; both are replaced before the
        // track is stored.
        PlaylistTrack t = make_track(i + 1, "Track", TrackInstrument::piano(), {80, 160, 220}, PlayStyle::Loop, 0.7f);
        t.name = "Track " + std::to_string(i + 1);
        const ColorRgb colours[] = {{80, 160, 220}, {230, 140, 60}, {240, 160, 45}, {215, 145, 80}, {130, 210, 220},
                                    {120, 200, 140}};
        // The colours follow the order of the patterns above, and the clips pick theirs by the
        // same remainder. The track at index 7 gets colour 1 and its clips get pattern 1, so each
        // lane's colour matches its content.
        t.color_rgb = colours[i % 6];
        p.tracks.push_back(t);
    }
    for (std::uint64_t c = 0; c < 1000; ++c) {
        // Clips are dealt out one per track, and after 64 the next slot begins. Clip 130 falls on
        // track index 2 in slot 2, starts at 2 * 7680 + 2 * 960 = 17280 and lasts 3840 + 1920 =
        // 5760. The longest clip is 7680, one full slot, so clips on the same track never overlap.
        const std::uint64_t track = c % 64;
        const std::uint32_t slot = std::uint32_t(c / 64);
        p.clips.push_back({c + 1, track + 1, slot * 7680u + std::uint32_t(track % 4) * 960u, 3840u + std::uint32_t(c % 3) * 1920u,
                           patterns[track % 6], c % 17 == 0});
    }
    // The loops used clip ids 1 to 1000 and track ids 1 to 64, so these are the next unused ones.
    p.next_clip_id = 1001;
    p.next_track_id = 65;
    app.playlist_view.lane_height = LaneHeight::Slim;
    app.playlist_view.zoom = 0.0035f;
    app.sequencer.position = 40000.0f;
}

const shots::Register large({.name = "playlist.large_zoomed_out", .setup = large_song});

}  // namespace
