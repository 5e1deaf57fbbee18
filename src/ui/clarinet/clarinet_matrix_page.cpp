/*
 * Draws the matrix page as four framed sections and applies what is clicked in them. The three
 * selector lists work alike: a click calls a select function, which writes the choice into the
 * editor state and sends it to the engine. Dimensions and description are read from the state
 * after their list has run, so they show a new choice in the same frame. The spectrum is built as
 * a plain shape list, apart from the drawing, and depends only on its area and the harmonics
 * table.
 */
#include "ui/clarinet/clarinet_matrix_page.h"

#include <imgui.h>

#include <string>

#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"
#include "ui/winds/wind_layout.h"

namespace lyrabox::ui::clarinet {
namespace {

constexpr Rgba kHeading{240, 180, 110, 255};
constexpr Rgba kTitle{255, 255, 255, 255};
constexpr Rgba kGrey{160, 160, 160, 255};
constexpr Rgba kValues{200, 225, 240, 255};
constexpr char32_t kIconGear = 0xE270, kIconGlobe = 0xE288;
constexpr float kSpectrumHeight = 70.0f;

// A selectable label placed in a wrapping row; returns true on click.
bool flow_selectable(const std::string& label, bool selected, bool first, const std::string& probe) {
    // Measured without any "##" suffix, which ImGui does not show. The width is then passed to
    // Selectable, because a width of 0 would stretch the entry over the rest of the row and leave
    // no room for the next one.
    const float w = ImGui::CalcTextSize(label.c_str(), nullptr, true).x;
    if (!first) winds::flow_same_line(w + 2.0f * ImGui::GetStyle().FramePadding.x);
    const bool clicked = ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_None, ImVec2(w, 0.0f));
    probe_item(probe.c_str());
    return clicked;
}

// Runs `body` at once between the begin and end of the frame, so a body may safely capture the
// page's locals by reference but must close whatever it opens itself.
template <class Body>
void section(const char* id, const char* title, float gap, const Body& body) {
    winds::vspace(gap);
    winds::begin_framed_group(id);
    winds::coloured_text(title, kTitle, true);
    body();
    winds::end_framed_group();
}

}  // namespace

std::string clarinet_family_heading() {
    return "1. Clarinet Family Dimension & Frequency Matrix (" + std::to_string(kClarinetFamilyTable.size()) +
           " Instruments)";
}

void select_clarinet_family(ClarinetEditorState& s, std::uint8_t index, CommandSink& sink) {
    s.family = index;
    sink.send(cmd::ClarinetSetInstrument{index});
    s.status = {{"Switched to " + std::string(clarinet_family(index).name), 2.5f}};
}

void select_clarinet_key_system(ClarinetEditorState& s, std::uint8_t index, CommandSink& sink) {
    s.key_system = index;
    sink.send(cmd::ClarinetSetKeySystem{index});
}

// The style goes first because the engine loads its own tone values with it; sent earlier, the
// three values would be replaced. Clicking the style already selected therefore also puts hand-set
// tone values back to the table's.
void select_clarinet_style(ClarinetEditorState& s, std::uint8_t index, CommandSink& sink) {
    const ClarinetStyleRow& row = clarinet_style(index);
    s.style = index;
    s.nasal_formant = row.nasal_formant;
    s.reed_stiffness = row.reed_stiffness;
    s.attack_chatter = row.attack_chatter;
    sink.send(cmd::ClarinetSetStyle{index});
    sink.send(cmd::ClarinetSetNasalFormant{s.nasal_formant});
    sink.send(cmd::ClarinetSetReedStiffness{s.reed_stiffness});
    sink.send(cmd::ClarinetSetAttackChatter{s.attack_chatter});
}

