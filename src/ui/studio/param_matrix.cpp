/*
 * Draws the parameters of a studio as a two-column grid of cards with sliders, and a read-only row
 * of macro bars computed from the same values. Specs for the studio kind and the values in the
 * state are matched by index, and that index is also what the outgoing command carries. A slider
 * edit goes through set_studio_param, which updates the state, marks the preset modified and sends
 * the command. The macro path never writes: it picks and scales values, turns them into shapes and
 * paints those.
 */
#include "ui/studio/param_matrix.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/studio/studio_paint.h"
#include "ui/widgets/value_slider.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

// The format string must consume exactly one double. Text beyond 47 characters is cut, since
// snprintf keeps the result terminated within the buffer.
std::string format(const char* fmt, double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Values stay in their base unit and only the text is scaled, so 0.25 of kind Time reads "250 ms"
// and 0.5 of kind Unit reads "50%".
std::string param_value_text(const ParamSpec& info, float x) {
    switch (info.kind) {
    case ParamKind::Steps: return format("%.2f", x);
    case ParamKind::Unit: return format("%.0f%%", double(x) * 100.0);
    case ParamKind::Frequency: return x >= 1000.0f ? format("%.1f kHz", double(x) / 1000.0) : format("%.0f Hz", x);
    case ParamKind::Time: return format("%.0f ms", double(x) * 1000.0);
    // The floor is a matter of text only: -60 and below read as "-inf dB", while -59.9 still
    // prints its number.
    case ParamKind::Reserved: return x <= -60.0f ? std::string("-inf dB") : format("%.1f dB", x);
    case ParamKind::Bipolar: return format("%+.1f st", x);
    case ParamKind::Ratio: return format("%.2fx", x);
    case ParamKind::Choice: {
        // Without this return, size() - 1 below would wrap to a huge index and the lookup would
        // read from an empty list.
        if (info.options.empty()) return {};
        const double r = std::round(double(x));
        // Rounded, then saturated into the unsigned range; NaN reads as 0.
        const std::size_t n = !(r > 0.0) ? 0 : r >= 1.8e19 ? ~std::size_t(0) : std::size_t(r);
        // An index past the end shows the last option: with three options, 7.2 rounds to 7 and is
        // capped to 2.
        return std::string(info.options[std::min(n, info.options.size() - 1)]);
    }
    }
    // The cases above return by themselves, so this is reached only by a kind that none of them
    // lists.
    return {};
}

// 1000 available gives cells of 480. Below 560 the floor of 260 takes over, and two cells may then
// be wider than the space offered.
float matrix_cell_width(float available) { return std::max((available - 40.0f) * 0.5f, 260.0f); }

// An index past the state's values is dropped whole: nothing is stored, the preset keeps its mark
// and no command goes out. The value is not clamped here, so callers supply one already in range.
void set_studio_param(StudioState& st, CommandSink& sink, StudioKind kind, std::size_t index, float value) {
    if (index >= st.params.size()) return;
    st.params[index] = value;
    st.preset_index = kPresetModified;
    sink.send(cmd::StudioSetParam{index, value, kind});
}

void show_parameter_matrix(StudioState& st, CommandSink& sink, StudioKind kind, const FontLookup& fonts) {
    const auto specs = studio_param_specs(kind);
    // The loop reads both lists with one index, so it stops at the shorter. The heading still
    // counts the specs.
    const std::size_t count = std::min(specs.size(), st.params.size());
    // A font is pushed on both branches, falling back to the current one, so that the PopFont
    // below always has a match.
    if (ImFont* f = fonts ? fonts(15.0f, false) : nullptr) ImGui::PushFont(f);
    else ImGui::PushFont(ImGui::GetFont());
    const std::string heading = "Parameter Matrix (" + std::to_string(specs.size()) + " controls)";
    ImGui::TextUnformatted(heading.c_str());
    ImGui::PopFont();
    ImGui::Dummy(ImVec2(0.0f, 2.0f));

    const float avail = ImGui::GetContentRegionAvail().x;
    const float cell_w = matrix_cell_width(avail);
    // Rounds up, so seven controls take four rows and the last row holds a single cell.
    const std::size_t rows = (count + 1) / 2;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float row_h = kMatrixCellHeight + 6.0f;
    // A loaded preset gives the rows a fresh identity, so they forget remembered offsets. The
    // modified mark does not: an edit must not end the drag that made it.
    if (st.preset_index != kPresetModified) st.matrix_preset = st.preset_index;
    const std::string id = "studio_params_" + std::string(studio_debug_name(kind)) + "_" + std::to_string(st.matrix_preset);
    // The child is made tall enough for its rows, because it neither shows a scrollbar nor reacts
    // to the wheel. With an item spacing of 4, four rows need 4 * (36 + 4) + 4 = 164.
    ImGui::BeginChild(id.c_str(), ImVec2(0.0f, float(rows) * (row_h + style.ItemSpacing.y) + 4.0f), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImFont* small = fonts ? fonts(13.0f, false) : nullptr;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const Rgba accent = studio_accent(kind);
    ImGui::PushStyleColor(ImGuiCol_SliderGrab, to_vec4(accent));
    ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, to_vec4(scaled(accent, 1.2f)));
    for (std::size_t i = 0; i < count; ++i) {
        const ParamSpec& info = specs[i];
        // Odd cells join the row of the cell before them. This relies on that cell having ended
        // with a Dummy of the full card size.
        if (i % 2 == 1) ImGui::SameLine(0.0f, 12.0f);
        const ImVec2 p = ImGui::GetCursorScreenPos();
        // A recessed card per control, as on a rack editor.
        dl->AddRectFilled(ImVec2(p.x, p.y), ImVec2(p.x + cell_w, p.y + row_h), IM_COL32(26, 29, 36, 255), 4.0f);
        dl->AddRect(ImVec2(p.x, p.y), ImVec2(p.x + cell_w, p.y + row_h), IM_COL32(40, 45, 56, 255), 4.0f);
        ImGui::BeginGroup();
        ImGui::PushID(int(i));
        if (small) ImGui::PushFont(small);
        // Formatted before the slider runs, so the text shows the value from the start of the
        // frame and follows a drag one frame later.
        const std::string value = param_value_text(info, st.params[i]);
        ImGui::SetCursorScreenPos(ImVec2(p.x + 8.0f, p.y + 3.0f));
        ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(rgb(178, 186, 200)));
        ImGui::TextUnformatted(info.name.data(), info.name.data() + info.name.size());
        ImGui::PopStyleColor();
        // Measured while the small font is still pushed; with another font the right alignment
        // would be off.
        const float vw = ImGui::CalcTextSize(value.c_str()).x;
        ImGui::SameLine();
        ImGui::SetCursorScreenPos(ImVec2(p.x + cell_w - 8.0f - vw, p.y + 3.0f));
        ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(rgb(120, 210, 160)));
        ImGui::TextUnformatted(value.c_str());
        ImGui::PopStyleColor();
        if (small) ImGui::PopFont();
        ImGui::SetCursorScreenPos(ImVec2(p.x + 8.0f, p.y + 19.0f));
        ImGui::SetNextItemWidth(cell_w - 16.0f);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, 1.0f));
        ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, 10.0f);
        float x = st.params[i];
        // The logarithmic scale gives low frequencies more of the slider's travel. A range whose
        // minimum is zero or negative stays linear.
        const ImGuiSliderFlags flags =
            info.kind == ParamKind::Frequency && info.min > 0.0f ? ImGuiSliderFlags_Logarithmic : ImGuiSliderFlags_None;
        // The label is the same in each cell, so the PushID above is what keeps the sliders apart.
        const bool changed = slider_float("##value", &x, info.min, info.max, "", flags);
        ImGui::PopStyleVar(2);
        probe_item(("studio.param." + std::to_string(i)).c_str());
        if (changed) set_studio_param(st, sink, kind, i, x);
        ImGui::PopID();
        ImGui::EndGroup();
        // Going back to the card's corner and reserving its full size makes the layout depend on
        // the card, not on how far the text and slider inside it reached.
        ImGui::SetCursorScreenPos(ImVec2(p.x, p.y));
        ImGui::Dummy(ImVec2(cell_w, row_h));
    }
    ImGui::PopStyleColor(2);
    ImGui::EndChild();
    // Tested after the loop, so the line appears in the same frame as the edit that caused it.
    if (st.preset_index == kPresetModified) {
        ImGui::Dummy(ImVec2(0.0f, 4.0f));
        ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(rgb(240, 180, 60)));
        ImGui::TextUnformatted("\xE2\x97\x8F modified (preset values overridden)");
        ImGui::PopStyleColor();
    }
}

