/*
 * Flows items along a row, wraps them at the right edge and frames groups of them, on top of
 * ImGui's cursor. Two pieces of file-wide state steer this: the stack of open framed groups, which
 * narrows the wrap edge, and the borrowed font lookup, which the text helpers consult. Both follow
 * strict nesting, so begin and end calls must pair up and font scopes must close in reverse order.
 */
#include "ui/winds/wind_layout.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <vector>

namespace lyrabox::ui::winds {

namespace {

constexpr float kGroupMargin = 6.0f;

struct OpenGroup {
    ImVec2 origin;
    float right = 0.0f;
};
// The innermost open group is last; row_right reads it, and end_framed_group needs it to be there.
std::vector<OpenGroup> g_groups;

}  // namespace

float row_right() {
    const float window_right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    if (g_groups.empty()) return window_right;
    return std::min(window_right, g_groups.back().right - kGroupMargin);
}

void flow_same_line(float width, float spacing) {
    const float gap = spacing < 0.0f ? ImGui::GetStyle().ItemSpacing.x : spacing;
    const float right = row_right();
    // The cursor must be back on the old line before the test. With the edge at 400 and the cursor
    // at 350, a width of 50 still fits and 60 does not; NewLine then undoes the SameLine without
    // leaving a blank line.
    ImGui::SameLine(0.0f, gap);
    if (ImGui::GetCursorScreenPos().x + width > right) ImGui::NewLine();
}

namespace {

const FontLookup* g_fonts = nullptr;

}  // namespace

// Keeps only the address, so `fonts` must outlive the scope. The former lookup is restored on
// destruction, which lets scopes nest.
FontScope::FontScope(const FontLookup& fonts) : previous_(g_fonts) { g_fonts = &fonts; }
FontScope::~FontScope() { g_fonts = previous_; }

ImFont* bold_font() {
    if (!g_fonts || !*g_fonts) return nullptr;
    return (*g_fonts)(ImGui::GetFontSize(), true);
}

ImFont* sized_font(float px, bool bold) {
    if (!g_fonts || !*g_fonts) return nullptr;
    return (*g_fonts)(px, bold);
}

void coloured_text(std::string_view text, Rgba c, bool bold) {
    // A null font keeps the current one; push and pop test the same pointer so that the font stack
    // stays balanced.
    ImFont* font = bold ? bold_font() : nullptr;
    if (font) ImGui::PushFont(font);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(c.r, c.g, c.b, c.a));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    if (font) ImGui::PopFont();
}

float text_width(std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; }

void vertical_separator() {
    ImGui::SameLine();
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
}

void begin_framed_group(const char* id) {
    ImGui::PushID(id);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float right = origin.x + ImGui::GetContentRegionAvail().x;
    g_groups.push_back({origin, right});
    // The panel's height is unknown until its items are laid out. They go to channel 1, and the
    // frame is added to channel 0 afterwards, which the merge puts underneath. A draw list can't
    // be split twice at once, so a second group must not open in the same window before this one
    // ends.
    ImGui::GetWindowDrawList()->ChannelsSplit(2);
    ImGui::GetWindowDrawList()->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(origin.x + kGroupMargin, origin.y + kGroupMargin));
    ImGui::BeginGroup();
    // The huge height makes this a sideways limit only; intersecting keeps the window's own
    // clipping in force.
    ImGui::PushClipRect(ImVec2(origin.x, origin.y), ImVec2(right, origin.y + 100000.0f), true);
}

void end_framed_group() {
    // The clip goes first so that the frame is not cut by it, and EndGroup must precede the
    // rectangle query, which then covers all the items.
    ImGui::PopClipRect();
    ImGui::EndGroup();
    const OpenGroup g = g_groups.back();
    g_groups.pop_back();
    const ImVec2 inner_max = ImGui::GetItemRectMax();
    const ImVec2 max(g.right, inner_max.y + kGroupMargin);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->ChannelsSetCurrent(0);
    const ImGuiStyle& style = ImGui::GetStyle();
    dl->AddRectFilled(g.origin, max, ImGui::GetColorU32(ImGuiCol_FrameBg), std::max(style.FrameRounding, 4.0f));
    dl->AddRect(g.origin, max, ImGui::GetColorU32(ImGuiCol_Border), std::max(style.FrameRounding, 4.0f));
    dl->ChannelsMerge();
    // Goes back to the corner and reserves the whole panel, margins included, so that the next
    // item starts below the frame rather than below the content.
    ImGui::SetCursorScreenPos(g.origin);
    ImGui::Dummy(ImVec2(g.right - g.origin.x, max.y - g.origin.y));
    ImGui::PopID();
}

// The last item already advanced the cursor by the item spacing, so that is taken off: 10 points
// at a spacing of 4 move it by 6.
void vspace(float points) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + points - ImGui::GetStyle().ItemSpacing.y); }

void row_cell(float width, float height, float content_height, const std::function<void()>& body) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    // Reserves the full cell, then the cursor returns to draw over it. A height of 42 with content
    // of 19 starts 11.5 down; content taller than the cell starts at its top. The outer group
    // makes the cell one item for the next SameLine, and the inner one keeps the body's new lines
    // at the cell's left edge.
    ImGui::Dummy(ImVec2(width, height));
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + std::max(0.0f, (height - content_height) * 0.5f)));
    ImGui::BeginGroup();
    body();
    ImGui::EndGroup();
    ImGui::EndGroup();
}

void wrapped_text(std::string_view text, Rgba c) {
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(c.r, c.g, c.b, c.a));
    // ImGui wants the wrap position relative to the window, while row_right gives a screen x.
    ImGui::PushTextWrapPos(row_right() - ImGui::GetWindowPos().x);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

}  // namespace lyrabox::ui::winds
