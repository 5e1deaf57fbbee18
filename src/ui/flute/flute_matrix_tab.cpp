/*
 * Draws the tab in which the player chooses the flute's type, material, key system and style.
 * Every frame the tab function runs five framed sections, and the first four compare the editor
 * state with table indices to highlight the current entry. A click goes to a selector function,
 * which stores the index in the state and then sends it to the engine. Notes under a row read the
 * state after the row's entries have run, so they show a new choice in the same frame. The chart
 * is built separately as a list of shapes that depends on its rectangle alone.
 */
#include "ui/flute/flute_matrix_tab.h"

#include <imgui.h>

#include <cmath>
#include <string>

#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"
#include "ui/winds/wind_layout.h"

namespace lyrabox::ui::flute {
namespace {

constexpr Rgba kHeading{130, 220, 240, 255};
constexpr Rgba kTitle{255, 255, 255, 255};
constexpr Rgba kGrey{160, 160, 160, 255};
constexpr char32_t kIconGear = 0xE270;

// A selectable label placed in a wrapping row; returns true on click.
bool flow_selectable(const std::string& label, bool selected, bool first, const std::string& probe) {
    // The width covers only the visible part of the label, without anything after "##". It has to
    // be given explicitly, because a Selectable of width 0 stretches over the rest of the row and
    // would leave no room for a neighbour.
    const float w = ImGui::CalcTextSize(label.c_str(), nullptr, true).x;
    if (!first) winds::flow_same_line(w + 2.0f * ImGui::GetStyle().FramePadding.x);
    const bool clicked = ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_None, ImVec2(w, 0.0f));
    probe_item(probe.c_str());
    return clicked;
}

// The body is called between begin and end, so a body that returns early still has its group
// closed.
void section(const char* id, const char* title, float gap, const auto& body) {
    winds::vspace(gap);
    winds::begin_framed_group(id);
    winds::coloured_text(title, kTitle, true);
    body();
    winds::end_framed_group();
}

}  // namespace

// The index is stored and sent as given, and only the name lookup clamps it, so callers pass an
// index of the type table, as the tab's loop does.
void select_flute_type(FluteEditorState& s, std::uint8_t index, CommandSink& sink) {
    s.flute_type = index;
    sink.send(cmd::FluteSetType{index});
    s.status = {{"Selected " + std::string(flute_type(index).name), 2.5f}};
}

// Unlike a change of type, this leaves the status line as it was.
void select_flute_material(FluteEditorState& s, std::uint8_t index, CommandSink& sink) {
    s.material = index;
    sink.send(cmd::FluteSetMaterial{index});
}

void select_flute_key_system(FluteEditorState& s, std::uint8_t index, CommandSink& sink) {
    s.key_system = index;
    sink.send(cmd::FluteSetKeySystem{index});
}

void select_flute_style(FluteEditorState& s, std::uint8_t index, CommandSink& sink) {
    s.style = index;
    sink.send(cmd::FluteSetStyle{index});
}

// Needs n of at least 1. The first harmonic is 56 points high, the second about 31 and the tenth
// about 8, so the tallest bar, standing 12 points above the bottom of an 80-point chart, also
// leaves 12 points free above it.
float harmonic_bar_height(int n) { return 56.0f / std::pow(float(n), 0.85f); }

ShapeList harmonic_chart_shapes(Rect2 area) {
    ShapeList list;
    list.rect(area, {18, 22, 28, 255}, 4.0f, "harmonic.background");
    // Ten equal slots lie between margins of 10 points: an area 320 wide gives slots of 30 and,
    // with 4 points off each side, bars of 22. The area must be wider than 100 points for the bars
    // to keep a positive width.
    const float slot = (area.width() - 20.0f) / 10.0f;
    for (int n = 1; n <= 10; ++n) {
        const float b = harmonic_bar_height(n);
        const float x0 = area.x0 + 10.0f + slot * float(n - 1) + 4.0f;
        // The lowest 12 points are kept for the labels, which are centred 6 points above the
        // bottom edge.
        const Rect2 bar{x0, area.y1 - 12.0f - b, x0 + slot - 8.0f, area.y1 - 12.0f};
        list.rect(bar, n % 2 == 1 ? Rgba{80, 210, 240, 255} : Rgba{120, 230, 160, 255}, 2.0f,
                  "harmonic:" + std::to_string(n));
        const std::string label = std::to_string(n) + "f";
        const Point2 size = text_size(label, 10.0f);
        // This is the centre of slot n and of its bar as well, since the bar is inset equally on
        // both sides.
        const float cx = area.x0 + 10.0f + slot * (float(n) - 0.5f);
        list.text({cx - size.x * 0.5f, area.y1 - 6.0f - size.y * 0.5f}, label, {220, 220, 220, 255}, 10.0f,
                  "harmonic_label:" + std::to_string(n));
    }
    return list;
}

