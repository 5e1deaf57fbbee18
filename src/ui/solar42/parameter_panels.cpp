/*
 * Draws the parameter panels with ImGui, writing edits straight into the values passed by
 * reference; nothing here talks to the engine. GroupFlow places framed groups in rows and
 * remembers row heights between frames, so a panel creates one, adds its groups and must call end
 * to move the cursor past them. Sliders go through one helper that lines up labels, clamps values
 * and registers the widget with the probe. IDs are pushed around repeated widgets, because ImGui
 * tells widgets apart by label and ID stack.
 */
#include "ui/solar42/parameter_panels.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "audio/solar42_effects.h"
#include "ui/widgets/framed_area.h"
#include "ui/widgets/row_widgets.h"
#include "ui/widgets/value_slider.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

constexpr Rgba kGroupFill{24, 27, 33, 255};

// Takes the border colour from the current theme, turning 0..1 floats into bytes by truncation
// (0.5 becomes 127). The alpha is fixed at 255, so a translucent theme border is drawn solid here.
FramedGroup::Look group_look() {
    const ImGuiStyle& s = ImGui::GetStyle();
    const ImVec4 b = s.Colors[ImGuiCol_Border];
    return {6.0f, 6.0f, std::max(s.FrameRounding, 4.0f), kGroupFill,
            {std::uint8_t(b.x * 255), std::uint8_t(b.y * 255), std::uint8_t(b.z * 255), 255}};
}

// Framed groups laid side by side, a new row when the next one does not fit. The groups of a
// row are as tall as its tallest was in the last frame, so their frames line up.
class GroupFlow {
public:
    // The id is hashed with the current ID stack and becomes the base key for the stored row
    // heights, so flows shown together need different ids. The right edge is measured once, before
    // any group moves the cursor.
    GroupFlow(const char* id, float gap) : id_(ImGui::GetID(id)), gap_(gap) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        left_ = x_ = at.x;
        top_ = bottom_ = at.y;
        right_ = at.x + ImGui::GetContentRegionAvail().x;
    }
    template <class Body>
    void group(float width, const Body& body) {
        // The first test lets a group wider than the whole area stay on an empty row instead of
        // skipping to another. With 700 available, width 260 and gap 6, the third group would end
        // at 532 + 260 = 792 and so starts a new row.
        if (x_ > left_ && x_ + width > right_) next_row();
        // Zero in the first frame, when the groups keep their own heights. The value is copied out
        // at once because a pointer into ImGui's storage can go stale when a key is added.
        const float tallest = *ImGui::GetStateStorage()->GetFloatRef(id_ + ImGuiID(row_), 0.0f);
        FramedGroup g(group_look(), {x_, top_}, width);
        // Gives widgets that set no width of their own the group's inner width. The pop below has
        // to match it.
        ImGui::PushItemWidth(g.inner_width());
        body(g.inner_width());
        ImGui::PopItemWidth();
        bottom_ = std::max(bottom_, g.finish(top_ + tallest));
        // Measures the content and not the stretched frame. If the stretched height were stored, a
        // row could grow but never shrink again.
        row_tallest_ = std::max(row_tallest_, g.content_bottom() - top_);
        x_ += width + gap_;
    }
    // Saves the height under the current row number before moving on. bottom_ holds the lowest
    // frame edge so far, so the new row clears the tallest group and not just the last one.
    void next_row() {
        *ImGui::GetStateStorage()->GetFloatRef(id_ + ImGuiID(row_), 0.0f) = row_tallest_;
        ++row_;
        row_tallest_ = 0.0f;
        x_ = left_;
        top_ = bottom_ + gap_;
    }
    // Must follow the last group: it stores the final row's height for the next frame and moves
    // the cursor below the flow. Without it, later widgets would not start beneath the frames.
    void end() {
        *ImGui::GetStateStorage()->GetFloatRef(id_ + ImGuiID(row_), 0.0f) = row_tallest_;
        advance_to(left_, bottom_ + gap_, right_ - left_);
    }
    float available() const { return right_ - left_; }

private:
    ImGuiID id_;
    float gap_;
    float left_, right_, top_, bottom_, x_;
    int row_ = 0;
    float row_tallest_ = 0.0f;
};

