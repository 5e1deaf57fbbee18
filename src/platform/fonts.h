// Font atlas: DejaVu Sans for text in the scripts it has (Latin, Greek, Cyrillic, Armenian, Hebrew,
// Arabic, Georgian, combining marks), the embedded Phosphor icon font merged in (its glyphs are
// written as code points in labels, e.g. U+E6C8), and DejaVu Sans again as the last fallback for
// symbols the first two lack; bold (strong and heading text), italic and the monospace faces
// (DejaVu Sans Mono, for readouts and clocks) the same way. A character no font has shows as a
// box, an emoji as nothing. ImGui 1.86 has no dynamic font sizes, so each size is baked.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <span>
#include <vector>

namespace lyrabox::platform {

std::span<const unsigned char> phosphor_font_data();

enum class FontFace : std::uint8_t { Regular, Bold, Italic, Mono, MonoBold };

// The TrueType file of a face (it may be missing on a machine without the font package).
const char* font_file(FontFace face);

class FontSet {
public:
    // Adds one merged font per size to the current ImGui context's atlas; the first size becomes
    // the default font. Call before the first frame.
    void build(std::span<const float> sizes);
    // Adds the bold or italic face (with the icons merged) at these sizes. After build.
    void build_face(FontFace face, std::span<const float> sizes);
    // Adds a large size of a face for display lettering (a logo): printable ASCII only.
    void build_display(FontFace face, float px);
    // The baked font of `face` closest to `px`; the regular face when that face has none
    // (nullptr before build).
    ImFont* get(float px, FontFace face = FontFace::Regular) const;
    bool has_icons() const { return icons_; }

private:
    struct Baked {
        float px;
        FontFace face;
        ImFont* font;
    };
    std::vector<Baked> fonts_;
    bool icons_ = false;
};

// Characters every text face draws as nothing (emoji, which this build cannot show in colour,
// and what joins them), and the one it draws for a character no baked font has (a box).
std::span<const ImWchar> undrawn_characters();
ImWchar missing_glyph_character();

// The font of `face` in the current context's atlas closest to `px` (0: the current font's size),
// as FontSet::build_face baked it; nullptr when the atlas has none of that face.
ImFont* face_font_for(FontFace face, float px = 0.0f);
inline ImFont* bold_font_for(float px = 0.0f) { return face_font_for(FontFace::Bold, px); }

}  // namespace lyrabox::platform
