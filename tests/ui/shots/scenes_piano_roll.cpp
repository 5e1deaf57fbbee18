// The piano roll: the demo's Dreamer clip at the default and the minimum window size, a note being
// drawn, a rubber-band selection, a melody of every loudness zoomed in, 10,000 notes zoomed out,
// and the keyboard played with the mouse in its short range.
#include <algorithm>
#include <optional>

#include "shots/scene.h"
#include "ui/piano_roll/note_grid.h"
#include "ui/widgets/widget_probe.h"

namespace {

using lyrabox::Note;
using lyrabox::Workspace;
using namespace lyrabox::ui;

void piano_roll(StudioApp& app) {
    app.workspace = Workspace::PianoRoll;
    WidgetProbe::instance().enable(true);
}

std::optional<GridGeometry> grid(StudioApp& app) {
    auto r = WidgetProbe::instance().find("grid");
    if (!r) return std::nullopt;
    return grid_geometry({r->min.x, r->min.y, r->max.x, r->max.y}, app.note_editor);
}

ImVec2 on_grid(const GridGeometry& g, double tick, int key) {
    return ImVec2(g.tick_x(tick), g.row_top(key) + g.row_height * 0.5f);
}

// Holds the primary button from frame `from`, moving from `a` to `b` by frame `to`.
void drag(StudioApp& app, int frame, ImGuiIO& io, int from, int to, double t0, int k0, double t1, int k1) {
    auto g = grid(app);
    if (!g || frame < from - 1) return;
    const float t = std::clamp(float(frame - from) / float(to - from), 0.0f, 1.0f);
    const ImVec2 a = on_grid(*g, t0, k0), b = on_grid(*g, t1, k1);
    io.MousePos = ImVec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    io.MouseDown[0] = frame >= from;
}

std::vector<Note> melody() {
    std::vector<Note> notes;
    const int keys[] = {60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62, 60, 67};
    for (int i = 0; i < 16; ++i) {
        Note n;
        n.id = std::uint64_t(i + 1);
        n.pitch = std::uint8_t(keys[i]);
        n.start_tick = std::uint32_t(i) * 480;
        n.duration_tick = i % 4 == 3 ? 960 : 420;
        n.velocity = std::uint8_t(8 + i * 119 / 15);
        n.selected = i == 10;
        notes.push_back(n);
    }
    return notes;
}

std::vector<Note> dense_clip() {
    std::vector<Note> notes;
    for (std::uint32_t i = 0; i < 10000; ++i) {
        Note n;
        n.id = i + 1;
        n.pitch = std::uint8_t(36 + (i * 7) % 60);
        n.start_tick = i * 12;
        n.duration_tick = 240;
        n.velocity = std::uint8_t(1 + i % 127);
        notes.push_back(n);
    }
    return notes;
}

const shots::Register dreamer({
    .name = "piano_roll.dreamer",
    .setup = piano_roll,
});

const shots::Register dreamer_min({
    .name = "piano_roll.dreamer.min",
    .width = 1024,
    .height = 700,
    .setup = piano_roll,
});

// A long note drawn on the empty E5 row, the pointer still held: its key lit in the column.
const shots::Register drawing({
    .name = "piano_roll.drawing",
    .frames = 14,
    .setup = piano_roll,
    .input = [](StudioApp& app, int frame, ImGuiIO& io) { drag(app, frame, io, 4, 10, 1000, 76, 3300, 76); },
});

// Ctrl+drag over the first bars: a selection rectangle with the notes it meets in yellow.
const shots::Register selecting({
    .name = "piano_roll.selection",
    .frames = 14,
    .setup = piano_roll,
    .input =
        [](StudioApp& app, int frame, ImGuiIO& io) {
            io.KeyCtrl = true;
            drag(app, frame, io, 4, 10, 250, 72, 4100, 61);
        },
});

// Sixteen notes from pianissimo to fortissimo, zoomed in so names and grips show; one selected.
const shots::Register velocities({
    .name = "piano_roll.velocities",
    .setup =
        [](StudioApp& app) {
            piano_roll(app);
            app.sequencer.pattern.notes = melody();
            app.sequencer.pattern.next_id = 17;
            app.note_editor.px_per_tick = 0.16f;
            app.note_editor.row_height = 20.0f;
            app.note_editor.scroll_y = (108 - 76) * 20.0f;
        },
});

// The benchmark's clip: 10,000 notes at the widest zoom and the lowest rows.
const shots::Register zoomed_out({
    .name = "piano_roll.zoomed_out",
    .setup =
        [](StudioApp& app) {
            piano_roll(app);
            app.sequencer.pattern.notes = dense_clip();
            app.sequencer.pattern.next_id = 10001;
            app.note_editor.px_per_tick = 0.015f;
            app.note_editor.row_height = 10.0f;
            app.note_editor.scroll_y = 200.0f;
        },
});

// The short keyboard range with G4 held by the mouse, a transport note and a status line.
void keyboard_setup(StudioApp& app) {
    piano_roll(app);
    app.pc_keyboard.full_range = false;
    app.pc_keyboard.low_key = 36;
    app.pc_keyboard.high_key = 84;
    app.sequencer.active_notes.push_back({16, 64, 1});
    app.note_editor_dialogs.status_text = "Saved as new piano pattern pat_piano_2";
    app.note_editor_dialogs.status_until = 1.0e9f;
    app.piano_panel.model = 7;
}
void keyboard_input(StudioApp&, int frame, ImGuiIO& io) {
    auto r = WidgetProbe::instance().find("keyboard.keys");
    if (!r || frame < 3) return;
    const float white = (r->max.x - r->min.x) / 29.0f;
    io.MousePos = ImVec2(r->min.x + white * 18.5f, r->max.y - 20.0f);  // the 19th white key from C2: G4
    io.MouseDown[0] = frame >= 4;
}

const shots::Register keyboard({
    .name = "piano_roll.keyboard",
    .frames = 12,
    .setup = keyboard_setup,
    .input = keyboard_input,
});

const shots::Register keyboard_min({
    .name = "piano_roll.keyboard.min",
    .width = 1024,
    .height = 700,
    .frames = 12,
    .setup = keyboard_setup,
    .input = keyboard_input,
});

}  // namespace
