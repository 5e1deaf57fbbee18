/*
 * Shows the studio's note pattern as a scrolling grid, edits it with the mouse, and draws the
 * octave controls for the keyboard strip. Each frame the geometry is rebuilt from the available
 * width, the pointer is mapped to a cell, and the cell is edited in the note list before the grid
 * is painted, so changes show in the same frame. The press cell, the undo flag and the
 * first-scroll flag live in StudioState because a gesture spans many frames. Painting and hit
 * testing share one GridGeometry and must keep using the same row and step sizes.
 */
#include "ui/studio/note_pattern.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/studio/keyboard_strip.h"
#include "ui/studio/studio_paint.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

constexpr const char* kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr float kAreaHeight = float(kGridRows) * kGridRowHeight;  // 949

}  // namespace

// The floor of 320 keeps steps at least 10 pixels wide; a narrower view scrolls sideways instead.
float grid_width_for(float available) { return std::max(available - kGridKeyColumn - 12.0f, 320.0f); }

GridGeometry grid_geometry(Point2 p, float available) {
    const float w = grid_width_for(available);
    GridGeometry g;
    g.area = {p.x, p.y, p.x + kGridKeyColumn + w, p.y + kAreaHeight};
    g.grid_left = p.x + kGridKeyColumn;
    g.grid_right = g.grid_left + w;
    // With 744 available the grid is 640 wide, so a step is 20 pixels.
    g.step_width = w / float(kGridSteps);
    return g;
}

std::optional<GridCell> grid_cell_at(const GridGeometry& g, Point2 p) {
    // Written as a negated range test so that NaN coordinates are rejected too.
    if (!(p.x >= g.grid_left && p.x <= g.grid_right && p.y >= g.area.y0 && p.y <= g.area.y1)) return std::nullopt;
    const float fr = (p.y - g.area.y0) / kGridRowHeight;
    const int row = std::isfinite(fr) ? int(fr) : 0;
    // The bottom edge passes the range test but divides to row 73, one past the last.
    if (row > kGridRows - 1) return std::nullopt;
    const float fs = g.step_width > 0.0f ? (p.x - g.grid_left) / g.step_width : 0.0f;
    // The right edge computes step 32 and is clamped back to 31.
    const int step = std::clamp(fs > 0.0f ? int(fs) : 0, 0, kGridSteps - 1);
    // With 20-pixel steps, a point 250 right of the grid's left edge and 475 below its top is step
    // 12, row 36: key 60 at tick 1440.
    return GridCell{std::uint8_t(kGridTopKey - row), std::uint32_t(step) * kStepTicks};
}

std::string grid_key_label(std::uint8_t key) {
    char buf[48];
    // Equal temperament from A4 = 440 Hz at key 69. Key 60 gives octave 60 / 12 - 1 = 4 and 440 x
    // 2^(-9/12) = 261.6.
    std::snprintf(buf, sizeof buf, "%s%d \xC2\xB7 %.1f Hz", kNoteNames[key % 12], int(key) / 12 - 1,
                  440.0 * std::pow(2.0, (double(key) - 69.0) / 12.0));
    return buf;
}

bool edit_pattern(std::vector<Note>& notes, std::uint64_t& next_id, GridCell cell, GridEdit edit, CommandSink& sink,
                  StudioKind kind) {
    auto remove = [&](std::vector<Note>::iterator it) {
        // Copied first because erasing invalidates the iterator.
        const std::uint8_t pitch = it->pitch;
        notes.erase(it);
        sink.send(cmd::StudioNoteOff{kind, pitch});
        return true;
    };
    if (edit == GridEdit::Erase) {
        // Only an exact start matches, so erasing over the tail of a long note leaves it alone. Of
        // duplicates at one cell, one goes per call.
        auto it = std::find_if(notes.begin(), notes.end(),
                               [&](const Note& n) { return n.pitch == cell.key && n.start_tick == cell.start; });
        return it != notes.end() && remove(it);
    }
    // The end is exclusive: a note at 0 lasting 240 covers the cells at 0 and 120 but not 240. The
    // sum is 64-bit so that a late note's end can't wrap round.
    auto covering = std::find_if(notes.begin(), notes.end(), [&](const Note& n) {
        return n.pitch == cell.key && n.start_tick <= cell.start &&
               std::uint64_t(cell.start) < std::uint64_t(n.start_tick) + n.duration_tick;
    });
    // On a covered cell, Add changes nothing and returns false, so a drag never stacks notes or
    // removes them.
    if (covering != notes.end()) return edit == GridEdit::Toggle && remove(covering);
    Note n;
    // The counter only goes up here, so removing a note doesn't free its id for a later one.
    n.id = next_id++;
    n.pitch = cell.key;
    n.start_tick = cell.start;
    n.duration_tick = kStepTicks;
    n.velocity = 100;
    n.selected = false;
    notes.push_back(n);
    return true;
}

