/*
 * Lays out, draws and runs the step sequencer: a row of controls and a grid with one row per
 * stroke and one column per step. The layout is worked out afresh each frame from the free width,
 * and painting and mouse lookup share it, so a click lands on the cell that is seen. The pattern
 * holds ticks, and a step stands for the tick at its start. A click on a cell goes through
 * toggle_step_cell, which saves an undo step before it touches the hits; a hit that was added is
 * then played and flashed by play_panel_stroke. Painting only fills shape lists, which the show
 * functions hand to the window.
 */
#include "ui/darbuka/step_grid.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "sequencer/sequencer.h"
#include "ui/darbuka/stroke_input.h"
#include "ui/widgets/row_widgets.h"
#include "ui/widgets/value_slider.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

constexpr std::uint32_t kStep = DarbukaEditorState::kStepTicks;

// Multiplies the three colours by `k` and sets the alpha apart, dropping the one in `c`. The clamp
// is needed for factors above 1: 240 x 1.25 is 300, which does not fit a byte.
Rgba scaled(Rgba c, float k, std::uint8_t a = 255) {
    return {std::uint8_t(std::clamp(float(c.r) * k, 0.0f, 255.0f)), std::uint8_t(std::clamp(float(c.g) * k, 0.0f, 255.0f)),
            std::uint8_t(std::clamp(float(c.b) * k, 0.0f, 255.0f)), a};
}

ImU32 im(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }

Point2 mouse_point() {
    const ImVec2 m = ImGui::GetIO().MousePos;
    return {m.x, m.y};
}

// Free room to the right of the last item on its line: where a panel's stroke would show.
float free_area_centre_x() {
    // Goes by the last item, so it has to be called before another widget is submitted.
    const float right = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x;
    const float end = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    return (right + std::max(right, end)) * 0.5f;
}

void text_in(Rgba c, const char* s) {
    ImGui::PushStyleColor(ImGuiCol_Text, im(c));
    ImGui::TextUnformatted(s);
    ImGui::PopStyleColor();
}

}  // namespace

std::optional<std::uint32_t> playhead_step(bool running, float position, std::uint32_t length_ticks) {
    // The length is tested first because a remainder by zero is undefined.
    if (!running || length_ticks == 0) return std::nullopt;
    // Wraps into the pattern, then divides: in a pattern of 16 steps a position 17.5 steps along
    // becomes 1.5 and gives step 1.
    return as_tick(position) % length_ticks / kStep;
}

std::uint8_t velocity_slider_value(float slider) {
    // The negated test also turns NaN into 0. Together with the cap at 255 this keeps the
    // conversion to a byte defined; fractions are cut, so 99.7 gives 99.
    if (!(slider > 0.0f)) return 0;
    return std::uint8_t(std::min(slider, 255.0f));
}

void choose_step_count(DarbukaEditorState& editor, Project& project, std::uint32_t steps) {
    // A count other than 32 is taken as 16.
    editor.step_count = steps == 32 ? 32 : 16;
    const std::uint32_t length = editor.step_count * kStep;
    // Compared before the new length is stored, so choosing the current length again does not mark
    // the project. Hits past a shorter end stay in the list and show again when 32 steps are
    // chosen.
    if (editor.pattern.length_ticks != length) project.modified = true;
    editor.pattern.length_ticks = length;
}

bool cell_has_hit(const DarbukaPattern& pattern, std::uint8_t stroke, std::uint32_t step) {
    return std::any_of(pattern.hits.begin(), pattern.hits.end(), [&](const DarbukaHitEvent& h) {
        // The tick has to match the start of the step exactly, so a hit lying between two steps
        // fills no cell.
        return static_cast<std::uint8_t>(h.stroke) == stroke && h.tick == step * kStep;
    });
}

bool step_inside_pattern(const DarbukaPattern& pattern, std::uint32_t step) {
    // Worked out in 64 bits so that a large step cannot wrap round to a small tick. A length of 16
    // steps admits steps 0 to 15, and a zero length still admits step 0.
    return std::uint64_t(step) * kStep < std::max<std::uint32_t>(pattern.length_ticks, 1);
}

