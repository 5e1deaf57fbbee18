/*
 * Draws the sound controls of the drum as ImGui panels and turns the settings into text, meter
 * colours and curve points. Sliders write straight into the settings they are given, and each
 * panel only raises `changed` and never lowers it, so one flag can collect the edits of several
 * panels. The painting functions just add shapes to a list; the panels reserve room with a dummy
 * item and then paint the list over it. The envelope panel works on the one stroke chosen in the
 * editor state, and its test button plays that stroke through the command sink.
 */
#include "ui/darbuka/sound_panels.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/darbuka/step_grid.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/value_slider.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

ImU32 im(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }

// A slider's value text as an ImGui format that prints it literally.
std::string literal_format(const std::string& text) {
    // "25%" becomes "25%%", which the formatter prints as "25%" again. Left single, the sign would
    // be read as the start of a conversion.
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

void text_in(Rgba c, const char* s) {
    ImGui::PushStyleColor(ImGuiCol_Text, im(c));
    // Printed unformatted, so a percent sign in the text stays as it is.
    ImGui::TextUnformatted(s);
    ImGui::PopStyleColor();
}

void heading(const std::string& text, Rgba c, float px, const FontLookup& fonts) {
    ImFont* f = fonts ? fonts(px, false) : nullptr;
    if (f) ImGui::PushFont(f);
    text_in(c, text.c_str());
    if (f) ImGui::PopFont();
}

// Asks about the last item, so it has to be called right after the widget it explains, before
// another one is submitted.
void tooltip(const char* text) {
    if (!ImGui::IsItemHovered()) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 30.0f);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

// A fader: a slider with a slim grab and its value filled in from the left in `accent`. True
// when the value changed.
bool fader(const char* id, float& value, float lo, float hi, const std::string& shown, float width, Rgba accent,
           const char* probe) {
    // One style variable and three colours are pushed here; the pops after the slider have to
    // match these numbers.
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, 5.0f);
    ImGui::PushStyleColor(ImGuiCol_SliderGrab, IM_COL32(accent.r, accent.g, accent.b, 200));
    ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, IM_COL32(255, 255, 255, 230));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(14, 16, 21, 255));
    ImGui::SetNextItemWidth(width);
    // The shown text is made by the caller from the value before this call, so during a drag it
    // trails by one frame. The no-rounding flag keeps the value from being fitted to a format that
    // holds plain text and no number conversion.
    const bool moved = slider_float(id, &value, lo, hi, literal_format(shown).c_str(),
                                    ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoRoundToFormat,
                                    SliderLook{Rgba{accent.r, accent.g, accent.b, 38}});
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar();
    probe_item(probe);
    return moved;
}

// "Label:" then a fader filling the rest of the panel's width.
bool slider_row(const char* label, const char* id, float& value, float lo, float hi, const std::string& shown,
                float label_width, float right, Rgba accent, const char* probe) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    // The fader starts at the label column, or 6 after the label when that is longer. With a
    // column of 48 and a label 60 wide it starts at 66 from the label's left edge.
    const float x = std::max(ImGui::GetItemRectMin().x + label_width, ImGui::GetItemRectMax().x + 6.0f);
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(x, ImGui::GetCursorScreenPos().y));
    // At least 60 wide, so that it can still be dragged in a narrow panel: with 40 left it runs 20
    // past the right edge.
    return fader(id, value, lo, hi, shown, std::max(60.0f, right - x), accent, probe);
}

std::string fixed(float v, const char* suffix) {
    // Large enough for the biggest float: a sign, 39 digits, the point, one decimal, a suffix of
    // three bytes and the closing zero make 46.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f%s", double(v), suffix);
    return buf;
}

// Has to be read before the panel's first widget, while the cursor is still at the panel's left
// edge. The result is a screen x.
float panel_right(float width) { return ImGui::GetCursorScreenPos().x + width; }

}  // namespace

// Takes a fraction and rounds to whole percent: 0.756 gives "76%".
std::string format_percent(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f%%", double(v) * 100.0);
    return buf;
}

// Takes a number already in percent, unlike format_percent, so 5 and not 0.05 gives five percent.
std::string format_signed_percent(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "\xC2\xB1%.1f%%", double(v));
    return buf;
}

