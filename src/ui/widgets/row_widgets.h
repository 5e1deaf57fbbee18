// Small layout pieces the views' rows share: spaces, separators with a given spacing, text in a
// given face and colour, rows that wrap, coloured buttons, selectable chips and hover texts.
#pragma once

#include <imgui.h>

#include <string>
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

// Keeps the next item on this line when `width` still fits before `end` (screen x), else starts a
// new line.
inline void same_line_or_wrap(float width, float spacing, float end) {
    if (ImGui::GetItemRectMax().x + spacing + width <= end) ImGui::SameLine(0.0f, spacing);
}

// The hover text of the last item, drawn unformatted.
inline void item_tooltip(const char* text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
        ImGui::TextUnformatted(text);
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
}

inline float button_width(const std::string& label) {
    return ImGui::CalcTextSize(label.c_str()).x + ImGui::GetStyle().FramePadding.x * 2.0f;
}

// A button whose label is drawn in `text`.
inline bool coloured_button(const std::string& label, Rgba text) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour_vec(text));
    const bool pressed = ImGui::Button(label.c_str());
    ImGui::PopStyleColor();
    return pressed;
}

// A selectable label framed like a button, as wide as its text: one choice of a row.
inline float chip_width(const std::string& label) { return button_width(label); }
inline bool chip(const std::string& label, bool selected) {
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.5f, 0.5f));
    ImGui::PushStyleColor(ImGuiCol_Header, ImGui::GetColorU32(ImGuiCol_ButtonActive));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, ImGui::GetColorU32(ImGuiCol_ButtonHovered));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size(chip_width(label), ImGui::GetFrameHeight());
    if (!selected)
        ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y),
                                                  ImGui::GetColorU32(ImGuiCol_FrameBg), style.FrameRounding);
    const bool pressed = ImGui::Selectable(label.c_str(), selected, 0, size);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar();
    return pressed;
}

}  // namespace lyrabox::ui