// Returns true only when a hit was added. Removing one and refusing the request both return false,
// so the caller plays a sound for additions alone.
bool toggle_step_cell(DarbukaEditorState& editor, Project& project, std::uint8_t stroke, std::uint32_t step) {
    const auto s = darbuka_stroke_from_code(stroke);
    if (!s || !step_inside_pattern(editor.pattern, step)) return false;
    // The snapshot comes after the checks and before the change, so a refused click leaves no undo
    // step and undo gets the old hits.
    editor.push_undo();
    project.modified = true;
    const std::uint32_t tick = step * kStep;
    auto& hits = editor.pattern.hits;
    if (cell_has_hit(editor.pattern, stroke, step)) {
        // Removes each hit of this stroke at this tick, so duplicates go with a single click.
        std::erase_if(hits, [&](const DarbukaHitEvent& h) { return h.stroke == *s && h.tick == tick; });
        return false;
    }
    DarbukaHitEvent hit;
    hit.id = editor.pattern.next_id++;
    hit.stroke = *s;
    hit.tick = tick;
    // Held within 1 to 127, so a hit from a velocity of 0 is stored as 1.
    hit.velocity = std::uint8_t(std::clamp<int>(editor.hit_velocity, 1, 127));
    hits.push_back(hit);
    // The new hit was put at the end, so the list has to be sorted again before it is used.
    insertion_sort_hits(hits);
    return true;
}

// The first case that applies wins: a hit, then the playhead, then the start of a beat. Four
// sixteenths make a beat, so steps 0, 4, 8 and so on are lighter.
CellLook step_cell_look(bool has_hit, std::uint8_t stroke, std::uint32_t step, std::optional<std::uint32_t> playhead) {
    const bool at_playhead = playhead && *playhead == step;
    if (has_hit) return {at_playhead ? Rgba{255, 255, 255, 255} : stroke_style(stroke).colour, {255, 255, 255, 255}};
    if (at_playhead) return {{80, 95, 115, 255}, {50, 50, 50, 255}};
    if (step % 4 == 0) return {{38, 42, 48, 255}, {50, 50, 50, 255}};
    return {{26, 28, 34, 255}, {50, 50, 50, 255}};
}

Rgba step_number_colour(std::uint32_t step, std::optional<std::uint32_t> playhead) {
    // The playhead goes before the beat colour, so the number of a beat still changes as it
    // passes.
    if (playhead && *playhead == step) return {255, 230, 80, 255};
    if (step % 4 == 0) return {220, 200, 120, 255};
    return {120, 120, 120, 255};
}

// Rounds up: 32 steps at 16 to a line give (32 + 15) / 16 = 2 lines. The maximum guards against
// division by zero.
std::uint32_t StepGridLayout::lines() const { return (steps + per_line - 1) / std::max<std::uint32_t>(per_line, 1); }

float StepGridLayout::line_height() const {
    // The last row has no gap below it, hence the spacing taken off. The 5 is the number of stroke
    // rows and has to follow if strokes are added.
    return header_height + spacing + 5.0f * (cell_height + spacing) - spacing;
}

float StepGridLayout::width() const {
    // Sixteen cells come with sixteen gaps, one after the label and fifteen between cells;
    // step_grid_layout has to count them the same way.
    return label_width + spacing + float(per_line) * (cell_width + spacing) - spacing;
}
float StepGridLayout::height() const { return float(lines()) * (line_height() + line_gap) - line_gap; }

Rect2 StepGridLayout::header_cell(std::uint32_t step) const {
    const float x = origin.x + label_width + spacing + float(step % per_line) * (cell_width + spacing);
    const float y = origin.y + float(step / per_line) * (line_height() + line_gap);
    return {x, y, x + cell_width, y + header_height};
}

Rect2 StepGridLayout::label(std::uint8_t row, std::uint32_t line) const {
    const float y = origin.y + float(line) * (line_height() + line_gap) + header_height + spacing +
                    float(row) * (cell_height + spacing);
    return {origin.x, y, origin.x + label_width, y + cell_height};
}

Rect2 StepGridLayout::cell(std::uint8_t row, std::uint32_t step) const {
    // The height comes from the row's label, so cells and labels cannot drift apart.
    const Rect2 l = label(row, step / per_line);
    const float x = origin.x + label_width + spacing + float(step % per_line) * (cell_width + spacing);
    return {x, l.y0, x + cell_width, l.y1};
}

Rect2 StepGridLayout::row_band(std::uint8_t row, std::uint32_t line) const {
    const Rect2 l = label(row, line);
    // Reaches 4 past the grid on each side and 1.5 above and below, which is why show_step_grid
    // insets the grid by 4.
    return {origin.x - 4.0f, l.y0 - 1.5f, origin.x + width() + 4.0f, l.y1 + 1.5f};
}