// The widest of a group's slider labels, so its sliders line up.
float label_column(std::initializer_list<const char*> labels) {
    float w = 0.0f;
    // The true argument leaves out the part after ##, so an ID suffix doesn't widen the column.
    for (const char* l : labels) w = std::max(w, ImGui::CalcTextSize(l, nullptr, true).x);
    return w;
}

// A horizontal slider filling `width` less the label column, its label after it.
bool slider(const char* label, float* v, float min, float max, const char* format, float width, float label_col,
            ImGuiSliderFlags flags = 0) {
    // A column of zero means the slider stands alone and measures its own label.
    const float col = label_col > 0.0f ? label_col : ImGui::CalcTextSize(label, nullptr, true).x;
    // With a width of 200, a column of 60 and a spacing of 4 the slider gets 136. The floor of 60
    // keeps it usable in a narrow group, even if the label then runs past the width.
    ImGui::SetNextItemWidth(std::max(60.0f, width - col - ImGui::GetStyle().ItemInnerSpacing.x));
    // AlwaysClamp also holds values typed in with Ctrl+click to the range, which ImGui doesn't do
    // by default.
    const bool changed = slider_float(label, v, min, max, format, flags | ImGuiSliderFlags_AlwaysClamp);
    // Has to come straight after the slider, since it refers to the item drawn last.
    probe_item(label);
    return changed;
}

void title(const char* text, ImFont* font, Rgba colour) { face_text(text, font, colour); }

}  // namespace

// Each preset has five offsets in cents, one per oscillator of a bank. In the last hover text the
// string is split before the 7 and the 14 because a hex escape would otherwise swallow the digits
// after it.
const std::array<Solar42TuningPreset, 6> kSolar42TuningPresets = {{
    {"12-TET Standard", "Reset all 20 micro-oscillators to 0 cents standard pitch", {0, 0, 0, 0, 0}},
    {"Just Intonation",
     "Calibrate micro-oscillators to pure harmonic series ratios (0, +3.9, -13.7, +2.0, -31.2 cents)",
     {0.0f, 3.9f, -13.7f, 2.0f, -31.2f}},
    {"432 Hz Sacred", "Sacred natural tuning: offsets base pitch by -31.8 cents", {-31.8f, -31.8f, -31.8f, -31.8f, -31.8f}},
    {"Pythagorean Fifths", "Pure mathematical 3:2 ratios (+3.9, -5.9, +7.8, -1.9 cents)", {0.0f, 3.9f, -5.9f, 7.8f, -1.9f}},
    {"Arabic Bayati (-50\xC2\xA2)", "Middle Eastern quarter-tone Sikah/Bayati modal microtonal tuning",
     {0.0f, -50.0f, 0.0f, -50.0f, 0.0f}},
    {"Deep Cosmic Detune", "Rich organic beating cluster detune (\xC2\xB1" "7, \xC2\xB1" "14 cents)",
     {0.0f, -7.0f, 7.0f, -14.0f, 14.0f}},
}};

void apply_solar42_tuning(Solar42EditorState& ed, const Solar42TuningPreset& preset) {
    // The four banks get the same five offsets, stored bank after bank: oscillator index 3 of bank
    // 2 is entry 5 * 2 + 3 = 13. Earlier hand-set offsets are overwritten.
    for (int b = 0; b < 4; ++b)
        for (int k = 0; k < 5; ++k) ed.osc_offsets_cents[std::size_t(5 * b + k)] = preset.cents[std::size_t(k)];
}

std::string octave_label(int octave) {
    // The sign is printed for zero and positive values too, as in "+0 OCT". Sixteen bytes are just
    // enough for the longest 32-bit int, the suffix and the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%+d OCT", octave);
    return buf;
}

void solar42_parameters_header(const ViewFonts& fonts) {
    title("SOLAR 42 Analog & Hybrid Parameters", fonts.get(18.0f), {255, 190, 80, 255});
    // ImGui adds its item spacing after the title by itself, so it is taken off here and the gap
    // stays 16 whatever the style.
    vspace(16.0f - ImGui::GetStyle().ItemSpacing.y);
    title("\xE2\x80\xA2 Microtonal Calibration, Polivoks Saturation & 10-Ch Mixer", fonts.get(12.0f), {140, 140, 140, 255});
    vspace(4.0f);
}