std::string format_decibels(float v) {
    // Written as a negated comparison so that NaN lands here too, along with zero and negative
    // gains, for which the logarithm has no finite value.
    if (!(v >= 0.001f)) return "-\xE2\x88\x9E dB";
    char buf[48];
    // A gain of 0.5 gives "-6.0 dB (50%)", 2.0 gives "6.0 dB (200%)", and the smallest gain that
    // gets a number, 0.001, gives -60.0 dB.
    std::snprintf(buf, sizeof buf, "%.1f dB (%.0f%%)", 20.0 * std::log10(double(v)), double(v) * 100.0);
    return buf;
}

// The preset is the default state of the settings type, so changing a default there changes this
// preset as well.
DarbukaAudioSettings authentic_snap_settings() { return DarbukaAudioSettings{}; }

// Returns a reference into `s`, so writes through it change the settings; it must not outlive
// them.
StrokeEnvelope& stroke_envelope(DarbukaAudioSettings& s, DarbukaStroke stroke) {
    switch (stroke) {
    case DarbukaStroke::Doum: return s.doum_env;
    case DarbukaStroke::Tek: return s.tek_env;
    case DarbukaStroke::Ka: return s.ka_env;
    case DarbukaStroke::Slap: return s.slap_env;
    case DarbukaStroke::Roll: return s.roll_env;
    }
    // Reached only by a value outside the five strokes. It keeps the reference valid, at the price
    // of editing the first stroke's envelope.
    return s.doum_env;
}

bool vu_segment_lit(float master_gain, int segment) {
    // Halving maps the 0 to 2 gain range onto the whole meter. Gain 1.0 gives 0.5, which reaches
    // segment 4 (0.45) but not 5 (0.55), so five are lit; gain 2.0 lights all ten.
    return master_gain * 0.5f >= (float(segment) + 0.5f) / 10.0f;
}

Rgba vu_segment_colour(float master_gain, int segment) {
    if (!vu_segment_lit(master_gain, segment)) return {30, 34, 42, 255};
    // Segments 0 to 5 are green, 6 and 7 yellow, 8 and 9 red. Yellow therefore begins at a gain of
    // about 1.3 and red at about 1.7.
    if (segment <= 5) return {40, 220, 90, 255};
    if (segment <= 7) return {240, 200, 40, 255};
    return {240, 60, 50, 255};
}

// Places the corners in proportion to time. With attack 0, decay 320 and release 80 the span is
// 500, so in a strip 204 wide (200 usable) the decay ends 128 from the left inset and the sustain
// 160.
std::array<Point2, 5> envelope_preview_points(Rect2 r, const StrokeEnvelope& e) {
    const float A = e.attack_ms, D = e.decay_ms, S = e.sustain_level, R = e.release_ms;
    float T = std::max(A + D + 100.0f + R, 80.0f);
    // The maximum above passes on a NaN in its first argument, and infinity is larger than 80, so
    // both are caught here before they become a divisor.
    if (!std::isfinite(T) || T <= 0.0f) T = 80.0f;
    const float x0 = r.x0 + 2.0f, W = r.width() - 4.0f, yb = r.y1 - 2.0f;
    // In a strip 36 high, sustain 0 lies on the baseline at 34, 0.5 at 20 and 1 at 6, which is 2
    // below the attack peak at 4.
    const float ys = yb - S * (r.height() - 8.0f);
    return {{{x0, yb},
             {x0 + W * A / T, r.y0 + 4.0f},
             {x0 + W * (A + D) / T, ys},
             {x0 + W * std::min((A + D + 80.0f) / T, 0.85f), ys},
             {r.x1 - 2.0f, yb}}};
}

void paint_envelope_preview(Rect2 r, const StrokeEnvelope& e, Rgba colour, ShapeList& out) {
    out.rect(r, {14, 16, 20, 255}, 4.0f, "envelope.strip");
    out.rect_outline(r, {34, 38, 50, 255}, 1.0f, 4.0f, "envelope.border");
    const auto p = envelope_preview_points(r, e);
    // The area under the curve, premultiplied: a sixth of each channel at alpha 40.
    const Rgba area{std::uint8_t(colour.r / 6), std::uint8_t(colour.g / 6), std::uint8_t(colour.b / 6), 40};
    // Three triangles fanned out from the start point fill the five-cornered shape. They are added
    // before the lines so that the curve stays crisp on top.
    out.triangles({p[0], p[1], p[2], p[0], p[2], p[3], p[0], p[3], p[4]}, area, "envelope.area");
    out.line(p[0], p[1], colour, 2.0f, "envelope.attack");
    out.line(p[1], p[2], colour, 2.0f, "envelope.decay");
    out.line(p[2], p[3], colour, 1.5f, "envelope.sustain");
    out.line(p[3], p[4], colour, 2.0f, "envelope.release");
}