StepGridLayout step_grid_layout(Point2 origin, float width, std::uint32_t steps) {
    StepGridLayout l;
    l.origin = origin;
    l.steps = std::max<std::uint32_t>(steps, 1);
    // The width left for one cell when `n` share a line, after the label, the gap behind it and
    // the gaps between cells are taken off.
    auto room_per_cell = [&](std::uint32_t n) {
        return (width - l.label_width - l.spacing - float(n - 1) * l.spacing) / float(n);
    };
    // All steps on one line when they fit; else lines of 16, 8, 4... steps, the longest that fits.
    l.per_line = l.steps;
    // Each pass makes the line shorter and the test stops at 1, so the loop ends even when no
    // length fits.
    while (l.per_line > 1 && room_per_cell(l.per_line) < kStepCellMinWidth) {
        const std::uint32_t shorter = l.per_line > 16 ? 16 : l.per_line / 2;
        l.per_line = std::max<std::uint32_t>(shorter, 1);
    }
    // Cells stop growing at 46 in a wide window. When even one cell has too little room it keeps
    // the minimum width and the grid runs past the given width.
    l.cell_width = std::clamp(room_per_cell(l.per_line), kStepCellMinWidth, 46.0f);
    return l;
}

// An empty step in the result means the row's label. The header numbers and the gaps between cells
// give no target.
std::optional<GridTarget> grid_target_at(const StepGridLayout& layout, Point2 p) {
    for (std::uint8_t row = 0; row < kStrokeCount; ++row) {
        for (std::uint32_t line = 0; line < layout.lines(); ++line)
            if (layout.label(row, line).contains(p)) return GridTarget{row, std::nullopt};
        for (std::uint32_t s = 0; s < layout.steps; ++s)
            if (layout.cell(row, s).contains(p)) return GridTarget{row, s};
    }
    return std::nullopt;
}

