/*
 * Draws the controls for one effect and writes the user's changes straight into the `fx` of the
 * edit it is given. The common rows come first; then the effect's name, matched against a word
 * table, selects which extra rows appear. Small helpers build the rows on a shared label column
 * and balance each ImGui push with a pop. Removing and finishing are only reported through flags,
 * which the caller acts on.
 */
#include "ui/playlist/fx_override_window.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "project/utf8_text.h"
#include "ui/playlist/playlist_style.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/value_slider.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

// Unused places in `words` stay empty, and the lookup must skip them because an empty word is
// found in every name.
struct Group {
    std::array<std::string_view, 4> words;
    FxParamGroup group;
};

// The first matching group wins, so the order matters: a name with both "pitch" and "echo" gets
// the pitch rows. Words must be lower case, as they are compared with a lowered name.
constexpr std::array<Group, 7> kGroups = {{
    {{"pitch"}, FxParamGroup::Pitch},
    {{"filter", "sweep"}, FxParamGroup::Filter},
    {{"delay", "echo"}, FxParamGroup::Delay},
    {{"reverb", "space", "shimmer"}, FxParamGroup::Reverb},
    {{"crush", "noise"}, FxParamGroup::Crush},
    {{"flanger", "phaser", "chorus", "trans"}, FxParamGroup::Modulation},
    {{"vinyl", "brake", "backspin"}, FxParamGroup::Brake},
}};

// The x position where the controls of a row begin; `toggle_labels` returns to it when it wraps.
constexpr float kLabelWidth = 118.0f;

// ImGui adds the item spacing after the dummy, so that much is taken off: 10 px with a spacing of
// 4 needs a dummy of 6. Requests below the spacing still leave a gap of one spacing.
void space(float px) { ImGui::Dummy(ImVec2(0.0f, std::max(px - ImGui::GetStyle().ItemSpacing.y, 0.0f))); }

void separator(float spacing) {
    space(spacing * 0.5f);
    ImGui::Separator();
    space(spacing * 0.5f);
}

// Holds a font for the enclosing scope. Without a lookup, or when it returns null, nothing is
// pushed and the current font stays. Instances need a name, since an unnamed temporary would pop
// the font at once.
class Font {
public:
    Font(const FontLookup& fonts, float px, bool bold) {
        if (ImFont* f = fonts ? fonts(px, bold) : nullptr) {
            ImGui::PushFont(f);
            pushed_ = true;
        }
    }
    ~Font() {
        if (pushed_) ImGui::PopFont();
    }

private:
    bool pushed_ = false;
};

// Leaves the cursor on the same line, so the row's control must be the next item drawn.
void label(const char* text) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::SameLine(kLabelWidth);
}

// A slider row; `step` 1 keeps the value whole. The value is only changed by the user.
void slider_row(const char* text, const char* caption, float& v, float lo, float hi, float step = 0.0f,
                bool logarithmic = false) {
    label(text);
    // The row's text scopes the id, so rows may share a caption, as the two "Hz" sliders do.
    ImGui::PushID(text);
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(caption).x - 8.0f, 60.0f));
    // Whole numbers for stepped values and for ranges over 100, such as 40 to 18000. The cents
    // range of -50 to 50 is exactly 100 and so keeps two decimals.
    const char* format = step >= 1.0f ? "%.0f" : (hi - lo > 100.0f ? "%.0f" : "%.2f");
    if (slider_float(caption, &v, lo, hi, format, logarithmic ? ImGuiSliderFlags_Logarithmic : 0)) {
        // Snaps to the nearest step, so 3.4 becomes 3 with a step of 1, and clamps last so that
        // the result stays within the limits. A stored value outside them is left alone until the
        // slider is used.
        if (step > 0.0f) v = std::round(v / step) * step;
        v = std::clamp(v, lo, hi);
    }
    probe_item(caption);
    ImGui::PopID();
}