void paint_vu_meter(Point2 at, float master_gain, ShapeList& out) {
    for (int i = 0; i < 10; ++i) {
        // Squares of 9 with gaps of 2, so ten of them take 108.
        const float x = at.x + float(i) * 11.0f;
        out.rect({x, at.y, x + 9.0f, at.y + 9.0f}, vu_segment_colour(master_gain, i), 2.0f, "vu." + std::to_string(i));
    }
}

// The views point at string literals and stay valid for the whole run. A value outside the five
// strokes gives an empty text.
std::string_view envelope_guidance(DarbukaStroke stroke) {
    switch (stroke) {
    case DarbukaStroke::Doum:
        return "Dum: Attack 0ms (Instant punch) \xE2\x80\xA2 Decay 250-400ms (Bass chamber boom) \xE2\x80\xA2 "
               "Sustain/Release: Smooth linear fade-out";
    case DarbukaStroke::Tek:
        return "Tek: Attack 0ms (Max sharpness) \xE2\x80\xA2 Decay 60-90ms (Dry & snappy) \xE2\x80\xA2 Sustain 0% "
               "(No rim ring)";
    case DarbukaStroke::Ka:
        return "Ka: Attack 0ms (Max sharpness) \xE2\x80\xA2 Decay 60-90ms (Dry & snappy) \xE2\x80\xA2 Sustain 0% "
               "(No rim ring)";
    case DarbukaStroke::Slap:
        return "Slap: Attack 0ms \xE2\x80\xA2 Decay 55ms (Muffled palm impact) \xE2\x80\xA2 Sustain 0%";
    case DarbukaStroke::Roll:
        return "Roll: Attack 0ms \xE2\x80\xA2 Decay 80ms (Rapid split-finger snap) \xE2\x80\xA2 Sustain 0%";
    }
    return {};
}

void show_dynamics_console(DarbukaAudioSettings& settings, bool& changed, const FontLookup& fonts) {
    heading(with_icon(0xE228, "DJ DYNAMICS & ARABIC SNAP CONSOLE"), {100, 220, 255, 255}, 13.0f, fonts);
    text_in({140, 140, 140, 255}, "\xE2\x80\xA2 Physical Modal Sound Shaper & Anti-Fatigue Humanizer");
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    ImFont* f = fonts ? fonts(11.0f, false) : nullptr;
    if (f) ImGui::PushFont(f);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 205, 60, 255));
    const bool pressed = ImGui::Button(with_icon(0xE6B6, "Authentic Snap Preset").c_str());
    ImGui::PopStyleColor();
    if (f) ImGui::PopFont();
    probe_item("darbuka.snap_preset");
    // The literal is split after the sign because the 5 is a hex digit and would otherwise join
    // the escape.
    tooltip("Calibrate all envelopes to authentic Middle Eastern crisp snap values (Dum 0ms/320ms, Tek 0ms/75ms/0% "
            "sust, Ka 0ms/70ms/0% sust, Anti-Machine Gun \xC2\xB1" "5%, 2.0ms timing)");
    if (pressed) {
        // Replaces the whole settings object, so edits to its other fields and envelopes are lost
        // too, not just those of the chosen stroke.
        settings = authentic_snap_settings();
        changed = true;
    }
}