// The step numbers go into a list of their own so that they can be painted in another font.
void paint_step_grid(const StepGridLayout& layout, const DarbukaEditorState& editor,
                     std::optional<std::uint32_t> playhead, std::optional<GridTarget> hover,
                     std::optional<std::uint8_t> pressed_label, ShapeList& out, ShapeList& numbers) {
    const Rgba text_grey{150, 150, 150, 255};
    for (std::uint32_t line = 0; line < layout.lines(); ++line) {
        const Rect2 first = layout.header_cell(line * layout.per_line);
        out.text({layout.origin.x + 6.0f, first.y0 + 1.0f}, "Stroke", text_grey, 11.0f,
                 line == 0 ? std::string("grid.header.stroke") : "grid.header.stroke." + std::to_string(line));
    }
    for (std::uint32_t s = 0; s < layout.steps; ++s) {
        char num[16];
        // Steps count from 0 inside and from 1 on screen, so step 4, the second beat, reads "05".
        std::snprintf(num, sizeof num, "%02u", unsigned(s + 1));
        const Rect2 h = layout.header_cell(s);
        const Point2 size = text_size(num, 10.0f);
        numbers.text({(h.x0 + h.x1 - size.x) * 0.5f, h.y0 + 2.0f}, num, step_number_colour(s, playhead), 10.0f,
                 "grid.step." + std::to_string(s));
    }
    for (std::uint8_t row = 0; row < kStrokeCount; ++row) {
        const StrokeStyle& st = stroke_style(row);
        // Each line of steps has the row's stripe and its label, a pad of its own: press it to
        // play the stroke.
        for (std::uint32_t line = 0; line < layout.lines(); ++line) {
            // Tags of the first line carry just the row, such as "2"; later lines add their
            // number, as in "2.1", so tags stay distinct when the grid wraps.
            const std::string suffix = std::to_string(row) + (line == 0 ? "" : "." + std::to_string(line));
            out.rect(layout.row_band(row, line), row % 2 == 0 ? Rgba{24, 26, 33, 255} : Rgba{30, 33, 41, 255}, 4.0f,
                     "grid.stripe." + suffix);
            const Rect2 l = layout.label(row, line);
            // A held label is known by its row alone, so it lights up on each line when the grid
            // is wrapped.
            const bool held = pressed_label && *pressed_label == row;
            const bool lit = hover && hover->row == row && !hover->step;
            out.rect(l, held ? scaled(st.colour, 0.45f) : lit ? Rgba{46, 50, 62, 255} : Rgba{36, 39, 48, 255}, 4.0f,
                     "grid.label." + suffix);
            out.rect({l.x0, l.y0, l.x0 + 4.0f, l.y1}, st.colour, 2.0f);
            const std::string text = std::string(st.letter) + " " + std::string(st.name);
            const Point2 size = text_size(text, 11.0f);
            out.text({l.x0 + 10.0f, (l.y0 + l.y1 - size.y) * 0.5f}, text, held ? Rgba{255, 255, 255, 255} : st.colour,
                     11.0f, "grid.label_text." + suffix);
        }
        for (std::uint32_t s = 0; s < layout.steps; ++s) {
            const Rect2 c = layout.cell(row, s);
            const std::string tag = "cell." + std::to_string(row) + "." + std::to_string(s);
            if (!step_inside_pattern(editor.pattern, s)) {
                // Past the pattern's end: nothing can sit here.
                out.rect(c, {18, 19, 23, 255}, 3.0f, tag);
                out.line({c.x0 + 4.0f, c.y1 - 4.0f}, {c.x1 - 4.0f, c.y0 + 4.0f}, {40, 42, 48, 255}, 1.0f);
                // Leaves out hits and the hover outline too, matching toggle_step_cell, which
                // refuses these steps.
                continue;
            }
            const bool has = cell_has_hit(editor.pattern, row, s);
            const CellLook look = step_cell_look(has, row, s, playhead);
            // Added before the cell and 2 larger on each side, so only a faint rim of it shows
            // around the pad.
            if (has) out.rect({c.x0 - 2.0f, c.y0 - 2.0f, c.x1 + 2.0f, c.y1 + 2.0f}, scaled(look.fill, 1.0f, 70), 5.0f);
            out.rect(c, look.fill, 3.0f, tag);
            // A pad's bevel: lighter at the top, darker at the bottom.
            out.gradient({c.x0 + 1.0f, c.y0 + 1.0f, c.x1 - 1.0f, c.y0 + c.height() * 0.45f}, scaled(look.fill, 1.25f, 90),
                         scaled(look.fill, 1.0f, 0));
            out.rect({c.x0 + 1.0f, c.y1 - 3.0f, c.x1 - 1.0f, c.y1 - 1.0f}, {0, 0, 0, 60}, 1.0f);
            out.rect_outline(c, look.border, 1.0f, 3.0f, tag + ".border");
            if (has) out.circle({(c.x0 + c.x1) * 0.5f, c.y0 + 6.0f}, 2.0f, {255, 255, 255, 200});
            if (hover && hover->row == row && hover->step && *hover->step == s)
                out.rect_outline({c.x0 - 1.0f, c.y0 - 1.0f, c.x1 + 1.0f, c.y1 + 1.0f}, {200, 210, 230, 160}, 1.0f, 4.0f);
        }
    }
}

void paint_audition_pad(Rect2 r, std::uint8_t stroke, bool held, bool hovered, float flash, ShapeList& out) {
    const StrokeStyle& st = stroke_style(stroke);
    const std::string tag = "pad." + std::string(st.letter);
    // A held pad glows fully and a played one as strongly as its flash. At a flash of 0.5 the
    // colour below is scaled by 0.35 + 0.175 = 0.525; held, by 0.7.
    const float glow = std::max(held ? 1.0f : 0.0f, std::clamp(flash, 0.0f, 1.0f));
    out.rect({r.x0 + 1.0f, r.y0 + 2.0f, r.x1 + 1.0f, r.y1 + 2.0f}, {0, 0, 0, 110}, 6.0f);
    if (glow > 0.0f)
        out.rect({r.x0 - 3.0f, r.y0 - 3.0f, r.x1 + 3.0f, r.y1 + 3.0f}, scaled(st.colour, 1.0f, std::uint8_t(90 * glow)),
                 8.0f);
    const Rgba rubber = glow > 0.0f ? scaled(st.colour, 0.35f + 0.35f * glow) : hovered ? Rgba{52, 56, 68, 255}
                                                                                         : Rgba{40, 43, 52, 255};
    out.rect(r, rubber, 6.0f, tag);
    out.gradient({r.x0 + 2.0f, r.y0 + 2.0f, r.x1 - 2.0f, r.y0 + r.height() * 0.5f}, {255, 255, 255, 28},
                 {255, 255, 255, 0});
    out.rect_outline(r, glow > 0.0f ? st.colour : Rgba{70, 76, 92, 255}, 1.0f, 6.0f);
    const std::string letter(st.letter);
    const Point2 size = text_size(letter, 14.0f);
    out.text({(r.x0 + r.x1 - size.x) * 0.5f, (r.y0 + r.y1 - size.y) * 0.5f}, letter,
             glow > 0.0f ? Rgba{255, 255, 255, 255} : st.colour, 14.0f, tag + ".letter");
}