// Labels in a row after the row's label; a label that does not fit goes on under the first.
void toggle_labels(const char* id, const std::string_view* names, std::size_t n, int selected, auto&& on_click) {
    ImGui::PushID(id);
    // A selectable's highlight reaches half the item spacing past its box: with the spacing equal to
    // the gap, neighbouring highlights meet without covering the next label, and each label is centred.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(3.0f, ImGui::GetStyle().ItemSpacing.y));
    ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.5f, 0.0f));
    for (std::size_t i = 0; i < n; ++i) {
        const std::string text(names[i]);
        const float w = ImGui::CalcTextSize(text.c_str()).x + 8.0f;
        if (i) {
            ImGui::SameLine(0.0f, 3.0f);
            // After `SameLine` the available width is what remains of this row, so the test
            // decides whether the next label fits before it is drawn.
            if (ImGui::GetContentRegionAvail().x < w) {
                ImGui::NewLine();
                ImGui::SetCursorPosX(kLabelWidth);
            }
        }
        // A `selected` of -1 highlights nothing. It was passed by value, so a click shows its
        // highlight on the next frame.
        if (ImGui::Selectable(text.c_str(), int(i) == selected, 0, ImVec2(w, 0.0f))) on_click(i);
        probe_item((std::string(id) + "." + text).c_str());
    }
    // The count must match the two style pushes above.
    ImGui::PopStyleVar(2);
    ImGui::PopID();
}

void pitch_rows(TrackFxInstance& fx) {
    slider_row("Pitch Shift:", "Semitones (st)", fx.pitch_semitones, -24.0f, 24.0f, 1.0f);
    label("Quick Jumps:");
    struct Jump {
        const char* text;
        float value;
        const char* tip;
    };
    static constexpr Jump kJumps[] = {{"-12 st", -12.0f, "Octave Down"}, {"-7 st", -7.0f, "Fifth Down"},
                                      {"0 st", 0.0f, "Reset Unison"},   {"+7 st", 7.0f, "Fifth Up"},
                                      {"+12 st", 12.0f, "Octave Up"}};
    for (std::size_t i = 0; i < std::size(kJumps); ++i) {
        if (i) ImGui::SameLine(0.0f, 4.0f);
        // Jumps set the same field as the slider without its rounding, so the table's values must
        // themselves be whole and within -24 to 24.
        if (ImGui::Button(kJumps[i].text)) fx.pitch_semitones = kJumps[i].value;
        probe_item((std::string("jump.") + kJumps[i].text).c_str());
        // Asks about the last item, so no other widget may come between the button and this test.
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", kJumps[i].tip);
    }
    slider_row("Fine Tune:", "Cents (ct)", fx.pitch_fine_cents, -50.0f, 50.0f);
}

void filter_rows(TrackFxInstance& fx) {
    static constexpr std::string_view kTypes[] = {"Lowpass", "Highpass", "Bandpass", "Notch"};
    label("Filter Type:");
    // The stored type is the index into `kTypes`; reordering the names would change what existing
    // values select.
    toggle_labels("filter_type", kTypes, 4, fx.filter_type, [&](std::size_t i) { fx.filter_type = std::uint8_t(i); });
    // The logarithmic scale gives low frequencies more travel: the middle of 40 to 18000 lies near
    // 850 Hz, against 9020 on a linear one.
    slider_row("Cutoff Freq:", "Hz", fx.cutoff_hz, 40.0f, 18000.0f, 0.0f, true);
    slider_row("Resonance Q:", "Q", fx.resonance, 0.2f, 8.0f);
}

}  // namespace

// Matches a word anywhere in the name, ignoring case: "Tape Echo" gives Delay. Without a match the
// result is None, and the window shows only the common rows.
FxParamGroup fx_param_group(const std::string& name) {
    const std::string lower = utf8_lower(name);
    for (const Group& g : kGroups)
        for (std::string_view w : g.words)
            if (!w.empty() && lower.find(w) != std::string::npos) return g.group;
    return FxParamGroup::None;
}

// The mode is derived from the name for display only, so the window offers no control for it. Both
// results are literals, so the returned view does not depend on `name`.
std::string_view fx_stereo_mode(const std::string& name) {
    return utf8_lower(name).find("ping") != std::string::npos ? "Ping-Pong (Alternating L/R)" : "Stereo Crossfeed";
}

