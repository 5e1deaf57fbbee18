// Texts that must stay readable, each at the default size, at the smallest window and at the
// smallest window beside the co-producer's panel: slider values under their grabs (the effect
// window, the MIDI import's transpose at +0, the darbuka faders, the Solar 42 oscillators), the
// picker's pattern names with a row's tooltip, the lane-import button for a long track name,
// names in many scripts (with a character no font has and emoji), and clip labels on light and
// dark track colours.
#include <functional>
#include <string>

#include "project/fx_factory.h"
#include "shots/scene.h"
#include "ui/widgets/widget_probe.h"

namespace {

using namespace lyrabox;
using namespace lyrabox::ui;

using Setup = std::function<void(StudioApp&)>;
using Input = std::function<void(StudioApp&, int, ImGuiIO&)>;

// `name` at 1280x880, `name.min` at 1024x700 and `name.min.ai` there with the co-producer's panel.
bool three_sizes(const std::string& name, Setup setup, Input input = {}, int frames = 12) {
    shots::registry().push_back({.name = name, .frames = frames, .setup = setup, .input = input});
    shots::registry().push_back(
        {.name = name + ".min", .width = 1024, .height = 700, .frames = frames, .setup = setup, .input = input});
    shots::registry().push_back({.name = name + ".min.ai",
                                 .width = 1024,
                                 .height = 700,
                                 .frames = frames,
                                 .setup =
                                     [setup](StudioApp& app) {
                                         setup(app);
                                         app.ai.sidebar_open = true;
                                     },
                                 .input = input});
    return true;
}

NoteClip notes_clip(const std::string& name, int count) {
    NoteClip c;
    c.name = name;
    for (int i = 0; i < count; ++i)
        c.notes.push_back({std::uint64_t(i + 1), std::uint8_t(60 + i % 12), std::uint32_t(i * 240), 240, 100, false});
    c.next_id = std::uint64_t(count + 1);
    return c;
}

PlaylistTrack track(std::uint64_t id, const std::string& name, TrackInstrument kind, ColorRgb c) {
    PlaylistTrack t;
    t.id = id;
    t.name = name;
    t.track_type = kind;
    t.color_rgb = c;
    t.play_style = PlayStyle::Loop;
    return t;
}

// The pointer rests on probe `name` from frame 4 on (a tooltip shows after the hover delay).
Input hover(const char* name) {
    return [name](StudioApp&, int frame, ImGuiIO& io) {
        if (frame < 4) return;
        if (auto r = WidgetProbe::instance().find(name)) io.MousePos = r->centre();
    };
}

// ---- Slider values under their grabs ----

void effect_window(StudioApp& app) {
    app.workspace = Workspace::Playlist;
    Project& p = app.project;
    p.fx_patterns["pat_fx_1"] = make_track_fx("Dub Echo", "Sound Color FX", "1/2", 0.5f, 0.5f);
    p.clips.push_back({90, p.tracks.back().id, 3840, 1920, "pat_fx_1", false});
    FxOverrideEdit e;
    e.track_id = p.tracks.back().id;
    e.track_name = p.tracks.back().name;
    e.fx = p.fx_patterns["pat_fx_1"];
    e.pattern_id = "pat_fx_1";
    e.open = true;
    app.playlist_view.fx_edit = e;
}

void transpose_at_zero(StudioApp& app) {
    app.workspace = Workspace::PianoRoll;
    app.note_editor_dialogs.midi_path = app.file_path("none.mid").string();
    app.note_editor_dialogs.import_transpose = 0;
    app.note_editor_dialogs.show_midi_import = true;
}

void darbuka_faders(StudioApp& app) { app.workspace = Workspace::Darbuka; }

void scroll_down(StudioApp&, int frame, ImGuiIO& io) {
    io.MousePos = ImVec2(400.0f, 500.0f);
    io.MouseWheel = frame == 3 ? -30.0f : 0.0f;
}

void solar42_parameters(StudioApp& app) {
    app.workspace = Workspace::Solar42;
    app.solar42_editor.view = 2;
}

const bool sliders = three_sizes("text.sliders.effect", effect_window) &&
                     three_sizes("text.sliders.transpose", transpose_at_zero) &&
                     three_sizes("text.sliders.darbuka", darbuka_faders, scroll_down) &&
                     three_sizes("text.sliders.solar42", solar42_parameters);

// ---- The picker's names ----

// Patterns with names of every length; the pointer on the first piano row, whose name is cut.
void picker_names(StudioApp& app) {
    WidgetProbe::instance().enable(true);
    app.workspace = Workspace::Playlist;
    Project& p = app.project;
    p.piano_patterns["pat_piano_2"] = notes_clip("New Piano Pattern", 0);
    p.piano_patterns["pat_piano_3"] = notes_clip("Arp", 8);
    p.piano_patterns["pat_piano_4"] = notes_clip("Evening Chords in D minor, second take", 1024);
    p.studio_patterns["pat_studio_1"] = notes_clip("Zororu Bass", 16);
}

const bool picker = three_sizes("text.picker.names", picker_names, hover("pattern:pat_piano_1.select"), 60);

// ---- The lane-import button ----

void lane_import(StudioApp& app) {
    app.workspace = Workspace::Playlist;
    Project& p = app.project;
    p.tracks.push_back(track(p.next_track_id, "Zororu Studio 1", TrackInstrument::studio(StudioKind::Zororu),
                             {180, 140, 240}));
    app.playlist_view.import_window_open = true;
    app.playlist_view.import_target_track = p.next_track_id++;
}

const bool import_button = three_sizes("text.lane_import", lane_import);

// ---- Names in many scripts; clip labels on every colour ----

void scripts(StudioApp& app) {
    app.workspace = Workspace::Playlist;
    Project& p = app.project;
    const std::string names[] = {
        "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xD0\xBD\xD0\xBE\xD1\x87\xD1\x8C\xD1\x8E",  // Москва ночью
        "\xCE\x9D\xCF\x8D\xCF\x87\xCF\x84\xCE\xB1",                                                  // Νύχτα
        "\xD7\xA9\xD7\x99\xD7\xA8 \xD7\x9C\xD7\x99\xD7\x9C\xD7\x94",                                  // שיר לילה
        "\xD9\x84\xD9\x8A\xD9\x84 \xD8\xB7\xD9\x88\xD9\x8A\xD9\x84",                                  // ليل طويل
        "Cafe\xCC\x81 Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t",                                              // Café (a mark), Tiếng Việt
        "\xE5\xA4\x9C\xE3\x81\xAE\xE6\x9B\xB2 Yoru",                                                  // 夜の曲 (no font has it)
        "Drums \xF0\x9F\xA5\x81\xE2\x9C\xA8 Take",                                                    // emoji
    };
    const ColorRgb colours[] = {{80, 160, 220}, {255, 230, 100}, {240, 240, 240}, {120, 200, 140},
                                {230, 140, 60}, {30, 34, 60},    {255, 170, 200}};
    p.tracks.clear();
    p.clips.clear();
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::string id = "pat_piano_" + std::to_string(i + 10);
        p.piano_patterns[id] = notes_clip(names[i], 12);
        p.tracks.push_back(track(i + 1, names[i], TrackInstrument::piano(), colours[i]));
        p.clips.push_back({i + 1, i + 1, std::uint32_t(i % 3) * 1920u, 7680, id, false});
    }
    p.next_track_id = p.tracks.size() + 1;
    p.next_clip_id = p.clips.size() + 1;
}

