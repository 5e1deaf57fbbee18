/*
 * Turns ticks and pitches into rectangles, builds the grid with its key strip and ruler as a list
 * of shapes, and reads the pointer over it. wind_grid_area fixes the grid rectangle and reports
 * input; that same rectangle has to go to the hit test and the painting so that clicks land on
 * what is seen. Drawing and hit testing share note_rect and note_drawn for the same reason.
 * Nothing is stored here, and adding or removing notes is left to the caller.
 */
#include "ui/winds/wind_note_grid.h"

#include <imgui.h>

#include <algorithm>

#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui::winds {
namespace {

constexpr Rgba kStripWhite{196, 202, 212, 255};
constexpr Rgba kStripBlack{34, 38, 46, 255};
constexpr Rgba kStripLine{120, 128, 140, 255};
constexpr Rgba kStripLabel{52, 58, 70, 255};
constexpr Rgba kRulerFill{24, 28, 35, 255};
constexpr Rgba kRulerBar{200, 215, 230, 255};
constexpr Rgba kRulerBeat{120, 132, 148, 255};
constexpr Rgba kGhostFill{255, 255, 255, 26};
constexpr Rgba kGhostLine{255, 255, 255, 90};

// Relies on the bands running from the top down, as the first one that starts at or below the key
// wins. With bands from 72, 60 and 48, key 65 gets the second; key 40 lies below them all and gets
// the last. Null comes back only when there are no bands.
const GridBand* band_of(const WindGridStyle& style, std::uint8_t key) {
    for (const GridBand& b : style.bands)
        if (key >= b.lowest_key) return &b;
    return style.bands.empty() ? nullptr : &style.bands.back();
}

}  // namespace

bool is_black_key(std::uint8_t key) {
    switch (key % 12) {
    case 1: case 3: case 6: case 8: case 10: return true;
    default: return false;
    }
}

std::string key_name(std::uint8_t key) {
    static constexpr const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // Key 60 gives "C" and 60 / 12 - 1 = 4, so "C4"; keys 0 to 11 are in octave -1.
    return std::string(kNames[key % 12]) + std::to_string(int(key) / 12 - 1);
}

// At least one row is assumed, which avoids a division by zero.
float row_height(const WindGridStyle& style, Rect2 grid) { return grid.height() / float(std::max(style.rows, 1)); }

// In a grid 800 wide, 480 ticks span 100 points, while 20 ticks would span about 4 and are widened
// to 6. With top key 98 and rows 9 high, pitch 95 is row 3 and fills y 28 to 35 below the grid's
// top. Nothing is cut off at the grid's edges here; painting clips instead.
Rect2 note_rect(const WindGridStyle& style, Rect2 grid, const Note& note) {
    const float w = grid.width(), h = row_height(style, grid);
    const float x0 = grid.x0 + w * float(note.start_tick) / float(kLoopTicks);
    const float width = std::max(w * float(note.duration_tick) / float(kLoopTicks), kMinNoteWidth);
    // Signed arithmetic lets a pitch above the top key land in a negative row instead of wrapping
    // round.
    const float y0 = grid.y0 + h * float(int(style.top_key) - int(note.pitch)) + 1.0f;
    return {x0, y0, x0 + width, y0 + h - 2.0f};
}

bool note_drawn(const WindGridStyle& style, std::uint8_t pitch) {
    return pitch >= style.lowest_drawn && pitch <= style.highest_drawn;
}

std::optional<std::size_t> last_note_at(const WindGridStyle& style, Rect2 grid, const std::vector<Note>& notes,
                                        Point2 p) {
    std::optional<std::size_t> hit;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // A note that isn't painted must not catch a click.
        if (!note_drawn(style, notes[i].pitch)) continue;
        const Rect2 r = note_rect(style, grid, notes[i]);
        // The search goes on after a hit, because later notes are painted over earlier ones and
        // the topmost should win. The result is an index into `notes`, not a note id.
        if (p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1) hit = i;
    }
    return hit;
}

