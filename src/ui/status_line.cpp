/*
 * Shows a text as a single line in a given width, shortening it with an ellipsis when it is too
 * long. The fitting function measures characters with the font and reports whether it cut
 * anything. The drawing function reserves the layout space, paints the fitted line and offers the
 * full text as a tooltip when the line was cut.
 */
#include "ui/status_line.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "ui/widget_probe.h"

namespace lyrabox::ui {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

float advance(const ImFont* font, unsigned int c, float scale) {
    return font->GetCharAdvance(static_cast<ImWchar>(c)) * scale;
}

}  // namespace

FittedLine fit_status_line(std::string_view text, float width, const ImFont* font, float size) {
    FittedLine out;
    // Nothing can be measured without a font, so the whole text is returned uncut.
    if (!font) {
        out.text = std::string(text);
        return out;
    }
    const float scale = size / font->FontSize;
    const float dots = advance(font, 0x2026, scale);
    out.text.reserve(std::min<std::size_t>(text.size(), 512));
    // Where the text would have to be cut for the ellipsis to fit after it.
    std::size_t cut_at = 0;
    bool cut_found = false;
    float x = 0.0f;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (p < end) {
        unsigned int c = 0;
        const int n = ImTextCharFromUtf8(&c, p, end);
        if (n <= 0) break;
        // Line breaks and tabs become spaces, which keeps the result on one line.
        const bool blank = c == '\n' || c == '\r' || c == '\t';
        const float w = advance(font, blank ? ' ' : c, scale);
        // With width 100, an ellipsis of 10 and characters of 8, the cut point is fixed after 11
        // characters (88). Twelve still fit whole at 96; a thirteenth would reach 104, so the line
        // becomes 11 characters and the ellipsis, 98 wide.
        if (!cut_found && x + w + dots > width) {
            cut_at = out.text.size();
            cut_found = true;
        }
        if (x + w > width) {
            out.text.resize(cut_at);
            out.text += kEllipsis;
            out.cut = true;
            return out;
        }
        x += w;
        if (blank) out.text += ' ';
        else out.text.append(p, std::size_t(n));
        p += n;
    }
    return out;
}

void show_status_line(std::string_view text, Rgba colour, ImFont* font, float width, const char* probe,
                      float item_width) {
    // The font is pushed first because the line height and font size read below must be its own.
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
            // The tooltip uses the surrounding font, so this path pops early and returns before
            // the pop at the end.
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