// The indices follow the parameter order of the given kind, so reordering its specs means changing
// them here too. A missing parameter reads as 0. Cutoffs are mapped linearly from their range to
// 0..1: for Fluxa, 6030 gives (6030 - 60) / 11940 = 0.5. Entries passed through unscaled are
// limited later, when the bar is drawn.
std::vector<MacroEntry> macro_entries(StudioKind kind, std::span<const float> p) {
    auto v = [&](std::size_t k) { return k < p.size() ? p[k] : 0.0f; };
    switch (kind) {
    case StudioKind::Fluxa:
        return {{"Cutoff", clamp01((v(9) - 60.0f) / 11940.0f)}, {"Chorus", v(21)}, {"Drive", v(12)}};
    case StudioKind::Sygnus:
        return {{"Op1", v(3)}, {"Op2", v(6)}, {"Feedback", v(19)}, {"Cutoff", clamp01((v(20) - 80.0f) / 13920.0f)}};
    case StudioKind::Harmia: return {{"Harmonics", v(0)}, {"Peak", v(2)}, {"Drift", v(8)}, {"Formant", v(9)}};
    case StudioKind::Savor:
        return {{"Cutoff", clamp01((v(9) - 60.0f) / 8940.0f)}, {"Reso", v(10) * 0.0625f}, {"Drive", v(13)}};
    case StudioKind::Phazor:
        return {{"Corner 1", v(0)}, {"Corner 2", v(3)}, {"DCW", clamp01((v(8) - 200.0f) / 13800.0f)}};
    case StudioKind::Biotox: return {{"FM", v(4)}, {"Crush", v(12)}, {"Delay", v(19)}};
    case StudioKind::Zororu:
    case StudioKind::ZororuExo:
        return {{"Chorus", v(16)}, {"Cutoff", clamp01((v(5) - 80.0f) / 11920.0f)}, {"Drive", v(19)}};
    case StudioKind::Waveloom:
        // Tune maps -1..1 to 0..1, so an untuned 0 sits at half. The size check gives a missing
        // value that same centre, where the default of 0 would also land.
        return {{"Library", v(0) / 3.0f}, {"Loop", v(4) * 0.5f}, {"Tune", p.size() >= 4 ? (v(3) + 1.0f) * 0.5f : 0.5f}};
    case StudioKind::KeyForge: return {{"Bright", v(0)}, {"Body", v(10)}, {"Hall", v(12)}};
    case StudioKind::Slicebox:
        return {{"Slices", p.size() >= 2 ? v(1) / 64.0f : 0.03125f}, {"Stutter", v(6)}, {"Gate", v(3)}};
    case StudioKind::Sazra: return {{"String", v(0)}, {"Buzz", v(3)}, {"Body", v(4)}};
    case StudioKind::Riffer: return {{"Drive", v(7)}, {"Mute", v(4)}, {"Chorus", v(19)}};
    }
    return {};
}

