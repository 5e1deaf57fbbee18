/*
 * Turns a picker payload into pictures while it is dragged and into project changes when it is
 * released. The payload is a variant; small helpers read its id, name, kind and length, and the
 * painters and drops build on them. Painters write only to the shape list and take positions
 * already worked out in pixels or ticks. Drops append a clip that refers to its track and pattern
 * by id, so a new track or effect pattern has to be made before the clip that names it.
 */
#include "ui/playlist/grid_drop.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "project/fx_factory.h"
#include "ui/playlist/grid_geometry.h"
#include "ui/playlist/pattern_factories.h"
#include "ui/playlist/playlist_style.h"
#include "ui/playlist/playlist_toolbar.h"
#include "ui/widgets/icons.h"

namespace lyrabox::ui {
namespace {

constexpr char32_t kPlaceIcon = 0xE3D4;
constexpr char32_t kLinkIcon = 0xE2E2;
constexpr char32_t kNotAllowedIcon = 0xE3DE;

constexpr Rgba kWhite = rgb(255, 255, 255);

// A text anchored at its left edge and vertical centre.
void text_left_centre(ShapeList& out, float x, float cy, const std::string& s, Rgba c, float px, std::string_view tag) {
    // The font size stands in for the line height: a centre of 50 at 11 px puts the top of the
    // text at 44.5.
    out.text({x, cy - px * 0.5f}, s, c, px, tag);
}

template <typename Map>
bool has(const Map& m, const std::string& id) {
    return m.find(id) != m.end();
}

}  // namespace

std::string payload_id(const PickerDragPayload& payload) {
    if (auto* p = std::get_if<PickerPatternDrag>(&payload)) return p->id;
    if (auto* s = std::get_if<PickerSampleDrag>(&payload)) return s->id;
    return {};
}

// The reference points into the payload, so it must not outlive it. The lambda spells out its
// return type because a plain auto would return a copy and leave the reference dangling.
const std::string& payload_name(const PickerDragPayload& payload) {
    return std::visit([](const auto& v) -> const std::string& { return v.name; }, payload);
}

bool is_fx_payload(const PickerDragPayload& payload) { return std::holds_alternative<PickerFxDrag>(payload); }

// An effect payload takes the same path as a sample and gives Audio.
TrackInstrument payload_kind(const PickerDragPayload& payload) {
    if (auto* p = std::get_if<PickerPatternDrag>(&payload))
        return TrackInstrument::from_code(p->kind).value_or(TrackInstrument::piano());
    return TrackInstrument::audio();
}

Rgba fx_kind_colour(FxCategory c) {
    switch (c) {
    // Beat leaves the switch for the return below, which also gives a colour to a value outside
    // the enum. With no default label, a compiler can still warn when a new category is left out.
    case FxCategory::Beat: break;
    case FxCategory::Color: return rgb(255, 180, 80);
    case FxCategory::Release: return rgb(255, 100, 130);
    }
    return rgb(100, 200, 255);
}

std::uint32_t drop_length(const Project& p, const PickerDragPayload& payload) {
    constexpr std::uint32_t kBar = grid::kTicksPerBar;
    if (auto* s = std::get_if<PickerSampleDrag>(&payload)) {
        // Seconds times tempo over 60 gives beats, at 480 ticks each: 10 s at 120 BPM is 20 beats,
        // or 9600 ticks. One second gives 960 ticks, which the next line raises to a full bar of
        // 1920.
        const double ticks = double(s->duration_secs) * double(p.bpm) / 60.0 * 480.0;
        return std::max(grid::saturate_tick(ticks), kBar);
    }
    const std::string id = payload_id(payload);
    // An empty result means that this map lacks the id, which differs from a pattern without
    // notes. The maps are tried in a fixed order, piano, darbuka, then the other four, and the
    // first that holds the id decides.
    auto notes = [&](const NoteClipMap& m) -> std::optional<std::uint32_t> {
        auto it = m.find(id);
        if (it == m.end()) return std::nullopt;
        return std::max(note_clip_length(it->second.notes), kBar);
    };
    if (auto n = notes(p.piano_patterns)) return *n;
    if (auto it = p.darbuka_patterns.find(id); it != p.darbuka_patterns.end())
        return std::max(it->second.length_ticks, kBar);
    // The list holds pointers so that the maps are not copied just to be searched.
    for (const NoteClipMap* m : {&p.clarinet_patterns, &p.flute_patterns, &p.solar42_patterns, &p.studio_patterns})
        if (auto n = notes(*m)) return *n;
    return kBar;
}

void paint_fx_lane_ghost(ShapeList& out, const PickerFxDrag& fx, float x, float lane_top, float lane_height,
                         float zoom) {
    const float y = lane_top + 3.0f;
    // The minimum sizes keep the ghost visible when zoomed far out: at 0.01 px per tick a bar is
    // 19.2 px wide and is drawn 28 px wide. A lane of 38 px gives a ghost 32 px tall.
    const Rect2 r{x, y, x + std::max(1920.0f * zoom, 28.0f), y + std::max(lane_height - 6.0f, 18.0f)};
    out.rect(r, rgb(20, 35, 55, 210), 4.0f, "drop.fx_ghost");
    out.rect_outline(r, fx_kind_colour(fx.category), 2.0f, 4.0f, "drop.fx_ghost_outline");
    // The label may be longer than the bar, so it is cut at the ghost's edge. The matching pop has
    // to follow, or shapes added later would be cut as well.
    out.push_clip(r);
    out.text({x + 6.0f, y + 4.0f}, with_icon(icon::kEffect, fx.name + " [" + fx.beat_division + "]"), kWhite, 11.0f,
             "drop.fx_ghost_label");
    out.pop_clip();
}

void paint_clip_lane_ghost(ShapeList& out, const std::string& name, float x, float lane_top, float lane_height,
                           std::uint32_t length, float zoom) {
    // Width follows the clip's real length but never drops below 20 px, so a short clip at a low
    // zoom appears longer here than it is.
    const Rect2 r{x, lane_top + 3.0f, x + std::max(float(length) * zoom, 20.0f), lane_top + lane_height - 3.0f};
    out.rect(r, rgb(40, 140, 90, 140), 4.0f, "drop.ghost");
    out.rect_outline(r, rgb(90, 240, 150), 1.5f, 4.0f, "drop.ghost_outline");
    out.push_clip(r);
    text_left_centre(out, x + 6.0f, (r.y0 + r.y1) * 0.5f, with_icon(icon::kPlaced, name), kWhite, 11.0f,
                     "drop.ghost_label");
    out.pop_clip();
}

// Both boxes lie in the same row: the header box fills its height, while the ghost keeps 2 px free
// above and below. Each label is clipped to its own box, so a long name cannot run from one into
// the other.
void paint_new_lane_preview(ShapeList& out, TrackInstrument kind, const std::string& name, float grid_left,
                            float lanes_left, float y, float base, float x, std::uint32_t length, float zoom) {
    const Rect2 header{grid_left, y, lanes_left, y + base};
    // The row's own label and add button lie under the translucent box: cover them first.
    out.rect(header, rgb(26, 28, 34), 4.0f, "drop.new_lane_base");
    out.rect(header, rgb(40, 100, 70, 120), 4.0f, "drop.new_lane");
    out.rect_outline(header, rgb(80, 220, 140), 1.5f, 4.0f, "drop.new_lane_outline");
    const std::string label = "+ New " + glyph(kind_icon(kind)) + " Lane";
    out.push_clip(header);
    text_left_centre(out, grid_left + 10.0f, y + base * 0.5f, label, kWhite, 11.0f, "drop.new_lane_label");
    out.pop_clip();
    const Rect2 ghost{x, y + 2.0f, x + std::max(float(length) * zoom, 20.0f), y + base - 2.0f};
    out.rect(ghost, rgb(50, 130, 90, 140), 3.0f, "drop.ghost");
    out.rect_outline(ghost, rgb(100, 240, 160), 1.5f, 3.0f, "drop.ghost_outline");
    out.push_clip(ghost);
    text_left_centre(out, x + 6.0f, y + base * 0.5f, with_icon(icon::kPlaced, name), kWhite, 11.0f,
                     "drop.ghost_label");
    out.pop_clip();
}

// Outside leaves the switch for the refusal at the end, which also answers for a value that is not
// in the enum. The other texts must stay in step with the drop functions below, since they promise
// what a release will do.
std::pair<std::string, Rgba> hint_state(const PickerDragPayload& payload, DropZone zone) {
    const bool fx = is_fx_payload(payload);
    switch (zone) {
    case DropZone::Outside: break;
    case DropZone::Lane:
        if (fx) return {with_icon(kLinkIcon, "Link FX to Track"), rgb(90, 190, 255)};
        return {with_icon(kPlaceIcon, "Place in Lane"), rgb(90, 230, 140)};
    case DropZone::Below:
        if (fx) return {with_icon(icon::kMasterFx, "Global Master FX Override"), rgb(215, 120, 255)};
        return {with_icon(kPlaceIcon, "Create Lane & Place"), rgb(100, 240, 160)};
    }
    return {with_icon(kNotAllowedIcon, "Drop not allowed here"), rgb(240, 80, 80)};
}

std::string hint_title(const PickerDragPayload& payload) {
    if (auto* p = std::get_if<PickerPatternDrag>(&payload)) return with_icon(kind_icon(payload_kind(payload)), p->name);
    if (auto* s = std::get_if<PickerSampleDrag>(&payload)) return with_icon(icon::kSample, s->name);
    return glyph(icon::kEffect) + " FX: " + payload_name(payload);
}

void paint_hint_card(ShapeList& out, Point2 pointer, const PickerDragPayload& payload, DropZone zone,
                     std::optional<Rect2> screen) {
    Point2 p{pointer.x + 14.0f, pointer.y + 14.0f};
    // The 212 by 44 px tested here are the 210 by 42 px card plus its shadow's 2 px offset. Each
    // axis flips on its own: with the screen ending at 1920 and the pointer at 1800, the card
    // would start at 1814 and reach 2026, so it starts at 1574 instead.
    if (screen) {
        if (p.x + 212.0f > screen->x1) p.x = pointer.x - 14.0f - 212.0f;
        if (p.y + 44.0f > screen->y1) p.y = pointer.y - 14.0f - 44.0f;
    }
    const auto [line, colour] = hint_state(payload, zone);
    // The shadow goes in first so that the opaque card, added next, covers all but its right and
    // bottom rims.
    out.rect({p.x + 2.0f, p.y + 2.0f, p.x + 212.0f, p.y + 44.0f}, rgb(0, 0, 0, 120), 6.0f, "hint.shadow");
    const Rect2 card{p.x, p.y, p.x + 210.0f, p.y + 42.0f};
    out.rect(card, rgb(28, 30, 36), 6.0f, "hint.card");
    out.rect_outline(card, colour, 1.5f, 6.0f, "hint.outline");
    out.push_clip({card.x0 + 4.0f, card.y0, card.x1 - 4.0f, card.y1});
    text_left_centre(out, p.x + 10.0f, p.y + 13.0f, hint_title(payload), kWhite, 12.0f, "hint.title");
    text_left_centre(out, p.x + 10.0f, p.y + 29.0f, line, colour, 10.5f, "hint.state");
    out.pop_clip();
}

// Start and length are stored as they come, so any snapping is up to the caller. The modified flag
// has to be set here because no save runs that would set it.
void drop_clip_on_lane(Project& p, std::uint64_t track_id, const PickerDragPayload& payload, std::uint32_t start,
                       std::uint32_t length) {
    p.clips.push_back(PlaylistClip{p.take_clip_id(), track_id, start, length, payload_id(payload), false});
    p.modified = true;
}

void drop_master_fx(Project& p, LaneHeight lane_height, const PickerFxDrag& fx, std::uint32_t start,
                    GridEdits& edits, const PlaylistSaver& saver) {
    const std::string category(fx_category_name(fx.category));
    TrackFxInstance effect = make_track_fx(fx.name, category, fx.beat_division, fx.depth, fx.param);
    SaveResult r;
    // The track is added with the saver's file and its save outcome is reported at once. The name,
    // height, clip and global effect are set after that, so the save further down is needed to get
    // them into the file.
    const std::uint64_t track_id = p.add_track(TrackInstrument::audio(), saver.file, &r);
    saver.report(r);
    // The track is looked up by the id just returned, and the pointer is used only inside this
    // block, before anything else can change the track list.
    if (PlaylistTrack* t = grid::find_track(p, track_id)) {
        t->name = "Master FX";
        t->height_scale = grid::height_scale_of(lane_height);
    }
    const std::string pattern = new_fx_pattern(p, fx.name, category, fx.beat_division, fx.depth, fx.param, saver);
    p.clips.push_back(PlaylistClip{p.take_clip_id(), track_id, start, grid::kTicksPerBar, pattern, false});
    p.global_fx = effect;
    saver.save(p);
    // The last flag is true here and false for an effect dropped on a lane; it marks the edit as
    // the master override.
    edits.fx_target = FxOverrideEdit{track_id, "Master FX", effect, pattern, true, true};
    // Tells apply_grid_edits to clear the picker's payload, so this has to be set before that
    // function runs for the pass.
    edits.drag_finished = true;
}

// Writes its window request into the same edits that are being applied, so it must run before
// apply_grid_edits hands the effect target to the view.
void apply_lane_fx_drop(const LaneFxDrop& d, Project& p, GridEdits& edits, const PlaylistSaver& saver) {
    const std::string pattern = new_fx_pattern(p, d.name, d.category_name, d.beat_division, d.depth, d.param, saver);
    p.clips.push_back(PlaylistClip{p.take_clip_id(), d.track_id, d.start_tick, d.length, pattern, false});
    saver.save(p);
    // The window opens on the effect as stored under the new id. If the id is not found, no window
    // is requested, but the clip added above stays.
    if (auto it = p.fx_patterns.find(pattern); it != p.fx_patterns.end())
        edits.fx_target = FxOverrideEdit{d.track_id, d.track_name, it->second, pattern, true, false};
}

// The track's own save happens before its height and clip are set, hence the second save at the
// end.
void apply_new_lane_drop(const NewLaneDrop& d, Project& p, LaneHeight lane_height, const PlaylistSaver& saver) {
    SaveResult r;
    const std::uint64_t track_id = p.add_track(d.kind, saver.file, &r);
    saver.report(r);
    if (PlaylistTrack* t = grid::find_track(p, track_id)) t->height_scale = grid::height_scale_of(lane_height);
    p.clips.push_back(PlaylistClip{p.take_clip_id(), track_id, d.start_tick, d.length, d.id, false});
    saver.save(p);
}

}  // namespace lyrabox::ui