void clear_pattern(std::vector<Note>& notes, CommandSink& sink, StudioKind kind) {
    // The note-offs need the pitches, so they go out before the list is emptied.
    for (const Note& n : notes) sink.send(cmd::StudioNoteOff{kind, n.pitch});
    notes.clear();
}

void grid_shapes(const GridGeometry& g, const std::vector<Note>& notes, Rgba accent, std::uint32_t tick,
                 float visible_top, float visible_bottom, ShapeList& out) {
    const Rect2& a = g.area;
    out.rect(a, rgb(18, 20, 26), 2.0f, "grid.area");
    // One spare row at each end makes up for the truncating casts, and the clamp keeps rows on the
    // grid. Scrolled 468 pixels down in a 250-pixel view, rows 35 to 56 are drawn.
    const int first = std::clamp(int((visible_top - a.y0) / kGridRowHeight) - 1, 0, kGridRows - 1);
    const int last = std::clamp(int((visible_bottom - a.y0) / kGridRowHeight) + 1, 0, kGridRows - 1);
    for (int r = first; r <= last; ++r) {
        const int key = kGridTopKey - r;
        const float y = a.y0 + kGridRowHeight * float(r);
        const bool black = is_black_semitone(key % 12);
        out.rect({g.grid_left, y, a.x1, y + kGridRowHeight}, black ? rgb(22, 24, 30) : rgb(30, 33, 40), 0.0f,
                 black ? "grid.row.black" : "grid.row");
        // The key column: a small piano key per row.
        out.rect({a.x0, y, a.x0 + kGridKeyColumn - 1.0f, y + kGridRowHeight - 1.0f},
                 black ? rgb(26, 28, 34) : rgb(34, 37, 45));
        const bool c = key % 12 == 0;
        if (c) out.line({a.x0, y}, {a.x1, y}, rgb(70, 76, 90), 1.0f, "grid.c_line");
        const std::string label = grid_key_label(std::uint8_t(key));
        const Point2 ts = text_size(label, 9.0f);
        out.text({a.x0 + 2.0f, y + (kGridRowHeight - ts.y) * 0.5f}, label, c ? accent : rgb(120, 128, 142), 9.0f,
                 "grid.label");
    }
    const float y0 = std::max(a.y0, visible_top), y1 = std::min(a.y1, visible_bottom);
    // Runs to 32 inclusive to close the grid's right edge. Every fourth line is a beat and drawn
    // heavier.
    for (int s = 0; s <= kGridSteps; ++s) {
        const float x = g.grid_left + float(s) * g.step_width;
        const bool beat = s % 4 == 0;
        out.line({x, y0}, {x, y1}, beat ? rgb(58, 64, 78) : rgb(38, 42, 52), beat ? 1.0f : 0.5f, "grid.step");
    }
    for (const Note& n : notes) {
        // Notes outside the grid's keys stay in the pattern but have no row to be drawn in.
        if (n.pitch < kGridBottomKey || n.pitch > kGridTopKey) continue;
        const float left = g.grid_left + (float(n.start_tick) / float(kStepTicks)) * g.step_width + 1.0f;
        const float top = a.y0 + float(kGridTopKey - n.pitch) * kGridRowHeight + 1.0f;
        if (top + 11.0f < visible_top || top > visible_bottom) continue;
        // Very short notes keep a visible width. With 20-pixel steps, 30 ticks would be 5 pixels,
        // is raised to 12 and ends at 10 after the margin; a one-step note gets 18.
        const float width = std::max((float(n.duration_tick) / float(kStepTicks)) * g.step_width, 0.6f * g.step_width) - 2.0f;
        const Rect2 r{left, top, left + width, top + 11.0f};
        out.rect(r, accent, 2.0f, "note:" + std::to_string(n.id));
        out.rect_outline(r, rgb(255, 255, 255), 0.8f, 2.0f);
    }
    // Tick 0 counts as no playhead. The full width stands for 3840 ticks, which is 32 steps of
    // 120, so tick 1920 lies halfway.
    if (tick != 0) {
        const float x = g.grid_left + (float(tick) / 3840.0f) * (g.grid_right - g.grid_left);
        out.line({x, y0}, {x, y1}, rgb(240, 80, 80), 2.0f, "grid.playhead");
    }
}

