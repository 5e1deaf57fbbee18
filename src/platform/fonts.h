// Font atlas: DejaVu Sans for text, the embedded Phosphor icon font merged in (its glyphs are
// written as code points in labels, e.g. U+E6C8), and DejaVu Sans again as the last fallback for
// symbols the first two lack; the same again in DejaVu Sans Bold for strong and heading text.
// ImGui 1.86 has no dynamic font sizes, so each size is baked in both weights.
#pragma once

#include <span>
#include <vector>

struct ImFont;

namespace lyrabox::platform {

std::span<const unsigned char> phosphor_font_data();

class FontSet {
public:
    // Adds one merged font per size and weight to the current ImGui context's atlas; the first
    // regular size becomes the default font. Call before the first frame.
    void build(std::span<const float> sizes);
    // The baked font closest to `px` in that weight (nullptr before build; the regular one when
    // there is no bold face).
    ImFont* get(float px, bool bold = false) const;
    bool has_icons() const { return icons_; }
    bool has_bold() const { return !bold_.empty(); }

private:
    std::vector<std::pair<float, ImFont*>> fonts_;
    std::vector<std::pair<float, ImFont*>> bold_;
    bool icons_ = false;
};

// The bold font of the current context's atlas closest to `px` (0: the current font's size), as
// FontSet::build baked it; nullptr when the atlas has none.
ImFont* bold_font_for(float px = 0.0f);

}  // namespace lyrabox::platform