void show_master_channel_panel(float& master_gain, float& punch_comp, bool& changed, float width,
                               const FontLookup& fonts) {
    const float right = panel_right(width);
    heading(with_icon(0xE44A, "DJ MASTER CHANNEL"), {220, 230, 245, 255}, 12.0f, fonts);
    const float label_w = 48.0f;
    if (slider_row("Level:", "##master_gain", master_gain, 0.0f, 2.0f, format_decibels(master_gain), label_w, right,
                   {220, 230, 245, 255}, "darbuka.master_gain"))
        changed = true;
    ImGui::AlignTextToFramePadding();
    text_in({140, 140, 140, 255}, "VU:");
    ImGui::SameLine();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float frame_h = ImGui::GetFrameHeight();
    // Ten squares at a pitch of 11 give 110. The meter is painted straight into the window, so
    // this dummy is what keeps the next button from landing on it.
    ImGui::Dummy(ImVec2(10.0f * 11.0f, frame_h));
    ShapeList vu;
    // Centred in the row: with a frame height of 19 the squares start 5 down. The gain is read
    // after the slider, so a drag shows at once.
    paint_vu_meter({at.x + 2.0f, at.y + (frame_h - 9.0f) * 0.5f}, master_gain, vu);
    paint_shapes(vu, ImGui::GetWindowDrawList(), fonts);
    ImGui::SameLine(0.0f, 10.0f);
    if (ImGui::Button("Reset")) {
        // Gain 1.0 is the middle of the slider. The meter has been drawn already, so it follows in
        // the next frame.
        master_gain = 1.0f;
        changed = true;
    }
    probe_item("darbuka.master_reset");
    tooltip("Reset master level to 1.0 (0 dB)");
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    text_in({240, 170, 70, 255}, with_icon(0xE2DE, "Punch Saturation / Comp:").c_str());
    if (fader("##punch", punch_comp, 0.0f, 1.0f, format_percent(punch_comp),
              std::max(60.0f, right - ImGui::GetCursorScreenPos().x), {240, 170, 70, 255}, "darbuka.punch"))
        changed = true;
    ImGui::PushTextWrapPos(right);
    text_in({130, 130, 130, 255}, "Soft-saturation compressor for tight acoustic transient punch.");
    ImGui::PopTextWrapPos();
}

void show_anti_machine_gun_panel(AntiMachineGunConfig& config, bool& changed, float width, const FontLookup& fonts) {
    const float right = panel_right(width);
    heading(with_icon(0xE40C, "ANTI-MACHINE GUN CODE"), {130, 220, 160, 255}, 12.0f, fonts);
    ImGui::PushStyleColor(ImGuiCol_Text, config.enabled ? IM_COL32(60, 240, 130, 255) : IM_COL32(140, 140, 140, 255));
    const bool flip = ImGui::Button(config.enabled ? "\xE2\x97\x8F ACTIVE (Humanized)" : "\xE2\x97\x8B BYPASSED (Raw Trigger)");
    ImGui::PopStyleColor();
    probe_item("darbuka.amg_toggle");
    tooltip("Toggle Anti-Machine Gun round-robin calibration on Ka & Tek rolls");
    if (flip) {
        // Flipped after drawing, so the new label and colour appear in the next frame. The sliders
        // below can still be moved while the humaniser is bypassed.
        config.enabled = !config.enabled;
        changed = true;
    }
    const float label_w = 104.0f;
    ImGui::PushTextWrapPos(right);
    // The value is held in percent from 0 to 15, not as a fraction.
    if (slider_row("Vel Variance:", "##vel_variance", config.velocity_variance_pct, 0.0f, 15.0f,
                   format_signed_percent(config.velocity_variance_pct), label_w, right, {130, 220, 160, 255},
                   "darbuka.vel_variance"))
        changed = true;
    text_in({130, 130, 130, 255}, "\xC2\xB1" "5% volume variance on Ka & Tek engine triggers.");
    if (slider_row("Micro-Delay:", "##micro_delay", config.micro_timing_ms, 0.0f, 5.0f,
                   fixed(config.micro_timing_ms, " ms"), label_w, right, {130, 220, 160, 255}, "darbuka.micro_delay"))
        changed = true;
    text_in({130, 130, 130, 255}, "1\xE2\x80\x93" "3ms random delay on consecutive Ka inputs (rim hand placement).");
    // Held in cents; the limit of 24 is just under a quarter of a semitone.
    if (slider_row("Harmonic Ring:", "##harmonic_ring", config.round_robin_pitch_cents, 0.0f, 24.0f,
                   fixed(config.round_robin_pitch_cents, " \xC2\xA2"), label_w, right, {130, 220, 160, 255},
                   "darbuka.harmonic_ring"))
        changed = true;
    ImGui::PopTextWrapPos();
}

