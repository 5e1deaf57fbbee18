/*
 * Does the arithmetic of the arrangement grid: it converts between ticks and pixels, snaps, zooms,
 * scrolls, stacks lanes and finds what lies under the pointer. Horizontal positions rest on one
 * mapping, x = lanes_left + (tick - scroll_x) * zoom, with scroll_x in ticks and zoom in pixels
 * per tick. panel_layout derives the sizes of a pass from project and view, and lane_tops turns
 * its lane heights into the positions that the lane searches need. Nothing here changes the
 * project, though the mutable find_track hands out a pointer through which a caller can.
 */
#include "ui/playlist/grid_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lyrabox::ui::grid {

// The limits lie between the scales that height_scale_of writes (0.7, 1.0, 1.4, 1.8), so a small
// rounding error in a stored scale does not change the lane's height.
float lane_height_for_scale(float scale) {
    if (scale < 0.85f) return 38.0f;
    if (scale < 1.2f) return 58.0f;
    if (scale < 1.6f) return 92.0f;
    return 140.0f;  // also NaN
}

// Must keep the same limits as lane_height_for_scale, or a lane's class and its drawn height would
// disagree. NaN fails each comparison and ends as Huge, matching the 140 px there.
LaneHeight lane_height_class(float scale) {
    if (scale < 0.85f) return LaneHeight::Slim;
    if (scale < 1.2f) return LaneHeight::Normal;
    if (scale < 1.6f) return LaneHeight::Tall;
    return LaneHeight::Huge;
}

// These heights must equal those of lane_height_for_scale, so that a placeholder row is as tall as
// the track made from it.
float lane_base_height(LaneHeight h) {
    switch (h) {
    case LaneHeight::Slim: return 38.0f;
    case LaneHeight::Normal: break;
    case LaneHeight::Tall: return 92.0f;
    case LaneHeight::Huge: return 140.0f;
    }
    return 58.0f;
}

float height_scale_of(LaneHeight h) {
    switch (h) {
    case LaneHeight::Slim: return 0.7f;
    case LaneHeight::Normal: break;
    case LaneHeight::Tall: return 1.4f;
    case LaneHeight::Huge: return 1.8f;
    }
    return 1.0f;
}

// Rows appear as the lane grows: 38 px has room for the title only, 58 px adds the mix row, and 92
// px adds the info row at its full 30 px. A row left unset has no room and must not be drawn.
HeaderRows header_rows(float grid_left, float top, float height) {
    const float l = grid_left + 8.0f, r = grid_left + kHeaderWidth - 6.0f;
    HeaderRows rows;
    rows.title = {l, top + 3.0f, r, top + 27.0f};
    if (height >= 48.0f) rows.mix = Rect2{l, top + 28.0f, r, top + 48.0f};
    if (height >= 85.0f) rows.info = Rect2{l, top + 52.0f, r, top + 52.0f + std::min(height - 56.0f, 30.0f)};
    return rows;
}

Rect2 add_track_row(float grid_left, float y, float base) {
    const float top = y + (base - 22.0f) / 2.0f;
    return {grid_left + 8.0f, top, grid_left + kHeaderWidth - 6.0f, top + 22.0f};
}

// The subtraction is done in double because a float cannot hold every large tick exactly. Tick
// 3840 with a scroll of 1920 and a zoom of 0.0625 lands 120 px right of lanes_left.
float x_of_tick(double tick, float lanes_left, float scroll_x, float zoom) {
    return lanes_left + float((tick - double(scroll_x)) * double(zoom));
}

