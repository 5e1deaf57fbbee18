/*
 * Draws the flute's breath, physics and trigger rows and sends what the player does there to the
 * engine. The row functions draw a control and pass its result to a small step function, or send
 * the new value themselves in the case of sliders. Buttons and sliders send only when clicked or
 * moved. The blow button and the register triggers are stepped every frame, held or not, because
 * their release is noticed by comparing this frame with what the state remembers from the last
 * one.
 */
#include "ui/flute/flute_panels.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"
#include "ui/winds/hold_to_play.h"
#include "ui/winds/wind_controls.h"
#include "ui/winds/wind_layout.h"

namespace lyrabox::ui::flute {
namespace {

constexpr char32_t kIconWind = 0xE5D2, kIconCheckCircle = 0xE184, kIconCircle = 0xE18A, kIconWave = 0xE802;
constexpr float kRowHeight = winds::kControlRowHeight;

constexpr winds::TriggerKey kLowKeys[] = {{"C4", 60}, {"D4", 62}, {"E4", 64}, {"F4", 65},
                                          {"G4", 67}, {"A4", 69}, {"B4", 71}};
constexpr winds::TriggerKey kMiddleKeys[] = {{"C5", 72}, {"D5", 74}, {"F5", 77}, {"G5", 79}, {"A5", 81}, {"B5", 83}};
constexpr winds::TriggerKey kHighKeys[] = {{"C6", 84}, {"E6", 88}, {"G6", 91}, {"C7", 96}};

// Takes a format with exactly one floating-point conversion; a result longer than 95 characters is
// cut.
std::string format(const char* fmt, double v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

using winds::row_button;
using winds::slider_block;

}  // namespace

// The groups hold views of the key arrays above, which therefore need to live as long as this
// table.
const std::array<winds::TriggerGroup, 3> kFluteTriggerGroups = {{
    {"Low (C4-B4):", {100, 210, 255, 255}, kLowKeys, 105, {320.0f, 110.0f}},
    {"Middle (C5-B5):", {140, 240, 180, 255}, kMiddleKeys, 110, {380.0f, 110.0f}},
    {"High:", {255, 140, 220, 255}, kHighKeys, 115, {450.0f, 110.0f}},
}};

// The flag breath_on remembers whether the last step was held. Two held frames followed by two
// idle ones send the air stream twice, the rest pressure once and then nothing. Blowing leaves
// breath_pressure untouched, so the value to return to is still there at the release.
void flute_blow_step(FluteEditorState& s, bool held, CommandSink& sink) {
    if (held) {
        s.breath_on = true;
        sink.send(cmd::FluteAirStream{1.0f, true});
        return;
    }
    // The flag has to be tested before it is cleared below, or the release would never be sent.
    if (s.breath_on) sink.send(cmd::FluteSetAirPressure{s.breath_pressure});
    s.breath_on = false;
}

float flute_shown_pressure(const FluteEditorState& s) { return s.breath_on ? 1.0f : s.breath_pressure; }

// The limits are exclusive: 0.88 is still teal and 0.35 still grey. With the overblow toggle on,
// the meter is orange at any pressure.
Rgba flute_meter_colour(float p, bool overblow_toggle) {
    if (overblow_toggle || p > 0.88f) return {255, 180, 50, 255};
    if (p > 0.35f) return {70, 215, 200, 255};
    return {130, 160, 180, 255};
}

ShapeList flute_meter_shapes(Rect2 bar, float p, bool overblow_toggle) {
    ShapeList list;
    list.rect(bar, {20, 26, 34, 255}, 4.0f, "meter.background");
    // A pressure outside 0 to 1 is clamped, so the level stays inside the bar: 0.6 fills 90 of 150
    // points. At zero the level shape is left out entirely.
    const float fill = std::clamp(p, 0.0f, 1.0f) * bar.width();
    if (fill > 0.0f) list.rect({bar.x0, bar.y0, bar.x0 + fill, bar.y1}, flute_meter_colour(p, overblow_toggle), 4.0f, "meter.level");
    list.rect_outline(bar, {50, 65, 80, 255}, 1.0f, 4.0f, "meter.outline");
    return list;
}

void toggle_flute_overblow(FluteEditorState& s, CommandSink& sink) {
    s.overblow_toggle = !s.overblow_toggle;
    // Assigned from the toggle, not inverted on its own, so the two flags agree after a click
    // whatever overblow_on held before.
    s.overblow_on = s.overblow_toggle;
    sink.send(cmd::FluteOverblow{s.overblow_toggle});
}

void toggle_flute_flutter(FluteEditorState& s, CommandSink& sink) {
    s.flutter_on = !s.flutter_on;
    sink.send(cmd::FluteFlutterTongue{s.flutter_on});
}

// A one-shot: it leaves no state to switch off, only the message in the status line.
void flute_wind_blast(FluteEditorState& s, CommandSink& sink) {
    sink.send(cmd::FluteWindBlast{});
    s.status = {{"Shakuhachi Murasame wind blast triggered!", 2.0f}};
}

// Turns the trigger held in this frame into note commands by way of the slot in the state, which
// remembers the sounding key. It needs a call with an empty held as well, since that is how a
// release reaches the slot.
void flute_trigger_step(FluteEditorState& s, const std::optional<winds::HeldTrigger>& held, CommandSink& sink,
                        double now) {
    std::optional<std::uint8_t> want;
    if (held) want = held->key;
    const winds::SlotChange change = winds::step_note_slot(s.trigger_note_on, s.trigger_note_key, want);
    // When a change carries both, the old note ends before the new one starts: moving from C4 to
    // D4 would send off 60 and then on 62 in one frame.
    if (change.off) sink.send(cmd::FluteNoteOff{*change.off});
    if (change.on) {
        // Reading held here relies on a note being started only for a wanted key, and a key is
        // wanted only when held has a value.
        s.flash_in_view(*change.on, held->flash_point, now);
        sink.send(cmd::FluteNoteOn{*change.on, held->velocity});
    }
}

void flute_triggers_all_off(FluteEditorState& s, CommandSink& sink) {
    // Empties the slot along with the engine's voices, so the next step does not take the stopped
    // note for one still sounding.
    s.trigger_note_on = false;
    sink.send(cmd::FluteAllNotesOff{});
}

void flute_breath_heading() {
    ImGui::AlignTextToFramePadding();
    winds::coloured_text(with_icon(kIconWind, "Breath, Air Jet & Embouchure Dynamics"), {130, 220, 240, 255}, true);
    winds::flow_same_line(winds::text_width("Open-Open Cylindrical Pipe:"), 16.0f);
    winds::coloured_text("Open-Open Cylindrical Pipe:", {160, 160, 160, 255});
    const char* tail = "2:1 Octave Overblow (+12 Semitones, Odd & Even Harmonics)";
    winds::flow_same_line(winds::text_width(tail));
    winds::coloured_text(tail, {120, 230, 160, 255}, true);
}

// Lays out the whole row from left to right. The blow step comes first, as the meter reads the
// breath state it leaves behind.
void flute_breath_row(FluteEditorState& s, CommandSink& sink, const winds::WindEditorHost& host) {
    // 1. The blow button, held to play.
    static const winds::HoldButtonFace kIdle{with_icon(kIconWind, "BLOW / AIR JET"), {32, 58, 75, 255},
                                             {60, 95, 120, 255}, {210, 245, 255, 255}};
    // Both faces are static, so their label strings are built on the first call and not every
    // frame.
    static const winds::HoldButtonFace kHeld{with_icon(kIconWind, "AIR STREAM ACTIVE"), {20, 130, 190, 255},
                                             {120, 220, 255, 255}, {255, 255, 255, 255}};
    flute_blow_step(s, winds::hold_button("flute_blow", "flute.blow", 170.0f, kRowHeight, kIdle, kHeld, host.fonts),
                    sink);
    // 2. The air-pressure meter.
    {
        // Read after the blow step, so the meter jumps to full in the first held frame and falls
        // back in the frame of the release.
        const float pressure = flute_shown_pressure(s);
        const std::string label = format("Air Pressure: %.0f%%", 100.0 * double(pressure));
        // The cell is as wide as the larger of label and bar, and both are centred in it: a label
        // 170 wide puts the 150-point bar 10 points in.
        const float w = std::max(150.0f, winds::text_width(label));
        const float content = ImGui::GetTextLineHeight() + ImGui::GetStyle().ItemSpacing.y + 16.0f;
        winds::flow_same_line(w, 14.0f);
        winds::row_cell(w, kRowHeight, content, [&] {
            const ImVec2 p = ImGui::GetCursorScreenPos();
            ImGui::SetCursorScreenPos(ImVec2(p.x + (w - winds::text_width(label)) * 0.5f, p.y));
            winds::coloured_text(label, {220, 225, 232, 255});
            const ImVec2 q(p.x + (w - 150.0f) * 0.5f, ImGui::GetCursorScreenPos().y);
            ImGui::SetCursorScreenPos(q);
            ImGui::Dummy(ImVec2(150.0f, 16.0f));
            paint_shapes(flute_meter_shapes({q.x, q.y, q.x + 150.0f, q.y + 16.0f}, pressure, s.overblow_toggle),
                         ImGui::GetWindowDrawList(), host.fonts);
        });
    }
    // 3-4. Jet geometry.
    bool jet = slider_block("##flute_jet_distance", format("Jet Dist: %.1fmm", 1000.0 * double(s.jet_distance)),
                            s.jet_distance, 0.003f, 0.015f, 14.0f);
    // The operator |= evaluates the slider in any case. With a short-circuiting || the angle
    // slider would not be drawn in frames where the distance slider moves.
    jet |= slider_block("##flute_jet_angle", format("Jet Angle: %.2f", double(s.jet_angle)), s.jet_angle, 0.1f, 0.7f, 10.0f);
    // Distance and angle travel in one command, so moving either sends both. The distance is kept
    // in metres and only shown in millimetres: 0.008 reads as 8.0mm.
    if (jet) sink.send(cmd::FluteSetJet{s.jet_distance, s.jet_angle});
    // 5-7. Overblow, flutter tongue, wind blast.
    if (row_button(s.overblow_toggle ? with_icon(kIconCheckCircle, "Overblow: +12 ST (Octave)")
                                     : with_icon(kIconCircle, "Overblow: Fundamental"),
                   s.overblow_toggle ? Rgba{255, 140, 90, 255} : Rgba{220, 220, 220, 255}, "flute.overblow", 12.0f))
        toggle_flute_overblow(s, sink);
    if (row_button(s.flutter_on ? with_icon(kIconWave, "Flutter Tongue: ON") : with_icon(kIconCircle, "Flutter Tongue: OFF"),
                   s.flutter_on ? Rgba{100, 230, 255, 255} : Rgba{220, 220, 220, 255}, "flute.flutter", 10.0f))
        toggle_flute_flutter(s, sink);
    if (row_button(with_icon(kIconWind, "Murasame Blast"), {240, 220, 140, 255}, "flute.blast", 10.0f))
        flute_wind_blast(s, sink);
    // 8. Master level.
    if (slider_block("##flute_master", format("Master: %.0f%%", 100.0 * double(s.master_level)), s.master_level, 0.0f, 1.5f, 12.0f))
        sink.send(cmd::FluteSetMasterLevel{s.master_level});
}

void flute_physics_row(FluteEditorState& s, CommandSink& sink) {
    // The heading's flute emoji is left out: the font atlas has no colour glyphs.
    ImGui::AlignTextToFramePadding();
    winds::coloured_text("Acoustic Physics & Embouchure:", {140, 230, 255, 255}, true);
    if (slider_block("##flute_embouchure",
                     format("Embouchure Resonance (4.2 kHz): +%.1f dB", double(s.embouchure_resonance_db)),
                     s.embouchure_resonance_db, 0.0f, 14.0f, 10.0f,
                     {"Biquad Peaking EQ at 4.2 kHz (Q=2.4). Simulates the acoustic aperture cavity resonance of the "
                      "embouchure hole.",
                      {160, 240, 255, 255}}))
        sink.send(cmd::FluteSetEmbouchureResonance{s.embouchure_resonance_db});
    if (slider_block("##flute_chiff", format("Attack Chiff: %.2f", double(s.attack_chiff)), s.attack_chiff, 0.0f, 2.0f, 14.0f,
                     {"Transient turbulent breath rush across the embouchure hole during the initial 24 ms of "
                      "articulation."}))
        sink.send(cmd::FluteSetAttackChiff{s.attack_chiff});
}

void flute_register_triggers(FluteEditorState& s, CommandSink& sink, const winds::WindEditorHost& host) {
    const winds::TriggerRow row =
        winds::register_trigger_row("Register Triggers (Hold to Play):", kFluteTriggerGroups, "flute.trigger.");
    // Stepped before the all-off button is looked at, so a note started in this very frame is
    // stopped with the others.
    flute_trigger_step(s, row.held, sink, host.now);
    if (row.all_off) flute_triggers_all_off(s, sink);
}

}  // namespace lyrabox::ui::flute
