#include "ui/playlist/playlist_panel.h"

#include <imgui.h>

#include <algorithm>

#include "ui/playlist/arrangement_grid.h"
#include "ui/playlist/grid_geometry.h"
#include "ui/playlist/grid_paint.h"
#include "ui/playlist/playlist_toolbar.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {

FontScope::FontScope(const PlaylistFrame& frame, float px) {
    if (!frame.font) return;
    if (ImFont* f = frame.font(px)) {
        ImGui::PushFont(f);
        pushed_ = true;
    }
}

FontScope::~FontScope() {
    if (pushed_) ImGui::PopFont();
}

void show_playlist_panel(PlaylistFrame& f) {
    PlaylistViewState& v = f.view;
    ImGuiIO& io = ImGui::GetIO();

    // 1. Toolbar, then a separator with 6 px of spacing.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 4.0f);
    ImGui::BeginGroup();
    show_playlist_toolbar(f);
    ImGui::EndGroup();
    ImGui::Dummy(ImVec2(0.0f, 1.0f));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, 1.0f));

    // 2-3. Layout values; page-follow of the running playhead.
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float lane_w = std::max(avail.x - grid::kHeaderWidth, grid::kMinLaneAreaWidth);
    if (v.auto_focus && f.running) v.scroll_x = grid::follow_playhead(v.scroll_x, lane_w, v.zoom, f.playhead);
    const grid::PanelLayout layout =
        grid::panel_layout(f.project, v, avail.x, std::max(avail.y - grid::kRulerHeight, 0.0f));

    // 4-5. Header row: the ruler takes clicks and drags and asks for a seek to the nearest snap.
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(top_left.x + grid::kHeaderWidth, top_left.y));
    ImGui::InvisibleButton("##ruler", ImVec2(std::max(layout.lane_area_width, 1.0f), grid::kRulerHeight));
    probe_item("ruler");
    if (ImGui::IsMousePosValid() && (ImGui::IsItemActivated() || (ImGui::IsItemActive() && io.MouseDelta.x != 0.0f)))
        v.seek_request = grid::ruler_seek_tick(io.MousePos.x, top_left.x + grid::kHeaderWidth, v.scroll_x, v.zoom,
                                               v.snap_ticks);

    // 6-8. The ruler's marks and the playhead marker.
    static ShapeList ruler;
    ruler.clear();
    paint_ruler(ruler, top_left.x, top_left.y, layout.lane_area_width, TimeAxis{0.0f, v.scroll_x, v.zoom},
                layout.bar_count, layout.label_step, f.playhead);
    paint_shapes(ruler, ImGui::GetWindowDrawList(), f.shape_fonts());

    // 10. The scroll area with the grid. Ctrl+wheel zooms there; ImGui scrolls no window while
    // Ctrl is held, so the zoom never also scrolls the lanes.
    ImGui::SetCursorScreenPos(ImVec2(top_left.x, top_left.y + grid::kRulerHeight));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, 4.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoSavedSettings;
    const float h = std::max(ImGui::GetContentRegionAvail().y, 1.0f);
    ImGui::BeginChild("##arrangement_grid", ImVec2(0.0f, h), false, flags);
    ImGui::PopStyleVar();  // the padding is the child's; the menus opened inside keep their own
    show_arrangement_grid(f, layout);
    ImGui::EndChild();
    ImGui::PopStyleVar();
}

}  // namespace lyrabox::ui