Point2 grid_local(Rect2 grid, Point2 p) {
    return {std::clamp(p.x - grid.x0, 0.0f, grid.width()), std::clamp(p.y - grid.y0, 0.0f, grid.height())};
}

ShapeList wind_grid_shapes(const WindGridStyle& style, Rect2 grid, const std::vector<Note>& notes,
                           std::uint32_t loop_position, std::optional<Rect2> ghost) {
    ShapeList list;
    const float w = grid.width(), h = row_height(style, grid);
    list.rect(grid, style.background, 4.0f, "grid.background");
    // Cuts off notes that run past the loop's end or lie outside the shown rows.
    list.push_clip(grid);
    for (int r = 0; r < style.rows; ++r) {
        const int key = int(style.top_key) - r;
        const float y = grid.y0 + h * float(r);
        // With a low top key the last rows fall below key 0. They get a line but no fill, since
        // casting -1 to eight bits would look up key 255.
        if (key >= 0) {
            if (const GridBand* b = band_of(style, std::uint8_t(key)))
                list.rect({grid.x0, y, grid.x1, y + h}, is_black_key(std::uint8_t(key)) ? b->black : b->white, 0.0f,
                          "grid.row:" + std::to_string(key));
        }
        list.line({grid.x0, y}, {grid.x1, y}, style.row_line, 0.5f, "grid.row_line");
    }
    // Nine lines close both ends of the eight beats; 0, 4 and 8 are the bar lines.
    for (int i = 0; i <= 8; ++i) {
        const float x = grid.x0 + float(i) * w / 8.0f;
        const bool bar = i % 4 == 0;
        list.line({x, grid.y0}, {x, grid.y1}, bar ? style.bar_line : style.beat_line, bar ? 1.5f : 0.8f,
                  bar ? "grid.bar" : "grid.beat");
    }
    for (const Note& n : notes) {
        if (!note_drawn(style, n.pitch)) continue;
        const Rect2 r = note_rect(style, grid, n);
        // Without a colour callback, notes are light grey with a white outline.
        const NoteLook look = style.note_look ? style.note_look(n.pitch) : NoteLook{{200, 200, 200, 255}, {255, 255, 255, 255}};
        const std::string id = std::to_string(n.id);
        list.rect(r, look.fill, style.note_rounding, "note:" + id);
        list.rect_outline(r, look.outline, 1.0f, style.note_rounding, "note_outline:" + id);
    }
    if (ghost) {
        list.rect(*ghost, kGhostFill, style.note_rounding, "ghost");
        list.rect_outline(*ghost, kGhostLine, 1.0f, style.note_rounding, "ghost_outline");
    }
    // The loop position maps to x just as note starts do: tick 960 of 3840 is a quarter of the way
    // across. The ruler's marker below uses the same x.
    const float px = grid.x0 + w * float(loop_position) / float(kLoopTicks);
    list.line({px, grid.y0}, {px, grid.y1}, style.playhead, 2.0f, "playhead");
    list.pop_clip();
    // Drawn after the clip is lifted, so that the outline's outer half isn't cut away.
    list.rect_outline(grid, style.border, 1.0f, 4.0f, "grid.border");

    // Key strip: white keys over the whole strip, black keys as shorter dark bars, C rows named.
    const Rect2 strip{grid.x0 - kKeyStripWidth, grid.y0, grid.x0 - 2.0f, grid.y1};
    list.rect(strip, kStripWhite, 3.0f, "keys.background");
    list.push_clip(strip);
    for (int r = 0; r < style.rows; ++r) {
        const int key = int(style.top_key) - r;
        // Keys only go down from here, so the first negative one ends the strip.
        if (key < 0) break;
        const float y = grid.y0 + h * float(r);
        if (is_black_key(std::uint8_t(key))) {
            list.rect({strip.x0, y, strip.x0 + strip.width() * 0.6f, y + h}, kStripBlack, 0.0f,
                      "keys.black:" + std::to_string(key));
        } else if (key % 12 == 0 || key % 12 == 5) {  // below C and F two white keys meet
            list.line({strip.x0, y + h}, {strip.x1, y + h}, kStripLine, 1.0f, "keys.seam");
        }
        if (key % 12 == 0) {
            const std::string name = key_name(std::uint8_t(key));
            // The name is measured so that it can end 3 points short of the strip's right edge,
            // clear of the black bars.
            const Point2 size = text_size(name, 9.0f);
            list.text({strip.x1 - size.x - 3.0f, y + (h - size.y) * 0.5f}, name, kStripLabel, 9.0f,
                      "keys.label:" + name);
        }
    }
    list.pop_clip();

    // Ruler: bar and beat numbers over the grid's lines, the playhead's marker.
    const Rect2 ruler{grid.x0, grid.y0 - kRulerHeight, grid.x1, grid.y0 - 2.0f};
    list.rect(ruler, kRulerFill, 3.0f, "ruler.background");
    // Eight steps, not nine: the line at the right end starts no beat and gets no number.
    for (int i = 0; i < 8; ++i) {
        const float x = grid.x0 + float(i) * w / 8.0f;
        const bool bar = i % 4 == 0;
        // Bar starts show the bar alone and other beats add their place in it: step 4 is "2", step
        // 5 is "2.2" and step 3 is "1.4".
        const std::string label = bar ? std::to_string(i / 4 + 1) : std::to_string(i / 4 + 1) + "." + std::to_string(i % 4 + 1);
        list.line({x, ruler.y0 + (bar ? 2.0f : 8.0f)}, {x, ruler.y1}, bar ? kRulerBar : kRulerBeat, 1.0f, "ruler.tick");
        list.text({x + 4.0f, ruler.y0 + 2.0f}, label, bar ? kRulerBar : kRulerBeat, bar ? 12.0f : 10.0f,
                  "ruler.label:" + label);
    }
    list.convex({{px - 5.0f, ruler.y0 + 4.0f}, {px + 5.0f, ruler.y0 + 4.0f}, {px, ruler.y1}}, style.playhead,
                "ruler.playhead");
    return list;
}

