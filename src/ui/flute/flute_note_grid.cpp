/*
 * Shows the phrase as a note grid and turns clicks on it into edits. One placement function maps a
 * pointer position to a key and a tick, or refuses it, and serves both the ghost note under the
 * pointer and the click, so a new note lands where the ghost stood. An edit pushes an undo step
 * before it touches the notes. Clicks are handled before the grid is painted, so the change shows
 * in the same frame.
 */
#include "ui/flute/flute_note_grid.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace lyrabox::ui::flute {
namespace {

constexpr std::uint32_t kSnap = 120;       // a sixteenth
constexpr std::uint32_t kLastStart = 3720;  // the loop's last sixteenth
constexpr std::uint32_t kNewNoteTicks = 240;
constexpr std::uint8_t kGridVelocity = 105;

constexpr winds::GridBand kBands[] = {
    {84, {32, 24, 36, 255}, {28, 20, 32, 255}},
    {72, {20, 32, 36, 255}, {16, 28, 30, 255}},
    {59, {22, 28, 36, 255}, {18, 24, 32, 255}},
};

// The limits belong to the upper range: 71 is still blue, 72 is green and 84 is pink.
winds::NoteLook note_look(std::uint8_t pitch) {
    if (pitch < 72) return {{70, 170, 230, 255}, {130, 220, 255, 255}};
    if (pitch < 84) return {{60, 200, 160, 255}, {120, 255, 210, 255}};
    return {{220, 110, 190, 255}, {255, 170, 235, 255}};
}

const winds::WindGridStyle kStyle = [] {
    winds::WindGridStyle s;
    // With 40 rows below and including key 98, the bottom row is key 59, and each row is 9 points
    // high.
    s.top_key = 98;
    s.rows = 40;
    s.height = 360.0f;
    s.background = {16, 20, 26, 255};
    s.border = {45, 55, 70, 255};
    s.row_line = {38, 48, 62, 255};
    s.bands = kBands;
    s.bar_line = {80, 110, 140, 255};
    s.beat_line = {40, 52, 68, 255};
    s.note_rounding = 3.0f;
    s.note_look = note_look;
    s.lowest_drawn = 58;
    s.highest_drawn = 98;
    s.playhead = {130, 240, 255, 255};
    return s;
}();

}  // namespace

const winds::WindGridStyle& flute_grid_style() { return kStyle; }

std::optional<GridPlacement> flute_grid_placement(const std::vector<Note>& notes, Point2 local, float width,
                                                  float height) {
    // Written as a negated comparison so that a NaN size is refused too, before the divisions
    // below.
    if (!(width > 0.0f) || !(height > 0.0f)) return std::nullopt;
    const float h = height / float(kStyle.rows);
    for (const Note& n : notes) {
        const float x0 = width * float(n.start_tick) / float(winds::kLoopTicks);
        // A very short note is tested at the minimum width, so it can still be hit.
        const float x1 = x0 + std::max(width * float(n.duration_tick) / float(winds::kLoopTicks), winds::kMinNoteWidth);
        const float y0 = h * float(int(kStyle.top_key) - int(n.pitch));
        if (local.x >= x0 && local.x <= x1 && local.y >= y0 && local.y <= y0 + h) return std::nullopt;
    }
    // At a row height of 9, y = 45 falls in row 5, which is key 93.
    const int row = std::clamp(int(local.y / h), 0, 255);
    const int key = row > int(kStyle.top_key) ? 0 : int(kStyle.top_key) - row;
    // Rounds to the nearest sixteenth, not down: tick 500 becomes 480 and tick 550 becomes 600.
    // Close to the right edge this would reach the loop's end, so the start is capped at the last
    // sixteenth.
    const double steps = std::round(double(winds::kLoopTicks) * double(local.x) / double(width) / double(kSnap));
    const auto tick = std::uint32_t(std::clamp(steps * double(kSnap), 0.0, double(kLastStart)));
    return GridPlacement{std::uint8_t(std::max(key, 21)), tick};
}

void flute_grid_clicks(FluteEditorState& s, const winds::GridInput& in, bool& modified, CommandSink& sink, double now) {
    if (in.secondary_pressed) {
        // The undo step is pushed only on a hit, so a click on empty space adds none.
        if (auto hit = winds::last_note_at(kStyle, in.grid, s.notes, in.pointer)) {
            s.push_undo();
            s.notes.erase(s.notes.begin() + std::ptrdiff_t(*hit));
            modified = true;
        }
    }
    if (!in.primary_pressed) return;
    const Point2 local = winds::grid_local(in.grid, in.pointer);
    const auto place = flute_grid_placement(s.notes, local, in.grid.width(), in.grid.height());
    if (!place) return;
    s.push_undo();
    Note n;
    n.id = s.next_note_id++;
    n.pitch = place->key;
    n.start_tick = place->tick;
    n.duration_tick = kNewNoteTicks;
    n.velocity = kGridVelocity;
    s.notes.push_back(n);
    modified = true;
    s.flash(place->key, in.pointer, now);
    sink.send(cmd::FluteNoteOn{place->key, kGridVelocity});
    start_grid_audition(s.grid_auditions, n);  // the shell ends it after the note's length
}

void flute_note_grid(FluteEditorState& s, bool& modified, CommandSink& sink, const winds::WindEditorHost& host) {
    const winds::GridInput in = winds::wind_grid_area("flute_grid", ImGui::GetContentRegionAvail().x, kStyle);
    std::optional<Rect2> ghost;
    if (in.hovered) {
        const Point2 local = winds::grid_local(in.grid, in.pointer);
        if (auto place = flute_grid_placement(s.notes, local, in.grid.width(), in.grid.height())) {
            Note n;
            n.pitch = place->key;
            n.start_tick = place->tick;
            n.duration_tick = kNewNoteTicks;
            if (winds::note_drawn(kStyle, n.pitch)) ghost = winds::note_rect(kStyle, in.grid, n);
        }
    }
    flute_grid_clicks(s, in, modified, sink, host.now);
    paint_shapes(winds::wind_grid_shapes(kStyle, in.grid, s.notes, s.loop_position, ghost), ImGui::GetWindowDrawList(),
                 host.fonts);
}

}  // namespace lyrabox::ui::flute