// Converting a double outside the target's range is undefined in C++, so both ends are tested
// before the cast. Fractions are dropped: 959.9 becomes 959.
std::uint32_t saturate_tick(double t) {
    if (!(t > 0.0)) return 0;  // negative and NaN
    if (t >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
    return std::uint32_t(t);
}

// Pointer arithmetic is done in single precision, as the toolkit reports positions.
std::uint32_t tick_at_x(float x, float lanes_left, float scroll_x, float zoom) {
    return saturate_tick((x - lanes_left) / zoom + scroll_x);
}

// The signed counterpart for drag distances, with the same tests before the cast. NaN can come
// from a zero distance over a zero zoom and counts as no movement.
std::int32_t ticks_of_pixels(float dx, float zoom) {
    const double t = double(dx) / double(zoom);
    if (std::isnan(t)) return 0;
    if (t >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (t <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(t);  // truncates toward zero
}

// A step of 0 is treated as 1, which avoids a division by zero and leaves the tick as it is. With
// a step of 480, tick 1000 becomes 960.
std::uint32_t snap_down(std::uint32_t t, std::uint32_t step) {
    step = std::max<std::uint32_t>(step, 1);
    return t - t % step;
}

std::optional<std::uint64_t> last_clip_end(const std::vector<PlaylistClip>& clips) {
    if (clips.empty()) return std::nullopt;
    std::uint64_t end = 0;
    // Widened to 64 bits before adding, since a start and a duration of 32 bits each can sum to
    // more than 32 bits hold.
    for (const PlaylistClip& c : clips) end = std::max(end, std::uint64_t(c.start_tick) + c.duration_tick);
    return end;
}

// The factor 1.25 leaves a fifth of the width free after the song's end, unless the span floor or
// the zoom limits take over.
float fit_zoom_for(float lane_area_width, std::uint64_t song_end) {
    const double span = std::max(double(song_end) * 1.25, double(kFitSpanFloor));
    return std::clamp(float(double(lane_area_width) / span), kFitZoomMin, kFitZoomMax);
}

// Picks the smallest step, in doublings, that keeps labelled bars at least kMainBarSpacing apart,
// and settles for 64 when even 32 is too dense.
std::uint32_t label_step_for(float px_per_bar) {
    for (std::uint32_t k : {1u, 2u, 4u, 8u, 16u, 32u})
        if (float(k) * px_per_bar >= kMainBarSpacing) return k;
    return 64;
}

float content_height_for(const std::vector<float>& lane_heights, LaneHeight preset, float available_height) {
    // Three placeholder lanes of the preset's base height, with their gaps.
    const float extra = 3.0f * (lane_base_height(preset) + kLaneGap);  // 126, 186, 288, 432
    float h = kRulerHeight + extra;
    for (float l : lane_heights) h += l + kLaneGap;
    return std::max(h, std::max(available_height - 8.0f, kMinContentHeight));
}

// The order matters: the lane width feeds the fit zoom and the visible end, and the bar width
// feeds the label step.
PanelLayout panel_layout(const Project& project, const PlaylistViewState& view, float available_width,
                         float available_height) {
    PanelLayout l;
    l.song_end = last_clip_end(project.clips).value_or(kEmptySongEnd);
    l.lane_area_width = std::max(available_width - kHeaderWidth, kMinLaneAreaWidth);
    l.fit_zoom = fit_zoom_for(l.lane_area_width, l.song_end);
    l.visible_end = saturate_tick(double(l.lane_area_width) / double(view.zoom) + double(view.scroll_x));
    // Bars run past the later of the view's end and the song's end, with a margin. The comparison
    // is forced to 64 bits because song_end can exceed the 32-bit visible_end.
    l.bar_count = (std::max<std::uint64_t>(l.visible_end, l.song_end) + kEmptySongEnd) / kTicksPerBar + 4;
    l.px_per_bar = view.zoom * float(kTicksPerBar);
    l.label_step = label_step_for(l.px_per_bar);
    l.lane_heights.reserve(project.tracks.size());
    for (const PlaylistTrack& t : project.tracks) l.lane_heights.push_back(lane_height_for_scale(t.height_scale));
    l.content_height = content_height_for(l.lane_heights, view.lane_height, available_height);
    return l;
}

// Past the right edge the view advances one page per call, so a distant playhead is reached over
// several calls: with a page of 10000 ticks and the playhead at 25000, the scroll goes 0, 10000,
// 20000 and stays. A playhead left of the view is reached in one jump to its page, except at tick
// 0, which leaves the scroll alone.
float follow_playhead(float scroll_x, float lane_area_width, float zoom, std::uint32_t playhead) {
    const float page = lane_area_width / zoom;
    const float h = float(playhead);
    if (h >= scroll_x + page) return scroll_x + page;
    if (playhead != 0 && scroll_x > h) return std::max(std::floor(h / page) * page, 0.0f);
    return scroll_x;
}

std::uint32_t ruler_seek_tick(float pointer_x, float ruler_left, float scroll_x, float zoom,
                              std::uint32_t snap_ticks) {
    const float t = std::max((pointer_x - ruler_left) / zoom + scroll_x, 0.0f);
    // std::max returns its first argument when that is NaN, so NaN passes the floor above and has
    // to be caught here.
    if (std::isnan(t)) return 0;
    const double s = std::max<std::uint32_t>(snap_ticks, 1);
    // Rounds to the nearest line, halves upward: with a snap of 480, tick 1000 gives 960 and tick
    // 1200 gives 1440.
    return saturate_tick(std::floor(double(t) / s + 0.5) * s);
}

float toolbar_fit_zoom(const std::vector<PlaylistClip>& clips, float free_width) {
    const auto end = last_clip_end(clips);
    // Without clips the span is a fixed 76800 ticks, taken without the 1.25 margin.
    const double span = end ? std::max(double(*end) * 1.25, double(kFitSpanFloor)) : 76800.0;
    return std::clamp(float(double(std::max(free_width, 600.0f)) / span), kFitZoomMin, kFitZoomMax);
}

// The factors 0.8 here and 1.25 in zoom_in are reciprocals, so one step undoes the other until a
// limit is met.
float zoom_out(float zoom, float fit) { return std::max(zoom * 0.8f, fit); }

float zoom_in(float zoom) { return std::min(zoom * 1.25f, kZoomCeiling); }

// An unusable factor returns the zoom untouched, not even clamped. Requires fit to be no greater
// than kZoomCeiling, as std::clamp is undefined with crossed bounds.
float wheel_zoom(float zoom, float factor, float fit) {
    if (factor == 1.0f || !std::isfinite(factor) || factor <= 0.0f) return zoom;
    return std::clamp(zoom * factor, fit, kZoomCeiling);
}

float scroll_for_zoom(float scroll_x, float old_zoom, float new_zoom, float anchor_px) {
    if (old_zoom == new_zoom || !(new_zoom > 0.0f) || !(old_zoom > 0.0f)) return scroll_x;
    const double anchor = std::max(double(anchor_px), 0.0);
    const double tick = double(scroll_x) + anchor / double(old_zoom);
    const double s = tick - anchor / double(new_zoom);
    return std::isfinite(s) ? float(std::max(s, 0.0)) : scroll_x;
}

// A positive dx moves toward the start: 50 px at a zoom of 0.0625 is 800 ticks earlier.
float scroll_by(float scroll_x, float dx, float zoom) {
    if (dx == 0.0f || !std::isfinite(dx)) return scroll_x;
    return std::max(scroll_x - dx / zoom, 0.0f);
}

std::vector<float> lane_tops(float grid_top, const std::vector<float>& heights) {
    std::vector<float> tops;
    tops.reserve(heights.size());
    float y = grid_top;
    for (float h : heights) {
        tops.push_back(y);
        y += h + kLaneGap;
    }
    return tops;
}

// Counts the gap below a lane as part of it and leaves out the far edge, so neighbouring lanes
// never both claim a position. lane_at leaves the gap out but includes the lane's bottom edge: for
// a lane at 100 that is 58 px tall, y = 160 is found here and not there.
std::optional<std::size_t> lane_under(float y, const std::vector<float>& tops, const std::vector<float>& heights) {
    for (std::size_t i = 0; i < tops.size() && i < heights.size(); ++i)
        if (tops[i] <= y && y < tops[i] + heights[i] + kLaneGap) return i;
    return std::nullopt;
}

std::optional<std::size_t> lane_at(float y, const std::vector<float>& tops, const std::vector<float>& heights) {
    for (std::size_t i = 0; i < tops.size() && i < heights.size(); ++i)
        if (tops[i] <= y && y <= tops[i] + heights[i]) return i;
    return std::nullopt;
}

Rect2 clip_body(const PlaylistClip& clip, float lane_top, float lane_height, float lanes_left, float scroll_x,
                float zoom) {
    const float x0 = x_of_tick(clip.start_tick, lanes_left, scroll_x, zoom);
    // The minimum width keeps a very short clip visible, so its box can reach beyond the clip's
    // real end.
    const float width = std::max(float(double(clip.duration_tick) * double(zoom)), kMinClipWidth);
    return {x0, lane_top + 3.0f, x0 + width, lane_top + lane_height - 3.0f};
}

Rect2 resize_grip(const Rect2& body) { return {body.x1 - kResizeGrip, body.y0, body.x1, body.y1}; }

bool clip_in_view(const Rect2& body, float lanes_left, float grid_right) {
    return !(body.x0 > grid_right || body.x1 < lanes_left);
}

std::optional<ClipHit> hit_clip(const std::vector<ClipBox>& boxes, Point2 p, const Rect2& area) {
    if (!area.contains(p)) return std::nullopt;
    // Runs backwards so that where boxes overlap the later one wins, matching covered_clips. The
    // index returned refers to the box list, not to the project's clips.
    for (std::size_t i = boxes.size(); i-- > 0;) {
        const Rect2& b = boxes[i].body;
        // The grip lies inside the body, so it has to be tested first or a resize could never
        // start.
        if (resize_grip(b).contains(p)) return ClipHit{i, ClipGesture::Part::Resize};
        if (b.contains(p)) return ClipHit{i, ClipGesture::Part::Body};
    }
    return std::nullopt;
}

// Flags a box when one later box of the same lane spans it completely; two later boxes that cover
// it only together do not count. A later box does so if it starts at or before this one's left
// edge and ends at or after its right edge, which a running maximum of right edges answers without
// comparing all pairs.
void covered_clips(const std::vector<ClipBox>& boxes, std::vector<char>& out) {
    out.assign(boxes.size(), 0);
    if (boxes.size() < 2) return;
    // Boxes of one lane share their top and bottom: group them, latest first within a lane.
    std::vector<std::size_t> order(boxes.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Rect2 &p = boxes[a].body, &q = boxes[b].body;
        if (p.y0 != q.y0) return p.y0 < q.y0;
        if (p.y1 != q.y1) return p.y1 < q.y1;
        return a > b;
    });
    std::vector<float> lefts;
    std::vector<float> tree;  // prefix maxima of the right edges, by rank of the left edge
    for (std::size_t g = 0; g < order.size();) {
        std::size_t end = g;
        const Rect2& first = boxes[order[g]].body;
        while (end < order.size() && boxes[order[end]].body.y0 == first.y0 && boxes[order[end]].body.y1 == first.y1)
            ++end;
        if (end - g > 1) {
            lefts.clear();
            for (std::size_t k = g; k < end; ++k) lefts.push_back(boxes[order[k]].body.x0);
            std::sort(lefts.begin(), lefts.end());
            lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
            tree.assign(lefts.size() + 1, -std::numeric_limits<float>::infinity());
            for (std::size_t k = g; k < end; ++k) {
                const Rect2& b = boxes[order[k]].body;
                // Fenwick position of this left edge, 1-based; the later boxes so far left of or at it.
                const std::size_t rank =
                    std::size_t(std::lower_bound(lefts.begin(), lefts.end(), b.x0) - lefts.begin()) + 1;
                float reach = -std::numeric_limits<float>::infinity();
                // The expression i & (~i + 1) isolates the lowest set bit. The query subtracts it,
                // so rank 6 reads entries 6 and 4, while the update below adds it, so rank 6
                // writes entry 6 and then 8.
                for (std::size_t i = rank; i > 0; i -= i & (~i + 1)) reach = std::max(reach, tree[i]);
                // Tested before the box enters the tree, so it cannot cover itself. Of two boxes
                // with equal edges, the earlier one is flagged.
                if (reach >= b.x1) out[order[k]] = 1;
                for (std::size_t i = rank; i < tree.size(); i += i & (~i + 1)) tree[i] = std::max(tree[i], b.x1);
            }
        }
        g = end;
    }
}

// A track set to BarsOnly ignores the chosen snap and moves by whole bars.
std::uint32_t clip_snap_step(const PlaylistTrack& track, std::uint32_t snap_ticks) {
    if (track.start_sync == StartSync::BarsOnly) return kTicksPerBar;
    return std::max<std::uint32_t>(snap_ticks, 1);
}

std::uint32_t moved_start(std::uint32_t start_at_press, float total_dx, float zoom, std::uint32_t step) {
    double moved = double(total_dx) / double(zoom);
    if (std::isnan(moved)) return start_at_press;
    moved = std::clamp(moved, -2147483648.0, 2147483647.0);  // a move saturates at the signed 32-bit range
    const double s = std::max<std::uint32_t>(step, 1);
    // Below half a step the clip keeps its exact start, even one off the grid. At zoom 0.125 and
    // step 480, 25 px is 200 ticks and changes nothing, while 40 px is 320 ticks and takes a start
    // of 960 to 1440.
    if (std::fabs(moved) < s / 2.0) return start_at_press;
    // A move of exactly half a step between two lines goes on to the farther one.
    const double x = (double(start_at_press) + moved) / s;
    const double line = (moved > 0.0 ? std::floor(x + 0.5) : std::ceil(x - 0.5)) * s;
    // Beyond the 32-bit range the result is the last line that fits, 4294967040 for a step of 480,
    // since plain saturation could land between lines. A line before the start becomes 0.
    return line > 4294967295.0 ? snap_down(0xFFFFFFFFu, step) : saturate_tick(line);
}

// Snaps the length, not the end, so a clip that starts off the grid also ends off it. From 1920
// ticks, 64 px at zoom 0.125 adds 512, and 2432 rounds to 2400 with a snap of 480. The result is
// at least one snap step, and 64-bit sums keep the steps before the final cap from overflowing.
std::uint32_t resized_duration(std::uint32_t duration_at_press, float total_dx, float zoom,
                               std::uint32_t snap_ticks) {
    std::int64_t n = std::int64_t(duration_at_press) + ticks_of_pixels(total_dx, zoom);
    n = std::max<std::int64_t>(n, kMinClipTicks);
    const std::int64_t s = std::max<std::uint32_t>(snap_ticks, 1);
    n = (n + s / 2) - (n + s / 2) % s;
    n = std::max(n, s);
    return std::uint32_t(std::min<std::int64_t>(n, 0xFFFFFFFFll));
}

// The first collection that holds the active id decides, with the audio pool searched last. An id
// found nowhere counts as piano.
TrackInstrument active_pattern_kind(const Project& p) {
    const std::string& id = p.active_pattern_id;
    if (p.piano_patterns.contains(id)) return TrackInstrument::piano();
    if (p.darbuka_patterns.contains(id)) return TrackInstrument::darbuka();
    if (p.clarinet_patterns.contains(id)) return TrackInstrument::clarinet();
    if (p.flute_patterns.contains(id)) return TrackInstrument::flute();
    if (p.solar42_patterns.contains(id)) return TrackInstrument::solar42();
    if (p.studio_patterns.contains(id)) return TrackInstrument::studio(StudioKind::Zororu);
    for (const AudioSampleItem& s : p.audio_pool)
        if (s.id == id) return TrackInstrument::audio();
    return TrackInstrument::piano();
}

const PlaylistTrack* find_track(const Project& project, std::uint64_t id) {
    for (const PlaylistTrack& t : project.tracks)
        if (t.id == id) return &t;
    return nullptr;
}

// The pointer leads into the project's track list, so look the track up again after adding or
// removing tracks.
PlaylistTrack* find_track(Project& project, std::uint64_t id) {
    for (PlaylistTrack& t : project.tracks)
        if (t.id == id) return &t;
    return nullptr;
}

std::optional<std::size_t> track_index(const Project& project, std::uint64_t id) {
    for (std::size_t i = 0; i < project.tracks.size(); ++i)
        if (project.tracks[i].id == id) return i;
    return std::nullopt;
}

}  // namespace lyrabox::ui::grid
