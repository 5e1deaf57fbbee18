// The workspace's faceplate slot: the interactive layer over the picture, and what it asks of
// ImGui (the cursor, and the wheel kept from scrolling the workspace while it turns a control).
#include <imgui.h>
#include <imgui_internal.h>

#include "ui/studio/device_area.h"
#include "ui/studio/faceplates/faceplate_painter.h"

namespace lyrabox::ui {

void draw_faceplate_controls(StudioDeviceArea& area, Rect2 faceplate, const DeviceInput& input, ShapeList& out) {
    const ImVec2 c0 = ImGui::GetWindowDrawList()->GetClipRectMin(), c1 = ImGui::GetWindowDrawList()->GetClipRectMax();
    const FaceplateInput in = faceplate_input(input, {c0.x, c0.y, c1.x, c1.y});
    const FaceplateResult r =
        paint_studio_faceplate(out, area.mono, faceplate, in, area.kind, area.sink, area.skin, area.state, area.now);
    if (r.cursor == FaceplateCursor::ResizeVertical) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
    else if (r.cursor == FaceplateCursor::Hand) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (r.wheel_wanted) ImGui::SetItemUsingMouseWheel();
}

}  // namespace lyrabox::ui