void solar42_matrix_header(float& pitch_drift, const ViewFonts& fonts) {
    title("20 MICRO-OSCILLATORS MATRIX", fonts.get(14.0f, true), {255, 185, 50, 255});
    vspace(16.0f - ImGui::GetStyle().ItemSpacing.y);
    // The slider and its label together take the current item width, but no more than 420 on a
    // wide window.
    slider("Analog Pitch Drift", &pitch_drift, 0.0f, 1.0f, "%.2f", std::min(420.0f, ImGui::CalcItemWidth()), 0.0f);
}

void solar42_oscillator_bank(int bank, std::string_view heading, std::array<float, kSolar42Oscillators>& offsets,
                             const ViewFonts& fonts) {
    // The heading is copied because a string_view need not end in a null character, which title
    // expects.
    title(std::string(heading).c_str(), fonts.get(12.0f, true), {240, 210, 120, 255});
    for (int k = 0; k < 5; ++k) {
        char label[32];
        // The part after ## isn't shown. It keeps "Osc 1" of one bank apart from "Osc 1" of the
        // others, for ImGui and for the probe.
        std::snprintf(label, sizeof label, "Osc %d##b%d", k + 1, bank);
        // The 208 matches the 220 wide group of solar42_oscillator_banks less 6 on either side, so
        // the two have to change together. The range is half an octave each way.
        slider(label, &offsets[std::size_t(5 * bank + k)], -600.0f, 600.0f, "%.1f\xC2\xA2", 220.0f - 12.0f, 0.0f);
    }
}

void solar42_oscillator_banks(std::array<float, kSolar42Oscillators>& offsets, const ViewFonts& fonts) {
    GroupFlow flow("banks", 4.0f);
    for (int b = 0; b < 4; ++b) {
        ImGui::PushID(b);
        // The body ignores the width it is offered, as the bank sets its own.
        flow.group(220.0f, [&](float) { solar42_oscillator_bank(b, kSolar42BankNames[std::size_t(b)], offsets, fonts); });
        ImGui::PopID();
    }
    flow.end();
}

void solar42_tuning_presets(Solar42EditorState& ed, const ViewFonts& fonts) {
    title("MICROTONAL TUNING PRESETS:", fonts.get(12.0f, true), {240, 180, 50, 255});
    vspace(6.0f - ImGui::GetStyle().ItemSpacing.y);
    // Measured before the first button, while the cursor is still at the left edge; later in a row
    // it would no longer give the panel's full width.
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    for (std::size_t i = 0; i < kSolar42TuningPresets.size(); ++i) {
        const Solar42TuningPreset& p = kSolar42TuningPresets[i];
        const std::string name(p.name);
        // The first button is skipped because there is nothing before it to share a line with.
        if (i > 0) same_line_or_wrap(button_width(name), ImGui::GetStyle().ItemSpacing.x, right);
        if (ImGui::Button(name.c_str())) apply_solar42_tuning(ed, p);
        // The name uses the index, so reordering the presets changes which one a probe name refers
        // to.
        probe_item(("solar42.tuning." + std::to_string(i)).c_str());
        item_tooltip(std::string(p.hover).c_str());
    }
}

void solar42_mixer_header(float& level, float& mix, const ViewFonts& fonts) {
    title("10-CHANNEL STEREO MIXER CONSOLE", fonts.get(14.0f, true), {130, 240, 160, 255});
    vspace(16.0f - ImGui::GetStyle().ItemSpacing.y);
    const float w = std::min(360.0f, ImGui::CalcItemWidth());
    // Taken before the first slider, so that both sliders are judged against the same right edge.
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    slider("Master LVL", &level, 0.0f, 1.5f, "%.2f", w, 0.0f);
    same_line_or_wrap(w, 24.0f, right);  // under the first where the two don't fit side by side
    slider("Master MIX", &mix, 0.0f, 1.0f, "%.2f", w, 0.0f);
}