GridInput wind_grid_area(const char* id, float width, const WindGridStyle& style) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The grid keeps at least 200 points however narrow the caller's width is, so it may reach
    // beyond that width.
    const float total_w = std::max(width, kKeyStripWidth + 200.0f);
    GridInput in;
    in.grid = {origin.x + kKeyStripWidth, origin.y + kRulerHeight, origin.x + total_w, origin.y + kRulerHeight + style.height};
    // The button covers the grid alone, so presses on the strip or ruler don't count. At origin
    // (10, 10) and width 600 the grid spans x 56 to 610 and starts at y 28.
    ImGui::SetCursorScreenPos(ImVec2(in.grid.x0, in.grid.y0));
    ImGui::InvisibleButton(id, ImVec2(in.grid.width(), in.grid.height()),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    // These queries refer to the last item, so they must come before the Dummy below.
    in.hovered = ImGui::IsItemHovered();
    in.primary_pressed = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    in.secondary_pressed = ImGui::IsItemClicked(ImGuiMouseButton_Right);
    const ImVec2 m = ImGui::GetIO().MousePos;
    // Raw screen position, also when the pointer is elsewhere; it is meaningful only together with
    // `hovered`.
    in.pointer = {m.x, m.y};
    probe_rect(id, ImVec2(in.grid.x0, in.grid.y0), ImVec2(in.grid.x1, in.grid.y1));
    // Returns to the corner and reserves strip, ruler and grid as one block, so that later items
    // are laid out below all three.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(total_w, kRulerHeight + style.height));
    return in;
}

}  // namespace lyrabox::ui::winds
