/*
 * Draws the piano sound panel once a frame; a model click or slider move changes the settings and
 * sends its command to the sink in that same frame. The settings' model index picks the row in
 * both the engine's model table and the class table here, so it is clamped before anything reads
 * it. For buttons and badges, ImGui items reserve the space, while shapes laid over the same
 * rectangles are collected in a list and painted once their row is complete. The sliders flow like
 * words: before each one after the first, its width is measured to choose between continuing the
 * line and starting another.
 */
#include "ui/piano_roll/piano_sound_panel.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "ui/widgets/icons.h"
#include "ui/widgets/row_widgets.h"
#include "ui/widgets/status_line.h"
#include "ui/widgets/value_slider.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

using B = PianoBody;
using S = PianoSoundSource;
using A = PianoKeyAction;

// A slider with its label before it; sends its value when it changes. The value is clamped to
// the range every time it is drawn.
void level_slider(const char* label, const char* id, const char* probe, float& value, float lo, float hi,
                  const auto& send) {
    // The clamp writes to the caller's setting itself: a stored lid position of 0.0 becomes 0.1
    // before the slider reads it. It needs lo <= hi.
    value = std::clamp(value, lo, hi);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120.0f);
    // The flag holds values typed into the slider to the range as well as dragged ones.
    if (slider_float(id, &value, lo, hi, "%.2f", ImGuiSliderFlags_AlwaysClamp)) {
        value = std::clamp(value, lo, hi);
        send(value);
    }
    probe_item(probe);
}

// The width a level slider takes: its label, the slider and the slider's own trailing label.
float level_width(const char* label, const char* id) {
    // With its last argument true, CalcTextSize stops at "##", so "Openness##lid_position"
    // measures "Openness" and "##master_volume" measures 0 and adds no inner spacing. The 120 has
    // to equal the item width set in level_slider, or lines break in the wrong place.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float trailing = ImGui::CalcTextSize(id, nullptr, true).x;
    return ImGui::CalcTextSize(label).x + style.ItemSpacing.x + 120.0f +
           (trailing > 0.0f ? style.ItemInnerSpacing.x + trailing : 0.0f);
}

// Before the next level of the row: a separator on this line when the level fits there, else a
// new line under it.
void next_level(const char* label, const char* id, float right) {
    // The room a separator needs: 6 px and the item spacing on both sides, so 22 px with a spacing
    // of 8.
    const float sep = 6.0f + 2.0f * ImGui::GetStyle().ItemSpacing.x;
    // Reads the last item's right edge in screen coordinates, so `right` must be a screen position
    // too and the previous slider must still be the last item. An edge at 500 with 22 for the
    // separator and a 260 wide level ends at 782: it fits when `right` is 800 and wraps when it is
    // 780.
    if (ImGui::GetItemRectMax().x + sep + level_width(label, id) <= right) vseparator();
    else vspace(4.0f);
}

}  // namespace

// Row i describes kPianoModels[i], so both tables must keep the same order. A missing last row
// would still compile and read as the first enumerator of each field.
const std::array<PianoModelClass, kPianoModelCount> kPianoModelClasses = {{
    {B::Grand, S::AcousticStrings, A::GrandGravity},
    {B::Grand, S::AcousticDigitalHybrid, A::GrandGravity},
    {B::Grand, S::AcousticSolenoids, A::GrandGravity},
    {B::Grand, S::DigitalSamples, A::SimulatedWeighted},
    {B::Grand, S::DigitalSamples, A::GrandGravity},
    {B::Upright, S::AcousticStrings, A::VerticalSpring},
    {B::Upright, S::AcousticDigitalHybrid, A::VerticalSpring},
    {B::Upright, S::DigitalSamples, A::SimulatedWeighted},
    {B::Upright, S::DigitalSamples, A::VerticalSpring},
    {B::Portable, S::DigitalSamples, A::SimulatedWeighted},
}};

// The last enumerator leaves the switch and shares the final return, so a value outside the
// enumeration still gets a badge. Without a default case the compiler can warn when a new
// enumerator is not handled.
Badge body_badge(PianoBody b) {
    switch (b) {
    case B::Grand: return {with_icon(0xE102, "GRAND"), {70, 130, 180, 255}};
    case B::Upright: return {with_icon(0xE2C2, "UPRIGHT"), {90, 150, 120, 255}};
    case B::Portable: break;
    }
    return {with_icon(0xE5B0, "PORTABLE"), {170, 120, 80, 255}};
}

// Digital samples take the return after the switch, the same pattern as in body_badge.
Badge sound_source_badge(PianoSoundSource s) {
    switch (s) {
    case S::AcousticStrings: return {with_icon(0xE802, "ACOUSTIC STRINGS"), {140, 80, 160, 255}};
    case S::AcousticDigitalHybrid: return {with_icon(0xE2DE, "ACOUSTIC + DIGITAL (HYBRID)"), {60, 140, 200, 255}};
    case S::AcousticSolenoids: return {with_icon(0xE762, "ACOUSTIC + SOLENOIDS"), {190, 80, 80, 255}};
    case S::DigitalSamples: break;
    }
    return {with_icon(0xE248, "DIGITAL SAMPLES"), {60, 120, 150, 255}};
}

