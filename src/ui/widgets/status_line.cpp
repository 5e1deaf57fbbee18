/*
 * Cuts a message to one row and draws it through the window's draw list. show_status_line first
 * reserves the row, then has fit_status_line shorten the text, and offers the uncut original as a
 * tooltip while the mouse is over the drawn part.
 */
#include "ui/widgets/status_line.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "ui/widgets/text_fit.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {

FittedLine fit_status_line(std::string_view text, float width, const ImFont* font, float size) {
    FittedLine out;
    if (!font) {
        out.text = std::string(text);
        return out;
    }
    // Advances are stored at the font's own size: an advance of 6 in a 12 px font counts as 9 at
    // 18 px.
    const float scale = size / font->FontSize;
    auto blank = [](char32_t c) { return c == U'\n' || c == U'\r' || c == U'\t'; };
    out.text = fit_text(text, width,
                        [&](char32_t c) { return font->GetCharAdvance(ImWchar(blank(c) ? U' ' : c)) * scale; });
    // Has to come before breaks turn into spaces, or a fitting text with a newline would count as
    // cut. Sizes alone don't tell: "abcdef" and "abc…" both take six bytes.
    out.cut = out.text.size() != text.size() || out.text != text;
    // One line: breaks and tabs read as spaces (what is kept fits the row, so this is short).
    for (char& c : out.text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return out;
}

void show_status_line(std::string_view text, Rgba colour, ImFont* font, float width, const char* probe,
                      float item_width) {
    if (font) ImGui::PushFont(font);
    ImFont* f = ImGui::GetFont();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float height = ImGui::GetTextLineHeight();
    ImGui::Dummy(ImVec2(std::max(item_width < 0.0f ? width : item_width, 1.0f), height));
    if (!text.empty()) {
        const FittedLine line = fit_status_line(text, width, f, ImGui::GetFontSize());
        const ImVec2 size = f->CalcTextSizeA(ImGui::GetFontSize(), FLT_MAX, 0.0f, line.text.data(),
                                             line.text.data() + line.text.size());
        const ImVec2 to(at.x + size.x, at.y + height);
        if (probe && WidgetProbe::instance().enabled()) probe_rect(probe, at, to);
        ImGui::GetWindowDrawList()->AddText(f, ImGui::GetFontSize(), at, IM_COL32(colour.r, colour.g, colour.b, colour.a),
                                            line.text.data(), line.text.data() + line.text.size());
        const bool hovered = ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(at, to);
        if (line.cut && hovered) {
            // The tooltip uses the caller's font, so the row's font comes off first; the return
            // below avoids a second pop.
            if (font) ImGui::PopFont();
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(ImGui::GetFontSize() * 40.0f);
            ImGui::TextUnformatted(text.data(), text.data() + text.size());
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
            return;
        }
    }
    if (font) ImGui::PopFont();
}

}  // namespace lyrabox::ui
