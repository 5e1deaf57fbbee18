/*
 * Turns pointer input on the note grid into edits of the phrase and paints the result. A pure
 * function maps a point to a key, a snapped tick and perhaps a note to remove; the hover preview
 * and the primary click both use it, so the preview shows where a click would land. Undo is stored
 * before a change, and a new note is also sounded. Each frame runs preview, clicks, then painting,
 * so an edit is visible at once.
 */
#include "ui/clarinet/clarinet_note_grid.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace lyrabox::ui::clarinet {
namespace {

constexpr std::uint32_t kSnap = 120;        // a sixteenth
constexpr std::uint32_t kLastStart = 3720;  // the loop's last sixteenth: a note starts inside the loop
constexpr std::uint32_t kNewNoteTicks = 240;
constexpr std::uint8_t kGridVelocity = 105;

constexpr winds::GridBand kBands[] = {
    {85, {34, 22, 32, 255}, {28, 18, 26, 255}},  // altissimo
    {71, {20, 26, 36, 255}, {18, 22, 32, 255}},  // clarion
    {66, {22, 28, 34, 255}, {18, 24, 30, 255}},  // throat tones
    {0, {32, 28, 22, 255}, {26, 24, 20, 255}},   // chalumeau
};

winds::NoteLook note_look(std::uint8_t pitch) {
    const Rgba white{255, 255, 255, 255};
    switch (clarinet_register(pitch)) {
    case ClarinetRegister::Chalumeau: return {{240, 160, 60, 255}, white};
    case ClarinetRegister::ThroatTones: return {{100, 210, 255, 255}, white};
    case ClarinetRegister::Clarion: return {{80, 160, 255, 255}, white};
    case ClarinetRegister::Altissimo: return {{255, 90, 210, 255}, white};
    }
    // Reached only if the register is none of the four values above; the note then looks like a
    // chalumeau one.
    return {{240, 160, 60, 255}, white};
}

// Forty rows down from key 90 cover keys 90 to 51, 9 points each. Key 50 is still drawn because a
// click on the very bottom edge can produce it.
const winds::WindGridStyle kStyle = [] {
    winds::WindGridStyle s;
    s.top_key = 90;
    s.rows = 40;
    s.height = 360.0f;
    s.background = {18, 20, 24, 255};
    s.border = {50, 55, 65, 255};
    s.row_line = {40, 45, 55, 255};
    s.bands = kBands;
    s.bar_line = {85, 95, 115, 255};
    s.beat_line = {45, 52, 65, 255};
    s.note_rounding = 2.5f;
    s.note_look = note_look;
    s.lowest_drawn = 50;
    s.highest_drawn = 90;
    s.playhead = {255, 230, 80, 255};
    return s;
}();

}  // namespace

const winds::WindGridStyle& clarinet_grid_style() { return kStyle; }

GridClick clarinet_grid_click(const std::vector<Note>& notes, Point2 local, float width, float height) {
    GridClick click;
    // Written as a negated test so that NaN is turned away along with zero and negative sizes,
    // before the divisions below.
    if (!(width > 0.0f) || !(height > 0.0f)) return click;
    // The bottom edge is row 40, key 50: a note there lies just below the last row.
    const int row = std::clamp(int(float(kStyle.rows) * local.y / height), 0, 255);
    // Rows count downwards from the top key: at y = 100 of 360 the row is 11 and the key 79.
    // Clamping comes before the narrowing cast, which would otherwise wrap.
    click.key = std::uint8_t(std::clamp(int(kStyle.top_key) - row, 0, 127));
    // Rounds down to the sixteenth under the pointer: x = 500 of 960 is tick 2000, step 16, so
    // tick 1920. The right edge gives 3840, which the next line holds to 3720.
    const double steps = std::floor(double(winds::kLoopTicks) * double(local.x) / double(width) / double(kSnap));
    click.tick = std::uint32_t(std::clamp(steps * double(kSnap), 0.0, double(kLastStart)));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const Note& n = notes[i];
        // The start belongs to the note, the end does not, so a click right behind a note adds a
        // new one. The sum is taken in 64 bits because a late start plus a long duration could
        // wrap in 32.
        if (n.pitch == click.key && n.start_tick <= click.tick &&
            std::uint64_t(click.tick) < std::uint64_t(n.start_tick) + n.duration_tick) {
            click.remove = i;
            break;
        }
    }
    return click;
}

void clarinet_grid_clicks(ClarinetEditorState& s, const winds::GridInput& in, bool& modified, CommandSink& sink) {
    if (in.secondary_pressed) {
        if (auto hit = winds::last_note_at(kStyle, in.grid, s.notes, in.pointer)) {
            // Inside the hit test, so a secondary click on empty grid leaves no empty undo step.
            s.push_undo();
            s.notes.erase(s.notes.begin() + std::ptrdiff_t(*hit));
            modified = true;
        }
    }
    if (!in.primary_pressed) return;
    // Looked up after the secondary click's erase, since an index found earlier could point at the
    // wrong note.
    const GridClick click = clarinet_grid_click(s.notes, winds::grid_local(in.grid, in.pointer), in.grid.width(),
                                                in.grid.height());
    // One undo step serves both outcomes: from here a primary press either removes a note or adds
    // one.
    s.push_undo();
    modified = true;
    if (click.remove) {
        s.notes.erase(s.notes.begin() + std::ptrdiff_t(*click.remove));
        return;
    }
    Note n;
    n.id = s.next_note_id++;
    n.pitch = std::uint8_t(std::clamp<int>(click.key, 21, 108));
    n.start_tick = click.tick;
    n.duration_tick = kNewNoteTicks;
    n.velocity = kGridVelocity;
    s.notes.push_back(n);
    s.ripple(click.key, in.pointer);
    sink.send(cmd::ClarinetNoteOn{n.pitch, kGridVelocity});
    start_grid_audition(s.grid_auditions, n);  // the shell ends it after the note's length
}

void clarinet_note_grid(ClarinetEditorState& s, bool& modified, CommandSink& sink, const winds::WindEditorHost& host) {
    const winds::GridInput in = winds::wind_grid_area("clarinet_grid", ImGui::GetContentRegionAvail().x, kStyle);
    std::optional<Rect2> ghost;
    if (in.hovered) {
        const GridClick click = clarinet_grid_click(s.notes, winds::grid_local(in.grid, in.pointer), in.grid.width(),
                                                    in.grid.height());
        // Over an existing note a click would remove it, so no preview of a new one is made.
        if (!click.remove) {
            Note n;
            n.pitch = click.key;
            n.start_tick = click.tick;
            n.duration_tick = kNewNoteTicks;
            if (winds::note_drawn(kStyle, n.pitch)) ghost = winds::note_rect(kStyle, in.grid, n);
        }
    }
    clarinet_grid_clicks(s, in, modified, sink);
    paint_shapes(winds::wind_grid_shapes(kStyle, in.grid, s.notes, s.loop_position, ghost), ImGui::GetWindowDrawList(),
                 host.fonts);
}

}  // namespace lyrabox::ui::clarinet
