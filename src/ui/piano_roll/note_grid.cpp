/*
 * Turns one frame of pointer, wheel and key input into edits of the working clip, scroll and zoom
 * changes and note commands, then paints the result. Input and painting both build their geometry
 * from the same scroll and zoom values, so a note is hit where it is drawn. A gesture lives in the
 * editor state between frames, along with a snapshot of the notes from the press; its end compares
 * the two to decide on an undo step. Painting runs after the input pass and takes the selection
 * rectangle from its result.
 */
#include "ui/piano_roll/note_grid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "sequencer/held_notes.h"

namespace lyrabox::ui {
namespace {

constexpr std::uint32_t kMaxTick = std::numeric_limits<std::uint32_t>::max();

// The negated test also sends NaN to 0. Both bounds are checked before the cast because converting
// an out-of-range double to an integer is undefined. Fractions are dropped, so 119.9 becomes 119.
std::uint32_t saturate_tick(double t) {
    if (!(t > 0.0)) return 0;
    if (t >= double(kMaxTick)) return kMaxTick;
    return std::uint32_t(t);
}

// Rounds down to a multiple of the grid: 250 on a grid of 120 gives 240. A grid of 0 returns the
// value as it is, which avoids a division by zero.
std::uint32_t floor_to(std::uint32_t v, std::uint32_t grid) { return grid == 0 ? v : v / grid * grid; }

// Gestures remember ids rather than pointers, because adding or erasing notes can move the
// vector's elements. The returned pointer holds only until the next such change; null means the
// note is gone.
Note* find_note(std::vector<Note>& notes, std::uint64_t id) {
    for (Note& n : notes)
        if (n.id == id) return &n;
    return nullptr;
}

bool shown(const Note& n, const GridGeometry& g) { return n.pitch >= g.lowest_key && n.pitch <= g.highest_key; }

// The comparisons are strict, so rectangles that merely share an edge do not meet. A rectangle of
// zero size strictly inside the other still does.
bool intersects(Rect2 a, Rect2 b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

void note_on(CommandSink& sink, std::uint8_t key, std::uint8_t velocity) { sink.send(cmd::PianoNoteOn{key, velocity}); }
void note_off(CommandSink& sink, std::uint8_t key) { sink.send(cmd::PianoNoteOff{key}); }

// Ends a Move, Resize or Draw: one undo step when the notes changed since the press.
void finish_note_gesture(NoteEditorState& s, Sequencer& seq, Project& project) {
    // Pan and Select pass through untouched: they take no snapshot, and their own steps in
    // run_grid end them.
    if (!std::holds_alternative<note_drag::Move>(s.drag) && !std::holds_alternative<note_drag::Resize>(s.drag) &&
        !std::holds_alternative<note_drag::Draw>(s.drag))
        return;
    if (s.drag_snapshot) {
        std::vector<Note> before = std::move(*s.drag_snapshot);
        s.drag_snapshot.reset();
        // A press that changed nothing must not reach push_undo, which would add an empty step and
        // clear the redo stack.
        if (before != seq.pattern.notes) {
            s.push_undo(before);
            project.modified = true;
        }
    }
    s.drag = note_drag::None{};
}

// Both zooms keep the content under the pointer in place: the scrolled distance is divided by the
// old scale, multiplied by the new one, and the pointer's offset is taken off again. With scroll_y
// 460, the pointer 100 px into the area and rows going from 16 to 18.88 px, 560 / 16 is 35 rows,
// so the new scroll is 35 * 18.88 - 100 = 560.8.
void wheel_step(NoteEditorState& s, const GridGeometry& g, const GridInput& in) {
    const float d = in.wheel;
    if (!in.pointer || !in.hovered || !g.frame.contains(*in.pointer) || std::fabs(d) <= 0.1f) return;
    const Point2 p = *in.pointer;
    const float area_h = g.frame.y1 - g.y0;
    if (in.ctrl && in.shift) {
        const float old_h = s.row_height;
        const float new_h = std::clamp(old_h * (d > 0.0f ? 1.18f : 0.85f), 10.0f, 42.0f);
        const float rel = p.y - g.y0;
        // The limit is worked out for the new row height, which the state does not hold yet; that
        // is why max_scroll_y takes the height as an argument.
        s.scroll_y = std::clamp((s.scroll_y + rel) / old_h * new_h - rel, 0.0f, max_scroll_y(s, new_h, area_h));
        s.row_height = new_h;
    } else if (in.ctrl) {
        const float old_z = s.px_per_tick;
        const float new_z = std::clamp(old_z * (d > 0.0f ? 1.15f : 0.87f), 0.015f, 1.2f);
        const float rel = p.x - g.x0;
        // Horizontal scroll has a lower bound only, so the view can go on past the last note.
        s.scroll_x = std::max((s.scroll_x + rel) / old_z * new_z - rel, 0.0f);
        s.px_per_tick = new_z;
    } else if (in.shift) {
        s.scroll_x = std::max(s.scroll_x - 2.0f * d, 0.0f);
    } else {
        s.scroll_y = std::clamp(s.scroll_y - 1.5f * d, 0.0f, max_scroll_y(s, s.row_height, area_h));
    }
}

void pan_step(NoteEditorState& s, Sequencer& seq, Project& project, const GridGeometry& g, const GridInput& in,
              GridFrame& out) {
    // A pan has to begin inside the frame but goes on outside it. While the button is held without
    // a valid pointer the pan stays open and nothing scrolls.
    if (in.middle_down && in.pointer) {
        const Point2 p = *in.pointer;
        if (auto* pan = std::get_if<note_drag::Pan>(&s.drag)) {
            s.scroll_x = std::max(s.scroll_x - (p.x - pan->last.x), 0.0f);
            s.scroll_y = std::clamp(s.scroll_y - (p.y - pan->last.y), 0.0f,
                                    max_scroll_y(s, s.row_height, g.frame.y1 - g.y0));
            // Each frame scrolls by the distance since the previous one, so the stored point must
            // advance; otherwise the same distance would be applied again.
            pan->last = p;
            out.cursor = GridCursor::Grab;
        } else if (g.frame.contains(p)) {
            // A note gesture cut short by the pan still leaves its one undo step.
            finish_note_gesture(s, seq, project);
            s.drag = note_drag::Pan{p};
            out.cursor = GridCursor::Grab;
        }
    } else if (!in.middle_down && std::holds_alternative<note_drag::Pan>(s.drag)) {
        s.drag = note_drag::None{};
    }
}

// Jumps the view when the playhead comes within 80 px of the right edge or falls left of the view,
// and puts it 100 px from the left. With an 800 px wide area at scroll 0, a playhead at 721 px
// sets the scroll to 621. A playhead at under 100 px gives scroll 0.
void follow_step(NoteEditorState& s, const Sequencer& seq, const GridGeometry& g) {
    if (!seq.running) return;
    const float p = seq.position * s.px_per_tick;
    const float width = g.frame.x1 - g.x0;
    if (p > s.scroll_x + width - 80.0f) s.scroll_x = std::max(p - 100.0f, 0.0f);
    else if (s.scroll_x > p) s.scroll_x = std::max(p - 100.0f, 0.0f);
}

// Releases the previous audition before starting the next, so a single audition key is tracked at
// a time. Calling it again with the same key strikes that key anew.
void audition(NoteEditorState& s, CommandSink& sink, std::uint8_t key, std::uint8_t velocity) {
    if (s.audition_active) note_off(sink, s.audition_key);
    s.audition_active = true;
    s.audition_key = key;
    note_on(sink, key, velocity);
}

}  // namespace

// ---- Geometry ----

float max_scroll_y(const NoteEditorState& state, float row_height, float area_height) {
    // Both ends of the key range count: 21 to 108 is 88 rows, or 1408 px at 16 px each. An area
    // 388 px high then scrolls up to 1020 px, and one that fits every row gives 0.
    const float rows = float(int(state.highest_key) - int(state.lowest_key) + 1);
    return std::max(row_height * rows - area_height, 0.0f);
}

float GridGeometry::max_scroll_y() const {
    const float rows = float(int(highest_key) - int(lowest_key) + 1);
    return std::max(row_height * rows - (frame.y1 - y0), 0.0f);
}

// The highest key is the top row, so keys fall as y grows. With highest_key 108, scroll 460 and
// rows of 16 px, a point 10 px into the area is in row 29 (470 / 16 rounded down), key 79. Points
// beyond the rows give the nearest end key.
std::uint8_t GridGeometry::key_at(float y) const {
    const double row = std::floor((double(y) - y0 + scroll_y) / row_height);
    const double k = double(highest_key) - row;
    return std::uint8_t(std::clamp(k, double(lowest_key), double(highest_key)));
}

// Positions left of tick 0 give 0 through saturate_tick. At 0.12 px per tick and no scroll, 60 px
// into the area is tick 500.
std::uint32_t GridGeometry::tick_at(float x) const {
    return saturate_tick((double(x) - x0 + scroll_x) / double(px_per_tick));
}

// The minimum width keeps very short notes visible and clickable, so a body can reach past the
// note's real end. The 1 px inset above and below separates notes in adjacent rows.
Rect2 GridGeometry::note_body(const Note& n) const {
    const float x = tick_x(n.start_tick);
    const float w = std::max(float(double(n.duration_tick) * px_per_tick), kMinNoteWidth);
    const float top = row_top(n.pitch);
    return {x, top + 1.0f, x + w, top + row_height - 1.0f};
}

// Copies the scroll and zoom values, so a geometry goes stale as soon as the state's change and
// has to be built again.
GridGeometry grid_geometry(Rect2 frame, const NoteEditorState& s) {
    GridGeometry g;
    g.frame = frame;
    g.x0 = frame.x0 + kKeyColumnWidth;
    g.y0 = frame.y0 + kRulerHeight;
    g.scroll_x = s.scroll_x;
    g.scroll_y = s.scroll_y;
    g.px_per_tick = s.px_per_tick;
    g.row_height = s.row_height;
    g.lowest_key = s.lowest_key;
    g.highest_key = s.highest_key;
    return g;
}

// ---- Helpers ----

std::int64_t round_nearest(double v) {
    // Infinity and NaN become 0. The clamp stays just below 2^53, where a double still holds every
    // whole number exactly, and well inside the 64-bit range, so the cast is defined.
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v, -9.0e15, 9.0e15);
    return std::int64_t(std::round(v));  // std::round rounds halves away from zero
}

bool is_black_key(std::uint8_t key) {
    switch (key % 12) {
    case 1: case 3: case 6: case 8: case 10: return true;
    default: return false;
    }
}

const char* pitch_class_name(std::uint8_t key) {
    static constexpr const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return kNames[key % 12];
}

// Octaves change at C: key 60 is C4, 21 is A0, and keys below 12 get octave -1.
std::string key_label(std::uint8_t key) {
    return std::string(pitch_class_name(key)) + std::to_string(int(key) / 12 - 1);
}

// Louder notes gain red and lose green and blue: velocity 100 gives about 197, 152, 125.
// Velocities up to 12 share one colour because of the 0.1 floor, and selection overrides velocity
// altogether.
Rgba note_fill(const Note& note) {
    if (note.selected) return {255, 240, 120, 255};
    const float v = std::clamp(float(note.velocity) / 127.0f, 0.1f, 1.0f);
    auto channel = [](float c) { return std::uint8_t(std::clamp(c, 0.0f, 255.0f)); };
    return {channel(40.0f + 200.0f * v), channel(140.0f + 60.0f * (1.0f - v)), channel(220.0f - 120.0f * v), 255};
}

std::uint32_t grid_clip_end(const std::vector<Note>& notes) { return clip_length(notes); }

std::uint32_t ruler_bar_count(const std::vector<Note>& notes) {
    // The 30720-tick floor gives an empty or short clip a ruler of useful length, and the four
    // extra bars leave room to draw after the last note.
    return std::max(grid_clip_end(notes), 30720u) / kTicksPerBar + 4;
}

// Doubles the step until the labels fit with 8 px to spare: bars of 10 px and a 40 px label need
// 48 px, so the step goes 1, 2, 4, 8. The cap ends the loop even when bar_px is 0.
std::uint32_t ruler_label_step(float bar_px, float label_px) {
    std::uint32_t step = 1;
    while (step < (1u << 20) && float(step) * bar_px < label_px + 8.0f) step *= 2;
    return step;
}

// Rounds the drawn span to the nearest whole step and never below one. From tick 240 to 430 on a
// grid of 120 is 1.58 steps, hence 240 ticks. A pointer at or before the start leaves the length
// alone.
void draw_note_length(Note& note, std::uint32_t start, std::uint32_t tick, std::uint32_t grid, std::uint32_t min_length) {
    if (tick <= start) return;
    const std::int64_t n = std::max<std::int64_t>(round_nearest(double(tick - start) / double(grid)), 1);
    note.duration_tick = std::max(std::uint32_t(std::min<std::int64_t>(n * grid, kMaxTick)), min_length);
}

// Works from the length at the press and rounds down to the grid. A 240-tick note dragged 20 px at
// 0.12 px per tick has a raw length of 407 and becomes 360 on a grid of 120. The grid must not be
// 0, since the length is divided by it.
std::uint32_t resized_length(std::uint32_t length_at_press, float dx_px, float px_per_tick, std::uint32_t grid,
                             std::uint32_t min_length) {
    const std::int64_t raw = std::int64_t(length_at_press) + round_nearest(double(dx_px) / double(px_per_tick));
    const std::int64_t floor_len = std::max<std::int64_t>(grid, min_length);
    std::int64_t len = std::clamp<std::int64_t>(raw, floor_len, kMaxTick);
    len = len / grid * grid;
    // Rounding down can drop below a minimum that is not a multiple of the grid, so the minimum is
    // applied again.
    return std::uint32_t(std::max(len, floor_len));
}

std::uint32_t moved_start(std::uint32_t start_at_press, float dx_px, float px_per_tick, std::uint32_t grid) {
    const std::int64_t moved = round_nearest(double(dx_px) / double(px_per_tick));
    const std::int64_t g = std::max<std::uint32_t>(grid, 1);
    // A wobble of less than half a step leaves the note where it was, on the grid or off it.
    if (2 * std::abs(moved) < g) return start_at_press;
    const std::int64_t raw = std::clamp<std::int64_t>(std::int64_t(start_at_press) + moved, 0, kMaxTick);
    // The nearest line; a move of exactly half a step between two goes on to the farther one.
    const double x = double(raw) / double(g);
    // Ties follow the direction of the drag. With a grid of 120, a raw start of 180 is 1.5 steps:
    // moving right gives 240, moving left gives 120.
    const std::int64_t line = std::int64_t(moved > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5)) * g;
    // Rounding up near the top of the tick range can pass the largest tick; the last grid line
    // that fits is used instead.
    return std::uint32_t(line > kMaxTick ? floor_to(kMaxTick, std::uint32_t(g)) : line);
}