void flute_matrix_tab(FluteEditorState& s, CommandSink& sink, const FontLookup& fonts) {
    winds::coloured_text(with_icon(kIconGear, "Flute Taxonomy, Geometry, Material & Performance Matrix"), kHeading, true);
    

    section("taxonomy", "1. Exhaustive Taxonomy of 21 Flute Types (Western Concert, Historical, Global/Ethnic)", 8.0f, [&] {
        winds::wrapped_text(
            "Open-Open Pipe Physics: L = v / (2 * f), generating both odd and even harmonics (f, 2f, 3f, 4f, 5f...)",
            kGrey);
        // Each group scans the whole table and skips the types of other groups, so i stays the
        // table index that is compared, stored and sent, however the groups are arranged.
        for (const FluteGroupInfo& g : kFluteGroups) {
            ImGui::AlignTextToFramePadding();
            winds::coloured_text(g.heading, g.colour, true);
            for (std::uint8_t i = 0; i < kFluteTypeCount; ++i) {
                if (kFluteTypeTable[i].group != g.group) continue;
                ImGui::PushID(i);
                // No type counts as first in its row: the group heading already opens the row, and
                // the entries flow after it.
                if (flow_selectable(std::string(kFluteTypeTable[i].name), s.flute_type == i, false,
                                    "flute.type." + std::to_string(i)))
                    select_flute_type(s, i, sink);
                ImGui::PopID();
            }
        }
        winds::vspace(6.0f);
        const auto texts = flute_dimension_texts(s.flute_type);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0) {
                winds::vertical_separator();
                winds::flow_same_line(winds::text_width(texts[i]));
            }
            winds::coloured_text(texts[i], {200, 225, 240, 255});
        }
    });

    section("material", "2. Material Wall-Loss Damping & Visco-Thermal Absorption", 10.0f, [&] {
        for (std::uint8_t i = 0; i < kFluteMaterialCount; ++i) {
            ImGui::PushID(i);
            if (flow_selectable(flute_material_label(i), s.material == i, i == 0, "flute.material." + std::to_string(i)))
                select_flute_material(s, i, sink);
            ImGui::PopID();
        }
        const FluteMaterialInfo& m = flute_material(s.material);
        winds::wrapped_text(std::string(m.bullet) + " " + std::string(m.description), {205, 215, 225, 255});
    });

    section("keys", "3. Structural Key / Tonehole System: French Open-Hole vs Plateau Closed-Hole", 10.0f, [&] {
        // The bound is the size of the key system table and has to change with it.
        for (std::uint8_t i = 0; i < 2; ++i) {
            const FluteKeySystemInfo& k = kFluteKeySystemTable[i];
            ImGui::PushID(i);
            if (flow_selectable(with_icon(k.icon, std::string(k.label)), s.key_system == i, i == 0,
                                "flute.keys." + std::to_string(i)))
                select_flute_key_system(s, i, sink);
            ImGui::PopID();
        }
        winds::wrapped_text(flute_key_system(s.key_system).description, {205, 215, 225, 255});
    });

    section("style", "4. Expressive Performance Style & Articulation Modes", 10.0f, [&] {
        for (std::uint8_t i = 0; i < kFluteStyleCount; ++i) {
            ImGui::PushID(i);
            if (flow_selectable(std::string(kFluteStyleTable[i]), s.style == i, i == 0, "flute.style." + std::to_string(i)))
                select_flute_style(s, i, sink);
            ImGui::PopID();
        }
    });

    section("harmonics", "5. Acoustic Harmonic Profile Visualizer (Open-Open vs Closed-Open)", 10.0f, [&] {
        winds::wrapped_text(
            "Flute produces BOTH odd (1, 3, 5...) AND even (2, 4, 6...) harmonics, unlike clarinet which suppresses "
            "even harmonics!",
            kGrey);
        const ImVec2 o = ImGui::GetCursorScreenPos();
        const float w = winds::row_right() - o.x;
        // Painting into the draw list does not move the layout cursor, so the dummy item reserves
        // the chart's 80 points inside the group.
        ImGui::Dummy(ImVec2(w, 80.0f));
        paint_shapes(harmonic_chart_shapes({o.x, o.y, o.x + w, o.y + 80.0f}), ImGui::GetWindowDrawList(), fonts);
    });
}

}  // namespace lyrabox::ui::flute