ShapeList clarinet_spectrum_shapes(Rect2 area) {
    ShapeList list;
    list.rect(area, {16, 18, 22, 255}, 4.0f, "spectrum.background");
    // Nine slots between margins of 10 points: an area 470 wide gives slots of 50 with bars of
    // 37.5. A tenth bar would start at the right margin and run past it.
    const float slot = (area.width() - 20.0f) / 9.0f;
    // Leaves 16 points under the bars for the labels. In the page's 70-point area the base lies at
    // 54, so a bar of full height (46) ends 8 points below the top.
    const float base = area.y1 - 16.0f;
    for (std::size_t k = 0; k < kClarinetHarmonics.size(); ++k) {
        const HarmonicBar& h = kClarinetHarmonics[k];
        const float x0 = area.x0 + 10.0f + float(k) * slot, w = 0.75f * slot;
        // The third harmonic is tested first: it is odd too and would otherwise get the blue of
        // the other odd ones.
        const Rgba colour = h.harmonic == 3           ? Rgba{255, 190, 60, 255}
                            : h.harmonic % 2 == 1     ? Rgba{90, 175, 255, 255}
                                                      : Rgba{90, 70, 70, 255};
        const std::string n = std::to_string(h.harmonic);
        list.rect({x0, base - 46.0f * h.relative_height, x0 + w, base}, colour, 2.0f, "harmonic:" + n);
        // Measured at the same 8.5 size it is drawn with, or the label would sit off the bar's
        // centre. A label wider than its bar overhangs equally on both sides.
        const Point2 size = text_size(h.label, 8.5f);
        list.text({x0 + (w - size.x) * 0.5f, area.y1 - 12.0f}, h.label, {220, 220, 220, 255}, 8.5f,
                  "harmonic_label:" + n);
    }
    return list;
}

void clarinet_matrix_page(ClarinetEditorState& s, CommandSink& sink, const FontLookup& fonts) {
    winds::coloured_text(with_icon(kIconGear, "Clarinet Dimension, System & Acoustic Matrix"), kHeading, true);

    section("family", clarinet_family_heading().c_str(), 8.0f, [&] {
        winds::wrapped_text(
            "Acoustic Closed Pipe: Constant cylindrical bore throughout body, 3:1 overblow (19 semitones)", kGrey);
        winds::vspace(8.0f);
        for (std::uint8_t i = 0; i < kClarinetFamilyTable.size(); ++i) {
            // The index as id keeps entries apart for ImGui even if two labels read the same.
            ImGui::PushID(i);
            if (flow_selectable(clarinet_family_label(i), s.family == i, i == 0, "clarinet.family." + std::to_string(i)))
                select_clarinet_family(s, i, sink);
            ImGui::PopID();
        }
        winds::vspace(8.0f);
        const auto texts = clarinet_dimension_texts(s.family);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0) {
                winds::vertical_separator();
                // The coming text is measured before it is drawn, so the row can be laid out with
                // its width known.
                winds::flow_same_line(winds::text_width(texts[i]), 6.0f);
            }
            winds::coloured_text(texts[i], kValues);
        }
    });

    section("system", "2. Structural System: French Boehm vs German Oehler / Albert", 10.0f, [&] {
        winds::vspace(6.0f);
        for (std::uint8_t i = 0; i < kClarinetSystemTable.size(); ++i) {
            ImGui::PushID(i);
            if (flow_selectable(with_icon(kIconGlobe, std::string(kClarinetSystemTable[i].label)), s.key_system == i,
                                i == 0, "clarinet.system." + std::to_string(i)))
                select_clarinet_key_system(s, i, sink);
            ImGui::PopID();
        }
        winds::vspace(4.0f);
        winds::wrapped_text(clarinet_system(s.key_system).description, {205, 215, 225, 255});
    });

    section("style", "3. Expressive Performance Style & Articulation", 10.0f, [&] {
        winds::vspace(6.0f);
        for (std::uint8_t i = 0; i < kClarinetStyleTable.size(); ++i) {
            ImGui::PushID(i);
            if (flow_selectable(std::string(kClarinetStyleTable[i].label), s.style == i, i == 0,
                                "clarinet.style." + std::to_string(i)))
                select_clarinet_style(s, i, sink);
            ImGui::PopID();
        }
    });

    section("spectrum", "4. Closed-Pipe Acoustic Harmonics Spectrum", 10.0f, [&] {
        winds::wrapped_text("Cylindrical pipe closed at reed: Even harmonics (2f, 4f, 6f...) suppressed in Chalumeau; "
                            "3:1 overblow (3f) gives 12th!",
                            kGrey);
        winds::vspace(6.0f);
        // Read before Dummy, which moves the cursor on. Dummy itself is needed because shapes put
        // straight into the draw list take up no room in the layout, and the frame would close
        // over them.
        const ImVec2 o = ImGui::GetCursorScreenPos();
        const float w = winds::row_right() - o.x;
        ImGui::Dummy(ImVec2(w, kSpectrumHeight));
        paint_shapes(clarinet_spectrum_shapes({o.x, o.y, o.x + w, o.y + kSpectrumHeight}), ImGui::GetWindowDrawList(),
                     fonts);
    });
}

}  // namespace lyrabox::ui::clarinet
