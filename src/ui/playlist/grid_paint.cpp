/*
 * Turns the grid's geometry into named shapes appended to a ShapeList, keeping no state between
 * calls. The bar lines and the ruler share one route: bar_range narrows the song to the bars near
 * the view, grid::x_of_tick places each of them, and a last test against the edges drops the
 * strays. Lane panels, the drop zone and the playhead are placed from coordinates the caller
 * passes in. Within a function, later shapes are meant to lie over earlier ones, so the order of
 * the calls matters.
 */
#include "ui/playlist/grid_paint.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/playlist/grid_geometry.h"
#include "ui/playlist/playlist_style.h"
#include "ui/widgets/icons.h"

namespace lyrabox::ui {
namespace {

// The bars whose line may fall between x0 and x1.
std::pair<std::uint64_t, std::uint64_t> bar_range(const TimeAxis& a, float x0, float x1, std::uint64_t bar_count) {
    // The range is half open, [lo, hi). Written as !(zoom > 0), the test also catches a NaN zoom,
    // which would otherwise reach the divisions below.
    if (bar_count == 0 || !(a.zoom > 0.0f)) return {0, 0};
    // Pixels become ticks, then bars; scroll_x is in ticks. With lanes_left 210, zoom 0.0625 and
    // scroll_x 3840, x0 = 210 gives bar 2, and x1 = 810 gives (9600 + 3840) / 1920 = 7.
    const double first = (double(x0 - a.lanes_left) / a.zoom + a.scroll_x) / grid::kTicksPerBar;
    const double last = (double(x1 - a.lanes_left) / a.zoom + a.scroll_x) / grid::kTicksPerBar;
    const std::uint64_t lo = std::uint64_t(std::max(std::floor(first), 0.0));
    // The extra bar makes the half-open end include a line exactly on x1 (7 becomes 8 above) and
    // absorbs rounding. Clamping comes before the cast because a negative double can't be
    // converted to an unsigned integer.
    const std::uint64_t hi = std::uint64_t(std::clamp(std::ceil(last) + 1.0, 0.0, double(bar_count)));
    // Scrolled past the song's end, lo would exceed hi; capping it at bar_count makes both equal
    // and the range empty.
    return {std::min(lo, bar_count), hi};
}

}  // namespace

void paint_grid_background(ShapeList& out, const Rect2& r, float lanes_left) {
    out.rect({r.x0, r.y0, lanes_left, r.y1}, rgb(26, 28, 34), 0.0f, "grid.headers");
    out.line({lanes_left, r.y0}, {lanes_left, r.y1}, rgb(45, 48, 55), 1.0f, "grid.header_edge");
    out.rect({lanes_left, r.y0, r.x1, r.y1}, rgb(20, 22, 26), 0.0f, "grid.lanes");
}

void paint_bar_lines(ShapeList& out, const Rect2& r, const TimeAxis& a, std::uint64_t bar_count,
                     std::uint32_t label_step) {
    // Minor lines appear from 12 px per bar, a zoom of about 0.00625.
    const float px_per_bar = a.zoom * float(grid::kTicksPerBar);
    const auto [lo, hi] = bar_range(a, a.lanes_left, r.x1, bar_count);
    for (std::uint64_t j = lo; j < hi; ++j) {
        const float x = grid::x_of_tick(double(j) * grid::kTicksPerBar, a.lanes_left, a.scroll_x, a.zoom);
        // bar_range may return a bar just outside either edge, so the exact position decides here.
        if (x < a.lanes_left || x > r.x1) continue;
        // Counting from bar 0 of the song, not from the first visible bar, keeps main lines on the
        // same bars while scrolling. label_step must not be 0, as it is the divisor.
        if (j % label_step == 0) out.line({x, r.y0}, {x, r.y1}, rgb(38, 42, 50), 1.0f, "grid.main_bar");
        else if (px_per_bar >= 12.0f) out.line({x, r.y0}, {x, r.y1}, rgb(28, 30, 36), 1.0f, "grid.bar");
    }
}

void paint_track_lane(ShapeList& out, const Rect2& r, float lanes_left, float top, float height, ColorRgb c) {
    const Rect2 header{r.x0, top, lanes_left, top + height};
    out.rect(header, rgb(34, 37, 44), 4.0f, "track.header");
    out.rect_outline(header, rgb(50, 54, 64), 1.0f, 4.0f, "track.header_outline");
    // The colour strip follows the panel and its outline so that it covers their left edge.
    out.rect({r.x0, top, r.x0 + 5.0f, top + height}, rgb(c.r, c.g, c.b), 2.0f, "track.strip");
    const Rect2 lane{lanes_left, top, r.x1, top + height};
    out.rect(lane, rgb(24, 26, 30), 2.0f, "track.lane");
    out.rect_outline(lane, rgb(36, 38, 44), 1.0f, 2.0f, "track.lane_outline");
}

void paint_placeholder_lane(ShapeList& out, const Rect2& r, float lanes_left, float y, float base) {
    const Rect2 header{r.x0, y, lanes_left, y + base};
    out.rect(header, rgb(26, 28, 34), 4.0f, "placeholder.header");
    out.rect_outline(header, rgb(38, 42, 50), 1.0f, 4.0f, "placeholder.header_outline");
    out.rect({r.x0, y, r.x0 + 4.0f, y + base}, rgb(50, 55, 66), 2.0f, "placeholder.strip");
    const Rect2 lane{lanes_left, y, r.x1, y + base};
    out.rect(lane, rgb(22, 24, 28), 2.0f, "placeholder.lane");
    out.rect_outline(lane, rgb(32, 35, 42), 1.0f, 2.0f, "placeholder.lane_outline");
}

void paint_master_fx_zone(ShapeList& out, const Rect2& r, float lanes_bottom) {
    // The zone sits 4 px under the lanes but is held 36 px above the grid's bottom, so its 32 px
    // fit with 4 to spare. With r.y0 = 0 and r.y1 = 500, lanes ending at 300 put it at 304, lanes
    // ending at 480 at 464. In a grid shorter than 36 px the top edge wins.
    const float top = std::max(std::min(lanes_bottom + 4.0f, r.y1 - 36.0f), r.y0);
    const Rect2 zone{r.x0 + 8.0f, top, r.x1 - 8.0f, top + 32.0f};
    out.rect(zone, from_premultiplied(120, 50, 180, 110), 4.0f, "master_fx.zone");
    out.rect_outline(zone, rgb(210, 110, 255), 2.0f, 4.0f, "master_fx.outline");
    const std::string text =
        with_icon(icon::kMasterFx, "GLOBAL MASTER FX OVERRIDE: Drop here to affect all tracks across song duration");
    const float px = 12.0f;
    // Measuring text needs an ImGui context. Without one the width is estimated at half the font
    // size per byte, so the shapes can still be built.
    const Point2 size = ImGui::GetCurrentContext() ? text_size(text, px) : Point2{float(text.size()) * px * 0.5f, px};
    out.text({(zone.x0 + zone.x1 - size.x) * 0.5f, (zone.y0 + zone.y1 - px) * 0.5f}, text, rgb(245, 215, 255), px,
             "master_fx.text");
}

void paint_playhead(ShapeList& out, const Rect2& r, const TimeAxis& a, std::uint32_t playhead) {
    const float x = grid::x_of_tick(playhead, a.lanes_left, a.scroll_x, a.zoom);
    // A playhead scrolled out of view is dropped, not pinned to the edge, so it never crosses the
    // header column.
    if (x < a.lanes_left || x > r.x1) return;
    out.line({x, r.y0}, {x, r.y1}, rgb(240, 70, 70), 2.0f, "grid.playhead");
}

void paint_ruler(ShapeList& out, float left, float top, float w, const TimeAxis& a, std::uint64_t bar_count,
                 std::uint32_t label_step, std::uint32_t playhead) {
    const float bottom = top + grid::kRulerHeight;
    const float ruler_left = left + grid::kHeaderWidth, ruler_right = ruler_left + w;
    // The clip cuts bar numbers and the playhead marker at the row's right end. It must be matched
    // by the pop at the end, so don't return early in between.
    out.push_clip({left, top, ruler_right, bottom});
    out.rect({left, top, ruler_left, bottom}, rgb(28, 30, 36), 0.0f, "ruler.cell");
    out.text({left + 8.0f, top + 13.0f - 5.0f}, "TRACK / BAR", rgb(140, 140, 140), 10.0f, "ruler.title");
    out.line({ruler_left, top}, {ruler_left, bottom}, rgb(45, 48, 55), 1.0f, "ruler.edge");
    out.rect({ruler_left, top, ruler_right, bottom}, rgb(32, 34, 40), 0.0f, "ruler.strip");

    // The ruler derives its own left edge from `left`; a.lanes_left is not read here, only the
    // scroll and the zoom.
    const TimeAxis axis{ruler_left, a.scroll_x, a.zoom};
    const float px_per_bar = a.zoom * float(grid::kTicksPerBar);
    const auto [lo, hi] = bar_range(axis, ruler_left, ruler_right, bar_count);
    for (std::uint64_t j = lo; j < hi; ++j) {
        const float x = grid::x_of_tick(double(j) * grid::kTicksPerBar, ruler_left, a.scroll_x, a.zoom);
        if (x < ruler_left || x > ruler_right) continue;
        if (j % label_step == 0) {
            out.line({x, top}, {x, bottom}, rgb(55, 60, 70), 1.0f, "ruler.main");
            // Bars count from 0 inside and are labelled from 1.
            out.text({x + 4.0f, top + 4.0f}, std::to_string(j + 1), rgb(190, 200, 210), 11.0f, "ruler.number");
        } else if (px_per_bar >= 8.0f) {
            out.line({x, bottom - 6.0f}, {x, bottom}, rgb(45, 48, 55), 1.0f, "ruler.tick");
        }
    }
    // The playhead comes after the bars to stay on top. At the ruler's left edge its marker
    // reaches 5 px into the title cell, which the clip allows.
    const float x = grid::x_of_tick(playhead, ruler_left, a.scroll_x, a.zoom);
    if (x >= ruler_left && x <= ruler_right) {
        out.line({x, top}, {x, bottom}, rgb(250, 70, 70), 2.0f, "ruler.playhead");
        out.convex({{x - 5.0f, top}, {x + 5.0f, top}, {x, top + 8.0f}}, rgb(250, 70, 70), "ruler.playhead_marker");
    }
    out.pop_clip();
}

}  // namespace lyrabox::ui
