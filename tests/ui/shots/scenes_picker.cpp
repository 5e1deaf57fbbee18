// The picker column's scenes: each tab on a fuller project, drags in progress from the picker onto
// a lane and below the lanes, the audio pool's windows, the effect-override window and the
// playlist MIDI import window; the main ones also at the smallest window size.
#include <string>

#include "project/fx_factory.h"
#include "shots/scene.h"
#include "ui/playlist/playlist_state.h"
#include "ui/playlist/sample_dialogs.h"
#include "ui/widgets/widget_probe.h"

namespace {

using namespace lyrabox;
using namespace lyrabox::ui;

// Notes follow each other without gaps, since each lasts the 240 ticks to the next start, and the
// pitch climbs twelve semitones from 60 before it wraps. With a count of 24 the last note has id
// 24, pitch 71 and start 5520, and next_id becomes 25, the first unused id.
NoteClip notes_clip(const char* name, int count) {
    NoteClip c;
    c.name = name;
    for (int i = 0; i < count; ++i) c.notes.push_back({std::uint64_t(i + 1), std::uint8_t(60 + i % 12), std::uint32_t(i * 240), 240, 100, false});
    c.next_id = std::uint64_t(count + 1);
    return c;
}

// The demo project with more patterns in every section, a recorded take and effect clips.
void picker_project(StudioApp& app) {
    // The additions below go on top of the project the application already holds; nothing is
    // cleared first. The scenes that need another tab or a window call this function first and
    // then change the screen state.
    app.workspace = Workspace::Playlist;
    Project& p = app.project;
    p.piano_patterns["pat_piano_2"] = notes_clip("Night Chords", 24);
    p.piano_patterns["pat_piano_3"] = notes_clip("Arp Lead in A minor with a long name", 64);
    DarbukaPattern d;
    d.id = "pat_darbuka_2";
    d.name = "Saidi Groove";
    d.hits = {{1, DarbukaStroke::Doum, 0, 110}, {2, DarbukaStroke::Tek, 480, 90}, {3, DarbukaStroke::Ka, 960, 80}};
    p.darbuka_patterns["pat_darbuka_2"] = d;
    p.solar42_patterns["pat_solar42_2"] = notes_clip("Solar 42 Ambient Pattern", 12);
    p.studio_patterns["pat_studio_1"] = notes_clip("Zororu Bass", 16);
    p.studio_patterns["pat_studio_2"] = notes_clip("Harmia Pads", 8);
    AudioSampleItem take = recorded_sample(p, "Vocal_Take_01", 6.5f);
    p.audio_pool.push_back(take);
    // The key must match the pattern id in the clip added next, and lane_fx_window looks the
    // effect up by it again.
    p.fx_patterns["pat_fx_1"] = make_track_fx("Dub Echo", "Sound Color FX", "1/2", 0.5f, 0.5f);
    // The clip goes on the last track and covers ticks 3840 to 5760. This needs at least one track
    // in the project, because back() on an empty vector is undefined.
    p.clips.push_back({90, p.tracks.back().id, 3840, 1920, "pat_fx_1", false});
    app.playlist_screen.preview_marker = PreviewRef{13, "pat_piano_2"};
    app.sequencer.position = 2400.0f;
    // The drag scenes find their start and target through the probe, so it has to be on before the
    // first frames are drawn.
    WidgetProbe::instance().enable(true);
}

// A press on probe `from` at frame 3, then the pointer moves to `to()` by the last frame, held.
template <typename To>
void drag_from(ImGuiIO& io, int frame, const char* from, To to) {
    // This is a template, and each lambda passed as `to` has its own type, so every drag scene
    // gets its own copy of this point. It stays at (-1, -1) if the widget is not found at frame 2.
    static ImVec2 start(-1.0f, -1.0f);
    if (frame == 2)
        if (auto r = WidgetProbe::instance().find(from)) start = r->centre();
    // The first two frames pass without input, which gives the picker time to be laid out and its
    // widgets to be recorded by the probe.
    if (frame < 2) return;
    // Frame 2 only places the pointer and frame 3 presses at the same spot, so the widget is
    // already hovered when the button goes down.
    if (frame == 2 || frame == 3) {
        io.MousePos = start;
        io.MouseDown[0] = frame == 3;
        return;
    }
    // The target is asked for again on every frame, so the drag follows a lane that moves while
    // the layout settles.
    const ImVec2 end = to();
    // The move takes eight frames: frame 7 is halfway (4 / 8) and frame 11 reaches the target. The
    // limit of 1 holds the pointer there for the rest of a 14-frame scene.
    const float t = std::min(float(frame - 3) / 8.0f, 1.0f);
    io.MousePos = ImVec2(start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t);
    // The button is not released again, so the picture shows the drag still going on and nothing
    // has been dropped.
    io.MouseDown[0] = true;
}

// The mute button serves as an anchor: its centre gives a height inside the lane, and dx counts
// from its left edge to the right. The fixed point is used while the probe has no such widget.
ImVec2 over_lane(const char* track_probe, float dx) {
    if (auto r = WidgetProbe::instance().find(track_probe)) return ImVec2(r->min.x + dx, r->centre().y);
    return ImVec2(700.0f, 300.0f);
}

// dy counts upwards from the bottom edge of the grid, so a small value stays near its end, below
// the lanes, whatever the window's height.
ImVec2 below_lanes(float dx, float dy) {
    if (auto r = WidgetProbe::instance().find("grid")) return ImVec2(r->min.x + dx, r->max.y - dy);
    return ImVec2(700.0f, 700.0f);
}

// No tab is chosen here, so the picker shows its default one, the same one the pattern drags below
// start from.
const shots::Register patterns({.name = "picker.patterns", .setup = picker_project});
const shots::Register patterns_min({.name = "picker.patterns.min", .width = 1024, .height = 700, .setup = picker_project});

const shots::Register audio({
    .name = "picker.audio",
    .setup =
        [](StudioApp& app) {
            picker_project(app);
            // The tab has to be set after picker_project, as in the other scenes here. Tab 1 holds
            // the samples and tab 2 the effects.
            app.playlist_screen.picker_tab = 1;
            app.playlist_screen.sample_preview_id = "audio_sample_2";
            app.playlist_screen.picker_status = std::pair<std::string, float>{"Recording added to Audio Pool!", 3.0f};
        },
});

const shots::Register audio_wide({
    .name = "picker.audio.wide",
    .setup =
        [](StudioApp& app) {
            picker_project(app);
            app.picker_width = 320.0f;
            app.playlist_screen.picker_tab = 1;
        },
});

const shots::Register fx({
    .name = "picker.fx",
    .setup =
        [](StudioApp& app) {
            picker_project(app);
            app.playlist_screen.picker_tab = 2;
        },
});

const shots::Register fx_min({
    .name = "picker.fx.min",
    .width = 1024,
    .height = 700,
    .setup =
        [](StudioApp& app) {
            picker_project(app);
            app.playlist_screen.picker_tab = 2;
            // A category and a search text are set together, so the list is drawn with both in
            // force.
            app.playlist_screen.fx_category = FxCategory::Color;
            app.playlist_screen.fx_search = "e";
        },
});

const shots::Register drag_pattern({
    .name = "picker.drag.pattern_lane",
    .frames = 14,
    .setup = picker_project,
    .input = [](StudioApp&, int frame,
                ImGuiIO& io) { drag_from(io, frame, "pattern:pat_piano_2.handle", [] { return over_lane("track:2.mute", 640.0f); }); },
});

// This drag starts on the entry's select area instead of its handle, so the two pattern scenes
// cover both places to grab. The offset is 420 instead of 640 because the window is only 1024
// wide.
const shots::Register drag_pattern_min({
    .name = "picker.drag.pattern_lane.min",
    .width = 1024,
    .height = 700,
    .frames = 14,
    .setup = picker_project,
    .input = [](StudioApp&, int frame,
                ImGuiIO& io) { drag_from(io, frame, "pattern:pat_darbuka_2.select", [] { return over_lane("track:1.mute", 420.0f); }); },
});

// Tab 1 must be open from the start: the sample's handle is looked up at frame 2 and can be found
// only if its list has been drawn by then.
const shots::Register drag_sample_below({
    .name = "picker.drag.sample_below",
    .frames = 14,
    .setup =
        [](StudioApp& app) {
            picker_project(app);
            app.playlist_screen.picker_tab = 1;
        },
    .input = [](StudioApp&, int frame,
                ImGuiIO& io) { drag_from(io, frame, "sample:audio_sample_1.handle", [] { return below_lanes(520.0f, 60.0f); }); },
});

// Both offsets are smaller than in the larger window, 420 across and 30 up from the grid's bottom
// edge.
const shots::Register drag_sample_below_min({
    .name = "picker.drag.sample_below.min",
    .width = 1024,
    .height = 700,
    .frames = 14,
    .setup =
        [](StudioApp& app) {
            picker_project(app);
            app.playlist_screen.picker_tab = 1;
        },
    .input = [](StudioApp&, int frame,
                ImGuiIO& io) { drag_from(io, frame, "sample:audio_sample_1.handle", [] { return below_lanes(420.0f, 30.0f); }); },
});

// The probe name carries the effect's category as well as its name, and the entry is drawn only
// while tab 2 is open.
const shots::Register drag_fx_lane({
    .name = "picker.drag.fx_lane",
    .frames = 14,
    .setup =
        [](StudioApp& app) {
            picker_project(app);
            app.playlist_screen.picker_tab = 2;
        },
    .input = [](StudioApp&, int frame,
                ImGuiIO& io) { drag_from(io, frame, "fx:BEAT:Echo.select", [] { return over_lane("track:3.mute", 560.0f); }); },
});

// The target is a fixed point near the left edge, so this drag needs the probe only for its start.
const shots::Register drag_back_over_picker({
    .name = "picker.drag.over_picker",
    .frames = 14,
    .setup = picker_project,
    .input = [](StudioApp&, int frame, ImGuiIO& io) {
        drag_from(io, frame, "pattern:pat_studio_1.handle", [] { return ImVec2(120.0f, 300.0f); });
    },
});

const shots::Register import_window({
    .name = "picker.window.import",
    .setup =
        [](StudioApp& app) {
            picker_project(app);
            app.playlist_screen.picker_tab = 1;
            app.playlist_screen.import_dialog_open = true;
            app.playlist_screen.import_color_index = 2;
        },
});

// Recording is shown by state alone: the window is open, the active flag is set and the elapsed
// time stands at 75.5 seconds, which is past one minute.
void recording(StudioApp& app) {
    picker_project(app);
    app.playlist_screen.picker_tab = 1;
    app.playlist_screen.record_dialog_open = true;
    app.playlist_screen.recording_active = true;
    app.playlist_screen.record_elapsed_secs = 75.5f;
}
const shots::Register recorder_window({.name = "picker.window.recorder", .setup = recording});
const shots::Register recorder_window_min(
    {.name = "picker.window.recorder.min", .width = 1024, .height = 700, .setup = recording});
const shots::Register recorder_window_sidebar({
    .name = "picker.window.recorder.sidebar.min",
    .width = 1024,
    .height = 700,
    .setup =
        [](StudioApp& app) {
            recording(app);
            app.ai.sidebar_open = true;
        },
});

const shots::Register editor_window({
    .name = "picker.window.audio_editor",
    .setup =
        [](StudioApp& app) {
            picker_project(app);
            ui::PlaylistScreenState& s = app.playlist_screen;
            s.picker_tab = 1;
            s.audio_editor_open = true;
            // The editor finds its sample by id, so this must name an entry of the audio pool. The
            // trim marks keep the stretch from 0.6 to 3.9, a length of 3.3.
            s.audio_editor_target = "audio_sample_1";
            s.editor_trim_start = 0.6f;
            s.editor_trim_end = 3.9f;
        },
});

const shots::Register reorder_window({
    .name = "picker.window.reorder",
    .setup =
        [](StudioApp& app) {
            picker_project(app);
            app.playlist_screen.picker_tab = 1;
            app.playlist_screen.reorder_dialog_open = true;
        },
});

const shots::Register colour_and_rename({
    .name = "picker.window.colour_rename",
    .setup =
        [](StudioApp& app) {
            picker_project(app);
            ui::PlaylistScreenState& s = app.playlist_screen;
            s.picker_tab = 1;
            // Both windows are open at once and point at the same sample. The rename text contains
            // an ampersand, so the picture also shows how that character is drawn.
            s.color_dialog_open = true;
            s.color_target = "audio_sample_2";
            s.rename_dialog_open = true;
            s.rename_target = "audio_sample_2";
            s.rename_text = "Kick & Snare";
        },
});

// The editor gets a copy of the effect that picker_project stored, together with the last track,
// where the clip using it lies. picker_project must run first: without it, operator[] would insert
// an empty effect under this key.
void lane_fx_window(StudioApp& app) {
    picker_project(app);
    FxOverrideEdit e;
    e.track_id = app.project.tracks.back().id;
    e.track_name = app.project.tracks.back().name;
    e.fx = app.project.fx_patterns["pat_fx_1"];
    e.pattern_id = "pat_fx_1";
    e.open = true;
    app.playlist_view.fx_edit = e;
}
const shots::Register fx_override({.name = "playlist.fx_override", .setup = lane_fx_window});
const shots::Register fx_override_min(
    {.name = "playlist.fx_override.min", .width = 1024, .height = 700, .setup = lane_fx_window});
const shots::Register fx_override_sidebar({
    .name = "playlist.fx_override.sidebar.min",
    .width = 1024,
    .height = 700,
    .setup =
        [](StudioApp& app) {
            lane_fx_window(app);
            app.ai.sidebar_open = true;
        },
});

// With is_global set, the edit belongs to no lane, so track_id and pattern_id keep their defaults.
// The same effect is stored as the project's global_fx, so window and project agree.
const shots::Register fx_override_master({
    .name = "playlist.fx_override.master_pitch",
    .width = 1024,
    .height = 700,
    .setup =
        [](StudioApp& app) {
            picker_project(app);
            FxOverrideEdit e;
            e.track_name = "Global Master";
            e.fx = make_track_fx("Pitch", "Beat FX", "1/4", 0.5f, 0.5f);
            e.open = true;
            e.is_global = true;
            app.project.global_fx = e.fx;
            app.playlist_view.fx_edit = e;
        },
});

const shots::Register midi_import({
    .name = "playlist.midi_import",
    .setup =
        [](StudioApp& app) {
            // The target is the first track's id, so the project must have at least one track when
            // this runs.
            picker_project(app);
            app.playlist_view.import_window_open = true;
            app.playlist_view.import_target_track = app.project.tracks.front().id;
            app.playlist_view.detected_instrument = "Piano";
        },
});

const shots::Register import_as({
    .name = "playlist.midi_import_as",
    .setup =
        [](StudioApp& app) {
            picker_project(app);
            app.playlist_view.import_as_open = true;
            app.playlist_view.import_instrument = "Darbuka";
        },
});

}  // namespace
