/*
 * Lays out, plays and paints the on-screen piano and its controls row. Each frame
 * show_virtual_keyboard reserves an invisible button, rebuilds the key rectangles from the range
 * in the state, runs the mouse step on them and then paints them. Hit testing and painting share
 * that one layout, so the key drawn under the pointer is the key that sounds. The sounding mouse
 * note lives in `mouse_key`, which carries it from one frame to the next until its note-off. The
 * controls row changes the octave and range through references.
 */
#include "ui/piano_roll/virtual_keyboard.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "sequencer/held_notes.h"
#include "ui/piano_roll/note_grid.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/row_widgets.h"
#include "ui/widgets/status_line.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

// Neighbouring keys share an edge, so a point on it lies in two rectangles and the caller's search
// order decides between them.
bool contains_inclusive(Rect2 r, Point2 p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; }

}  // namespace

// Counts the white keys first, since their number sets the width, then places them from left to
// right. Over 1040 px, 21..108 has 52 white keys of 20 px each.
KeyboardLayout keyboard_layout(Rect2 area, std::uint8_t low, std::uint8_t high) {
    KeyboardLayout l;
    l.area = area;
    int whites = 0;
    // An int counter, because a byte could never pass a `high` of 255 and the loop would not end.
    for (int k = low; k <= high; ++k)
        if (!is_black_key(std::uint8_t(k))) ++whites;
    // Without a white key there is no width to divide by; both key lists stay empty.
    if (whites == 0) return l;
    l.white_width = area.width() / float(whites);
    const float w = l.white_width;
    int i = 0;
    for (int k = low; k <= high; ++k) {
        if (is_black_key(std::uint8_t(k))) continue;
        l.white.push_back({std::uint8_t(k), {area.x0 + float(i) * w, area.y0, area.x0 + float(i + 1) * w, area.y1}});
        // A black key is added only through the white key below it, so one at the very start of
        // the range gets no rectangle.
        if (k + 1 <= high && is_black_key(std::uint8_t(k + 1))) {
            // Half of the 0.62 width lies left of the boundary: with 20 px white keys, the first
            // black key spans 13.8 to 26.2.
            const float x = area.x0 + float(i + 1) * w - 0.31f * w;
            const float h = area.height() * (kBlackKeyHeight / kKeyboardHeight);
            l.black.push_back({std::uint8_t(k + 1), {x, area.y0, x + 0.62f * w, area.y0 + h}});
        }
        ++i;
    }
    return l;
}

// Black keys overlap the white ones and must be tried first, or the white key beneath would win.
// On an edge between two white keys the lower one is found first.
std::optional<std::uint8_t> keyboard_key_at(const KeyboardLayout& l, Point2 p) {
    for (const KeyboardKey& k : l.black)
        if (contains_inclusive(k.rect, p)) return k.key;
    for (const KeyboardKey& k : l.white)
        if (contains_inclusive(k.rect, p)) return k.key;
    return std::nullopt;
}

std::uint8_t keyboard_velocity(float y, float top, float height) {
    // The floor of 1 px avoids dividing by zero. The clamp also covers pointers dragged above or
    // below the keys; halfway down gives 0.5 * 67 + 60 = 93.5, cut to 93.
    const float v = std::clamp((y - top) / std::max(height, 1.0f), 0.1f, 1.0f);
    return std::uint8_t(v * 67.0f + 60.0f);
}

std::set<std::uint8_t> lit_keys(const VirtualKeyboardState& kb, const Sequencer& seq) {
    std::set<std::uint8_t> lit;
    for (const ActiveNote& n : seq.active_notes) lit.insert(n.key);
    for (const auto& [index, held] : kb.held_keys) lit.insert(held.note);
    if (kb.mouse_key) lit.insert(*kb.mouse_key);
    return lit;
}

void keyboard_mouse_step(VirtualKeyboardState& kb, Sequencer& seq, CommandSink& sink, const KeyboardLayout& layout,
                         bool held, std::optional<Point2> pointer) {
    if (!held) {
        if (kb.mouse_key) {
            // Copied out before the reset empties the optional, as the note-off still needs the
            // key.
            const std::uint8_t key = *kb.mouse_key;
            kb.mouse_key.reset();
            seq.live_note_off(key, sink);
        }
        return;
    }
    // With no valid pointer a held note keeps sounding; only letting go or reaching another key
    // ends it.
    if (!pointer) return;
    const std::optional<std::uint8_t> key = keyboard_key_at(layout, *pointer);
    if (!key || key == kb.mouse_key) return;  // between keys the last one keeps sounding
    const std::uint8_t velocity = keyboard_velocity(pointer->y, layout.area.y0, layout.area.height());
    // The old note ends before `mouse_key` is overwritten, since nothing else remembers which key
    // to release.
    if (kb.mouse_key) seq.live_note_off(*kb.mouse_key, sink);
    kb.mouse_key = *key;
    sink.send(cmd::PianoNoteOn{*key, velocity});
    if (seq.recording && seq.held_notes.armed) hold_note(seq.held_notes, *key, seq.position_tick(), velocity);
}