Badge key_action_badge(PianoKeyAction a) {
    switch (a) {
    case A::GrandGravity: return {with_icon(0xE750, "GRAND GRAVITY ACTION"), {180, 140, 60, 255}};
    case A::VerticalSpring: return {with_icon(0xE098, "VERTICAL SPRING ACTION"), {100, 140, 100, 255}};
    case A::SimulatedWeighted: break;
    }
    return {with_icon(0xE228, "SIMULATED WEIGHTED ACTION"), {110, 120, 140, 255}};
}

// Only adds shapes to `out`; the caller paints them. `model` indexes the table unchecked and must
// be below kPianoModelCount.
void paint_model_button(ShapeList& out, Rect2 r, std::size_t model, bool current, bool hovered, const ViewFonts& fonts) {
    const PianoModel& m = kPianoModels[model];
    // Being current wins over being hovered, so the chosen button keeps its face under the
    // pointer.
    const Rgba face = current ? rgb(255, 205, 80) : hovered ? rgb(44, 52, 68) : rgb(32, 38, 50);
    out.rect(r, face, 4.0f, "model:" + std::to_string(model));
    if (!current) out.rect_outline(r, rgb(52, 62, 80), 1.0f, 4.0f);
    const Rgba ink = current ? rgb(0, 0, 0) : rgb(210, 220, 230);
    const float px = 12.0f;
    ImFont* font = fonts.get(px, current);
    const Point2 a = text_size(m.category, px, font), b = text_size(m.name, px, font);
    const float gap = 2.0f;
    const float y = r.y0 + (r.height() - a.y - b.y - gap) * 0.5f;
    const float mid = (r.x0 + r.x1) * 0.5f;
    for (auto [text, size, top] : {std::tuple{m.category, a, y}, std::tuple{m.name, b, y + a.y + gap}}) {
        // A line wider than the button starts 4 px inside its left edge and runs over on the
        // right: 160 px of text in a 148 px button would otherwise start 6 px outside it.
        Shape& t = out.text({std::max(r.x0 + 4.0f, mid - size.x * 0.5f), top}, text, ink, px);
        t.bold = current;
        t.font = font;
    }
}

