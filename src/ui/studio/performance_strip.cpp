/*
 * Lays out and runs one strip of controls by hand: a gain knob, a fader, three switches and a bank
 * of note pads. Small functions compute drags, rectangles, hits and shapes without touching ImGui,
 * and show_performance_strip feeds them the frame's mouse input. It handles each control's input
 * before building that control's shapes, so knob, fader and pads show the new state at once. State
 * changes are written to StudioState, and gain, fader and note changes are also sent through the
 * CommandSink. Pads rely on pads_play running every frame, because a release is noticed only
 * there.
 */
#include "ui/studio/performance_strip.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "ui/studio/studio_paint.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

constexpr float kKnobW = 66.0f, kFaderW = 44.0f, kAreaH = 86.0f;
constexpr float kSwitchW = 58.0f, kSwitchH = 20.0f;
constexpr float kPadGap = 4.0f;
constexpr Rgba kLabelGrey = rgb(170, 178, 192);

// A point at angle `a` (clockwise from straight up) and radius `r` around `c`.
Point2 polar(Point2 c, float a, float r) { return {c.x + r * std::sin(a), c.y - r * std::cos(a)}; }

float rad(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

bool inside_inclusive(Rect2 r, Point2 p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; }

// The cast matters where char is signed: bytes of a multi-byte UTF-8 character would be negative
// there and pass the comparison as ASCII.
bool ascii_only(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void separator_at(ImDrawList* dl, float x, float y0, float y1) {
    dl->AddLine(ImVec2(x, y0), ImVec2(x, y1), ImGui::GetColorU32(ImGuiCol_Separator), 1.0f);
}

}  // namespace

// Screen y grows downwards, so an upward drag has a negative dy and raises the gain. Moving 10
// right and 10 up adds 0.08 + 0.08 = 0.16, and the full range takes 187.5 units along one axis.
float knob_drag(float gain, float dx, float dy) { return std::clamp(gain - 0.008f * dy + 0.008f * dx, 0.0f, 1.5f); }

// Nearly twice as quick as the knob: 10 units up add 0.15, and about 67 units cover the full
// range.
float fader_drag(float fader, float dy) { return std::clamp(fader - 0.015f * dy, 0.0f, 1.0f); }

// There is no separate mute flag. A knob dragged down to zero therefore counts as muted too, and
// the small threshold catches remainders that are not exactly 0.
bool strip_muted(float gain) { return gain < 0.001f; }

// The gain before muting is not remembered. A gain of 0.8 goes to 0 on the first click and to the
// kind's default on the second.
void toggle_mute(StudioState& st, CommandSink& sink, StudioKind kind) {
    st.gain = strip_muted(st.gain) ? studio_default_gain(kind) : 0.0f;
    sink.send(cmd::SetStudioGain{st.gain, kind});
}

PadGrid pad_grid(std::size_t pads) {
    if (pads == 8) return {4, 2, 62.0f, 28.0f};
    // At least one pad per row even for an empty bank, since pad_rects divides by this number.
    return {int(std::max<std::size_t>(pads, 1)), 1, pads == 6 ? 60.0f : 78.0f, 48.0f};
}

// Fills row by row, with gaps of 4 across and 2 down. In a bank of eight, pad 5 is row 1, column
// 1, so it starts 66 right of and 30 below the origin.
std::vector<Rect2> pad_rects(std::size_t pads, Point2 origin) {
    const PadGrid g = pad_grid(pads);
    std::vector<Rect2> out;
    out.reserve(pads);
    for (std::size_t i = 0; i < pads; ++i) {
        const int row = int(i) / g.per_row, col = int(i) % g.per_row;
        const float x = origin.x + float(col) * (g.width + kPadGap);
        const float y = origin.y + float(row) * (g.height + 2.0f);
        out.push_back({x, y, x + g.width, y + g.height});
    }
    return out;
}

// The result indexes the rectangles, which callers keep in the same order as the pads. Hovering
// without the button yields nothing, so a press can also begin by sliding onto a pad with the
// button already down.
std::optional<std::size_t> pressed_pad(std::span<const Rect2> rects, std::optional<Point2> pointer, bool primary_down) {
    if (!pointer || !primary_down) return std::nullopt;
    std::optional<std::size_t> hit;
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (inside_inclusive(rects[i], *pointer)) hit = i;
    return hit;
}

// The state has a single note slot (active flag, note, owner) that the pads share with the
// keyboard strip. A pressed pad takes the slot over; without one, the button decides whether the
// note is held or ended.
void pads_play(StudioState& st, CommandSink& sink, StudioKind kind, std::optional<std::uint8_t> pressed,
               bool primary_down, double now) {
    if (pressed) {
        const std::uint8_t m = *pressed;
        // A held pad is reported again each frame, and this return keeps it from retriggering. It
        // also applies when the sounding note has another owner, who then keeps it.
        if (st.pad_active && st.pad_note == m) return;
        // The slot has room for one note, so the old one is ended before its number is
        // overwritten, whoever started it. Otherwise its note-off could no longer be sent from
        // here.
        if (st.pad_active) {
            sink.send(cmd::StudioNoteOff{kind, st.pad_note});
            st.pad_active = false;
        }
        st.pad_active = true;
        st.pad_note = m;
        st.pad_owner = NoteSlotOwner::PerformancePad;
        // Kept beside the slot for drawing: pad_shapes lights the pad with this note until the
        // release clears it.
        st.last_pad_note = m;
        st.pad_triggered_at = now;
        st.meter_level = 1.0f;
        sink.send(cmd::StudioNoteOn{kind, m, kPadVelocity});
        return;
    }
    if (primary_down) return;  // a held note keeps sounding after the pointer leaves the pads
    // Only the pads' own note ends here: the keyboard strip's note is the strip's to end.
    if (st.pad_active && st.pad_owner == NoteSlotOwner::PerformancePad) {
        sink.send(cmd::StudioNoteOff{kind, st.pad_note});
        st.last_pad_note.reset();
        st.pad_active = false;
        st.pad_owner = NoteSlotOwner::None;
    }
}

// Gain 0..1.5 is spread over a 270 degree sweep that starts at the lower left. At 0.75 the pointer
// stands straight up and 12 of the 24 segments are lit. The number goes to the mono list, which
// the strip paints with a different font.
void knob_shapes(Point2 a, float gain, const StudioSkin& skin, ShapeList& out, ShapeList& mono) {
    const Point2 c{a.x + kKnobW * 0.5f, a.y + 30.0f};
    const float n = std::clamp(gain / 1.5f, 0.0f, 1.0f);
    const Rgba accent = skin.colour(3), body = skin.colour(5);
    for (int i = 0; i < 24; ++i) {
        const float a0 = rad(-135.0f + 270.0f * float(i) / 24.0f), a1 = rad(-135.0f + 270.0f * float(i + 1) / 24.0f);
        // A segment lights when the gain reaches its far end. The 0.02 margin lets it light
        // slightly early, so rounding cannot leave a segment dark at an exact step.
        const bool lit = n + 0.02f >= float(i + 1) / 24.0f;
        out.line(polar(c, a0, 24.0f), polar(c, a1, 24.0f), lit ? accent : rgb(40, 44, 54), 2.5f,
                 lit ? "knob.segment.lit" : "knob.segment");
    }
    out.circle(c, 20.0f, body, "knob.body");
    out.circle(c, 18.0f, rgb(22, 24, 30));
    out.circle_outline(c, 18.0f, rgb(60, 66, 80), 1.0f);
    out.line(c, polar(c, rad(-135.0f + 270.0f * n), 15.0f), accent, 2.4f, "knob.pointer");
    out.circle(c, 3.5f, body);
    centred_text(out, {c.x, a.y + 58.0f}, "TRIM / GAIN", kLabelGrey, 9.0f);
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", double(gain));
    centred_text(mono, {c.x, a.y + 72.0f}, text, accent, 10.0f, "knob.value");
}

// The value is not clamped here, so a fader outside 0..1 would put the cap beyond the slot.
void fader_shapes(Point2 a, float fader, const StudioSkin& skin, ShapeList& out, ShapeList& mono) {
    const float x0 = a.x + kFaderW * 0.5f, top = a.y;
    const Rect2 slot{x0 - 3.0f, top + 8.0f, x0 + 3.0f, top + 56.0f};
    out.rect(slot, rgb(14, 16, 20), 2.0f, "fader.slot");
    out.rect_outline(slot, rgb(45, 50, 60), 1.0f, 2.0f);
    for (int i = 0; i <= 4; ++i) {
        const float y = slot.y1 - slot.height() * float(i) / 4.0f;
        out.line({x0 - 7.0f, y}, {x0 - 4.5f, y}, rgb(70, 76, 88), 1.0f);
        out.line({x0 + 4.5f, y}, {x0 + 7.0f, y}, rgb(70, 76, 88), 1.0f);
    }
    // The 48 is the slot's height, 56 - 8, and has to change with it. At 0.25 the cap sits 12
    // above the slot's bottom, level with the second tick.
    const float cy = slot.y1 - 48.0f * fader;
    const Rect2 cap{x0 - 13.0f, cy - 6.5f, x0 + 13.0f, cy + 6.5f};
    out.rect(cap, skin.colour(5), 2.0f, "fader.cap");
    out.rect_outline(cap, rgb(30, 34, 42), 1.0f, 2.0f);
    out.line({cap.x0 + 2.0f, cy}, {cap.x1 - 2.0f, cy}, skin.colour(4), 2.0f);
    centred_text(out, {x0, top + 62.0f}, "FADER", kLabelGrey, 9.0f);
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", double(fader) * 100.0);
    centred_text(mono, {x0, top + 74.0f}, text, skin.colour(4), 10.0f, "fader.value");
}

// A pad is drawn lit, hovered or idle, in that order of precedence. It stops at the shorter of the
// two lists, so a mismatch leaves pads out instead of reading past the end.
void pad_shapes(std::span<const PerformancePad> pads, std::span<const Rect2> rects, const StudioState& st,
                std::optional<std::size_t> pressed, std::optional<Point2> pointer, ShapeList& out, ShapeList& mono) {
    // Has to agree with the case of eight in pad_grid: those pads are only 28 high, so both names
    // share one line instead of being stacked.
    const bool two_rows = pads.size() == 8;
    for (std::size_t i = 0; i < pads.size() && i < rects.size(); ++i) {
        const PerformancePad& pad = pads[i];
        const Rect2 r = rects[i];
        const bool hovered = pointer && inside_inclusive(r, *pointer);
        // An empty optional never equals an index, so no pad is lit by mistake when nothing is
        // pressed. The note test keeps a pad lit after the pointer slides off it with the button
        // held, and lights any other pad with the same note.
        const bool lit = pressed == i || (st.last_pad_note && *st.last_pad_note == pad.note);
        const std::string tag = "pad:" + std::to_string(i);
        out.rect(r, rgb(20, 22, 26), 4.0f);
        const Rect2 in{r.x0 + 1.5f, r.y0 + 1.5f, r.x1 - 1.5f, r.y1 - 1.5f};
        Rgba fill = lit ? with_alpha(pad.colour, 220) : hovered ? scaled(pad.colour, 0.45f) : scaled(pad.colour, 0.22f);
        // Lifts dark idle colours off the background. The sums are ints and capped at 255 before
        // narrowing; without the cap a bright channel would wrap to a dark one.
        if (!lit && !hovered) fill = {std::uint8_t(std::min(fill.r + 20, 255)), std::uint8_t(std::min(fill.g + 20, 255)),
                                      std::uint8_t(std::min(fill.b + 24, 255)), 255};
        out.rect(in, fill, 3.0f, tag);
        if (lit) out.rect_outline(in, rgb(255, 255, 255), 1.8f, 3.0f);
        else if (hovered) out.rect_outline(in, pad.colour, 1.0f, 3.0f);
        else out.rect_outline(in, rgb(55, 60, 72), 1.0f, 3.0f);
        const Rgba text = lit ? rgb(0, 0, 0) : hovered ? rgb(255, 255, 255) : rgb(200, 205, 215);
        const Point2 c{(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
        if (two_rows) {
            const std::string both = std::string(pad.label) + " \xC2\xB7 " + std::string(pad.second);
            centred_text(out, c, both, text, 9.0f);
        } else {
            centred_text(out, {c.x, c.y - 7.0f}, pad.label, text, 10.0f);
            // The monospace font has no accidentals: a name with one is set in the text font.
            ShapeList& list = ascii_only(pad.second) ? mono : out;
            centred_text(list, {c.x, c.y + 8.0f}, pad.second, lit ? rgb(30, 30, 30) : pad.colour, 9.0f);
        }
    }
}

Rgba strip_frame_fill(const StudioSkin& skin) { return scaled(skin.colour(1), 0.4f); }

// The x position moves right control by control, and each control sets its own cursor position
// from it. The caller's cursor on entry is the strip's top-left corner.
void show_performance_strip(StudioState& st, CommandSink& sink, StudioKind kind, const StudioSkin& skin, double now,
                            const FontLookup& fonts, ImFont* mono_font) {
    ImGuiIO& io = ImGui::GetIO();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = std::max(560.0f, ImGui::GetContentRegionAvail().x);
    const float height = kAreaH + 16.0f;
    ShapeList shapes, mono;
    shapes.rect({origin.x, origin.y, origin.x + width, origin.y + height}, strip_frame_fill(skin), 6.0f, "strip.frame");
    shapes.rect_outline({origin.x, origin.y, origin.x + width, origin.y + height}, rgb(45, 50, 62), 1.0f, 6.0f);
    // The frame is painted now, ahead of the other shapes, because separators and buttons go
    // straight into the window's draw list. Painted at the end it would cover them. The list is
    // then cleared so the frame is not painted twice.
    paint_shapes(shapes, dl, fonts);
    shapes.clear();

    const float top = origin.y + 8.0f;
    float x = origin.x + 10.0f;
    // ImGui reports false here while another item is active, so a knob drag that wanders over the
    // pads plays no notes.
    const bool window_hovered = ImGui::IsWindowHovered();

    // Knob.
    ImGui::SetCursorScreenPos(ImVec2(x, top));
    ImGui::InvisibleButton("##studio_knob", ImVec2(kKnobW, kAreaH));
    probe_item("studio.knob");
    // An item stays active until the button is released, so the drag goes on outside the knob's
    // area. A still mouse changes nothing and sends nothing.
    if (ImGui::IsItemActive() && (io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f)) {
        st.gain = knob_drag(st.gain, io.MouseDelta.x, io.MouseDelta.y);
        sink.send(cmd::SetStudioGain{st.gain, kind});
    }
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::TextUnformatted("Studio Gain / Trim Potentiometer (Drag to adjust)");
        ImGui::EndTooltip();
    }
    knob_shapes({x, top}, st.gain, skin, shapes, mono);
    x += kKnobW + 8.0f;
    separator_at(dl, x + 3.0f, top + 4.0f, top + kAreaH - 4.0f);
    x += 6.0f + 8.0f;

    // Fader.
    ImGui::SetCursorScreenPos(ImVec2(x, top));
    ImGui::InvisibleButton("##studio_fader", ImVec2(kFaderW, kAreaH));
    probe_item("studio.fader");
    if (ImGui::IsItemActive() && io.MouseDelta.y != 0.0f) {
        st.fader = fader_drag(st.fader, io.MouseDelta.y);
        // The fader doubles as parameter 0: its value replaces that entry and is sent under index
        // 0. With an empty parameter list only the fader itself moves.
        if (!st.params.empty()) {
            st.params[0] = st.fader;
            sink.send(cmd::StudioSetParam{0, st.fader, kind});
        }
    }
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::TextUnformatted("Precision Channel Fader (Drag up/down)");
        ImGui::EndTooltip();
    }
    fader_shapes({x, top}, st.fader, skin, shapes, mono);
    x += kFaderW + 8.0f;
    separator_at(dl, x + 3.0f, top + 4.0f, top + kAreaH - 4.0f);
    x += 6.0f + 8.0f;

    // Switches.
    struct Switch {
        const char* id;
        bool on;
        std::string text;
        Rgba on_fill, on_text;
    };
    // Read once before the buttons run, so a click on MUTE changes the label and colours in the
    // next frame.
    const bool muted = strip_muted(st.gain);
    const Switch switches[3] = {
        {"studio.mute", muted, muted ? with_icon(0xE45A, "MUTED") : with_icon(0xE44A, "MUTE"), rgb(250, 70, 70),
         rgb(255, 255, 255)},
        {"studio.solo", st.solo, with_icon(0xE46A, "SOLO"), rgb(240, 180, 50), rgb(0, 0, 0)},
        {"studio.bypass", st.bypass, with_icon(st.bypass ? 0xE3DE : 0xE182, "BYPASS"), rgb(60, 200, 240), rgb(0, 0, 0)},
    };
    float y = top + 6.0f;
    ImFont* small = fonts ? fonts(10.0f, false) : nullptr;
    for (int i = 0; i < 3; ++i) {
        const Switch& s = switches[i];
        ImGui::SetCursorScreenPos(ImVec2(x, y));
        const Rgba fill = s.on ? s.on_fill : rgb(45, 48, 58);
        ImGui::PushStyleColor(ImGuiCol_Button, to_vec4(fill));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, to_vec4(scaled(fill, 1.2f)));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, to_vec4(scaled(fill, 0.85f)));
        ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(s.on ? s.on_text : rgb(180, 185, 195)));
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2.0f, 2.0f));
        if (small) ImGui::PushFont(small);
        ImGui::PushID(i);
        const bool clicked = ImGui::Button(s.text.c_str(), ImVec2(kSwitchW, kSwitchH));
        ImGui::PopID();
        if (small) ImGui::PopFont();
        ImGui::PopStyleVar();
        ImGui::PopStyleColor(4);
        probe_item(s.id);
        if (clicked) {
            // The index ties each action to the order of the switches array, so the two have to be
            // reordered together.
            if (i == 0) toggle_mute(st, sink, kind);
            else if (i == 1) st.solo = !st.solo;
            else st.bypass = !st.bypass;
        }
        y += kSwitchH + 2.0f;
    }
    x += kSwitchW + 10.0f;
    separator_at(dl, x + 3.0f, top + 4.0f, top + kAreaH - 4.0f);
    x += 6.0f + 10.0f;

    // Pads: header, then the bank.
    const auto pads = performance_pads(kind);
    {
        const std::string head = with_icon(0xE2DE, std::string(studio_display_name(kind)) + " Performance Pads");
        shapes.text({x, top}, head, skin.colour(3), 13.0f, "pads.header");
        const Point2 hs = text_size(head, 13.0f);
        shapes.text({x + hs.x + 6.0f, top}, "\xC2\xB7 click & hold to play", rgb(120, 128, 140), 13.0f);
    }
    // The bank starts 19 below the top. Two rows take 28 + 2 + 28 = 58 and end at 77, within the
    // area height of 86.
    const Point2 bank{x, top + 16.0f + 3.0f};
    const std::vector<Rect2> rects = pad_rects(pads.size(), bank);
    for (std::size_t i = 0; i < rects.size(); ++i)
        probe_rect(("studio.pad." + std::to_string(i)).c_str(), ImVec2(rects[i].x0, rects[i].y0),
                   ImVec2(rects[i].x1, rects[i].y1));
    // The pointer counts when it is over this workspace and no other control holds the mouse.
    std::optional<Point2> pointer;
    if (ImGui::IsMousePosValid() && window_hovered) pointer = to_point(io.MousePos);
    const bool primary_down = io.MouseDown[ImGuiMouseButton_Left];
    // The rectangles were built from the pad count, so a hit is also a valid index into the pads
    // and can be turned into a note. Playing comes before drawing, so the pad lights up in the
    // frame of the press.
    const auto pressed = pressed_pad(rects, pointer, primary_down);
    pads_play(st, sink, kind, pressed ? std::optional<std::uint8_t>(pads[*pressed].note) : std::nullopt, primary_down,
              now);
    pad_shapes(pads, rects, st, pressed, pointer, shapes, mono);

    paint_shapes(shapes, dl, fonts);
    // Without a monospace font the text falls back to the regular lookup at the requested size.
    paint_shapes(mono, dl, [&](float px, bool) -> ImFont* {
        if (mono_font) return mono_font;
        return fonts ? fonts(px, false) : nullptr;
    });
    // Undoes the hand-placed cursor positions and reserves the strip as one block, so whatever
    // follows is laid out below it.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(width, height));
}

}  // namespace lyrabox::ui