// White keys go down first so the black ones cover them, matching the order of the hit test.
void paint_keyboard(ShapeList& out, const KeyboardLayout& l, const std::set<std::uint8_t>& lit, const ViewFonts& fonts) {
    out.rect(l.area, rgb(15, 18, 24), 4.0f, "keyboard");
    out.rect_outline(l.area, rgb(45, 55, 70), 1.0f, 4.0f);
    ImFont* label_font = fonts.get(11.0f);
    const float label_px = 11.0f;
    for (const KeyboardKey& k : l.white) {
        const bool on = lit.count(k.key) > 0;
        const Rect2 r{k.rect.x0 + 1.0f, k.rect.y0, k.rect.x1 - 1.0f, k.rect.y1};
        out.rect(r, on ? rgb(100, 210, 255) : rgb(245, 246, 248), 2.0f, "white:" + std::to_string(k.key));
        out.rect_outline(r, rgb(120, 130, 140), 1.0f, 2.0f);
        // Only the Cs are labelled: key 60 gives 60 / 12 - 1, so "C4".
        if (k.key % 12 == 0) {
            const std::string label = "C" + std::to_string(int(k.key) / 12 - 1);
            const Point2 size = text_size(label, label_px, label_font);
            const float mid = (k.rect.x0 + k.rect.x1) * 0.5f;
            Shape& t = out.text({mid - size.x * 0.5f, k.rect.y1 - 14.0f - size.y * 0.5f}, label, rgb(60, 70, 80),
                                label_px, "label:" + label);
            t.font = label_font;
        }
    }
    for (const KeyboardKey& k : l.black) {
        const bool on = lit.count(k.key) > 0;
        out.rect(k.rect, on ? rgb(0, 220, 240) : rgb(28, 32, 40), 2.0f, "black:" + std::to_string(k.key));
        out.rect_outline(k.rect, rgb(15, 18, 22), 1.0f, 2.0f);
        if (!on)
            out.rect({k.rect.x0 + 2.0f, k.rect.y0 + 2.0f, k.rect.x1 - 2.0f, k.rect.y0 + k.rect.height() * 0.524f},
                     rgb(255, 255, 255, 20),
                     1.0f);
    }
}

// The clamp stops the octave at 1 here and at 7 in octave_up, so further presses change nothing.
void octave_down(std::uint8_t& octave) { octave = std::uint8_t(std::clamp(int(octave) - 1, 1, 7)); }
void octave_up(std::uint8_t& octave) { octave = std::uint8_t(std::clamp(int(octave) + 1, 1, 7)); }

// Both ranges start and end on a white key, so keyboard_layout drops no black key at the low end.
void set_key_range(bool full_range, std::uint8_t& low, std::uint8_t& high) {
    low = full_range ? 21 : 36;
    high = full_range ? 108 : 84;
}

void show_virtual_keyboard_controls(std::uint8_t& octave, bool& full_range, std::uint8_t& low, std::uint8_t& high,
                                    const ViewFonts& fonts) {
    face_text(with_icon(0xE9C8, "VIRTUAL KEYBOARD"), fonts.get(14.0f, true), {220, 230, 240, 255});
    vseparator();
    ImGui::AlignTextToFramePadding();
    const std::string octave_label = "Octave: C" + std::to_string(int(octave));
    ImGui::TextUnformatted(octave_label.c_str());
    probe_item("keyboard.octave");
    ImGui::SameLine();
    if (ImGui::Button(with_icon(0xE138, "Z").c_str())) octave_down(octave);
    probe_item("keyboard.octave_down");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Octave Down");
    ImGui::SameLine();
    if (ImGui::Button(("X " + glyph(0xE13A)).c_str())) octave_up(octave);
    probe_item("keyboard.octave_up");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Octave Up");
    vseparator();
    // The range is rewritten only when the box is toggled; in other frames `low` and `high` stay
    // as they are.
    if (ImGui::Checkbox("88 Keys View", &full_range)) set_key_range(full_range, low, high);
    probe_item("keyboard.full_range");
    vseparator();
    ImFont* small = fonts.get(11.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // Pushed before the reminder is fitted, because the fit measures with the current font and
    // size.
    if (small) ImGui::PushFont(small);
    ImGui::AlignTextToFramePadding();
    // Cut to the room left on the line, whole on hover.
    const char* reminder = "PC Typing: [A S D F G H J K L] & [W E T Y U O P]";
    const FittedLine shown =
        fit_status_line(reminder, ImGui::GetContentRegionAvail().x, ImGui::GetFont(), ImGui::GetFontSize());
    ImGui::TextUnformatted(shown.text.c_str());
    if (small) ImGui::PopFont();
    ImGui::PopStyleColor();
    if (shown.cut) item_tooltip(reminder);
}

void show_virtual_keyboard(VirtualKeyboardState& kb, Sequencer& seq, CommandSink& sink, const ViewFonts& fonts,
                           float height) {
    // Read before the button is added, which moves the cursor on; the layout needs the button's
    // top left corner.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    ImGui::InvisibleButton("##virtual_keyboard", ImVec2(width, height));
    probe_item("keyboard.keys");
    // The item stays active while the button is down even if the pointer leaves it, so a drag off
    // the keys doesn't end the note.
    const bool held = ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Left);
    const ImVec2 m = ImGui::GetIO().MousePos;
    const std::optional<Point2> pointer =
        ImGui::IsMousePosValid(&m) ? std::optional<Point2>(Point2{m.x, m.y}) : std::nullopt;
    const KeyboardLayout layout = keyboard_layout({at.x, at.y, at.x + width, at.y + height}, kb.low_key,
                                                  kb.high_key);
    // Runs before painting, so a key pressed in this frame is already lit in it.
    keyboard_mouse_step(kb, seq, sink, layout, held, pointer);
    ShapeList shapes;
    paint_keyboard(shapes, layout, lit_keys(kb, seq), fonts);
    paint_shapes(shapes, ImGui::GetWindowDrawList(), fonts.lookup);
}

}  // namespace lyrabox::ui
