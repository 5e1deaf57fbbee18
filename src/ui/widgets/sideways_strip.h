// Content that keeps a least width (a faceplate) where the room is narrower: it goes into a strip
// as wide as the room that scrolls sideways, so its right side stays in reach. Where it fits,
// nothing changes.
#pragma once

#include <imgui.h>

namespace lyrabox::ui {

class SidewaysStrip {
public:
    SidewaysStrip(const char* id, float content_width, float content_height) {
        const float room = ImGui::GetContentRegionAvail().x;
        on_ = content_width > room + 0.5f;
        if (!on_) return;
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
        ImGui::BeginChild(id, ImVec2(room, content_height + ImGui::GetStyle().ScrollbarSize), false,
                          ImGuiWindowFlags_HorizontalScrollbar);
        ImGui::PopStyleVar();
    }
    ~SidewaysStrip() {
        if (on_) ImGui::EndChild();
    }
    SidewaysStrip(const SidewaysStrip&) = delete;
    SidewaysStrip& operator=(const SidewaysStrip&) = delete;
    bool scrolls() const { return on_; }

private:
    bool on_ = false;
};

}  // namespace lyrabox::ui
