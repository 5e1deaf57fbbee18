// Font atlas: DejaVu Sans for text, the embedded Phosphor icon font merged in (its glyphs are
// written as code points in labels, e.g. U+E6C8), and DejaVu Sans again as the last fallback for
// symbols the first two lack. ImGui 1.86 has no dynamic font sizes, so each size is baked.
#pragma once

#include <span>
#include <vector>

struct ImFont;

namespace lyrabox::platform {

std::span<const unsigned char> phosphor_font_data();

class FontSet {
public:
    // Adds one merged font per size to the current ImGui context's atlas; the first size becomes
    // the default font. Call before the first frame.
    void build(std::span<const float> sizes);
    // The baked font closest to `px` (nullptr before build).
    ImFont* get(float px) const;
    bool has_icons() const { return icons_; }

private:
    std::vector<std::pair<float, ImFont*>> fonts_;
    bool icons_ = false;
};

}  // namespace lyrabox::platform
