/*
 * Shows a 29-key piano strip, turns pointer presses and slides on it into note-on and note-off
 * commands, and paints it. Hit testing and drawing both work out key positions from the same
 * layout and the same count of white keys, so a change to one must be matched in the other. The
 * held note sits in StudioState, in one slot shared with the pads and marked with its owner.
 * Within a frame, playing comes before painting, so a newly pressed key lights at once, and the
 * level decay runs last.
 */
#include "ui/studio/keyboard_strip.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/studio/studio_paint.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

constexpr int kKeys = 29;  // C to the E two octaves higher
// Must agree with kKeys: two octaves of 7 whites plus C, D and E make 17.
constexpr int kWhiteKeys = 17;

// Number of white keys below semitone s of the strip.
int whites_below(int s) {
    // For s = 13 this counts 0, 2, 4, 5, 7, 9, 11 and 12, giving 8.
    int n = 0;
    for (int i = 0; i < s; ++i) n += is_black_semitone(i) ? 0 : 1;
    return n;
}

}  // namespace

std::uint8_t strip_base_key(std::int8_t octave) {
    // Out-of-range shifts are clamped, so the base stays within 24..72 and the top key is at most
    // 100.
    return std::uint8_t(48 + 12 * std::clamp<int>(octave, -2, 2));
}

StripLayout strip_layout(Rect2 rect, std::int8_t octave) {
    return {rect, strip_base_key(octave), rect.width() / float(kWhiteKeys)};
}

bool is_black_semitone(int semitone) {
    // The second modulo handles negative semitones, as C++ keeps the sign: -1 becomes 11, a white
    // key.
    switch (((semitone % 12) + 12) % 12) {
    case 1: case 3: case 6: case 8: case 10: return true;
    default: return false;
    }
}

Rect2 strip_key_rect(const StripLayout& l, std::uint8_t key) {
    const int s = int(key) - int(l.base);
    const float ww = l.white_width;
    const Rect2& r = l.rect;
    if (is_black_semitone(s)) {
        // Centres the black key on the boundary between two whites, 0.28 being half of 0.56. With
        // 20-pixel whites, semitone 1 spans 14.4 to 25.6.
        const float x = r.x0 + float(whites_below(s)) * ww - 0.28f * ww;
        return {x, r.y0, x + 0.56f * ww, r.y0 + kBlackKeyDepth};
    }
    const float x = r.x0 + float(whites_below(s)) * ww;
    return {x, r.y0, x + ww - 1.0f, r.y1};
}

std::uint8_t strip_key_at(const StripLayout& l, Point2 p) {
    const float ww = l.white_width;
    // A pointer above the strip also passes this test, so a slide that leaves over the top can
    // still reach black keys.
    if (p.y - l.rect.y0 < kBlackKeyDepth && ww > 0.0f) {
        for (int s = 0; s < kKeys; ++s) {
            if (!is_black_semitone(s)) continue;
            const float left = l.rect.x0 + float(whites_below(s)) * ww - 0.28f * ww;
            if (p.x >= left && p.x <= left + 0.56f * ww) return std::uint8_t(l.base + s);
        }
    }
    // A zero width or a pointer left of the strip ends up on the first white key. With 20-pixel
    // whites, 150 pixels in gives 7.5, so white 7, which is semitone 12.
    const float d = ww > 0.0f ? (p.x - l.rect.x0) / ww : 0.0f;
    const int white = std::clamp(d > 0.0f ? int(d) : 0, 0, kWhiteKeys - 1);
    int seen = -1;
    for (int s = 0; s < kKeys; ++s) {
        if (is_black_semitone(s)) continue;
        if (++seen == white) return std::uint8_t(l.base + s);
    }
    return l.base;
}

