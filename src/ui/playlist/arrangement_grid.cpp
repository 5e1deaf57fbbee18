#include "ui/playlist/arrangement_grid.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "ui/playlist/clip_menu.h"
#include "ui/playlist/clip_paint.h"
#include "ui/playlist/grid_drop.h"
#include "ui/playlist/grid_paint.h"
#include "ui/playlist/lane_tools.h"
#include "ui/playlist/track_header.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

Rect2 intersect(const Rect2& a, const Rect2& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool rows_overlap(float top, float height, const Rect2& visible) {
    return top + height >= visible.y0 && top <= visible.y1;
}

// Scratch lists kept between frames so a pass does not allocate them anew (GUI thread only).
struct Scratch {
    ShapeList under, over, drop, hint;
    std::vector<grid::ClipBox> boxes;
    std::vector<std::size_t> box_lanes;  // the lane of each box
    std::vector<char> covered;           // of each box: painted over whole by a later one
    std::unordered_map<std::uint64_t, std::size_t> track_of_id;
    std::unordered_map<std::uint64_t, std::size_t> clip_counts;
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

void clip_clicked(PlaylistFrame& f, PlaylistClip& clip, const PlaylistTrack& track, Point2 pointer, bool known,
                  float lanes_left, GridEdits& edits) {
    const ImGuiIO& io = ImGui::GetIO();
    PlaylistViewState& v = f.view;
    if (io.KeyCtrl) {
        if (known) edits.splits.emplace_back(clip.id, grid::tick_at_x(pointer.x, lanes_left, v.scroll_x, v.zoom));
        return;
    }
    switch (v.tool) {
    case PlaylistTool::Delete: edits.delete_clip = clip.id; break;
    case PlaylistTool::Mute:
        clip.is_muted = !clip.is_muted;
        f.project.modified = true;
        break;
    case PlaylistTool::Slice:
        if (known) {
            const std::uint32_t t = grid::tick_at_x(pointer.x, lanes_left, v.scroll_x, v.zoom);
            edits.slice = {{clip.id, grid::snap_down(t, grid::clip_snap_step(track, v.snap_ticks))}};
        }
        break;
    case PlaylistTool::Draw:
    case PlaylistTool::Paint:
    case PlaylistTool::Zoom: break;
    }
}

void clip_double_clicked(PlaylistFrame& f, const PlaylistClip& clip, const PlaylistTrack& track, GridEdits& edits) {
    if (auto it = f.project.fx_patterns.find(clip.pattern_id); it != f.project.fx_patterns.end())
        edits.fx_target = clip_fx_edit(clip, track, it->second);
    else
        f.open_request = PatternOpenRequest{track.track_type, clip.pattern_id};
}

PlaylistClip* find_clip(Project& p, std::uint64_t id) {
    for (PlaylistClip& c : p.clips)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

const ShapeList& last_drop_preview() { return scratch().drop; }
const ShapeList& last_hint_card() { return scratch().hint; }

void show_arrangement_grid(PlaylistFrame& f, const grid::PanelLayout& layout) {
    ImGuiIO& io = ImGui::GetIO();
    PlaylistViewState& v = f.view;
    Project& p = f.project;
    Scratch& s = scratch();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const FontLookup fonts = f.shape_fonts();

    // 1. The grid rectangle and the pointer.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, grid::kHeaderWidth + 1.0f);
    const Rect2 r{origin.x, origin.y, origin.x + width, origin.y + layout.content_height};
    const float lanes_left = r.x0 + grid::kHeaderWidth;
    const ImVec2 wpos = ImGui::GetWindowPos(), wsize = ImGui::GetWindowSize();
    const Rect2 visible = intersect(r, {wpos.x, wpos.y, wpos.x + wsize.x, wpos.y + wsize.y});
    const bool known = ImGui::IsMousePosValid();
    const Point2 pointer{io.MousePos.x, io.MousePos.y};
    const bool inside = known && r.contains(pointer) && visible.contains(pointer);
    bool released = false;
    for (bool b : io.MouseReleased) released = released || b;
    probe_rect("grid", ImVec2(visible.x0, visible.y0), ImVec2(visible.x1, visible.y1));

    // Zooms keep the tick under the pointer in place.
    auto zoom_to = [&](float zoom) {
        v.scroll_x = grid::scroll_for_zoom(v.scroll_x, v.zoom, zoom, pointer.x - lanes_left);
        v.zoom = zoom;
    };

    // 2. Zoom (Ctrl+wheel) and horizontal scroll, only with the pointer over the visible grid.
    if (inside && ImGui::IsWindowHovered()) {
        if (io.KeyCtrl) {
            if (io.MouseWheel != 0.0f)
                zoom_to(grid::wheel_zoom(v.zoom, std::pow(kZoomPerNotch, io.MouseWheel), layout.fit_zoom));
        } else {
            const float notches = io.MouseWheelH + (io.KeyShift ? io.MouseWheel : 0.0f);
            v.scroll_x = grid::scroll_by(v.scroll_x, notches * kWheelPoints, v.zoom);
        }
    }
    const TimeAxis axis{lanes_left, v.scroll_x, v.zoom};

    // 4. Lane heights; the lane under a dragged effect grows.
    std::vector<float> heights = layout.lane_heights;
    heights.resize(p.tracks.size(), 58.0f);
    std::optional<std::size_t> hovered_lane;
    if (inside) hovered_lane = grid::lane_under(pointer.y, grid::lane_tops(r.y0, heights), heights);
    const bool fx_drag = f.drag_payload && std::holds_alternative<PickerFxDrag>(*f.drag_payload);
    if (fx_drag && hovered_lane) heights[*hovered_lane] += grid::kDropGrowth;
    const std::vector<float> tops = grid::lane_tops(r.y0, heights);
    float lanes_bottom = r.y0;
    for (float h : heights) lanes_bottom += h + grid::kLaneGap;

    // 5. The pointer during a picker drag; a release outside the grid ends it with nothing made.
    if (f.drag_payload) {
        if (known) ImGui::SetMouseCursor(inside ? ImGuiMouseCursor_Hand : ImGuiMouseCursor_NotAllowed);
        if (!inside && released) f.drag_payload.reset();
    }

    // 6-8. Backgrounds, bar lines, lane panels, placeholder panels.
    s.under.clear();
    s.under.push_clip(r);
    paint_grid_background(s.under, r, lanes_left);
    paint_bar_lines(s.under, r, axis, layout.bar_count, layout.label_step);
    for (std::size_t i = 0; i < p.tracks.size(); ++i)
        if (rows_overlap(tops[i], heights[i], visible))
            paint_track_lane(s.under, r, lanes_left, tops[i], heights[i], p.tracks[i].color_rgb);
    const float base = grid::lane_base_height(v.lane_height);
    std::vector<std::pair<std::uint64_t, float>> placeholders;  // number, top
    {
        std::uint64_t n = p.tracks.size() + 1;
        for (float y = lanes_bottom; y + base <= r.y1 + 2.0f; y += base + grid::kLaneGap, ++n) {
            if (!rows_overlap(y, base, visible)) continue;
            paint_placeholder_lane(s.under, r, lanes_left, y, base);
            placeholders.emplace_back(n, y);
        }
    }
    s.under.pop_clip();
    paint_shapes(s.under, dl, fonts);

    // 9. Track headers, then 10. the placeholders' rows.
    GridEdits edits;
    s.clip_counts.clear();
    for (const PlaylistClip& c : p.clips) ++s.clip_counts[c.track_id];
    for (std::size_t i = 0; i < p.tracks.size(); ++i) {
        if (!rows_overlap(tops[i], heights[i], visible)) continue;
        PlaylistTrack& t = p.tracks[i];
        const grid::HeaderRows rows = grid::header_rows(r.x0, tops[i], heights[i]);
        show_track_header(f, t, edits, rows.title);
        if (rows.mix) show_track_mix_row(f, t, *rows.mix);
        if (rows.info) {
            auto it = s.clip_counts.find(t.id);
            show_track_info_row(f, t, it == s.clip_counts.end() ? 0 : it->second, *rows.info);
        }
    }
    const TrackInstrument new_kind = grid::active_pattern_kind(p);
    for (const auto& [n, y] : placeholders) show_add_track_row(f, n, new_kind, edits, grid::add_track_row(r.x0, y, base));

    s.over.clear();
    s.over.push_clip(r);
    const bool below_lanes = inside && !hovered_lane && pointer.y >= lanes_bottom;
    if (fx_drag && below_lanes) paint_master_fx_zone(s.over, r, lanes_bottom);

    // The drop preview and the drop of a picker payload: on the lane under the pointer, or on the
    // placeholder row below the lanes. A clip dropped on a lane is made now, so this frame draws it.
    s.drop.clear();
    s.drop.push_clip(r);
    bool master_drop = false;
    if (f.drag_payload && inside) {
        const PickerDragPayload& payload = *f.drag_payload;
        const std::uint32_t t = grid::tick_at_x(pointer.x, lanes_left, v.scroll_x, v.zoom);
        if (hovered_lane) {
            const std::size_t i = *hovered_lane;
            const PlaylistTrack& track = p.tracks[i];
            const std::uint32_t start = grid::snap_down(t, grid::clip_snap_step(track, v.snap_ticks));
            const float x = grid::x_of_tick(start, lanes_left, v.scroll_x, v.zoom);
            if (const auto* fx = std::get_if<PickerFxDrag>(&payload)) {
                paint_fx_lane_ghost(s.drop, *fx, x, tops[i], heights[i], v.zoom);
                if (released) {
                    edits.lane_fx_drop = LaneFxDrop{track.id, track.name, fx->name,
                                                    std::string(fx_category_name(fx->category)), fx->beat_division,
                                                    fx->depth, fx->param, start, grid::kTicksPerBar};
                    edits.drag_finished = true;
                }
            } else if (!payload_id(payload).empty()) {
                const std::uint32_t length = drop_length(p, payload);
                paint_clip_lane_ghost(s.drop, payload_name(payload), x, tops[i], heights[i], length, v.zoom);
                if (released) {
                    drop_clip_on_lane(p, track.id, payload, start, length);
                    edits.drag_finished = true;
                }
            }
        } else if (below_lanes) {
            if (fx_drag) {
                master_drop = released;
            } else if (!payload_id(payload).empty()) {
                const std::uint32_t start = grid::snap_down(t, std::max(v.snap_ticks, 1u));
                const std::uint32_t length = drop_length(p, payload);
                // The new track goes after the last one: its row is the first placeholder.
                paint_new_lane_preview(s.drop, payload_kind(payload), payload_name(payload), r.x0, lanes_left,
                                       lanes_bottom, base,
                                       grid::x_of_tick(start, lanes_left, v.scroll_x, v.zoom), length, v.zoom);
                if (released) {
                    edits.new_lane_drop = NewLaneDrop{payload_kind(payload), payload_id(payload), start, length};
                    edits.drag_finished = true;
                }
            }
        }
    }
    s.drop.pop_clip();

    // 11. Clips: laid out, painted in list order (a later clip above an earlier one), then the
    // lane area takes the pointer and the clip under it is found by our own hit test.
    s.track_of_id.clear();
    for (std::size_t i = p.tracks.size(); i-- > 0;) s.track_of_id[p.tracks[i].id] = i;  // the first track wins
    s.boxes.clear();
    s.box_lanes.clear();
    const Rect2 lane_area = intersect({lanes_left, r.y0, r.x1, r.y1}, visible);
    s.over.push_clip({lanes_left, r.y0, r.x1, r.y1});
    for (std::size_t ci = 0; ci < p.clips.size(); ++ci) {
        const PlaylistClip& clip = p.clips[ci];
        auto ti = s.track_of_id.find(clip.track_id);
        if (ti == s.track_of_id.end()) continue;
        const std::size_t lane = ti->second;
        if (lane >= tops.size()) continue;
        if (!rows_overlap(tops[lane], heights[lane], visible)) continue;
        const Rect2 body = grid::clip_body(clip, tops[lane], heights[lane], lanes_left, v.scroll_x, v.zoom);
        if (!grid::clip_in_view(body, lanes_left, r.x1)) continue;
        s.boxes.push_back({ci, clip.id, body});
        s.box_lanes.push_back(lane);
    }
    // A clip under a later one that spans it shows nothing: only the top of a stack is painted.
    grid::covered_clips(s.boxes, s.covered);
    for (std::size_t k = 0; k < s.boxes.size(); ++k)
        if (!s.covered[k])
            paint_clip(s.over, p, p.clips[s.boxes[k].index], p.tracks[s.box_lanes[k]], s.boxes[k].body, lane_area.x0,
                       lane_area.x1);
    s.over.pop_clip();

    if (WidgetProbe::instance().enabled())
        for (const grid::ClipBox& b : s.boxes) {
            const Rect2 c = intersect(b.body, lane_area);
            probe_rect(("clip:" + std::to_string(b.id)).c_str(), ImVec2(c.x0, c.y0), ImVec2(c.x1, c.y1));
        }

    ImGui::SetCursorScreenPos(ImVec2(lanes_left, visible.y0));
    ImGui::InvisibleButton("##lanes", ImVec2(std::max(r.x1 - lanes_left, 1.0f), std::max(visible.height(), 1.0f)));
    probe_rect("grid.lanes", ImVec2(lane_area.x0, lane_area.y0), ImVec2(lane_area.x1, lane_area.y1));
    const bool lanes_hovered = ImGui::IsItemHovered();
    const bool activated = ImGui::IsItemActivated();
    const bool active = ImGui::IsItemActive();
    const bool deactivated = ImGui::IsItemDeactivated();
    std::optional<grid::ClipHit> hit;
    if (lanes_hovered || activated) hit = grid::hit_clip(s.boxes, pointer, lane_area);
    auto track_of = [&](const PlaylistClip& c) -> PlaylistTrack* {
        auto it = s.track_of_id.find(c.track_id);
        return it == s.track_of_id.end() ? nullptr : &p.tracks[it->second];
    };

    PlaylistGridLocal& local = v.grid;
    const std::string& active_pattern = p.active_pattern_id;
    const bool lays_clips = v.tool == PlaylistTool::Draw || v.tool == PlaylistTool::Paint;
    // The lane's cell under the pointer: its track and the tick snapped down to the track's step.
    auto cell_under_pointer = [&]() -> std::optional<std::pair<std::size_t, std::uint32_t>> {
        if (!hovered_lane || !known) return std::nullopt;
        const std::uint32_t step = grid::clip_snap_step(p.tracks[*hovered_lane], v.snap_ticks);
        const std::uint32_t t = grid::tick_at_x(pointer.x, lanes_left, v.scroll_x, v.zoom);
        return std::pair{*hovered_lane, grid::snap_down(t, step)};
    };
    // Draw and Paint lay nothing where the lane's instrument can't play the active pattern.
    if (lanes_hovered && !hit && lays_clips && !f.drag_payload && hovered_lane &&
        !lane_can_play(p, p.tracks[*hovered_lane], active_pattern))
        ImGui::SetMouseCursor(ImGuiMouseCursor_NotAllowed);

    if (activated && io.MouseClicked[0]) {
        local.gesture.reset();
        local.lane_press.reset();
        std::optional<std::uint64_t> placed;
        auto start_gesture = [&](const PlaylistClip& clip, ClipGesture::Part part, bool double_press) {
            ClipGesture g;
            g.clip_id = clip.id;
            g.part = part;
            g.press_x = pointer.x;
            g.press_y = pointer.y;
            g.start_tick = clip.start_tick;
            g.duration_tick = clip.duration_tick;
            g.double_press = double_press;
            local.gesture = g;
        };
        if (hit) {
            const PlaylistClip& clip = p.clips[s.boxes[hit->box].index];
            // The clip the first press of a double-click placed is not opened by the second.
            start_gesture(clip, hit->part, io.MouseDoubleClicked[0] && local.placed_clip != clip.id);
        } else {
            LanePress press;
            press.press_x = pointer.x;
            press.press_y = pointer.y;
            const auto cell = io.KeyCtrl ? std::nullopt : cell_under_pointer();
            if (cell && v.tool == PlaylistTool::Draw) {
                // The active pattern lands on the cell; dragging on moves it.
                if ((placed = place_pattern(p, p.tracks[cell->first], active_pattern, cell->second)))
                    if (const PlaylistClip* clip = find_clip(p, *placed))
                        start_gesture(*clip, ClipGesture::Part::Body, false);
            } else if (v.tool == PlaylistTool::Paint && !io.KeyCtrl) {
                press.painting = true;
                if (cell) {
                    const PlaylistTrack& track = p.tracks[cell->first];
                    paint_pattern(p, track, active_pattern, cell->second, cell->second,
                                  grid::clip_snap_step(track, v.snap_ticks));
                    press.paint_track = track.id;
                    press.paint_tick = cell->second;
                }
            }
            local.lane_press = press;
        }
        local.placed_clip = placed;
    }
    // Paint lays one clip per free step the pointer passes, on the lane under it.
    if (local.lane_press) {
        LanePress& press = *local.lane_press;
        if (active && io.MouseDown[0]) {
            if (std::fabs(pointer.x - press.press_x) >= io.MouseDragThreshold ||
                std::fabs(pointer.y - press.press_y) >= io.MouseDragThreshold)
                press.dragging = true;
            if (press.painting)
                if (const auto cell = cell_under_pointer()) {
                    const PlaylistTrack& track = p.tracks[cell->first];
                    const bool same_lane = press.paint_track == track.id;
                    if (!same_lane || cell->second != press.paint_tick)
                        paint_pattern(p, track, active_pattern, same_lane ? press.paint_tick : cell->second,
                                      cell->second, grid::clip_snap_step(track, v.snap_ticks));
                    press.paint_track = track.id;
                    press.paint_tick = cell->second;
                }
        } else {
            // The Zoom tool's click: in, or out with Alt.
            if (deactivated && io.MouseReleased[0] && !press.dragging && v.tool == PlaylistTool::Zoom && !io.KeyCtrl)
                zoom_to(io.KeyAlt ? grid::zoom_out(v.zoom, layout.fit_zoom) : grid::zoom_in(v.zoom));
            local.lane_press.reset();
        }
    }
    if (local.gesture) {
        ClipGesture& g = *local.gesture;
        PlaylistClip* clip = find_clip(p, g.clip_id);
        PlaylistTrack* track = clip ? track_of(*clip) : nullptr;
        if (!clip || !track) {
            local.gesture.reset();
        } else if (active && io.MouseDown[0]) {
            const float dx = pointer.x - g.press_x, dy = pointer.y - g.press_y;
            if (!g.dragging && (std::fabs(dx) >= io.MouseDragThreshold || std::fabs(dy) >= io.MouseDragThreshold))
                g.dragging = true;
            if (g.part == ClipGesture::Part::Resize) {
                if (dx != 0.0f || g.dragging) {
                    const std::uint32_t d = grid::resized_duration(g.duration_tick, dx, v.zoom, v.snap_ticks);
                    if (d != clip->duration_tick) p.modified = true;
                    clip->duration_tick = d;
                }
            } else if (g.dragging && v.tool == PlaylistTool::Draw && !io.KeyCtrl) {
                const std::uint32_t start =
                    grid::moved_start(g.start_tick, dx, v.zoom, grid::clip_snap_step(*track, v.snap_ticks));
                if (start != clip->start_tick) p.modified = true;
                clip->start_tick = start;
                if (known) {
                    if (auto lane = grid::lane_at(pointer.y, tops, heights);
                        lane && p.tracks[*lane].id != clip->track_id) {
                        clip->track_id = p.tracks[*lane].id;
                        p.modified = true;
                    }
                }
            }
        } else if (deactivated || !active) {
            // A click is a press and release without a drag; the release of a double-click's second
            // press is a click too, and then the double-click (as the toolkit the screen was
            // designed for reports both at that release).
            if (deactivated && !g.dragging && g.part == ClipGesture::Part::Body && io.MouseReleased[0]) {
                clip_clicked(f, *clip, *track, pointer, known, lanes_left, edits);
                // The Zoom tool zooms over a clip as over an empty lane and leaves the clip alone:
                // quick clicks zoom on, they open nothing.
                if (v.tool == PlaylistTool::Zoom && !io.KeyCtrl)
                    zoom_to(io.KeyAlt ? grid::zoom_out(v.zoom, layout.fit_zoom) : grid::zoom_in(v.zoom));
                else if (g.double_press)
                    clip_double_clicked(f, *clip, *track, edits);
            }
            local.gesture.reset();
        }
    }

    // The context menu of the clip under a secondary click; on an empty lane the Zoom tool zooms out.
    if (lanes_hovered && io.MouseReleased[1] && hit) {
        local.menu_clip = s.boxes[hit->box].id;
        ImGui::OpenPopup("##clip_menu");
    } else if (lanes_hovered && io.MouseReleased[1] && v.tool == PlaylistTool::Zoom) {
        zoom_to(grid::zoom_out(v.zoom, layout.fit_zoom));
    }
    if (ImGui::BeginPopup("##clip_menu")) {
        PlaylistClip* clip = local.menu_clip ? find_clip(p, *local.menu_clip) : nullptr;
        auto ti = clip ? s.track_of_id.find(clip->track_id) : s.track_of_id.end();
        if (!clip || ti == s.track_of_id.end()) {
            ImGui::CloseCurrentPopup();
        } else {
            std::optional<TrackFxInstance> fx;
            if (auto it = p.fx_patterns.find(clip->pattern_id); it != p.fx_patterns.end()) fx = it->second;
            show_clip_menu(fx, *clip, p.tracks, ti->second, f.playhead, edits, p);
        }
        ImGui::EndPopup();
    }

    // The ghosts above the clips they would join, then 12. the playhead above everything.
    s.over.append(s.drop);
    paint_playhead(s.over, r, axis, f.playhead);
    s.over.pop_clip();
    paint_shapes(s.over, dl, fonts);

    // An effect released below the lanes becomes the global master effect on a track of its own
    // (after the clip pass, whose lane lists know only the tracks it started with).
    if (master_drop && f.drag_payload)
        if (const auto* fx = std::get_if<PickerFxDrag>(&*f.drag_payload)) {
            const std::uint32_t t = grid::tick_at_x(pointer.x, lanes_left, v.scroll_x, v.zoom);
            drop_master_fx(p, v.lane_height, *fx, grid::snap_down(t, std::max(v.snap_ticks, 1u)), edits, f.saver);
        }

    // 13. Apply the pass's edits.
    const DropZone zone = !inside ? DropZone::Outside : hovered_lane ? DropZone::Lane : DropZone::Below;
    apply_grid_edits(edits, p, v, f.drag_payload, released, f.saver);

    // 14. The hint card beside the pointer, above every window.
    s.hint.clear();
    if (f.drag_payload && known) {
        const ImVec2 display = io.DisplaySize;
        paint_hint_card(s.hint, pointer, *f.drag_payload, zone, Rect2{0.0f, 0.0f, display.x, display.y});
        paint_shapes(s.hint, ImGui::GetForegroundDrawList(), fonts);
    }

    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(width, layout.content_height));
}

}  // namespace lyrabox::ui