void show_note_editor_section(StudioState& st, CommandSink& sink, StudioKind kind, Rgba accent, std::uint32_t tick,
                              const FontLookup& fonts) {
    // Header: the title on the left, the hint and "Clear" at the right end.
    const std::string title =
        with_icon(0xE33C, "Note Pattern - " + std::to_string(st.notes.size()) + " notes - 2 bars (16th grid)");
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(title.c_str());
    const std::string clear = with_icon(0xE4A6, "Clear");
    const char* hint = "draw: left-drag \xC2\xB7 erase: right-click";
    const ImGuiStyle& style = ImGui::GetStyle();
    const float clear_w = ImGui::CalcTextSize(clear.c_str()).x + style.FramePadding.x * 2.0f;
    const float hint_w = ImGui::CalcTextSize(hint).x;
    const float right = ImGui::GetWindowContentRegionMax().x;
    // Right-aligns the hint and button together, but never closer than 8 pixels to the title when
    // the window is narrow.
    ImGui::SameLine(std::max(ImGui::GetCursorPosX() + 8.0f, right - clear_w - 8.0f - hint_w));
    ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(rgb(130, 138, 152)));
    ImGui::TextUnformatted(hint);
    ImGui::PopStyleColor();
    ImGui::SameLine(0.0f, 8.0f);
    if (ImGui::Button(clear.c_str())) {
        // Taken before clearing, while the notes are still there to be restored.
        push_studio_undo(st);
        clear_pattern(st.notes, sink, kind);
    }
    probe_item("studio.clear");
    ImGui::Dummy(ImVec2(0.0f, 2.0f));

    // Measured before the child window begins, since inside it the content region is the child's
    // own.
    const float available = ImGui::GetContentRegionAvail().x;
    const std::string id = "studio_grid_" + std::string(studio_debug_name(kind));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::BeginChild(id.c_str(), ImVec2(0.0f, std::min(kAreaHeight, kGridViewHeight)), false,
                      ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_AlwaysUseWindowPadding);
    ImGui::PopStyleVar();
    // Runs once per state, so later scrolling by the user isn't overridden.
    if (!st.grid_scrolled) {
        // First view: the pattern's keys in the middle (C4 for an empty pattern).
        int lo = 60, hi = 60;
        bool any = false;
        for (const Note& n : st.notes) {
            if (n.pitch < kGridBottomKey || n.pitch > kGridTopKey) continue;
            // The first note in range replaces the default 60 rather than widening the span from
            // it.
            lo = any ? std::min<int>(lo, n.pitch) : n.pitch;
            hi = any ? std::max<int>(hi, n.pitch) : n.pitch;
            any = true;
        }
        // Notes at 48 and 72 centre on key 60, row 36, giving a scroll of 36 x 13 - 125 = 343.
        const float centre_row = float(kGridTopKey) - float(lo + hi) * 0.5f;
        ImGui::SetScrollY(std::max(0.0f, centre_row * kGridRowHeight - kGridViewHeight * 0.5f));
        st.grid_scrolled = true;
    }
    const ImVec2 p = ImGui::GetCursorScreenPos();
    // The added 12 cancels the 12 that grid_width_for takes off, so key column and grid together
    // fill the width left by the scrollbar. With 758 available and a 14-pixel scrollbar, they take
    // 744.
    const GridGeometry g = grid_geometry({p.x, p.y}, available - ImGui::GetStyle().ScrollbarSize + 12.0f);
    // Also covers the key column, where grid_cell_at finds no cell, so clicks there edit nothing.
    // The button flags let a right press make the item active as well.
    ImGui::InvisibleButton("##studio_grid_area", ImVec2(g.area.width(), g.area.height()),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    probe_rect("studio.grid", ImVec2(g.area.x0, g.area.y0), ImVec2(g.area.x1, g.area.y1));

    // Editing: the secondary button erases; a press toggles its cell; later frames of the same
    // press add notes on the other cells they pass over.
    const ImGuiIO& io = ImGui::GetIO();
    const bool hovered = ImGui::IsItemHovered();
    const bool active = ImGui::IsItemActive();
    std::optional<GridCell> cell;
    if (ImGui::IsMousePosValid() && (hovered || active)) cell = grid_cell_at(g, to_point(io.MousePos));
    // Cleared before any editing, so a drag can't be measured against the cell of an earlier
    // press.
    if (!io.MouseDown[ImGuiMouseButton_Left]) st.grid_press_cell.reset();
    // Waits for both buttons to be up, so changing buttons without a full release stays within one
    // undo step.
    if (!io.MouseDown[ImGuiMouseButton_Left] && !io.MouseDown[ImGuiMouseButton_Right]) st.gesture_step_taken = false;
    // One undo step per gesture, made by its first change.
    auto edit = [&](GridEdit e) {
        std::vector<Note> before = st.notes;
        if (edit_pattern(st.notes, st.next_note_id, *cell, e, sink, kind) && !st.gesture_step_taken) {
            // The edit has already been made, so the old notes are swapped in for the undo step
            // and the edited ones swapped back afterwards. Testing the result first means a
            // gesture that changes nothing leaves no undo step.
            st.notes.swap(before);
            push_studio_undo(st);
            st.notes.swap(before);
            st.gesture_step_taken = true;
        }
    };
    // Checked on every frame the button is down, so a right-drag erases the notes it passes. It
    // takes precedence when both buttons are held.
    if (cell && io.MouseDown[ImGuiMouseButton_Right] && (hovered || active)) {
        edit(GridEdit::Erase);
    } else if (cell && io.MouseDown[ImGuiMouseButton_Left]) {
        if (ImGui::IsItemActivated() && io.MouseClicked[ImGuiMouseButton_Left]) {
            edit(GridEdit::Toggle);
            st.grid_press_cell = std::make_pair(cell->key, cell->start);
        } else if (active && st.grid_press_cell &&
                   *st.grid_press_cell != std::make_pair(cell->key, cell->start)) {
            edit(GridEdit::Add);
        }
    }

    // The child's position on screen doesn't move with scrolling while the grid's origin does, so
    // these bounds select the visible rows.
    const float view_top = ImGui::GetWindowPos().y, view_bottom = view_top + ImGui::GetWindowHeight();
    ShapeList shapes;
    grid_shapes(g, st.notes, accent, tick, view_top, view_bottom, shapes);
    paint_shapes(shapes, ImGui::GetWindowDrawList(), fonts);
    ImGui::EndChild();
}

std::string keyboard_octave_label(std::int8_t octave) {
    // The strip's first key, named as everywhere else (60 is C4).
    return "Keyboard: C" + std::to_string(int(strip_base_key(octave)) / 12 - 1);
}

void show_octave_row(StudioState& st) {
    // The subtraction is done in int and limited before narrowing. The label below is built
    // afterwards, so it already shows the lowered octave in this frame.
    if (ImGui::Button("\xE2\x97\x84 Oct")) st.keyboard_octave = std::int8_t(std::max(st.keyboard_octave - 1, -2));
    probe_item("studio.oct.down");
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    const std::string label = keyboard_octave_label(st.keyboard_octave);
    ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(rgb(150, 158, 172)));
    ImGui::TextUnformatted(label.c_str());
    ImGui::PopStyleColor();
    ImGui::SameLine();
    // Comes after the label is drawn, so a raised octave appears in the text on the next frame.
    if (ImGui::Button("Oct \xE2\x96\xBA")) st.keyboard_octave = std::int8_t(std::min(st.keyboard_octave + 1, 2));
    probe_item("studio.oct.up");
}

}  // namespace lyrabox::ui
