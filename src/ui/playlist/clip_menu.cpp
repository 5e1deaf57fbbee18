/*
 * Draws the entries of a clip's popup and turns the chosen one into a change or a request. Mute
 * flips the clip at once and marks the project modified; the effect window, the split and the
 * deletion are only written into `edits`, so the clip stays in place while the menu still refers
 * to it. `clip_fx_edit` fills the request for the effect window.
 */
#include "ui/playlist/clip_menu.h"

#include <imgui.h>

#include "ui/playlist/playlist_style.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/text_styles.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {

// Copies the effect, so changes made through the edit reach `e.fx` and not the `fx` passed in.
FxOverrideEdit clip_fx_edit(const PlaylistClip& clip, const PlaylistTrack& track, const TrackFxInstance& fx) {
    FxOverrideEdit e;
    e.track_id = clip.track_id;
    e.track_name = track.name;
    e.fx = fx;
    e.pattern_id = clip.pattern_id;
    e.open = true;
    e.is_global = false;
    return e;
}

bool show_clip_menu(const std::optional<TrackFxInstance>& fx, PlaylistClip& clip,
                    const std::vector<PlaylistTrack>& tracks, std::size_t track_index, std::uint32_t playhead,
                    GridEdits& edits, Project& project) {
    strong_text("Clip Options");
    probe_item("clip_menu.title");
    ImGui::Dummy(ImVec2(0, 2));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 2));
    bool taken = false;
    // The index test guards `tracks[track_index]`: with 3 tracks, index 3 leaves the entry out.
    if (fx && track_index < tracks.size()) {
        if (ImGui::Selectable(with_icon(icon::kGear, "Configure FX...").c_str())) {
            edits.fx_target = clip_fx_edit(clip, tracks[track_index], *fx);
            taken = true;
        }
        probe_item("clip_menu.fx");
        ImGui::Dummy(ImVec2(0, 2));
        ImGui::Separator();
        ImGui::Dummy(ImVec2(0, 2));
    }
    const bool muted = clip.is_muted;
    if (ImGui::Selectable(with_icon(muted ? icon::kUnmute : icon::kMute, muted ? "Unmute" : "Mute").c_str())) {
        clip.is_muted = !clip.is_muted;
        project.modified = true;
        taken = true;
    }
    probe_item("clip_menu.mute");
    if (ImGui::Selectable(with_icon(icon::kSlice, "Slice at Playhead").c_str())) {
        // Requests the split by clip id and tick; a playhead outside the clip is not filtered
        // here.
        edits.splits.emplace_back(clip.id, playhead);
        taken = true;
    }
    probe_item("clip_menu.slice");
    if (ImGui::Selectable(with_icon(icon::kDelete, "Delete Clip").c_str())) {
        edits.delete_clip = clip.id;
        taken = true;
    }
    probe_item("clip_menu.delete");
    return taken;
}

}  // namespace lyrabox::ui
