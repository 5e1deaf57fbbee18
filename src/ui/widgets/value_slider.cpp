/*
 * Each public slider passes a toolkit call to the shared template, which draws the real slider
 * first and lets it handle the input. The template then works out where the slider's frame lies
 * and paints over it: the optional fill, then the text in its outline colour. Nothing is kept
 * between frames, and the painting never alters the value or the returned result.
 */
#include "ui/widgets/value_slider.h"

#include <imgui_internal.h>

#include <algorithm>

#include "ui/paint/contrast.h"

namespace lyrabox::ui {
namespace {

// The cast to a byte drops the higher channels left after each shift, so no masks are needed.
Rgba rgba_of(ImU32 c) {
    return rgb(std::uint8_t(c >> IM_COL32_R_SHIFT), std::uint8_t(c >> IM_COL32_G_SHIFT), std::uint8_t(c >> IM_COL32_B_SHIFT),
               std::uint8_t(c >> IM_COL32_A_SHIFT));
}
ImU32 col(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }

// What the slider just drawn at `frame` showed, drawn again above its grab: the text ringed by
// its outline, then the text, where the toolkit put it (centred, clipped to the frame).
void redraw_value(const ImRect& frame, const std::string& text, const SliderLook& look, float lo_frac) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The fill is inset one pixel on each side to leave the frame's edge showing. In a frame 102
    // wide, a fraction of 0.25 fills (102 - 2) * 0.25 = 25 pixels.
    if (look.fill && lo_frac > 0.0f) {
        const Rgba f = *look.fill;
        dl->AddRectFilled(ImVec2(frame.Min.x + 1.0f, frame.Min.y + 1.0f),
                          ImVec2(frame.Min.x + 1.0f + (frame.GetWidth() - 2.0f) * lo_frac, frame.Max.y - 1.0f), col(f),
                          2.0f);
    }
    if (text.empty()) return;
    const char* b = text.c_str();
    const char* e = b + text.size();
    const ImVec2 size = ImGui::CalcTextSize(b, e, false);
    ImVec2 pos = frame.Min;
    // Text wider than the frame would get a negative offset. The max pins it to the left edge, so
    // the clip cuts its end, not its start.
    pos.x = std::max(pos.x, pos.x + (frame.GetWidth() - size.x) * 0.5f);
    pos.y = std::max(pos.y, pos.y + (frame.GetHeight() - size.y) * 0.5f);
    const ImU32 text_col = ImGui::GetColorU32(ImGuiCol_Text);
    Rgba ring = outline_for(rgba_of(text_col));
    // Faded text must not keep a strong outline: with text alpha 128, the ring drops from 235 to
    // 128.
    ring.a = std::uint8_t(std::min<int>(ring.a, rgba_of(text_col).a));
    const ImVec4 clip(frame.Min.x, frame.Min.y, frame.Max.x, frame.Max.y);
    ImFont* font = ImGui::GetFont();
    const float px = ImGui::GetFontSize();
    static const ImVec2 kRing[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // Eight copies, each one pixel off, form the ring. The real text comes last so that they
    // cannot cover it.
    for (const ImVec2& d : kRing)
        dl->AddText(font, px, ImVec2(pos.x + d.x, pos.y + d.y), col(ring), b, e, 0.0f, &clip);
    dl->AddText(font, px, pos, text_col, b, e, 0.0f, &clip);
}

// Where the value lies between lo and hi, 0..1 (linear: only the fill uses it).
template <typename T>
float fraction(T v, T lo, T hi) {
    // An empty or reversed range gives 0, which avoids dividing by zero and draws no fill.
    if (!(hi > lo)) return 0.0f;
    return std::clamp(float(double(v - lo) / double(hi - lo)), 0.0f, 1.0f);
}

template <typename T>
bool slider(const char* label, T* v, T lo, T hi, const char* format, ImGuiSliderFlags flags, const SliderLook& look,
            bool (*draw)(const char*, T*, T, T, const char*, ImGuiSliderFlags)) {
    // Read the width before drawing, because the slider uses up any width set for the next item.
    const float w = ImGui::CalcItemWidth();
    const bool changed = draw(label, v, lo, hi, format, flags);
    if (!ImGui::IsItemVisible()) return changed;
    if (ImGui::TempInputIsActive(ImGui::GetItemID())) return changed;  // typing a value: a text field shows
    const ImVec2 at = ImGui::GetItemRectMin();
    // The item's rectangle also takes in the label on the right, so the frame is rebuilt from its
    // left corner, the width and the frame height.
    const ImRect frame(at, ImVec2(at.x + w, at.y + ImGui::GetFrameHeight()));
    // The value is read after the draw call, so a drag shows in the same frame.
    redraw_value(frame, format && *format ? slider_text(*v, format) : std::string(), look, fraction(*v, lo, hi));
    return changed;
}

bool draw_float(const char* l, float* v, float lo, float hi, const char* f, ImGuiSliderFlags fl) {
    return ImGui::SliderFloat(l, v, lo, hi, f, fl);
}
bool draw_int(const char* l, int* v, int lo, int hi, const char* f, ImGuiSliderFlags fl) {
    return ImGui::SliderInt(l, v, lo, hi, f, fl);
}

}  // namespace

Rgba outline_for(Rgba text) {
    return relative_luminance(text) > 0.3f ? rgb(8, 10, 14, 235) : rgb(250, 250, 252, 235);
}

// Text that does not fit the 64-byte buffer is cut short.
std::string slider_text(float v, const char* format) {
    char buf[64];
    ImGui::DataTypeFormatString(buf, IM_ARRAYSIZE(buf), ImGuiDataType_Float, &v, format ? format : "%.3f");
    return buf;
}

std::string slider_text(int v, const char* format) {
    char buf[64];
    ImGui::DataTypeFormatString(buf, IM_ARRAYSIZE(buf), ImGuiDataType_S32, &v, format ? format : "%d");
    return buf;
}

bool slider_float(const char* label, float* v, float lo, float hi, const char* format, ImGuiSliderFlags flags,
                  const SliderLook& look) {
    return slider<float>(label, v, lo, hi, format, flags, look, draw_float);
}

bool slider_int(const char* label, int* v, int lo, int hi, const char* format, ImGuiSliderFlags flags,
                const SliderLook& look) {
    return slider<int>(label, v, lo, hi, format, flags, look, draw_int);
}

}  // namespace lyrabox::ui
