// The arrangement's geometry and arithmetic, as pure functions: the time axis, lane heights, the
// panel's layout values, zoom and scroll, the ruler's seek, the lane under the pointer, clip
// rectangles and hit tests, and the snapping of clip moves, resizes and slices.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "project/project.h"
#include "ui/paint/geometry.h"
#include "ui/playlist/playlist_state.h"

namespace lyrabox::ui::grid {

inline constexpr float kHeaderWidth = 210.0f;  // the track-header column
inline constexpr float kLaneGap = 4.0f;
inline constexpr float kRulerHeight = 26.0f;
inline constexpr float kDropGrowth = 26.0f;  // the lane under a dragged effect grows by this
inline constexpr float kZoomCeiling = 0.8f;
inline constexpr float kFitZoomMin = 0.0005f;
inline constexpr float kFitZoomMax = 0.04f;
inline constexpr float kMinLaneAreaWidth = 200.0f;
inline constexpr float kMainBarSpacing = 42.0f;
inline constexpr float kMinContentHeight = 240.0f;
inline constexpr float kMinClipWidth = 18.0f;
inline constexpr float kResizeGrip = 8.0f;
inline constexpr std::uint32_t kTicksPerBar = 1920;
inline constexpr std::uint32_t kEmptySongEnd = 61440;
inline constexpr std::uint32_t kFitSpanFloor = 30720;
inline constexpr std::uint32_t kMinClipTicks = 480;

// ---- Lanes ----

// 38, 58, 92 or 140 px by the class of a track's height_scale (NaN gives 140).
float lane_height_for_scale(float scale);
// The class of a height_scale, as the track menu marks it.
LaneHeight lane_height_class(float scale);
float lane_base_height(LaneHeight h);   // 38, 58, 92, 140
float height_scale_of(LaneHeight h);    // 0.7, 1.0, 1.4, 1.8

// The rows of a track header from its lane's top: the title row always, the mix row on lanes of
// 48 px or more, the info row on lanes of 85 px or more; each inset 8 px left and 6 px right.
struct HeaderRows {
    Rect2 title;
    std::optional<Rect2> mix;
    std::optional<Rect2> info;
};
HeaderRows header_rows(float grid_left, float lane_top, float lane_height);
// The add row of a placeholder lane `base` px tall from `y`: 22 px high, centred.
Rect2 add_track_row(float grid_left, float y, float base);

// ---- Time axis ----

float x_of_tick(double tick, float lanes_left, float scroll_x, float zoom);
// (x - lanes_left) / zoom + scroll_x, at least 0, truncated; saturates at the u32 range, NaN gives 0.
std::uint32_t tick_at_x(float x, float lanes_left, float scroll_x, float zoom);
// A float tick count as u32: negative and NaN give 0, too large gives the largest u32.
std::uint32_t saturate_tick(double t);
// Pixels to a signed tick count, truncated toward zero; saturates at the i32 range, NaN gives 0.
std::int32_t ticks_of_pixels(float dx, float zoom);
std::uint32_t snap_down(std::uint32_t t, std::uint32_t step);

// ---- Panel layout ----

// The largest clip end (64-bit sums, so no clip end wraps), or none without clips.
std::optional<std::uint64_t> last_clip_end(const std::vector<PlaylistClip>& clips);

// What the panel works out each frame before drawing the ruler and the grid.
struct PanelLayout {
    std::uint64_t song_end = kEmptySongEnd;
    float lane_area_width = kMinLaneAreaWidth;  // w
    float fit_zoom = kFitZoomMin;               // lowest zoom of Ctrl+wheel
    std::uint32_t visible_end = 0;
    std::uint64_t bar_count = 0;
    float px_per_bar = 0.0f;
    std::uint32_t label_step = 1;
    std::vector<float> lane_heights;  // one per track, in track order
    float content_height = kMinContentHeight;
};

// `available_width`: the panel's width below the toolbar; `available_height`: the height left
// below the ruler row.
PanelLayout panel_layout(const Project& project, const PlaylistViewState& view, float available_width,
                         float available_height);
float fit_zoom_for(float lane_area_width, std::uint64_t song_end);
std::uint32_t label_step_for(float px_per_bar);
float content_height_for(const std::vector<float>& lane_heights, LaneHeight preset, float available_height);

// Page-follow of the running playhead: one page on at the right edge, back to the page holding
// the playhead when it is left of the view. A playhead at 0 never moves the view.
float follow_playhead(float scroll_x, float lane_area_width, float zoom, std::uint32_t playhead);

// The tick a ruler click at `pointer_x` asks for: the nearest multiple of the snap (ties go up).
std::uint32_t ruler_seek_tick(float pointer_x, float ruler_left, float scroll_x, float zoom,
                              std::uint32_t snap_ticks);

// ---- Zoom and scroll ----

// The toolbar's fit scale for `free_width` px at the zoom buttons.
float toolbar_fit_zoom(const std::vector<PlaylistClip>& clips, float free_width);
float zoom_out(float zoom, float fit);
float zoom_in(float zoom);
// Ctrl+wheel or pinch: a factor of exactly 1 changes nothing.
float wheel_zoom(float zoom, float factor, float fit);
// The scroll that keeps the tick `anchor_px` right of the lanes' left edge in place when the zoom
// goes from `old_zoom` to `new_zoom`; never left of tick 0.
float scroll_for_zoom(float scroll_x, float old_zoom, float new_zoom, float anchor_px);
// A horizontal scroll of `dx` points; never left of tick 0.
float scroll_by(float scroll_x, float dx, float zoom);

// ---- Lanes under the pointer ----

// Tops of the lanes from `grid_top`, each lane followed by the gap.
std::vector<float> lane_tops(float grid_top, const std::vector<float>& heights);
// The first lane with top <= y < top + height + gap (the gap counts as its lane).
std::optional<std::size_t> lane_under(float y, const std::vector<float>& tops, const std::vector<float>& heights);
// The first lane with top <= y <= top + height (a moved clip's target lane).
std::optional<std::size_t> lane_at(float y, const std::vector<float>& tops, const std::vector<float>& heights);

// ---- Clips ----

// The body of a clip on its lane: at least 18 px wide, 3 px inside the lane's top and bottom.
Rect2 clip_body(const PlaylistClip& clip, float lane_top, float lane_height, float lanes_left, float scroll_x,
                float zoom);
// The resize grip: the body's rightmost 8 px.
Rect2 resize_grip(const Rect2& body);
// A clip is left out of a pass when it lies wholly right or left of the lane area.
bool clip_in_view(const Rect2& body, float lanes_left, float grid_right);

// One clip as the pass laid it out.
struct ClipBox {
    std::size_t index = 0;  // into Project::clips
    std::uint64_t id = 0;
    Rect2 body;
};
struct ClipHit {
    std::size_t box = 0;  // into the boxes
    ClipGesture::Part part = ClipGesture::Part::Body;
};
// What the pointer is over: the later clip wins where clips overlap, and a clip's grip wins over
// its body. `area` is the visible lane area; nothing outside it is hit.
std::optional<ClipHit> hit_clip(const std::vector<ClipBox>& boxes, Point2 p, const Rect2& area);

// Which boxes are painted over whole by a later box (one that spans them on their lane), so
// drawing them would change no pixel: out[k] for boxes[k]. Clips stacked on one spot leave only
// the top one to paint. O(n log n).
void covered_clips(const std::vector<ClipBox>& boxes, std::vector<char>& out);

// The snap step of a clip on a track: a bar on a BarsOnly track, else the toolbar's (0 counts as 1).
std::uint32_t clip_snap_step(const PlaylistTrack& track, std::uint32_t snap_ticks);
// Start after a drag of `total_dx` px since the press: the nearest step line to the start at the
// press plus the whole movement, never left of 0. A movement of less than half a step moves nothing.
std::uint32_t moved_start(std::uint32_t start_at_press, float total_dx, float zoom, std::uint32_t step);
// Length after a drag of the grip: at least 480 ticks, rounded to the nearest snap, at least one snap.
std::uint32_t resized_duration(std::uint32_t duration_at_press, float total_dx, float zoom, std::uint32_t snap_ticks);

// The kind a placeholder's "+" adds: the section that holds the active pattern.
TrackInstrument active_pattern_kind(const Project& project);

// The first track with this id.
const PlaylistTrack* find_track(const Project& project, std::uint64_t id);
PlaylistTrack* find_track(Project& project, std::uint64_t id);
std::optional<std::size_t> track_index(const Project& project, std::uint64_t id);

}  // namespace lyrabox::ui::grid
