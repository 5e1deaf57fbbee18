// Small layout pieces the note editor's rows share: spaces, separators with a given spacing, and
// text in a given face and colour.
#pragma once

#include <imgui.h>

#include <string_view>

#include "ui/paint/geometry.h"

struct ImFont;

namespace lyrabox::ui {

inline ImVec4 colour_vec(Rgba c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

// Vertical space of `h` px (the stack runs without item spacing).
inline void vspace(float h) { ImGui::Dummy(ImVec2(1.0f, h)); }

// A horizontal line across the width, in the middle of `spacing` px.
inline void hseparator(float spacing = 6.0f) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    ImGui::Dummy(ImVec2(w, spacing));
    const float y = float(int(p.y + spacing * 0.5f)) + 0.5f;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(p.x, y), ImVec2(p.x + w, y), ImGui::GetColorU32(ImGuiCol_Separator));
}

// A vertical line between two controls of a row, taking `spacing` px besides the item spacing on
// either side, as tall as a frame.
inline void vseparator(float spacing = 6.0f) {
    ImGui::SameLine();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetFrameHeight();
    ImGui::Dummy(ImVec2(spacing, h));
    const float x = float(int(p.x + spacing * 0.5f)) + 0.5f;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x, p.y + 2.0f), ImVec2(x, p.y + h - 2.0f),
                                        ImGui::GetColorU32(ImGuiCol_Separator));
    ImGui::SameLine();
}

// Text in `font` (nullptr: the current one) and a colour, unformatted, aligned to frame height.
inline void face_text(std::string_view text, ImFont* font, Rgba colour) {
    if (font) ImGui::PushFont(font);
    ImGui::AlignTextToFramePadding();
    ImGui::PushStyleColor(ImGuiCol_Text, colour_vec(colour));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    if (font) ImGui::PopFont();
}

}  // namespace lyrabox::ui