// Dragging down lowers the pitch. From key 60, 40 px down over 16 px rows is 2.5 rows, rounded to
// 3, giving key 57.
std::uint8_t moved_key(std::uint8_t key_at_press, float dy_px, float row_height, std::uint8_t lowest,
                       std::uint8_t highest) {
    const std::int64_t k = std::int64_t(key_at_press) - round_nearest(double(dy_px) / double(row_height));
    return std::uint8_t(std::clamp<std::int64_t>(k, lowest, highest));
}

// Every position is computed from the notes as they were at the press, so calling this each frame
// does not add up steps. One common step is limited by the outermost selected notes, which keeps
// their spacing: starts 0 and 240 cannot move left at all, because the first is already at 0.
void move_selection(std::vector<Note>& notes, const std::vector<Note>& before, std::int64_t tick_step, int key_step,
                    std::uint8_t lowest, std::uint8_t highest) {
    std::int64_t min_start = std::numeric_limits<std::int64_t>::max(), max_start = 0;
    int min_key = 255, max_key = 0;
    for (const Note& b : before) {
        if (!b.selected) continue;
        min_start = std::min<std::int64_t>(min_start, b.start_tick);
        max_start = std::max<std::int64_t>(max_start, b.start_tick);
        min_key = std::min<int>(min_key, b.pitch);
        max_key = std::max<int>(max_key, b.pitch);
    }
    if (min_key > max_key) return;  // nothing selected
    tick_step = std::clamp<std::int64_t>(tick_step, -min_start, std::int64_t(kMaxTick) - max_start);
    const int lo = int(lowest) - min_key, hi = int(highest) - max_key;
    // With keys 60 and 107 selected and 108 the highest, a step of 5 up is cut to 1. When the
    // selection spans more keys than the range holds, no step fits and the pitches stay.
    key_step = lo <= hi ? std::clamp(key_step, lo, hi) : 0;
    for (const Note& b : before) {
        if (!b.selected) continue;
        // A note erased since the press is no longer found and is skipped.
        if (Note* n = find_note(notes, b.id)) {
            n->start_tick = std::uint32_t(std::int64_t(b.start_tick) + tick_step);
            n->pitch = std::uint8_t(int(b.pitch) + key_step);
        }
    }
}

