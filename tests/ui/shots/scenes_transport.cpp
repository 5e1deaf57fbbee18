// The transport toolbar and its windows: the toolbar while recording with a status line, at the
// default and the minimum size and beside the AI panel; the metronome popup and the preset list
// opened by the mouse; the MIDI import window with a two-track file inspected; the preset window.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "shots/scene.h"
#include "ui/widgets/widget_probe.h"

namespace {

using lyrabox::Workspace;
using namespace lyrabox::ui;
using Bytes = std::vector<std::uint8_t>;

void probing(StudioApp&) { WidgetProbe::instance().enable(true); }

// Press and release on a probed widget: hover at `at`, press at `at + 1`, release at `at + 2`.
void click(const char* probe, int at, int frame, ImGuiIO& io) {
    auto r = WidgetProbe::instance().find(probe);
    if (!r || frame < at) return;
    if (frame <= at + 2) io.MousePos = r->centre();
    io.MouseDown[0] = frame == at + 1;
}

void put32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}

// A format-1 file: a tempo track at 96 BPM named "Conductor", then "Lead Piano" with a melody.
std::string write_two_track_file(const StudioApp& app) {
    const std::string path = app.file_path("Night Drive.mid").string();
    Bytes conductor = {0x00, 0xFF, 0x03, 9, 'C', 'o', 'n', 'd', 'u', 'c', 't', 'o', 'r',
                       0x00, 0xFF, 0x51, 0x03, 0x09, 0x89, 0x68, 0x00, 0xFF, 0x2F, 0x00};
    Bytes lead = {0x00, 0xFF, 0x03, 10, 'L', 'e', 'a', 'd', ' ', 'P', 'i', 'a', 'n', 'o'};
    const std::uint8_t keys[] = {60, 64, 67, 72, 71, 67, 64, 62, 60, 65, 69, 72};
    for (std::uint8_t k : keys) lead.insert(lead.end(), {0x00, 0x90, k, 96, 0x83, 0x60, 0x80, k, 0});
    lead.insert(lead.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0};
    for (const Bytes* t : {&conductor, &lead}) {
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        put32(file, std::uint32_t(t->size()));
        file.insert(file.end(), t->begin(), t->end());
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return path;
}

// Recording in song mode, a bar and a half in, with the status line of an export.
void recording(StudioApp& app) {
    probing(app);
    app.workspace = Workspace::PianoRoll;
    app.sequencer.recording = true;
    app.sequencer.playing = true;
    app.sequencer.running = true;
    app.sequencer.position = 1920.0f + 960.0f + 120.0f;
    app.sequencer.metronome_enabled = true;
    app.note_editor_dialogs.set_status("Exported to dreamer_export.mid!", 0.0f, 1.0e9f);
}

const shots::Register recording_default({
    .name = "transport.recording",
    .setup = recording,
});

const shots::Register recording_min({
    .name = "transport.recording.min",
    .width = 1024,
    .height = 700,
    .setup = recording,
});

// Beside the AI panel at the minimum size: the second line shows icons, the oscilloscope moves
// below the toolbar when it has no room beside it.
const shots::Register narrow({
    .name = "transport.narrow",
    .width = 1024,
    .height = 700,
    .setup =
        [](StudioApp& app) {
            probing(app);
            app.workspace = Workspace::Playlist;
            app.ai.sidebar_open = true;
        },
});

const shots::Register metronome({
    .name = "transport.metronome_popup",
    .frames = 12,
    .setup =
        [](StudioApp& app) {
            probing(app);
            app.workspace = Workspace::PianoRoll;
            app.sequencer.metronome_enabled = true;
        },
    .input = [](StudioApp&, int frame, ImGuiIO& io) { click("transport.metronome", 3, frame, io); },
});

const shots::Register metronome_min({
    .name = "transport.metronome_popup.min",
    .width = 1024,
    .height = 700,
    .frames = 12,
    .setup =
        [](StudioApp& app) {
            probing(app);
            app.workspace = Workspace::Playlist;
            app.sequencer.metronome_enabled = true;
        },
    .input = [](StudioApp&, int frame, ImGuiIO& io) { click("transport.metronome", 3, frame, io); },
});

// A click on the tempo field: it takes typing, the tempo unchanged.
const shots::Register tempo_typing({
    .name = "transport.tempo_typing",
    .frames = 12,
    .setup =
        [](StudioApp& app) {
            probing(app);
            app.workspace = Workspace::PianoRoll;
        },
    .input = [](StudioApp&, int frame, ImGuiIO& io) { click("transport.bpm", 3, frame, io); },
});

const shots::Register tempo_typing_min({
    .name = "transport.tempo_typing.min",
    .width = 1024,
    .height = 700,
    .frames = 12,
    .setup =
        [](StudioApp& app) {
            probing(app);
            app.workspace = Workspace::Playlist;
        },
    .input = [](StudioApp&, int frame, ImGuiIO& io) { click("transport.bpm", 3, frame, io); },
});

const shots::Register preset_list({
    .name = "transport.preset_list",
    .frames = 12,
    .setup =
        [](StudioApp& app) {
            probing(app);
            app.workspace = Workspace::PianoRoll;
            app.sequencer.presets.items.push_back(
                {"preset_1", "Night Drive", lyrabox::PresetSourceMidiFile{"/tmp/Night Drive.mid"}});
        },
    .input = [](StudioApp&, int frame, ImGuiIO& io) { click("transport.preset", 3, frame, io); },
});

void import_window(StudioApp& app) {
    probing(app);
    app.workspace = Workspace::PianoRoll;
    NoteEditorPanelState& panel = app.note_editor_dialogs;
    panel.midi_path = write_two_track_file(app);
    panel.import_quantize = ImportQuantize::Sixteenth;
    panel.import_transpose = -2;
    panel.show_midi_import = false;
}

// The toolbar's import button opens the window and inspects the file.
void open_import(StudioApp&, int frame, ImGuiIO& io) { click("transport.import", 3, frame, io); }

const shots::Register import_default({
    .name = "midi_import.window",
    .frames = 12,
    .setup = import_window,
    .input = open_import,
});

const shots::Register import_min({
    .name = "midi_import.window.min",
    .width = 1024,
    .height = 700,
    .frames = 12,
    .setup = import_window,
    .input = open_import,
});

void preset_window(StudioApp& app) {
    probing(app);
    app.workspace = Workspace::PianoRoll;
    auto& items = app.sequencer.presets.items;
    items.push_back({"preset_1700000000000", "Night Drive", lyrabox::PresetSourceMidiFile{"/home/me/midi/Night Drive.mid"}});
    items.push_back({"preset_1700000000001", "Sunday Sketch", lyrabox::PresetSourceCustomClip{app.sequencer.pattern, 96.0f}});
    items.push_back({"preset_1700000000002", "Root", lyrabox::PresetSourceMidiFile{"C:/"}});
    app.note_editor_dialogs.preset_user_name = "Evening Chords";
    app.note_editor_dialogs.show_preset_settings = true;
}

const shots::Register presets_default({
    .name = "presets.window",
    .setup = preset_window,
});

const shots::Register presets_min({
    .name = "presets.window.min",
    .width = 1024,
    .height = 700,
    .setup = preset_window,
});

}  // namespace