void strip_shapes(const StripLayout& l, const StudioState& st, ShapeList& out) {
    const Rect2& r = l.rect;
    // The key bed behind the keys.
    out.rect({r.x0 - 2.0f, r.y0 - 2.0f, r.x1 + 1.0f, r.y1 + 2.0f}, rgb(14, 15, 18), 3.0f);
    auto lit = [&](int key) { return st.pad_active && st.pad_note == key; };
    for (int s = 0; s < kKeys; ++s) {
        if (is_black_semitone(s)) continue;
        const int key = l.base + s;
        const Rect2 k = strip_key_rect(l, std::uint8_t(key));
        const std::string tag = "key:" + std::to_string(key);
        out.rect(k, lit(key) ? rgb(150, 220, 250) : rgb(236, 236, 230), 2.0f, tag);
        // A little shade towards the front edge, as on real keys.
        out.gradient({k.x0 + 1.0f, k.y1 - 9.0f, k.x1 - 1.0f, k.y1 - 1.0f}, rgb(0, 0, 0, 0), rgb(0, 0, 0, 40));
        out.rect_outline(k, rgb(70, 74, 84), 0.6f, 2.0f);
    }
    // Black keys come in a second pass because they overlap the whites on both sides.
    for (int s = 0; s < kKeys; ++s) {
        if (!is_black_semitone(s)) continue;
        const int key = l.base + s;
        const Rect2 k = strip_key_rect(l, std::uint8_t(key));
        const std::string tag = "key:" + std::to_string(key);
        out.rect(k, lit(key) ? rgb(120, 190, 250) : rgb(30, 30, 34), 2.0f, tag);
        if (!lit(key)) out.rect({k.x0 + 2.0f, k.y1 - 6.0f, k.x1 - 2.0f, k.y1 - 2.0f}, rgb(58, 58, 64), 1.5f);
    }
}

void strip_play(StudioState& st, CommandSink& sink, StudioKind kind, const StripLayout& l, bool held,
                std::optional<Point2> pointer, double now) {
    if (held) {
        if (!pointer) return;
        const std::uint8_t key = strip_key_at(l, *pointer);
        // Sends one note-on per key rather than one per frame. If a pad already holds this note,
        // the pad stays its owner, so releasing the strip won't end it.
        if (st.pad_active && st.pad_note == key) return;
        // Must run before pad_note is overwritten, as it needs the old key. It ends a pad's note
        // too, since there is only one slot.
        if (st.pad_active) sink.send(cmd::StudioNoteOff{kind, st.pad_note});
        st.pad_active = true;
        st.pad_note = key;
        st.pad_owner = NoteSlotOwner::Strip;
        st.pad_triggered_at = now;
        st.meter_level = std::min(st.meter_level + 0.5f, 1.0f);
        sink.send(cmd::StudioNoteOn{kind, key, 110});
        return;
    }
    // Only the strip's own note ends here: a pad's note keeps sounding while its pad is held.
    if (st.pad_active && st.pad_owner == NoteSlotOwner::Strip) {
        st.pad_active = false;
        st.pad_owner = NoteSlotOwner::None;
        sink.send(cmd::StudioNoteOff{kind, st.pad_note});
    }
}

void idle_decay(StudioState& st, double now, float dt) {
    const double t = std::max(0.0, now - st.pad_triggered_at);
    // From full level the fall takes about 2.9 seconds; one long frame takes off at most 0.035.
    if (t > 0.4) st.meter_level = std::max(st.meter_level - std::min(dt, 0.1f) * 0.35f, 0.0f);
}

void show_keyboard_strip(StudioState& st, CommandSink& sink, StudioKind kind, double now, float dt,
                         const FontLookup& fonts) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = std::max(1.0f, ImGui::GetContentRegionAvail().x - 2.0f);
    ImGui::SetCursorScreenPos(ImVec2(p.x + 1.0f, p.y + 2.0f));
    ImGui::InvisibleButton("##studio_keys", ImVec2(w, kStripHeight));
    probe_item("studio.keys");
    const StripLayout layout = strip_layout({p.x + 1.0f, p.y + 2.0f, p.x + 1.0f + w, p.y + 2.0f + kStripHeight},
                                            st.keyboard_octave);
    // The item stays active while the button is down, even outside its rectangle, so slides past
    // the ends keep playing.
    const bool held = ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Left);
    std::optional<Point2> pointer;
    if (ImGui::IsMousePosValid()) pointer = to_point(ImGui::GetIO().MousePos);
    strip_play(st, sink, kind, layout, held, pointer, now);
    ShapeList shapes;
    strip_shapes(layout, st, shapes);
    paint_shapes(shapes, ImGui::GetWindowDrawList(), fonts);
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
    idle_decay(st, now, dt);
}

}  // namespace lyrabox::ui