void play_panel_stroke(DarbukaEditorState& editor, CommandSink& sink, std::uint8_t stroke, std::uint8_t velocity,
                       float fallback_x, double now) {
    send_stroke(editor, sink, stroke, velocity);
    // The point is taken from the drum's shell at the stroke's key offset; the given x, with a
    // fixed height of 115, is passed along as the fallback.
    const Point2 at = editor.shell_feedback_point(stroke_style(stroke).key_offset, {fallback_x, 115.0f});
    editor.record_hit_feedback(stroke, at.x, at.y, now);
}

void show_sequencer_controls(DarbukaEditorState& editor, Project& project, CommandSink& sink, double now,
                             const FontLookup& fonts) {
    // The row's groups (title, step count, velocity, pads) each go on to the next line when they
    // would run past the edge, so none is cut at the narrowest window.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float end = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    ImGui::AlignTextToFramePadding();
    text_in({220, 230, 245, 255}, "Rhythm Step Sequencer (16th notes)");
    // Both choices get the width of the longer text plus 8, so the two are equally wide.
    const ImVec2 sel(ImGui::CalcTextSize("32 Steps (2 Bars)").x + 8.0f, 0.0f);
    const float steps_width = ImGui::CalcTextSize("Steps:").x + 2.0f * (style.ItemSpacing.x + sel.x);
    same_line_or_wrap(steps_width, 12.0f, end);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Steps:");
    ImGui::SameLine();
    if (ImGui::Selectable("16 Steps (1 Bar)", editor.step_count == 16, 0, sel)) choose_step_count(editor, project, 16);
    probe_item("darbuka.steps16");
    ImGui::SameLine();
    if (ImGui::Selectable("32 Steps (2 Bars)", editor.step_count == 32, 0, sel)) choose_step_count(editor, project, 32);
    probe_item("darbuka.steps32");
    constexpr float kVelocityWidth = 130.0f;
    same_line_or_wrap(ImGui::CalcTextSize("Hit Velocity:").x + style.ItemSpacing.x + kVelocityWidth, 16.0f, end);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Hit Velocity:");
    ImGui::SameLine();
    // The slider works on an int while the editor keeps a byte, so the value goes through a copy
    // and is written back only when it moved.
    int v = editor.hit_velocity;
    ImGui::SetNextItemWidth(kVelocityWidth);
    if (slider_int("##hit_velocity", &v, 1, 127, "%d", ImGuiSliderFlags_AlwaysClamp))
        editor.hit_velocity = velocity_slider_value(float(v));
    probe_item("darbuka.velocity");
    // The pads go on to the next line when the row would run past the edge.
    const float pads_width = ImGui::CalcTextSize("Audition:").x + 8.0f + 5.0f * 30.0f + 4.0f * 6.0f;
    const float pad = 30.0f;
    // The pads need 8 + 5 x 30 + 4 x 6 = 182 plus the label. With a label 60 wide and a slider
    // ending at 700, the row has to reach 700 + 16 + 242 = 958.
    const bool wrapped = ImGui::GetItemRectMax().x + 16.0f + pads_width > end;
    if (!wrapped) ImGui::SameLine(0.0f, 16.0f);
    // Taken before the label is moved down, because the pads are placed from this height.
    const float line_y = ImGui::GetCursorScreenPos().y;
    if (wrapped)  // on a line of their own the label sits level with the pads' middle
        ImGui::SetCursorScreenPos(
            ImVec2(ImGui::GetCursorScreenPos().x, line_y + (pad - ImGui::GetFrameHeight()) * 0.5f));
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Audition:");

    // Five rubber pads; each sounds as it is pressed.
    ShapeList pads;
    for (std::uint8_t s = 0; s < kStrokeCount; ++s) {
        ImGui::SameLine(0.0f, s == 0 ? 8.0f : 6.0f);
        // On a wrapped line the label sits lower than the pads, so each pad is put back to the top
        // of the line.
        ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, line_y));
        const std::string id = "##audition" + std::to_string(s);
        const ImVec2 p = ImGui::GetCursorScreenPos();
        ImGui::InvisibleButton(id.c_str(), ImVec2(pad, pad));
        const std::string probe = "darbuka.pad." + std::string(stroke_style(s).letter);
        probe_item(probe.c_str());
        // True in the frame of the press and not on release, so the sound does not wait for the
        // button to come up.
        if (ImGui::IsItemActivated()) play_panel_stroke(editor, sink, s, editor.hit_velocity, free_area_centre_x(), now);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(stroke_style(s).name).c_str());
        // Fades from 1 to 0 over a quarter of a second: 0.1 s after the hit it is 0.6. Later it
        // turns negative, which the painter clamps to 0.
        const float flash = editor.last_stroke == s ? float(1.0 - (now - editor.last_hit_at) / 0.25) : 0.0f;
        paint_audition_pad({p.x, p.y, p.x + pad, p.y + pad}, s, ImGui::IsItemActive(), ImGui::IsItemHovered(),
                           now >= editor.last_hit_at ? flash : 0.0f, pads);
    }
    paint_shapes(pads, ImGui::GetWindowDrawList(), fonts);
}