// Each entry takes 4 + 72 + 10 = 86 units across, so three entries return a width of 258. An empty
// list adds no shapes and returns width 0.
Point2 macro_bar_shapes(std::span<const MacroEntry> entries, Point2 origin, const StudioSkin& skin, ShapeList& out) {
    float x = origin.x;
    for (const MacroEntry& e : entries) {
        x += 4.0f;
        out.text({x, origin.y}, e.label, rgb(140, 148, 162), 10.0f, "macro.label");
        const float by = origin.y + 14.0f;
        out.rect({x, by, x + 72.0f, by + 6.0f}, rgb(36, 40, 48), 2.0f, "macro.bar");
        const float fill = 72.0f * std::clamp(e.value, 0.0f, 1.0f);
        // A fill of half a unit or less is left out: 0.005 would be 0.36 wide and leaves the bar
        // empty.
        if (fill > 0.5f) out.rect({x, by, x + fill, by + 6.0f}, skin.colour(3), 2.0f, "macro.fill");
        x += 72.0f + 10.0f;
    }
    return {x - origin.x, 22.0f};
}

void show_macro_bars(StudioKind kind, const StudioState& st, const StudioSkin& skin, const FontLookup& fonts) {
    const auto entries = macro_entries(kind, st.params);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ShapeList shapes;
    const Point2 size = macro_bar_shapes(entries, {p.x, p.y}, skin, shapes);
    paint_shapes(shapes, ImGui::GetWindowDrawList(), fonts);
    // Painting to the draw list does not move ImGui's cursor, so the row's space is reserved here.
    ImGui::Dummy(ImVec2(size.x, size.y));
}

}  // namespace lyrabox::ui