void show_envelope_panel(DarbukaEditorState& editor, CommandSink& sink, bool& changed, float width, double now,
                         const FontLookup& fonts) {
    const float right = panel_right(width);
    heading(with_icon(0xE802, "ARABIC SNAP ENVELOPES (ADSR)"), {250, 190, 80, 255}, 12.0f, fonts);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    // The loop index doubles as the stroke's code, so the buttons follow the order of the enum
    // values.
    for (std::uint8_t s = 0; s < kStrokeCount; ++s) {
        if (s > 0) ImGui::SameLine(0.0f, 4.0f);
        const StrokeStyle& st = stroke_style(s);
        const bool chosen = static_cast<std::uint8_t>(editor.envelope_stroke) == s;
        ImGui::PushStyleColor(ImGuiCol_Text, chosen ? im(st.colour) : IM_COL32(140, 140, 140, 255));
        ImGui::PushStyleColor(ImGuiCol_Button, chosen ? IM_COL32(40, 44, 56, 255) : IM_COL32(24, 26, 32, 255));
        // ImGui shows only the part before "##"; the rest makes the id distinct from other buttons
        // that show the same letter.
        const std::string label = std::string(st.letter) + "##env" + std::to_string(s);
        const bool pick = ImGui::Button(label.c_str(), ImVec2(24.0f, 0.0f));
        ImGui::PopStyleColor(2);
        probe_item(("darbuka.env_stroke." + std::string(st.letter)).c_str());
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(st.name).c_str());
        if (pick) editor.envelope_stroke = static_cast<DarbukaStroke>(s);
    }
    // Read again after the loop, so a stroke picked in this frame already governs the test button,
    // the sliders and the preview.
    const std::uint8_t chosen = static_cast<std::uint8_t>(editor.envelope_stroke);
    const StrokeStyle& st = stroke_style(chosen);
    ImGui::SameLine(0.0f, 6.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(100, 220, 240, 255));
    const bool test = ImGui::Button(("\xE2\x96\xB6 Test " + std::string(st.letter)).c_str());
    ImGui::PopStyleColor();
    probe_item("darbuka.env_test");
    if (test) {
        const float after = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x;
        // The feedback falls back to the middle of the free room after the button: from 300 to a
        // right edge of 500 that is 400. If the button ends past the edge, its own end is used.
        play_panel_stroke(editor, sink, chosen, editor.hit_velocity, (after + std::max(after, right)) * 0.5f, now);
    }
    ImGui::PushTextWrapPos(right);
    const std::string guide(envelope_guidance(editor.envelope_stroke));
    text_in({180, 200, 220, 255}, guide.c_str());
    ImGui::PopTextWrapPos();

    // A reference into the editor's settings, so the four sliders edit the chosen stroke's
    // envelope in place.
    StrokeEnvelope& env = stroke_envelope(editor.audio_settings, editor.envelope_stroke);
    const float label_w = 84.0f;
    if (slider_row("Attack (A):", "##attack", env.attack_ms, 0.0f, 50.0f, fixed(env.attack_ms, " ms"), label_w, right,
                   st.colour, "darbuka.attack"))
        changed = true;
    if (slider_row("Decay (D):", "##decay", env.decay_ms, 20.0f, 600.0f, fixed(env.decay_ms, " ms"), label_w, right,
                   st.colour, "darbuka.decay"))
        changed = true;
    if (slider_row("Sustain (S):", "##sustain", env.sustain_level, 0.0f, 1.0f, format_percent(env.sustain_level),
                   label_w, right, st.colour, "darbuka.sustain"))
        changed = true;
    if (slider_row("Release (R):", "##release", env.release_ms, 10.0f, 500.0f, fixed(env.release_ms, " ms"), label_w,
                   right, st.colour, "darbuka.release"))
        changed = true;
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = std::max(160.0f, right - p.x);
    // Reserves the strip that is painted below. As this comes after the sliders, the curve shows a
    // drag in the same frame.
    ImGui::Dummy(ImVec2(w, 36.0f));
    probe_item("darbuka.env_preview");
    ShapeList preview;
    paint_envelope_preview({p.x, p.y, p.x + w, p.y + 36.0f}, env, st.colour, preview);
    paint_shapes(preview, ImGui::GetWindowDrawList(), fonts);
}

}  // namespace lyrabox::ui