std::size_t erase_notes_at(std::vector<Note>& notes, const GridGeometry& g, Point2 p) {
    // Takes out all shown notes stacked under the point, not just the topmost one.
    const auto hit = [&](const Note& n) { return shown(n, g) && g.note_body(n).contains(p); };
    const std::size_t before = notes.size();
    notes.erase(std::remove_if(notes.begin(), notes.end(), hit), notes.end());
    return before - notes.size();
}

void select_in_rect(std::vector<Note>& notes, const GridGeometry& g, Rect2 r) {
    // Overwrites every note's flag, so an earlier selection is dropped, and notes are deselected
    // again when a shrinking rectangle leaves them. Overlapping part of a note is enough.
    for (Note& n : notes) n.selected = shown(n, g) && intersects(g.note_body(n), r);
}

// ---- One frame of input ----

GridFrame run_grid(NoteEditorState& s, Sequencer& seq, Project& project, CommandSink& sink, Rect2 frame,
                   const GridInput& in) {
    GridFrame out;
    std::vector<Note>& notes = seq.pattern.notes;

    // 2-4: wheel, middle-button pan, following the playhead.
    wheel_step(s, grid_geometry(frame, s), in);
    pan_step(s, seq, project, grid_geometry(frame, s), in, out);
    follow_step(s, seq, grid_geometry(frame, s));
    // Built again after the three steps above, as each may have changed the scroll or zoom;
    // everything below hits notes with this final geometry.
    const GridGeometry g = grid_geometry(frame, s);
    const Rect2 area = g.note_area();
    // Read before any new press is handled, so a gesture dragged over the key column or ruler
    // neither auditions keys nor seeks.
    const bool idle = std::holds_alternative<note_drag::None>(s.drag);
    const std::optional<Point2> p = in.pointer;

    // 5: a press held in the key column auditions the key under it, gliding from key to key.
    if (in.primary_down && p && idle && g.key_column().contains(*p)) {
        const std::uint8_t key = g.key_at(p->y);
        // Without this test the held key would be struck again every frame.
        if (!(s.audition_active && s.audition_key == key)) audition(s, sink, key, 100);
    }

    // 6: a press held in the ruler seeks (and scrubs) the playhead.
    if (in.primary_down && p && idle && g.ruler().contains(*p)) {
        seq.all_notes_off(sink);
        // The seek is not snapped to the grid, so the playhead can land between lines.
        seq.position = float(g.tick_at(p->x));
        seq.last_beat = -1;
    }

    // 8: the eraser brush, one undo step per frame that removed something.
    if (in.secondary_down && p && area.contains(*p)) {
        out.cursor = GridCursor::Crosshair;
        const bool any = std::any_of(notes.begin(), notes.end(),
                                     [&](const Note& n) { return shown(n, g) && g.note_body(n).contains(*p); });
        if (any) {
            // The copy has to be taken before the erase. The check above it keeps an empty brush
            // stroke from adding steps and clearing the redo stack.
            s.push_undo(notes);
            erase_notes_at(notes, g, *p);
            project.modified = true;
        }
    }

    // 9: the note under the pointer (the last in list order) and whether a press would resize it.
    const Note* under = nullptr;
    bool near_end = false;
    if (p && area.contains(*p)) {
        // The loop does not stop at the first hit, because paint_grid draws in list order and the
        // last match is the one on top. near_end is set anew with each hit and so belongs to that
        // same note.
        for (const Note& n : notes) {
            if (!shown(n, g)) continue;
            const Rect2 body = g.note_body(n);
            if (body.contains(*p)) {
                under = &n;
                // A body narrower than the grip is all grip, so a press anywhere on it resizes.
                near_end = p->x >= body.x1 - kResizeGrip;
            }
        }
    }
    if (under) out.hovered_note = under->id;
    if (idle && near_end) out.cursor = GridCursor::ResizeH;

    // Alt lays notes off the grid: every tick counts, a note is at least 30 ticks long.
    const std::uint32_t grid = in.alt ? 1u : s.snap_ticks;
    const std::uint32_t min_length = in.alt ? 30u : s.snap_ticks;

    // 10: a primary press starts a gesture.
    if (in.primary_pressed && idle && p && area.contains(*p)) {
        if (in.ctrl) {
            if (under) {
                // The toggle changes only the selection and leaves no undo step.
                Note* n = find_note(notes, under->id);
                n->selected = !n->selected;
            } else {
                s.drag = note_drag::Select{*p};
            }
        } else if (under) {
            // Taken before anything changes: finish_note_gesture compares against it, and a group
            // move uses it as its starting positions.
            s.drag_snapshot = notes;
            if (near_end) {
                s.drag = note_drag::Resize{under->id, under->duration_tick, *p};
            } else {
                const bool group = under->selected;
                s.drag = note_drag::Move{under->id, under->pitch, under->start_tick, *p, group};
                audition(s, sink, under->pitch, under->velocity);
            }
        } else {
            const std::uint8_t key = std::clamp<std::uint8_t>(g.key_at(p->y), 21, 108);
            // The note begins on the grid line at or left of the pointer: tick 430 on a grid of
            // 120 starts at 360.
            const std::uint32_t start = floor_to(g.tick_at(p->x), grid);
            const std::uint32_t length = std::max({s.snap_ticks, s.last_note_length, 30u});
            s.drag_snapshot = notes;
            Note n;
            // Ids come from the clip's own counter, which step() in the editor state keeps above
            // every restored id, so a drag finds the right note after an undo.
            n.id = seq.pattern.next_id++;
            n.pitch = key;
            n.start_tick = start;
            n.duration_tick = length;
            n.velocity = 100;
            n.selected = false;
            notes.push_back(n);
            project.modified = true;
            audition(s, sink, key, 100);
            s.drag = note_drag::Draw{n.id, key, start};
        }
    }

    // 11: the gesture follows the pointer while the primary button is held.
    if (in.primary_down && p) {
        if (auto* d = std::get_if<note_drag::Draw>(&s.drag)) {
            const std::uint32_t t = g.tick_at(p->x);
            Note* n = find_note(notes, d->id);
            if (n && t > d->start) {
                draw_note_length(*n, d->start, t, grid, in.alt ? 30u : 1u);
                s.last_note_length = n->duration_tick;
            }
        } else if (auto* r = std::get_if<note_drag::Resize>(&s.drag)) {
            out.cursor = GridCursor::ResizeH;
            if (Note* n = find_note(notes, r->id)) {
                // Measured from the press rather than from the current length, so rounding does
                // not pile up from frame to frame.
                n->duration_tick = resized_length(r->length, p->x - r->press.x, s.px_per_tick, grid, min_length);
                s.last_note_length = n->duration_tick;
            }
        } else if (auto* m = std::get_if<note_drag::Move>(&s.drag)) {
            out.cursor = GridCursor::Grab;
            if (Note* n = find_note(notes, m->id)) {
                std::uint32_t start = moved_start(m->start, p->x - m->press.x, s.px_per_tick, grid);
                std::uint8_t key = moved_key(m->key, p->y - m->press.y, s.row_height, s.lowest_key, s.highest_key);
                // Saved first because move_selection may already change this note's pitch, and the
                // audition below needs to know whether it did.
                const std::uint8_t old_pitch = n->pitch;
                if (m->group && s.drag_snapshot) {
                    // The selected notes move by the pressed note's step, kept together.
                    move_selection(notes, *s.drag_snapshot, std::int64_t(start) - std::int64_t(m->start),
                                   int(key) - int(m->key), s.lowest_key, s.highest_key);
                    // The group limits may have shortened the step, so the values actually reached
                    // are read back; writing the wanted ones would pull this note away from the
                    // others.
                    start = n->start_tick;
                    key = n->pitch;
                }
                // The audition follows the note from row to row: the old key is released before
                // the new one sounds, and sideways movement alone sends nothing.
                if (key != old_pitch) {
                    if (s.audition_active) note_off(sink, s.audition_key);
                    note_on(sink, key, n->velocity);
                    s.audition_key = key;
                }
                n->start_tick = start;
                n->pitch = key;
            }
        } else if (auto* sel = std::get_if<note_drag::Select>(&s.drag)) {
            // The pointer may be on any side of the origin, so the corners are sorted to keep x0
            // <= x1 and y0 <= y1.
            const Rect2 r{std::min(sel->origin.x, p->x), std::min(sel->origin.y, p->y), std::max(sel->origin.x, p->x),
                          std::max(sel->origin.y, p->y)};
            select_in_rect(notes, g, r);
            out.selection_rect = r;
        }
    }

    // 12: releasing ends the gesture (one undo step when the notes changed) and the audition.
    if (!in.primary_down) {
        if (!in.middle_down) finish_note_gesture(s, seq, project);
        if (std::holds_alternative<note_drag::Select>(s.drag)) s.drag = note_drag::None{};
        // One release path serves auditions started in the key column, by moving a note and by
        // drawing one.
        if (s.audition_active) {
            s.audition_active = false;
            note_off(sink, s.audition_key);
        }
    }

    // Keys: Delete removes the selected notes (one undo step), Escape clears the selection.
    if (std::holds_alternative<note_drag::None>(s.drag)) {
        const auto selected = [](const Note& n) { return n.selected; };
        // Keys are handled only with no gesture open, so a note being dragged is not deleted under
        // its snapshot. Testing for a selected note first avoids an empty undo step.
        if (in.delete_pressed && std::any_of(notes.begin(), notes.end(), selected)) {
            s.push_undo(notes);
            notes.erase(std::remove_if(notes.begin(), notes.end(), selected), notes.end());
            project.modified = true;
        } else if (in.escape_pressed) {
            for (Note& n : notes) n.selected = false;
        }
    }
    return out;
}

