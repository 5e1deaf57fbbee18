// A rounded frame painted behind what a view lays out inside it: the frame is drawn after its
// contents (into draw channel 0 of a split draw list), so its height can follow them.
#pragma once

#include <imgui.h>

#include <algorithm>
#include <limits>

#include "ui/paint/shapes.h"

namespace lyrabox::ui {

class FramedArea {
public:
    struct Look {
        float pad_x, pad_y, radius;
        Rgba fill, border;
    };
    // Starts the frame at `at`, `width` wide; the contents begin `pad` inside it.
    FramedArea(Look look, Point2 at, float width) : look_(look), at_(at), width_(width) {
        ImGui::SetCursorScreenPos(ImVec2(at.x + look.pad_x, at.y + look.pad_y));
        ImGui::BeginGroup();
    }
    float inner_right() const { return at_.x + width_ - look_.pad_x; }
    float inner_width() const { return width_ - 2.0f * look_.pad_x; }
    // Ends the laid-out group; returns where the frame's bottom goes.
    float end_group() {
        ImGui::EndGroup();
        return ImGui::GetItemRectMax().y + look_.pad_y;
    }
    // Paints the frame down to `bottom` behind what was laid out (into draw channel 0).
    void paint(ImDrawList* dl, float bottom) const {
        ShapeList frame;
        const Rect2 r{at_.x, at_.y, at_.x + width_, bottom};
        frame.rect(r, look_.fill, look_.radius, "panel.frame");
        frame.rect_outline(r, look_.border, 1.0f, look_.radius);
        dl->ChannelsSetCurrent(0);
        paint_shapes(frame, dl);
        dl->ChannelsSetCurrent(1);
    }

private:
    Look look_;
    Point2 at_;
    float width_;
};

// The same frame with a draw-list splitter of its own, so frames can sit inside frames: it
// splits the window's draw list when made and merges it in finish().
class FramedGroup {
public:
    using Look = FramedArea::Look;
    FramedGroup(Look look, Point2 at, float width) : look_(look), at_(at), width_(width) {
        dl_ = ImGui::GetWindowDrawList();
        splitter_.Split(dl_, 2);
        splitter_.SetCurrentChannel(dl_, 1);
        ImGui::SetCursorScreenPos(ImVec2(at.x + look.pad_x, at.y + look.pad_y));
        ImGui::BeginGroup();
    }
    FramedGroup(const FramedGroup&) = delete;
    FramedGroup& operator=(const FramedGroup&) = delete;
    ~FramedGroup() {
        if (!done_) finish();
    }
    float inner_width() const { return width_ - 2.0f * look_.pad_x; }
    // Where the frame would end for its contents alone (after finish).
    float content_bottom() const { return content_bottom_; }
    // Ends the group, paints the frame behind it (at least down to `min_bottom`, a screen y) and
    // returns its bottom edge. Screen positions go negative once the view scrolls past them.
    float finish(float min_bottom = -std::numeric_limits<float>::infinity()) {
        done_ = true;
        ImGui::EndGroup();
        content_bottom_ = ImGui::GetItemRectMax().y + look_.pad_y;
        const float bottom = std::max(content_bottom_, min_bottom);
        splitter_.SetCurrentChannel(dl_, 0);
        ShapeList frame;
        const Rect2 r{at_.x, at_.y, at_.x + width_, bottom};
        frame.rect(r, look_.fill, look_.radius, "panel.frame");
        frame.rect_outline(r, look_.border, 1.0f, look_.radius);
        paint_shapes(frame, dl_);
        splitter_.Merge(dl_);
        return bottom;
    }

private:
    Look look_;
    Point2 at_;
    float width_;
    ImDrawList* dl_ = nullptr;
    ImDrawListSplitter splitter_;
    float content_bottom_ = 0.0f;
    bool done_ = false;
};

// Moves the layout below `bottom`, the full width of the area.
inline void advance_to(float left, float bottom, float width) {
    ImGui::SetCursorScreenPos(ImVec2(left, bottom));
    ImGui::Dummy(ImVec2(width, 0.0f));
}

}  // namespace lyrabox::ui
