/*
 * Ages the rings in place, then turns the survivors into outline shapes.
 */
#include "ui/winds/key_ripple.h"

#include <algorithm>

namespace lyrabox::ui::winds {
namespace {

// Clamping comes first because converting an out-of-range float to a byte is undefined.
std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

}  // namespace

void age_ripples(std::vector<KeyRipple>& ripples, float dt) {
    for (KeyRipple& r : ripples) {
        r.radius += kRippleGrowth * dt;
        r.life -= kRippleFade * dt;
    }
    // Written as a negation so that a NaN life is dropped too.
    std::erase_if(ripples, [](const KeyRipple& r) { return !(r.life > 0.0f); });
}

void append_ripple_shapes(ShapeList& list, const std::vector<KeyRipple>& ripples, RippleLook look) {
    for (const KeyRipple& r : ripples) {
        const float life = std::clamp(r.life, 0.0f, 1.0f);
        // Life scales both colour and alpha, so at 0.5 a channel of 200 becomes 100 and an alpha
        // of 255 becomes 127.
        const Rgba c{channel(r.color.r * life), channel(r.color.g * life), channel(r.color.b * life),
                     channel(look.alpha * life)};
        list.circle_outline(r.center, r.radius, c, look.width_fades ? look.width * life : look.width, "ripple");
    }
}

}  // namespace lyrabox::ui::winds