void show_step_grid(DarbukaEditorState& editor, std::optional<std::uint32_t> playhead, CommandSink& sink,
                    bool recording, float position, Project& project, double now, const FontLookup& fonts,
                    ImFont* mono_font) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const StepGridLayout layout =
        step_grid_layout({origin.x + 4.0f, origin.y}, ImGui::GetContentRegionAvail().x - 8.0f, editor.step_count);
    // One invisible button covers the whole grid, and the cell under the mouse is found from the
    // layout. It is 8 wider than the grid to take in the stripes.
    ImGui::InvisibleButton("##step_grid", ImVec2(layout.width() + 8.0f, layout.height() + 2.0f));
    probe_item("darbuka.grid");
    const bool hovered = ImGui::IsItemHovered();
    // Looked up only while the grid is hovered, so a menu lying over it does not let cells react
    // beneath.
    const std::optional<GridTarget> target = hovered ? grid_target_at(layout, mouse_point()) : std::nullopt;
    if (ImGui::IsItemActivated() && target) {
        if (target->step) {
            if (toggle_step_cell(editor, project, target->row, *target->step))
                play_panel_stroke(editor, sink, target->row, editor.hit_velocity, free_area_centre_x(), now);
        } else {
            play_panel_stroke(editor, sink, target->row, editor.hit_velocity, free_area_centre_x(), now);
            // While recording, a label press also writes a hit at the playhead's tick. A cell
            // press already names its own step and needs no position.
            if (recording) editor.set_step_hit(target->row, editor.hit_velocity, as_tick(position), project);
        }
    }
    // The label held down since the press, drawn pressed.
    std::optional<std::uint8_t> held_label;
    if (ImGui::IsItemActive()) {
        // Uses the place where the press began and not where the mouse is now, so the label stays
        // down while the mouse is dragged away from it.
        const ImVec2 at = ImGui::GetIO().MouseClickedPos[0];
        if (auto t = grid_target_at(layout, {at.x, at.y}); t && !t->step) held_label = t->row;
    }
    // Building these names for each cell is skipped unless the probe is on. The labels are
    // reported without a line number, the cells for all steps.
    if (WidgetProbe::instance().enabled()) {
        for (std::uint8_t row = 0; row < kStrokeCount; ++row) {
            const Rect2 l = layout.label(row);
            probe_rect(("darbuka.label." + std::to_string(row)).c_str(), {l.x0, l.y0}, {l.x1, l.y1});
            for (std::uint32_t s = 0; s < layout.steps; ++s) {
                const Rect2 c = layout.cell(row, s);
                probe_rect(("darbuka.cell." + std::to_string(row) + "." + std::to_string(s)).c_str(), {c.x0, c.y0},
                           {c.x1, c.y1});
            }
        }
    }
    ShapeList shapes, numbers;
    // Painted after the click has been handled, so a hit that was added or removed shows in the
    // same frame.
    paint_step_grid(layout, editor, playhead, target, held_label, shapes, numbers);
    paint_shapes(shapes, ImGui::GetWindowDrawList(), fonts);
    // The numbers take the fixed-width font when there is one, else the usual lookup, else null.
    paint_shapes(numbers, ImGui::GetWindowDrawList(),
                 [&](float px, bool bold) { return mono_font ? mono_font : fonts ? fonts(px, bold) : nullptr; });
}

}  // namespace lyrabox::ui
