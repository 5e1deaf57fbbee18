/*
 * Places labelled sliders and buttons in cells of a wrapping row, and paints a press-and-hold
 * button from shapes. Each row item first works out its width, lets flow_same_line choose the
 * line, then draws inside row_cell, so the measured sizes must match what the body draws. Smaller
 * note text depends on a font lent through FontScope and falls back to the current font without
 * one.
 */
#include "ui/winds/wind_controls.h"

#include <imgui.h>

#include <algorithm>

#include "ui/widgets/value_slider.h"
#include "ui/widgets/widget_probe.h"
#include "ui/winds/wind_layout.h"

namespace lyrabox::ui::winds {
namespace {

constexpr float kNotePx = 10.0f;

ImU32 col(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }

}  // namespace

// With a text line of 13, spacing of 4 and a frame of 19 the content is 36, so the row minimum of
// 42 wins; a 10 point note adds 12 and the result is 48.
float slider_block_height(bool with_note) {
    ImFont* note_font = with_note ? sized_font(kNotePx) : nullptr;
    const float note_h = note_font ? note_font->FontSize : ImGui::GetTextLineHeight();
    const float content = ImGui::GetTextLineHeight() + ImGui::GetStyle().ItemSpacing.y + ImGui::GetFrameHeight() +
                          (with_note ? note_h + 2.0f : 0.0f);
    return std::max(kControlRowHeight, content);
}

bool slider_block(const char* id, const std::string& label, float& value, float lo, float hi, float spacing,
                  const SliderLook& look) {
    const ImGuiStyle& style = ImGui::GetStyle();
    ImFont* note_font = look.note.empty() ? nullptr : sized_font(kNotePx);
    const float note_h = look.note.empty() ? 0.0f : (note_font ? note_font->FontSize : ImGui::GetTextLineHeight());
    // An explicit cell height wins, which lets a block without a note match a neighbour that has
    // one.
    const float cell_h = look.cell_height > 0.0f ? look.cell_height : slider_block_height(!look.note.empty());
    float note_w = 0.0f;
    if (!look.note.empty()) {
        // text_width measures in the current font, so the note's font must be pushed here just as
        // it is when the note is drawn, or the centring would be off.
        if (note_font) ImGui::PushFont(note_font);
        note_w = text_width(look.note);
        if (note_font) ImGui::PopFont();
    }
    // The widest of label, note and slider sets the cell width; the others are centred in it.
    const float w = std::max({text_width(label), note_w, kSliderWidth});
    const float content = ImGui::GetTextLineHeight() + style.ItemSpacing.y + ImGui::GetFrameHeight() +
                          (look.note.empty() ? 0.0f : note_h + 2.0f);
    bool changed = false;
    flow_same_line(w, spacing);
    // row_cell runs the body before it returns, so capturing locals by reference is sound and
    // `changed` is set by the time it is returned.
    row_cell(w, cell_h, content, [&] {
        const ImVec2 p = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos(ImVec2(p.x + (w - text_width(label)) * 0.5f, p.y));
        coloured_text(label, look.label_colour);
        if (!look.note.empty()) {
            const ImVec2 q = ImGui::GetCursorScreenPos();
            // The label has already moved the cursor down by the item spacing. Taking that back
            // and adding 2 puts the note close under the label, matching the `note_h + 2` counted
            // in `content`.
            ImGui::SetCursorScreenPos(ImVec2(p.x + (w - note_w) * 0.5f, q.y - style.ItemSpacing.y + 2.0f));
            if (note_font) ImGui::PushFont(note_font);
            coloured_text(look.note, look.note_colour);
            if (note_font) ImGui::PopFont();
        }
        ImGui::SetCursorScreenPos(ImVec2(p.x + (w - kSliderWidth) * 0.5f, ImGui::GetCursorScreenPos().y));
        ImGui::SetNextItemWidth(kSliderWidth);
        // The empty format hides the value, and AlwaysClamp also holds typed input within lo..hi.
        changed = slider_float(id, &value, lo, hi, "", ImGuiSliderFlags_AlwaysClamp);
        probe_item(id + 2);  // without the "##"
        if (look.tooltip && ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(360.0f);
            ImGui::TextUnformatted(look.tooltip);
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
    });
    return changed;
}

bool row_button(const std::string& label, Rgba text, const char* probe, float spacing) {
    // The `true` leaves out whatever follows "##" in the label, as the button does when it draws,
    // so "Save##a" is measured as "Save".
    const float w = ImGui::CalcTextSize(label.c_str(), nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
    bool clicked = false;
    flow_same_line(w, spacing);
    row_cell(w, kControlRowHeight, ImGui::GetFrameHeight(), [&] {
        ImGui::PushStyleColor(ImGuiCol_Text, col(text));
        clicked = ImGui::Button(label.c_str());
        ImGui::PopStyleColor();
        probe_item(probe);
    });
    return clicked;
}

bool hold_button(const char* id, const char* probe, float width, float height, const HoldButtonFace& idle,
                 const HoldButtonFace& held_face, const FontLookup& fonts) {
    // Taken before the invisible button, which moves the cursor on; the shapes are painted at this
    // position.
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton(id, ImVec2(width, height));
    probe_item(probe);
    // The state is read before painting, so the held face shows in the same frame as the press.
    const bool held = ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Left);
    const HoldButtonFace& f = held ? held_face : idle;
    const Rect2 r{p.x, p.y, p.x + width, p.y + height};
    ShapeList list;
    list.rect(r, f.fill, 6.0f, "hold.fill");
    list.rect_outline(r, f.outline, 1.0f, 6.0f, "hold.outline");
    // Centres the text: in a box from x 10 to 110, a text 40 wide starts at (10 + 110 - 40) / 2 =
    // 40.
    const Point2 size = text_size(f.text, f.text_px);
    list.text({(r.x0 + r.x1 - size.x) * 0.5f, (r.y0 + r.y1 - size.y) * 0.5f}, f.text, f.text_colour, f.text_px,
              "hold.text")
        .bold = true;
    paint_shapes(list, ImGui::GetWindowDrawList(), fonts);
    return held;
}

}  // namespace lyrabox::ui::winds
