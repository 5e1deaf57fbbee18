/*
 * Turns head clicks and hotkeys into strokes. A click only yields a stroke and velocity for the
 * caller, whereas hotkeys run the whole path here: a frame's key events reduce to one stroke,
 * which is sent and then recorded as feedback.
 */
#include "ui/darbuka/stroke_input.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>

#include "ui/darbuka/drum_painter.h"
#include "ui/widgets/shortcut_press.h"

namespace lyrabox::ui {

std::optional<HeadStroke> head_stroke_at(Point2 p, Point2 head) {
    const std::uint8_t stroke = zone_at(p, head);
    if (stroke == kNoStroke) return std::nullopt;
    // Truncated after the clamp: distance 0 gives 127, 0.5 gives 113.03 and so 113.
    const float v = std::clamp((1.0f - 0.22f * head_distance(p, head)) * 127.0f, 75.0f, 127.0f);
    return HeadStroke{stroke, std::uint8_t(v)};
}

std::uint8_t stroke_of_key(std::int32_t keycode) {
    switch (keycode) {
    case SDLK_d: case SDLK_1: return 0;
    case SDLK_t: case SDLK_2: return 1;
    case SDLK_k: case SDLK_3: return 2;
    case SDLK_s: case SDLK_4: return 3;
    case SDLK_r: case SDLK_5: return 4;
    default: return kNoStroke;
    }
}

std::uint8_t hotkey_stroke(const std::vector<platform::KeyEvent>& keys, bool keys_blocked) {
    if (keys_blocked) return kNoStroke;
    std::uint8_t best = kNoStroke;
    for (const platform::KeyEvent& e : keys) {
        if (!e.pressed || is_shortcut_press(e)) continue;
        // kNoStroke is 255, so it loses to any real stroke; T and D in one frame give min(1, 0) =
        // 0.
        best = std::min(best, stroke_of_key(e.keycode));
    }
    return best;
}

void send_stroke(const DarbukaEditorState& editor, CommandSink& sink, std::uint8_t stroke, std::uint8_t velocity) {
    sink.send(cmd::DarbukaHit{editor.heat_lamp, velocity, stroke, static_cast<std::uint8_t>(editor.darbuka_type)});
}

std::uint8_t handle_stroke_keys(DarbukaEditorState& editor, const std::vector<platform::KeyEvent>& keys,
                                bool keys_blocked, CommandSink& sink, Point2 head, double now) {
    const std::uint8_t stroke = hotkey_stroke(keys, keys_blocked);
    // Must return before stroke_style, which would read 255 as Roll and place a ring.
    if (stroke == kNoStroke) return kNoStroke;
    send_stroke(editor, sink, stroke, 112);
    const Point2 off = stroke_style(stroke).key_offset;
    editor.record_hit_feedback(stroke, head.x + off.x, head.y + off.y, now);
    return stroke;
}

}  // namespace lyrabox::ui