const bool names = three_sizes("text.scripts", scripts);

// Clip labels on track colours from near-black to white.
void clip_colours(StudioApp& app) {
    app.workspace = Workspace::Playlist;
    Project& p = app.project;
    const ColorRgb colours[] = {{255, 255, 255}, {255, 236, 120}, {150, 240, 170}, {255, 180, 200},
                                {120, 200, 255}, {80, 160, 220},  {230, 140, 60},  {20, 22, 30}};
    p.tracks.clear();
    p.clips.clear();
    for (std::size_t i = 0; i < std::size(colours); ++i) {
        p.tracks.push_back(track(i + 1, "Track " + std::to_string(i + 1), TrackInstrument::piano(), colours[i]));
        p.clips.push_back({i + 1, i + 1, 0, 7680, "pat_piano_1", false});
        p.clips.push_back({i + 101, i + 1, 7680, 3840, "pat_piano_1", i % 4 == 3});
    }
    p.next_track_id = p.tracks.size() + 1;
    p.next_clip_id = 200;
}

const bool labels = three_sizes("text.clip_colours", clip_colours);

}  // namespace

// ---- Long names in fixed rooms ----

// Names longer than their rooms end in "…": track headers, short clips' labels, the picker's rows,
// the studio lanes and the pattern open in each editor.
void long_names(StudioApp& app) {
    app.workspace = Workspace::Playlist;
    Project& p = app.project;
    p.piano_patterns["pat_piano_20"] = notes_clip("Evening Chords in D minor, second take", 24);
    p.studio_patterns["pat_studio_20"] = notes_clip("Zororu Bassline for the Bridge Section", 16);
    const std::uint64_t first = p.next_track_id;
    p.tracks.push_back(track(first, "Egyptian Darbuka Percussion Lane", TrackInstrument::piano(), {230, 140, 60}));
    p.tracks.push_back(track(first + 1, "Zororu Studio Bass for the Second Verse",
                             TrackInstrument::studio(StudioKind::Zororu), {180, 140, 240}));
    p.clips.push_back({p.next_clip_id++, first, 0, 480, "pat_piano_20", false});
    p.clips.push_back({p.next_clip_id++, first, 960, 960, "pat_piano_20", false});
    p.clips.push_back({p.next_clip_id++, first + 1, 0, 1920, "pat_studio_20", false});
    p.next_track_id = first + 2;
}

void long_names_piano_roll(StudioApp& app) {
    app.workspace = Workspace::PianoRoll;
    app.sequencer.pattern.name = "Evening Chords in D minor, second take with the left hand an octave down";
}

void long_names_darbuka(StudioApp& app) {
    app.workspace = Workspace::Darbuka;
    app.darbuka_editor.pattern.name = "Maqsum for the opening, with rolls on every fourth bar and a long break";
}

const bool long_name_scenes = three_sizes("text.long_names.playlist", long_names) &&
                              three_sizes("text.long_names.piano_roll", long_names_piano_roll) &&
                              three_sizes("text.long_names.darbuka", long_names_darbuka);
