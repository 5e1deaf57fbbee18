/*
 * Applies the requests of one grid pass, step by step, each to the project as the earlier steps
 * left it. Tracks and clips are named by id, not by position, so a request still finds its target
 * after an earlier step has shifted the lists. The lane effect drop can itself fill the effect
 * target, which is why it comes before that target is moved to the view.
 */
#include "ui/playlist/grid_edits.h"

#include <algorithm>

#include "project/project_json.h"
#include "ui/playlist/grid_drop.h"
#include "ui/playlist/grid_geometry.h"

namespace lyrabox::ui {

bool PlaylistSaver::save(Project& project) const { return report(save_project(project, file)); }

bool PlaylistSaver::report(const SaveResult& result) const {
    // Both callbacks are optional, and calling an empty std::function throws, hence the tests.
    if (!result.ok() && failed) failed(result.error);
    if (result.ok() && succeeded) succeeded();
    return result.ok();
}

void apply_grid_edits(GridEdits& e, Project& p, PlaylistViewState& view, std::optional<PickerDragPayload>& payload,
                      bool button_released, const PlaylistSaver& saver) {
    if (e.lane_fx_drop) apply_lane_fx_drop(*e.lane_fx_drop, p, e, saver);
    if (e.new_lane_drop) apply_new_lane_drop(*e.new_lane_drop, p, view.lane_height, saver);
    if (e.drag_finished || button_released) payload.reset();

    // Assigned only when requested, so a pass without a request leaves an open window's edit
    // alone.
    if (e.fx_target) view.fx_edit = std::move(e.fx_target);

    if (e.add_track) {
        SaveResult r;
        const std::uint64_t id = p.add_track(*e.add_track, saver.file, &r);
        saver.report(r);
        const float scale = grid::height_scale_of(view.lane_height);
        // A second write is needed only if the new track's scale differs from the preset's.
        PlaylistTrack* t = grid::find_track(p, id);
        // The lane height is part of the track as it is saved.
        if (t && t->height_scale != scale) {
            t->height_scale = scale;
            saver.save(p);
        }
    }

    if (e.delete_track) {
        const std::uint64_t id = *e.delete_track;
        std::erase_if(p.tracks, [id](const PlaylistTrack& t) { return t.id == id; });
        // Clips refer to their track by id alone, so they have to go with it or they would be left
        // without a lane.
        std::erase_if(p.clips, [id](const PlaylistClip& c) { return c.track_id == id; });
        if (view.renaming_track_id == id) view.renaming_track_id.reset();
        saver.save(p);
    }

    if (e.delete_clip) {
        const std::uint64_t id = *e.delete_clip;
        std::erase_if(p.clips, [id](const PlaylistClip& c) { return c.id == id; });
        saver.save(p);
    }

    auto split = [&](std::uint64_t clip, std::uint32_t tick) {
        SaveResult r;
        // The save outcome is passed on only when split_clip says that it split something.
        if (p.split_clip(clip, tick, saver.file, &r)) saver.report(r);
    };
    if (e.slice) split(e.slice->first, e.slice->second);
    for (const auto& [clip, tick] : e.splits) split(clip, tick);

    if (e.clear_track_clips) {
        const std::uint64_t id = *e.clear_track_clips;
        std::erase_if(p.clips, [id](const PlaylistClip& c) { return c.track_id == id; });
        saver.save(p);
    }

    if (e.move_track_up) p.move_track(*e.move_track_up, -1);
    if (e.move_track_down) p.move_track(*e.move_track_down, +1);
}

}  // namespace lyrabox::ui
