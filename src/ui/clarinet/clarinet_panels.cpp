/*
 * Draws the panels in ImGui's immediate mode and turns what the user does into commands for the
 * engine. Each frame a row function draws its widgets against the editor state and sends a command
 * when a widget reports a change. The blow button and the register triggers work differently:
 * their step functions run on each frame the row is drawn and compare what is held now with what
 * the state remembers, so they must also be called when nothing is held. The logic functions make
 * no ImGui calls; the row functions join them to the widgets.
 */
#include "ui/clarinet/clarinet_panels.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"
#include "ui/winds/hold_to_play.h"
#include "ui/winds/wind_controls.h"
#include "ui/winds/wind_layout.h"

namespace lyrabox::ui::clarinet {
namespace {

// These code points lie in Unicode's private use area, so they show as icons only with a font that
// maps them.
constexpr char32_t kIconWind = 0xE5D2, kIconCheckCircle = 0xE184, kIconCircle = 0xE18A, kIconWave = 0xE802;
constexpr float kRowHeight = winds::kControlRowHeight;
constexpr float kMeterWidth = 160.0f, kMeterHeight = 16.0f;
constexpr float kGap = 14.0f;

// Names follow the MIDI convention in which C4 is 60, so E3 is 52 and A6 is 93. A key added to
// these lists must keep to that, since the name is only text and the number is what sounds.
constexpr winds::TriggerKey kChalumeau[] = {{"E3", 52}, {"F3", 53}, {"G3", 55}, {"A3", 57}, {"C4", 60}, {"D4", 62}};
constexpr winds::TriggerKey kThroat[] = {{"G4", 67}, {"A4", 69}, {"B\u266D4", 70}};
constexpr winds::TriggerKey kClarion[] = {{"B4", 71}, {"D5", 74}, {"F5", 77}, {"A5", 81}, {"C6", 84}};
constexpr winds::TriggerKey kAltissimo[] = {{"D6", 86}, {"F6", 89}, {"A6", 93}};

// `fmt` must hold exactly one conversion for a double. The buffer takes 95 characters and the
// terminator; snprintf cuts a longer text there instead of writing past the end.
std::string format(const char* fmt, double v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// A caption over a bar (the meter): the caption centred over a `bar_w` x `bar_h` space whose
// screen rectangle is returned.
Rect2 caption_cell(const std::string& label, float bar_w, float bar_h, float spacing) {
    // The cell takes the wider of the two, so caption and bar can both be centred in it. A caption
    // 200 wide over a bar of 160 gives a cell of 200, with the bar starting 20 from its left edge.
    const float w = std::max(bar_w, winds::text_width(label));
    const float content = ImGui::GetTextLineHeight() + ImGui::GetStyle().ItemSpacing.y + bar_h;
    Rect2 bar;
    winds::flow_same_line(w, spacing);
    winds::row_cell(w, kRowHeight, content, [&] {
        const ImVec2 p = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos(ImVec2(p.x + (w - winds::text_width(label)) * 0.5f, p.y));
        winds::coloured_text(label, {220, 225, 232, 255});
        // The caption has moved the cursor down a line, so y is read again here, while x is still
        // worked out from the cell's left edge in `p`.
        const ImVec2 q(p.x + (w - bar_w) * 0.5f, ImGui::GetCursorScreenPos().y);
        ImGui::SetCursorScreenPos(q);
        // The dummy item reserves the bar's space in the layout. The caller paints the bar through
        // the draw list, which does not move the cursor.
        ImGui::Dummy(ImVec2(bar_w, bar_h));
        bar = {q.x, q.y, q.x + bar_w, q.y + bar_h};
    });
    return bar;
}

}  // namespace

// The four colours repeat those of `clarinet_register_colour`, so a trigger group matches the zone
// text in the view. A colour changed in one place needs the same change in the other.
const std::array<winds::TriggerGroup, 4> kClarinetTriggerGroups = {{
    {"Chalumeau:", {240, 160, 50, 255}, kChalumeau, 105, {320.0f, 110.0f}},
    {"Throat:", {110, 210, 255, 255}, kThroat, 100, {360.0f, 110.0f}},
    {"Clarion:", {90, 170, 255, 255}, kClarion, 110, {420.0f, 110.0f}},
    {"Altissimo:", {255, 100, 210, 255}, kAltissimo, 115, {480.0f, 110.0f}},
}};

// The breath-on command is repeated on each held frame, but the off command goes out once.
// `breath_on` also makes the view spin and pulse, so it has to follow the button exactly.
void clarinet_blow_step(ClarinetEditorState& s, bool held, CommandSink& sink) {
    if (held) {
        s.breath_on = true;
        sink.send(cmd::ClarinetBreath{1.0f, true});
        return;
    }
    // The flag still tells whether breath was on before this frame, so idle frames send nothing.
    // Clearing it before the test would lose the release and leave the engine blowing.
    if (s.breath_on) sink.send(cmd::ClarinetBreath{0.0f, false});
    s.breath_on = false;
}

Rgba clarinet_meter_colour(float p, float threshold) {
    if (p > 0.9f) return {255, 120, 60, 255};
    if (p > threshold) return {60, 210, 130, 255};
    return {180, 120, 40, 255};
}

ShapeList clarinet_meter_shapes(Rect2 bar, float p, float threshold) {
    ShapeList list;
    list.rect(bar, {25, 28, 35, 255}, 4.0f, "meter.background");
    // Only the length is clamped; the colour uses the raw pressure. Half pressure fills 80 of a
    // bar 160 wide, and 1.2 fills all of it. At zero no level shape is added, so the background
    // shows alone.
    const float fill = std::clamp(p, 0.0f, 1.0f) * bar.width();
    if (fill > 0.0f) list.rect({bar.x0, bar.y0, bar.x0 + fill, bar.y1}, clarinet_meter_colour(p, threshold), 4.0f, "meter.level");
    list.rect_outline(bar, {60, 65, 80, 255}, 1.0f, 4.0f, "meter.outline");
    return list;
}

// `register_key_toggle` is the lasting latch and `register_key_open` the state that sounds; the
// view's 12th key can open the latter for as long as it is pressed. The flip works on the latch,
// so a click while that key holds the register open sets both to true instead of closing it.
void toggle_clarinet_register(ClarinetEditorState& s, CommandSink& sink) {
    s.register_key_toggle = !s.register_key_toggle;
    s.register_key_open = s.register_key_toggle;
    sink.send(cmd::ClarinetRegisterKey{s.register_key_toggle});
}

// Reads the open state and not the latch, so the label also says OPEN while the view's 12th key
// holds the register open with the latch off.
std::string clarinet_register_label(const ClarinetEditorState& s) {
    return s.register_key_open ? with_icon(kIconCheckCircle, "Register Key: OPEN (+19 ST)")
                               : with_icon(kIconCircle, "Register Key: CLOSED (Fund.)");
}

std::string_view nasal_character(float v) { return v > 6.0f ? "Vocal / Turkish" : "Neutral"; }

// Both bounds belong to the middle band: exactly 0.8 and exactly 1.3 read as the medium lay.
std::string_view reed_character(float v) {
    if (v < 0.8f) return "Soft Cane / Open Lay";
    if (v > 1.3f) return "Hard Cane / Close Lay";
    return "Medium Regular Lay";
}

// `step_note_slot` compares the slot in the state with the wanted key and reports which note to
// stop and which to start. Holding one trigger over many frames therefore does not restart its
// note, and a frame with no trigger held ends it.
void clarinet_trigger_step(ClarinetEditorState& s, const std::optional<winds::HeldTrigger>& held, CommandSink& sink) {
    std::optional<std::uint8_t> want;
    if (held) want = held->key;
    const winds::SlotChange change = winds::step_note_slot(s.trigger_note_on, s.trigger_note_key, want);
    // The off goes before the on, so sliding from one trigger to another stops the old note before
    // the new one begins.
    if (change.off) sink.send(cmd::ClarinetNoteOff{*change.off});
    if (change.on) {
        // Reading `held` without a test relies on the slot reporting a start only for a wanted
        // key, and a key is wanted only when a trigger is held.
        s.ripple_in_view(*change.on, held->flash_point);
        sink.send(cmd::ClarinetNoteOn{*change.on, held->velocity});
    }
}

// The slot is emptied without a note-off of its own, because the command after it stops that voice
// with the others. Left set, the slot would claim a note that no longer sounds.
void clarinet_triggers_all_off(ClarinetEditorState& s, CommandSink& sink) {
    s.trigger_note_on = false;
    sink.send(cmd::ClarinetAllNotesOff{});
}

void clarinet_breath_heading() {
    ImGui::AlignTextToFramePadding();
    winds::coloured_text(with_icon(kIconWind, "Breath & Acoustic Pressure Simulation"), {140, 200, 255, 255}, true);
    // `flow_same_line` is given the width of the text that follows it, so the measured string and
    // the drawn string must stay identical.
    winds::flow_same_line(winds::text_width("Closed-Pipe Bore Physics:"), 16.0f);
    winds::coloured_text("Closed-Pipe Bore Physics:", {160, 160, 160, 255});
    const char* tail = "3:1 Overblow (12th / +19 Semitones)";
    winds::flow_same_line(winds::text_width(tail));
    winds::coloured_text(tail, {255, 190, 80, 255}, true);
}

void clarinet_breath_row(ClarinetEditorState& s, CommandSink& sink, const winds::WindEditorHost& host) {
    // 1. The blow button, held to play.
    static const winds::HoldButtonFace kIdle{with_icon(kIconWind, "BLOW / AIR PUSH"), {38, 55, 78, 255},
                                             {70, 95, 128, 255}, {220, 240, 255, 255}};
    static const winds::HoldButtonFace kHeld{with_icon(kIconWind, "BLOWING..."), {30, 110, 210, 255},
                                             {120, 190, 255, 255}, {255, 255, 255, 255}};
    // The step runs on each frame with the button's answer, true or false, because the release is
    // only noticed by a call with false.
    clarinet_blow_step(s, winds::hold_button("clarinet_blow", "clarinet.blow", 170.0f, kRowHeight, kIdle, kHeld, host.fonts),
                       sink);
    // 2. The air-pressure meter.
    const Rect2 bar = caption_cell(format("Air Pressure: %.0f%%", 100.0 * double(s.air_pressure)), kMeterWidth,
                                   kMeterHeight, kGap);
    // The slider comes after the meter, so a threshold moved in this frame recolours the meter in
    // the next one.
    paint_shapes(clarinet_meter_shapes(bar, s.air_pressure, s.pressure_threshold), ImGui::GetWindowDrawList(), host.fonts);
    // 3. The threshold: it only colours the meter; the engine hears the unchanged pressure again.
    if (winds::slider_block("##clarinet_threshold", format("Threshold: %.2f", double(s.pressure_threshold)),
                            s.pressure_threshold, 0.05f, 0.8f, kGap))
        sink.send(cmd::ClarinetSetAirPressure{s.air_pressure});
    // 4. The register key.
    if (winds::row_button(clarinet_register_label(s),
                          s.register_key_open ? Rgba{255, 110, 110, 255} : Rgba{220, 220, 220, 255}, "clarinet.register",
                          kGap))
        toggle_clarinet_register(s, sink);
    // 5. Master level.
    if (winds::slider_block("##clarinet_master", format("Master Level: %.0f%%", 100.0 * double(s.master_level)),
                            s.master_level, 0.0f, 1.5f, kGap))
        sink.send(cmd::ClarinetSetMasterLevel{s.master_level});
}

void clarinet_tone_row(ClarinetEditorState& s, CommandSink& sink) {
    // One height serves the heading and all three sliders, which keeps the cells of the row
    // aligned.
    const float h = winds::slider_block_height(true);
    const std::string heading = with_icon(kIconWave, "Acoustic Physics & Reedy Tone:");
    winds::row_cell(winds::text_width(heading), h, ImGui::GetTextLineHeight(),
                    [&] { winds::coloured_text(heading, {255, 200, 110, 255}, true); });
    // The label and the character caption are formatted before the slider runs, so during a drag
    // they trail the value by one frame. The command after it sends the value as the slider left
    // it.
    if (winds::slider_block(
            "##clarinet_nasal", format("Nasal Bite (2.2 kHz): +%.1f dB", double(s.nasal_formant)), s.nasal_formant, 0.0f,
            16.0f, 10.0f,
            {"Biquad Peaking EQ Formant at 2.2 kHz (Q=3.8). Simulates player oral cavity resonance and aggressive "
             "lower-mid reedy presence.",
             {120, 220, 255, 255}, nasal_character(s.nasal_formant), {160, 160, 160, 255}, h}))
        sink.send(cmd::ClarinetSetNasalFormant{s.nasal_formant});
    if (winds::slider_block("##clarinet_reed", format("Reed Facing: %.2f", double(s.reed_stiffness)), s.reed_stiffness,
                            0.4f, 2.0f, kGap,
                            {"Reed table non-linear compliance. Soft reeds with wide mouthpieces (Sol Klarnet) produce "
                             "aggressive beating saturation.",
                             {220, 225, 232, 255}, reed_character(s.reed_stiffness), {160, 160, 160, 255}, h}))
        sink.send(cmd::ClarinetSetReedStiffness{s.reed_stiffness});
    // Chatter has no character caption, so that place is left empty; passing `h` still gives the
    // block the height of its neighbours.
    if (winds::slider_block("##clarinet_chatter", format("Attack Chatter: %.2f", double(s.attack_chatter)),
                            s.attack_chatter, 0.0f, 2.0f, kGap,
                            {"Initial cane slap and micro-glissando pitch snap transient during the first 15 ms of "
                             "articulation.",
                             {220, 225, 232, 255}, {}, {160, 160, 160, 255}, h}))
        sink.send(cmd::ClarinetSetAttackChatter{s.attack_chatter});
}

void clarinet_register_triggers(ClarinetEditorState& s, CommandSink& sink) {
    const winds::TriggerRow row = winds::register_trigger_row("Acoustic Register Triggers (Hold to Play):",
                                                              kClarinetTriggerGroups, "clarinet.trigger.");
    // The trigger step comes before the all-off test, so a note started in this same frame is
    // silenced too.
    clarinet_trigger_step(s, row.held, sink);
    if (row.all_off) clarinet_triggers_all_off(s, sink);
}

}  // namespace lyrabox::ui::clarinet