// ---- Painting ----

void paint_grid(ShapeList& out, const NoteEditorState& s, const Sequencer& seq, Rect2 frame, const GridFrame& found,
                const ViewFonts& fonts) {
    const GridGeometry g = grid_geometry(frame, s);
    const Rect2 area = g.note_area();
    const std::vector<Note>& notes = seq.pattern.notes;
    const float left = frame.x0, top = frame.y0, right = frame.x1, bottom = frame.y1;

    // 1: frame.
    out.rect(frame, rgb(18, 22, 28), 4.0f, "grid.frame");
    out.rect_outline(frame, rgb(38, 48, 62), 1.0f, 4.0f);

    // The shown key rows: those meeting the note area.
    const int hi_key = g.key_at(g.y0);
    // The small inset keeps a row that starts exactly on the bottom edge from counting as shown.
    // The max covers a frame too short to have a note area.
    const int lo_key = g.key_at(std::max(bottom - 0.01f, g.y0));

    // 5: key column.
    out.rect(g.key_column(), rgb(25, 30, 38), 0.0f, "grid.keys");
    out.push_clip(g.key_column());
    ImFont* mono = fonts.mono;
    const float key_px = 10.5f;
    const float key_text_h = text_size("C4", key_px, mono).y;
    for (int k = hi_key; k >= lo_key; --k) {
        const float y = g.row_top(k);
        const bool black = is_black_key(std::uint8_t(k));
        // Lights the key for any audition, whether it came from the key column, a moved note or a
        // drawn one.
        const bool lit = s.audition_active && s.audition_key == k;
        const Rgba fill = lit ? rgb(100, 220, 255) : black ? rgb(32, 38, 48) : rgb(55, 65, 80);
        const Rgba ink = lit ? rgb(0, 0, 0) : black ? rgb(160, 180, 200) : rgb(230, 240, 250);
        char tag[16] = "key:";
        const char* tag_end = std::to_chars(tag + 4, tag + sizeof tag, k).ptr;
        out.rect({left, y + 0.5f, g.x0, y + s.row_height - 0.5f}, fill, 0.0f,
                 std::string_view(tag, std::size_t(tag_end - tag)));
        const std::string label = key_label(std::uint8_t(k));
        const float w = text_size(label, key_px, mono).x;
        // Labels are right-aligned, ending 4 px before the grid, and centred in the row; the clip
        // cuts those of partly scrolled rows.
        Shape& t = out.text({g.x0 - 4.0f - w, y + (s.row_height - key_text_h) * 0.5f}, label, ink, key_px);
        t.font = mono;
    }
    out.pop_clip();
    out.line({g.x0, g.y0}, {g.x0, bottom}, rgb(50, 60, 75), 1.0f);

    // 6: ruler with its bar marks.
    const Rect2 ruler = g.ruler();
    out.rect(ruler, rgb(28, 34, 44), 0.0f, "grid.ruler");
    out.line({g.x0, g.y0}, {right, g.y0}, rgb(60, 70, 85), 1.0f);
    const std::uint32_t bars = ruler_bar_count(notes);
    const float bar_px = float(kTicksPerBar) * s.px_per_tick;
    // The bars whose start lies in the shown columns.
    const std::uint32_t first_bar = std::uint32_t(std::max(0.0, std::floor(double(s.scroll_x) / bar_px)));
    // Rounding outwards takes in a bar on each side that may be off view, so the loops test each x
    // again. With 200 px bars, scroll 450 and an 800 px area, bars 2 to 7 are visited, though 2
    // and 7 start outside.
    const std::uint32_t last_bar =
        std::min<std::uint32_t>(bars - 1, std::uint32_t(std::ceil(double(s.scroll_x + (right - g.x0)) / bar_px)));
    const float ruler_px = 10.0f;
    // Measured with the ruler's last bar number, so the step does not change as the view scrolls.
    const std::uint32_t label_step =
        ruler_label_step(bar_px, text_size("Bar " + std::to_string(bars), ruler_px, mono).x);
    const float ruler_text_h = text_size("Bar", ruler_px, mono).y;
    out.push_clip(ruler);
    for (std::uint32_t b = first_bar; b <= last_bar && b < bars; ++b) {
        const float x = g.tick_x(double(b) * kTicksPerBar);
        if (x < g.x0 || x > right) continue;
        out.line({x, top}, {x, g.y0}, rgb(100, 130, 150), 1.2f, "ruler.bar");
        // Counted from the first bar rather than the first visible one, so labels stay on the same
        // bars while scrolling: a step of 4 shows Bar 1, Bar 5, Bar 9.
        if (b % label_step == 0) {
            Shape& t = out.text({x + 4.0f, top + (kRulerHeight - ruler_text_h) * 0.5f}, "Bar " + std::to_string(b + 1),
                                rgb(180, 205, 230), ruler_px, "ruler.label");
            t.font = mono;
        }
    }
    out.pop_clip();

    // 7: rows and bar and beat lines of the note area.
    out.push_clip(area);
    for (int k = hi_key; k >= lo_key; --k) {
        const float y = g.row_top(k);
        const bool black = is_black_key(std::uint8_t(k));
        out.rect({g.x0, y, right, y + s.row_height}, black ? rgb(22, 26, 34, 200) : rgb(30, 36, 46, 200), 0.0f,
                 black ? "row.black" : "row.white");
        out.line({g.x0, y + s.row_height}, {right, y + s.row_height}, rgb(48, 58, 72, 80), 1.0f);
    }
    for (std::uint32_t b = first_bar; b <= last_bar && b < bars; ++b) {
        const double t0 = double(b) * kTicksPerBar;
        const float x = g.tick_x(t0);
        if (x >= g.x0 && x <= right) out.line({x, g.y0}, {x, bottom}, rgb(100, 130, 160, 120), 1.2f, "bar.line");
        // Beat 0 is the bar line itself. Beats are tested on their own because a bar starting left
        // of the view can still have beats inside it.
        for (int beat = 1; beat < 4; ++beat) {
            const float xb = g.tick_x(t0 + beat * double(kTicksPerBeat));
            if (xb >= g.x0 && xb <= right) out.line({xb, g.y0}, {xb, bottom}, rgb(60, 80, 100, 60), 1.0f, "beat.line");
        }
    }

    // 9: notes, in list order, the visible ones only.
    const float name_px = 9.5f;
    const float name_h = text_size("C", name_px).y;
    // Room for the prefix and the 20 digits a 64-bit id can need; the prefix stays and only the
    // digits are rewritten for each note.
    char tag[28] = "note:";
    for (const Note& n : notes) {
        if (!shown(n, g)) continue;
        const Rect2 body = g.note_body(n);
        // Skips notes wholly outside the area; those partly inside are trimmed by the clip.
        if (body.x1 < g.x0 || body.x0 > right || body.y1 < g.y0 || body.y0 > bottom) continue;
        const float w = body.width();
        const auto end = std::to_chars(tag + 5, tag + sizeof tag - 1, n.id).ptr;
        const std::string_view note_tag(tag, std::size_t(end - tag));
        if (w < 9.0f || body.height() < 7.0f) {
            // Too small for rounded corners to show: the outline as a rectangle under the fill.
            out.rect(body, rgb(20, 24, 30), 0.0f);
            out.rect({body.x0 + 1.0f, body.y0 + 1.0f, body.x1 - 1.0f, body.y1 - 1.0f}, note_fill(n), 0.0f, note_tag);
            continue;
        }
        out.rect(body, note_fill(n), 3.0f, note_tag);
        out.rect_outline(body, rgb(20, 24, 30), 1.0f, 3.0f);
        if (w > 16.0f) out.rect({body.x1 - 4.0f, body.y0, body.x1 - 1.0f, body.y1}, rgb(255, 255, 255, 80), 1.0f);
        if (w > 28.0f)
            out.text({body.x0 + 3.0f, body.y0 + (body.height() - name_h) * 0.5f}, pitch_class_name(n.pitch),
                     rgb(0, 0, 0), name_px);
    }
    if (found.selection_rect) {
        // Drawn before the clip is popped, so the rectangle stays within the note area even when
        // the pointer leaves it.
        out.rect(*found.selection_rect, rgb(100, 220, 255, 40), 0.0f, "grid.selection");
        out.rect_outline(*found.selection_rect, rgb(100, 220, 255, 200), 1.0f);
    }
    out.pop_clip();

    // 13: playhead.
    const float x = g.tick_x(seq.position);
    // The playhead runs through the ruler too, so it is drawn outside the note clip and needs its
    // own check against the left and right edges.
    if (x >= g.x0 && x <= right) {
        out.line({x, top}, {x, bottom}, rgb(255, 80, 80), 2.2f, "playhead");
        out.convex({{x - 6.0f, top}, {x + 6.0f, top}, {x, top + 8.0f}}, rgb(255, 80, 80), "playhead.head");
    }
}

}  // namespace lyrabox::ui