// The labels "M" and "S" are the same for every channel, so the caller must push an ID per channel
// or the buttons would clash.
void solar42_channel_buttons(int i, std::array<bool, kSolar42Channels>& mutes, std::array<bool, kSolar42Channels>& fx) {
    const auto k = std::size_t(i);
    // The colour is chosen before the button handles a click, so a toggle shows in the next frame.
    ImGui::PushStyleColor(ImGuiCol_Text, mutes[k] ? IM_COL32(240, 60, 60, 255) : IM_COL32(100, 100, 100, 255));
    if (ImGui::Button("M", ImVec2(28.0f, 0.0f))) mutes[k] = !mutes[k];
    ImGui::PopStyleColor();
    probe_item(("solar42.mute." + std::to_string(i)).c_str());
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Text, fx[k] ? IM_COL32(255, 200, 40, 255) : IM_COL32(100, 100, 100, 255));
    // The button marked S flips the channel's fx flag, which its probe name calls a send.
    if (ImGui::Button("S", ImVec2(28.0f, 0.0f))) fx[k] = !fx[k];
    ImGui::PopStyleColor();
    probe_item(("solar42.send." + std::to_string(i)).c_str());
}

void solar42_mixer_channels(std::array<float, kSolar42Channels>& levels, std::array<float, kSolar42Channels>& pans,
                            std::array<bool, kSolar42Channels>& mutes, std::array<bool, kSolar42Channels>& fx,
                            const ViewFonts& fonts) {
    GroupFlow flow("channels", 4.0f);
    // As many strips a row as fit, the rows as even as they can be.
    const int fit = std::max(1, int((flow.available() + 4.0f) / 124.0f));
    // Both divisions round up. With ten channels and 1000 available, 1004 / 124 gives 8 strips, so
    // 2 rows of 5 instead of 8 and 2. The 124 is a strip and its gap; the added 4 is there because
    // the last strip needs no gap after it. fit is at least 1, so neither divisor is zero.
    const int rows = (kSolar42Channels + fit - 1) / fit;
    const int per_row = (kSolar42Channels + rows - 1) / rows;
    for (int i = 0; i < kSolar42Channels; ++i) {
        // per_row can't exceed fit, so this break comes before the flow would wrap by itself.
        if (i > 0 && i % per_row == 0) flow.next_row();
        ImGui::PushID(i);
        const auto k = std::size_t(i);
        flow.group(120.0f, [&](float inner) {
            title(std::string(kSolar42ChannelNames[k]).c_str(), fonts.get(12.0f, true), {215, 212, 204, 255});
            // One column for both labels, so the two sliders end at the same place.
            const float col = label_column({"Vol", "Pan"});
            slider("Vol", &levels[k], 0.0f, 1.5f, "%.2f", inner, col);
            slider("Pan", &pans[k], -1.0f, 1.0f, "%.2f", inner, col);
            solar42_channel_buttons(i, mutes, fx);
        });
        ImGui::PopID();
    }
    flow.end();
}

// The mode is the chip's index: 0 for LP, 1 for BP, 2 for HP. With another value no chip is lit
// until one is clicked. The id keeps the left and right chips apart.
void solar42_filter_mode_selector(std::uint64_t& mode, const char* id) {
    ImGui::PushID(id);
    static constexpr const char* kModes[3] = {"LP", "BP", "HP"};
    for (int m = 0; m < 3; ++m) {
        if (m > 0) ImGui::SameLine();
        if (chip(kModes[m], mode == std::uint64_t(m))) mode = std::uint64_t(m);
        probe_item((std::string("solar42.mode.") + id + "." + kModes[m]).c_str());
    }
    ImGui::PopID();
}