bool show_piano_sound_panel(PianoPanelSettings& st, CommandSink& sink, const ViewFonts& fonts, bool whole) {
    // Both tables are indexed by this value below; with ten models a stored 200 becomes 9.
    st.model = std::uint8_t(std::min<std::size_t>(st.model, kPianoModelCount - 1));

    // 1: header row, with the arrow that folds the panel to it.
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
    // The click is only reported. `whole` belongs to the caller, so the rest of this frame is
    // still drawn in the old state.
    const bool toggled = ImGui::ArrowButton("##sound_panel_fold", whole ? ImGuiDir_Down : ImGuiDir_Right);
    ImGui::PopStyleColor();
    probe_item("piano.fold");
    item_tooltip(whole ? "Fold the sound panel (more room for the grid)" : "Show the whole sound panel");
    ImGui::SameLine(0.0f, 4.0f);
    face_text(with_icon(0xE9C8, "PIANO MASTER COMBINATION MATRIX"), fonts.get(14.0f, true), {255, 215, 115, 255});
    vseparator();
    ImGui::AlignTextToFramePadding();
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The caption cut to the room left on the line, whole on hover.
    const PianoModel& current = kPianoModels[st.model];
    const std::string caption =
        whole ? std::string("10 Physical Models (Grand / Upright / Portable \xC3\x97 Acoustic / Hybrid / Solenoid / Digital)")
              : std::string(current.category) + " \xC2\xB7 " + std::string(current.name);
    // Measured with the current font and size because the text below is drawn with them; another
    // font here would cut at the wrong place.
    const FittedLine shown =
        fit_status_line(caption, ImGui::GetContentRegionAvail().x, ImGui::GetFont(), ImGui::GetFontSize());
    ImGui::TextUnformatted(shown.text.c_str());
    if (!whole) probe_item("piano.folded_model");
    if (shown.cut) item_tooltip(caption.c_str());
    // Popped before the folded return, so both ways out leave the style stack balanced.
    ImGui::PopStyleColor();
    if (!whole) return toggled;
    vspace(4.0f);

    // 3: the model matrix, scrolling sideways.
    const ImGuiStyle& style = ImGui::GetStyle();
    // Leaves room for the horizontal scrollbar under the buttons: with a scrollbar of 14 px this
    // is 46 + 14 + 4 = 64.
    const float matrix_h = kModelButtonHeight + style.ScrollbarSize + 4.0f;
    ImGui::BeginChild("##piano_models", ImVec2(ImGui::GetContentRegionAvail().x, matrix_h), false,
                      ImGuiWindowFlags_HorizontalScrollbar);
    ShapeList buttons;
    for (std::size_t i = 0; i < kPianoModelCount; ++i) {
        if (i > 0) ImGui::SameLine(0.0f, 6.0f);
        // Taken before the button moves the cursor, so the painted rectangle is exactly the one
        // that takes the click.
        const ImVec2 p = ImGui::GetCursorScreenPos();
        ImGui::PushID(int(i));
        const bool clicked = ImGui::InvisibleButton("##model", ImVec2(kModelButtonWidth, kModelButtonHeight));
        ImGui::PopID();
        const std::string probe = "piano.model." + std::to_string(i);
        probe_item(probe.c_str());
        // Painted before the click is handled, so a clicked button gets its current face in the
        // next frame.
        paint_model_button(buttons, {p.x, p.y, p.x + kModelButtonWidth, p.y + kModelButtonHeight}, i, st.model == i,
                           ImGui::IsItemHovered(), fonts);
        if (clicked) {
            st.model = std::uint8_t(i);
            sink.send(cmd::SetPianoModel{st.model});
        }
    }
    // Has to run before EndChild: the child's draw list clips the buttons to the scrolling area.
    paint_shapes(buttons, ImGui::GetWindowDrawList(), fonts.lookup);
    ImGui::EndChild();
    vspace(4.0f);

    // 5: badges of the current model, its title.
    const PianoModel& model = kPianoModels[st.model];
    // The index is read again after the matrix, so a click there already shows in the badges,
    // title and description of this frame.
    const PianoModelClass& cls = kPianoModelClasses[st.model];
    ShapeList badges;
    ImFont* bold = fonts.get(13.0f, true);
    const float badge_px = 13.0f;
    bool first = true;
    for (const Badge& b : {body_badge(cls.body), sound_source_badge(cls.sound_source), key_action_badge(cls.key_action)}) {
        if (!first) ImGui::SameLine(0.0f, 6.0f);
        first = false;
        const Point2 size = text_size(b.label, badge_px, bold);
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const ImVec2 box(size.x + 12.0f, ImGui::GetFrameHeight());
        // Painting takes no room in the layout; this item does, and the next SameLine continues
        // from its right edge.
        ImGui::Dummy(box);
        badges.rect({p.x, p.y + 1.0f, p.x + box.x, p.y + box.y - 1.0f}, b.background, 3.0f, "badge");
        Shape& t = badges.text({p.x + 6.0f, p.y + (box.y - size.y) * 0.5f}, b.label, rgb(255, 255, 255), badge_px);
        t.bold = true;
        t.font = bold;
    }
    paint_shapes(badges, ImGui::GetWindowDrawList(), fonts.lookup);
    vseparator();
    face_text(model.title, fonts.italic, {180, 190, 200, 255});
    probe_item("piano.title");

    // 6: description.
    ImFont* small = fonts.get(11.5f);
    // The font may be null, in which case the text keeps the current one; the pop below tests the
    // same pointer so that pushes and pops match.
    if (small) ImGui::PushFont(small);
    ImGui::PushStyleColor(ImGuiCol_Text, colour_vec({160, 175, 190, 255}));
    // A wrap position of 0 wraps at the right edge of the content region.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(model.description);
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    if (small) ImGui::PopFont();
    probe_item("piano.description");
    vspace(4.0f);

    // 8: the four levels.
    // The four levels on one line where they fit, else on as many as they need.
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    level_slider("Master Vol:", "##master_volume", "piano.master_volume", st.master_volume, 0.0f, 1.2f,
                 [&](float v) { sink.send(cmd::SetMasterVolume{v}); });
    // The label and id must repeat those of the slider that follows, since its width is worked out
    // from them.
    next_level("Lid Position:", "Openness##lid_position", right);
    level_slider("Lid Position:", "Openness##lid_position", "piano.lid_position", st.lid_position, 0.1f, 1.0f,
                 [&](float v) { sink.send(cmd::SetLidPosition{v}); });
    next_level("String Resonance:", "##string_resonance", right);
    level_slider("String Resonance:", "##string_resonance", "piano.string_resonance", st.string_resonance, 0.0f, 1.0f,
                 [&](float v) { sink.send(cmd::SetStringResonance{v}); });
    next_level("Acoustic Reverb:", "##acoustic_reverb", right);
    level_slider("Acoustic Reverb:", "##acoustic_reverb", "piano.acoustic_reverb", st.acoustic_reverb, 0.0f, 0.8f,
                 [&](float v) { sink.send(cmd::SetAcousticReverb{v}); });
    return toggled;
}

}  // namespace lyrabox::ui
