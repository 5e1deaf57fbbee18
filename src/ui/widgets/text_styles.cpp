/*
 * Draws bold, heading and link text, and the borders of hovered or held items. StrongFont keeps
 * the bold face pushed for its scope, so the text helpers need no pop of their own. state_border
 * reads the last submitted item, so it has to be called right after the item it frames.
 */
#include "ui/widgets/text_styles.h"

#include "platform/fonts.h"
#include "ui/widgets/theme.h"

namespace lyrabox::ui {
namespace {

ImU32 u32(Rgb c) { return IM_COL32(c.r, c.g, c.b, 255); }

void text(std::string_view s) { ImGui::TextUnformatted(s.data(), s.data() + s.size()); }

void coloured(std::string_view s, const ImVec4& colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    text(s);
    ImGui::PopStyleColor();
}

}  // namespace

StrongFont::StrongFont(float px) {
    // With no bold face nothing is pushed, and pushed_ stays false so that the destructor leaves
    // the font stack alone.
    if (ImFont* f = platform::bold_font_for(px)) {
        ImGui::PushFont(f);
        pushed_ = true;
    }
}

StrongFont::~StrongFont() {
    if (pushed_) ImGui::PopFont();
}

void strong_text(std::string_view s) {
    StrongFont bold;
    text(s);
}

void strong_text(std::string_view s, const ImVec4& colour) {
    StrongFont bold;
    coloured(s, colour);
}

void heading_text(std::string_view s, float px) {
    StrongFont bold(px);
    text(s);
}

void heading_text(std::string_view s, const ImVec4& colour, float px) {
    StrongFont bold(px);
    coloured(s, colour);
}

float strong_text_width(std::string_view s) {
    // Has to be in place while measuring, as bold advances can differ from the current font's.
    StrongFont bold;
    return ImGui::CalcTextSize(s.data(), s.data() + s.size()).x;
}

bool hyperlink(std::string_view s) {
    const ThemeVisuals& v = applied_theme();
    coloured(s, ImGui::ColorConvertU32ToFloat4(u32(v.hyperlink)));
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) {
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddLine(ImVec2(a.x, b.y - 1.0f), ImVec2(b.x, b.y - 1.0f), u32(v.hyperlink));
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    // Fires when the button goes down, not on release.
    return hovered && ImGui::IsItemClicked(ImGuiMouseButton_Left);
}

std::optional<BorderLook> state_border_look(const ThemeVisuals& theme, bool hovered, bool active) {
    if (!active && !hovered) return std::nullopt;
    // Active wins, since a held item is usually hovered too.
    const WidgetVisuals& w = active ? theme.active : theme.hovered;
    return BorderLook{w.border, w.border_width, w.expansion, w.rounding};
}

void state_border() {
    const auto look = state_border_look(applied_theme(), ImGui::IsItemHovered(), ImGui::IsItemActive());
    if (!look) return;
    // Grows the frame on each side without moving the layout: with an expansion of 1, a 100 by 20
    // item gets a 102 by 22 border.
    const ImVec2 e(look->expansion, look->expansion);
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRect(ImVec2(a.x - e.x, a.y - e.y), ImVec2(b.x + e.x, b.y + e.y),
                                        u32(look->colour), look->rounding, 0, look->width);
}

}  // namespace lyrabox::ui