void solar42_filter_panel(std::array<float, 2>& cutoff, std::array<float, 2>& resonance, bool& link_cutoffs,
                          std::array<std::uint64_t, 2>& modes, float& op_amp_drive, float& vcf_fm_depth,
                          const ViewFonts& fonts) {
    GroupFlow flow("filters", 6.0f);
    const float col = label_column({"Cutoff Hz", "Resonance"});
    for (int side = 0; side < 2; ++side) {
        const auto k = std::size_t(side);
        ImGui::PushID(side);
        flow.group(260.0f, [&](float inner) {
            title(side == 0 ? "POLIVOKS FILTER L" : "POLIVOKS FILTER R", fonts.get(12.0f, true), {100, 200, 240, 255});
            solar42_filter_mode_selector(modes[k], side == 0 ? "left" : "right");
            // On the logarithmic scale the middle of the slider is about 693, the square root of
            // 40 * 12000, which gives the low end more travel. The ## suffix also gives the two
            // sides different probe names.
            slider(side == 0 ? "Cutoff Hz##left" : "Cutoff Hz##right", &cutoff[k], 40.0f, 12000.0f, "%.0f", inner,
                   col, ImGuiSliderFlags_Logarithmic);
            slider(side == 0 ? "Resonance##left" : "Resonance##right", &resonance[k], 0.0f, 0.98f, "%.2f", inner, col);
        });
        ImGui::PopID();
    }
    flow.group(260.0f, [&](float inner) {
        title("SATURATION & MODULATION", fonts.get(12.0f, true), {255, 140, 100, 255});
        const float sat = label_column({"Op-Amp Drive", "VCF FM Depth"});
        slider("Op-Amp Drive", &op_amp_drive, 0.0f, 1.0f, "%.2f", inner, sat);
        slider("VCF FM Depth", &vcf_fm_depth, 0.0f, 1.0f, "%.2f", inner, sat);
        // Flips the flag and nothing more; this panel doesn't copy one cutoff to the other.
        ImGui::Checkbox("Link Stereo Cutoffs", &link_cutoffs);
        probe_item("solar42.link");
    });
    flow.end();
}

void solar42_cartridge_panel(std::uint8_t& cartridge, float& x, float& y, float& z, float& mix, const ViewFonts& fonts) {
    GroupFlow flow("cartridge", 6.0f);
    flow.group(260.0f, [&](float inner) {
        title("Active Cartridge:", fonts.get(12.0f, true), {215, 212, 204, 255});
        for (int c = 0; c < kSolar42CartridgeCount; ++c) {
            // The explicit width keeps the highlight inside the group's frame; at zero ImGui would
            // stretch the row to the edge of the content region.
            if (ImGui::Selectable(kSolar42CartridgeNames[std::size_t(c)], cartridge == c, 0, ImVec2(inner, 0.0f)))
                cartridge = std::uint8_t(c);
            probe_item(("solar42.panel_cartridge." + std::to_string(c)).c_str());
        }
    });
    flow.group(320.0f, [&](float inner) {
        title("DSP Parameter Controls", fonts.get(12.0f, true), {215, 212, 204, 255});
        // Measured for this group alone, as its labels are much longer than those of the other
        // panels; the group is 320 wide to leave room for them.
        const float col = label_column({"Wet Blend", "Param X (Size / Time)", "Param Y (Decay / Damp)", "Param Z (Mod / Tone)"});
        slider("Wet Blend", &mix, 0.0f, 1.0f, "%.2f", inner, col);
        slider("Param X (Size / Time)", &x, 0.0f, 1.0f, "%.2f", inner, col);
        slider("Param Y (Decay / Damp)", &y, 0.0f, 1.0f, "%.2f", inner, col);
        slider("Param Z (Mod / Tone)", &z, 0.0f, 1.0f, "%.2f", inner, col);
    });
    flow.end();
}

// Draws the same row for two places. quick changes the probe names, the label's shade and whether
// tooltips appear.
void solar42_octave_row(int& octave, bool quick) {
    if (ImGui::Button("\xE2\x97\x80 OCT -")) octave = octave_down(octave);
    probe_item(quick ? "solar42.quick.oct_down" : "solar42.oct_down");
    if (quick) item_tooltip("Transpose down 1 octave (-3 to +3)");
    ImGui::SameLine();
    // Drawn between the buttons, so a step down shows at once while a step up shows in the next
    // frame.
    face_text(octave_label(octave), nullptr, quick ? Rgba{255, 220, 100, 255} : Rgba{255, 200, 80, 255});
    probe_item(quick ? "solar42.quick.octave" : "solar42.octave");
    ImGui::SameLine();
    if (ImGui::Button("OCT + \xE2\x96\xB6")) octave = octave_up(octave);
    probe_item(quick ? "solar42.quick.oct_up" : "solar42.oct_up");
    if (quick) item_tooltip("Transpose up 1 octave (-3 to +3)");
}