// The two request flags are only ever set to true here, so the caller must clear them before they
// can report a new click.
void show_fx_override_window(FxOverrideEdit& edit, bool& remove_requested, bool& done_requested,
                             const FontLookup& fonts) {
    TrackFxInstance& fx = edit.fx;
    const bool master = edit.is_global;
    {
        // The inner block ends the bold font before the separator. The header's colour is chosen
        // before the checkbox is drawn, so it follows a toggle one frame later.
        Font f(fonts, 11.0f, true);
        ImGui::PushStyleColor(ImGuiCol_Text, fx.is_active ? IM_COL32(100, 240, 160, 255) : IM_COL32(140, 140, 140, 255));
        ImGui::TextUnformatted(master ? with_icon(icon::kMasterFx, "GLOBAL MASTER OVERRIDE (Affects all tracks)").c_str()
                                      : with_icon(0xE2E2, "TRACK LANE OVERRIDE (Linked to track)").c_str());
        ImGui::PopStyleColor();
        probe_item("fx.header");
    }
    separator(6.0f);
    ImGui::Checkbox("Enable FX Processing", &fx.is_active);
    probe_item("fx.enable");
    space(4.0f);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Category:");
    ImGui::SameLine();
    {
        Font f(fonts, 13.0f, true);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(120, 200, 255, 255));
        ImGui::TextUnformatted(fx.category_name.c_str());
        ImGui::PopStyleColor();
    }
    space(6.0f);
    slider_row("Wet / Depth:", "Depth", fx.depth, 0.0f, 1.0f);
    slider_row("Intensity / Param:", "Param", fx.param, 0.0f, 1.0f);
    space(6.0f);
    label("Beat Division:");
    // Stays -1 when the stored text equals none of the divisions: no label is highlighted, and the
    // text is kept until one is clicked.
    int division = -1;
    for (std::size_t i = 0; i < kBeatDivisions.size(); ++i)
        if (fx.beat_division == kBeatDivisions[i]) division = int(i);
    toggle_labels("division", kBeatDivisions.data(), kBeatDivisions.size(), division,
                  [&](std::size_t i) { fx.beat_division = std::string(kBeatDivisions[i]); });
    space(6.0f);
    separator(6.0f);
    {
        Font f(fonts, 11.0f, true);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 215, 255, 255));
        ImGui::TextUnformatted(with_icon(icon::kEffect, "Individual Settings: " + fx.name).c_str());
        ImGui::PopStyleColor();
    }
    space(4.0f);
    // Only the shown rows can change their fields; the others keep their values. `feedback` serves
    // two groups, up to 0.95 for Delay and, labelled "Resonance:", up to 0.9 for Modulation.
    switch (fx_param_group(fx.name)) {
    case FxParamGroup::Pitch: pitch_rows(fx); break;
    case FxParamGroup::Filter: filter_rows(fx); break;
    case FxParamGroup::Delay:
        slider_row("Feedback:", "Feedback", fx.feedback, 0.0f, 0.95f);
        label("Stereo Mode:");
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(170, 170, 170, 255));
        ImGui::TextUnformatted(std::string(fx_stereo_mode(fx.name)).c_str());
        ImGui::PopStyleColor();
        probe_item("fx.stereo_mode");
        break;
    case FxParamGroup::Reverb: slider_row("Room Size:", "Size", fx.room_size, 0.1f, 1.0f); break;
    case FxParamGroup::Crush:
        slider_row("Drive / Gain:", "Drive", fx.drive, 0.0f, 1.0f);
        slider_row("Bit Depth:", "Bits", fx.bit_depth, 4.0f, 16.0f, 1.0f);
        break;
    case FxParamGroup::Modulation:
        slider_row("LFO Rate:", "Hz", fx.rate_hz, 0.1f, 8.0f);
        slider_row("Resonance:", "Color", fx.feedback, 0.0f, 0.9f);
        break;
    case FxParamGroup::Brake: slider_row("Stop Duration:", "Bars", fx.brake_speed, 0.2f, 4.0f); break;
    case FxParamGroup::None: break;
    }
    space(10.0f);
    separator(6.0f);
    space(4.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(240, 100, 100, 255));
    if (ImGui::Button(with_icon(icon::kDelete, "Remove FX").c_str())) remove_requested = true;
    ImGui::PopStyleColor();
    probe_item("fx.remove");
    const std::string done = with_icon(0xE182, "Done");
    const float w = ImGui::CalcTextSize(done.c_str()).x + ImGui::GetStyle().FramePadding.x * 2.0f;
    // Aligns the button to the right: a content edge at 400 and a width of 70 put it at 330. In a
    // window too narrow for that the offset is 0, which ImGui takes as directly after the previous
    // item.
    ImGui::SameLine(std::max(ImGui::GetWindowContentRegionMax().x - w, 0.0f));
    if (ImGui::Button(done.c_str())) done_requested = true;
    probe_item("fx.done");
}

}  // namespace lyrabox::ui