void solar42_plates_panel(int& octave, bool& joystick_return, float& portamento_ms, float& touch_sensitivity,
                          const ViewFonts& fonts) {
    GroupFlow flow("plates", 6.0f);
    flow.group(280.0f, [&](float inner) {
        title("TOUCH PLATES & GLIDE", fonts.get(12.0f, true), {215, 212, 204, 255});
        const float col = label_column({"Portamento (ms)", "Touch Sens"});
        slider("Portamento (ms)", &portamento_ms, 0.0f, 800.0f, "%.0f", inner, col);
        slider("Touch Sens", &touch_sensitivity, 0.2f, 2.0f, "%.2f", inner, col);
    });
    flow.group(280.0f, [&](float) {
        title("OCTAVE TRANSPOSE", fonts.get(12.0f, true), {215, 212, 204, 255});
        solar42_octave_row(octave, false);
        // Shares the second group with the octave row but is bound to a separate flag.
        ImGui::Checkbox("Joystick Return to Center", &joystick_return);
        probe_item("solar42.joy_return");
    });
    flow.end();
}

void solar42_quick_controls(Solar42EditorState& ed, const ViewFonts& fonts) {
    // Keeps these widgets apart from the same labels in the larger panels, such as the octave
    // buttons.
    ImGui::PushID("quick");
    GroupFlow flow("quick", 8.0f);
    // Four groups and three gaps of 8 fill the row: 1264 gives (1264 - 24) / 4 = 310. Rounding
    // down keeps the fourth group from overshooting the right edge. Below 944 the minimum of 230
    // applies and the groups wrap.
    const float width = std::max(230.0f, std::floor((flow.available() - 3.0f * 8.0f) / 4.0f));
    ImFont* small_bold = fonts.get(12.0f, true);
    flow.group(width, [&](float) {
        title("OCTAVE TRANSPOSE", small_bold, {255, 200, 80, 255});
        solar42_octave_row(ed.octave, true);
    });
    flow.group(width, [&](float inner) {
        title("POLIVOKS FILTER", small_bold, {120, 210, 240, 255});
        const float col = label_column({"Cutoff Hz", "Res"});
        // Bound to entry 0, which solar42_filter_panel shows as the left filter; entry 1 has no
        // slider here.
        slider("Cutoff Hz", &ed.filter_cutoff[0], 40.0f, 12000.0f, "%.0f", inner, col, ImGuiSliderFlags_Logarithmic);
        slider("Res", &ed.filter_resonance[0], 0.0f, 0.98f, "%.2f", inner, col);
        ImGui::Checkbox("Link L/R", &ed.link_cutoffs);
        probe_item("solar42.quick.link");
    });
    flow.group(width, [&](float inner) {
        title("FV-1 EFFECTOR", small_bold, {160, 230, 160, 255});
        const float col = label_column({"Blend", "X", "Y"});
        slider("Blend", &ed.fx_mix, 0.0f, 1.0f, "%.2f", inner, col);
        slider("X", &ed.fx_param_x, 0.0f, 1.0f, "%.2f", inner, col);
        slider("Y", &ed.fx_param_y, 0.0f, 1.0f, "%.2f", inner, col);
    });
    flow.group(width, [&](float inner) {
        title("SEQUENCER & JOYSTICK", small_bold, {255, 180, 120, 255});
        // The zero makes this slider measure its own label, as there is no second one to line up
        // with.
        slider("Pulser Hz", &ed.pulser_rate, 0.2f, 25.0f, "%.1f", inner, 0.0f);
        ImGui::Checkbox("Joy Center", &ed.joystick_return);
        probe_item("solar42.quick.joy_center");
    });
    flow.end();
    ImGui::PopID();
}

}  // namespace lyrabox::ui
