#include "platform/fonts.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace lyrabox::platform {
namespace {

constexpr const char* kTextFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kItalicFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
constexpr const char* kMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kMonoBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

// Names given to the faces in the atlas, so views find them without a FontSet.
const char* face_name(FontFace face) {
    switch (face) {
    case FontFace::Regular: return "lyrabox-regular";
    case FontFace::Bold: return "lyrabox-bold";
    case FontFace::Italic: return "lyrabox-italic";
    case FontFace::Mono: return "lyrabox-mono";
    case FontFace::MonoBold: return "lyrabox-mono-bold";
    }
    return "lyrabox";
}

// Symbol blocks taken from the fallback font: arrows, math, technical, box drawing, shapes,
// miscellaneous symbols, dingbats, and musical symbols of the BMP.
const ImWchar kSymbolRanges[] = {
    0x0100, 0x024F, 0x0370, 0x03FF, 0x2000, 0x206F, 0x2070, 0x209F, 0x20A0, 0x20CF, 0x2100, 0x214F,
    0x2190, 0x21FF, 0x2200, 0x22FF, 0x2300, 0x23FF, 0x2460, 0x24FF, 0x2500, 0x257F, 0x2580, 0x259F,
    0x25A0, 0x25FF, 0x2600, 0x26FF, 0x2700, 0x27BF, 0,
};
const ImWchar kIconRanges[] = {0xE000, 0xEFFF, 0};
// Latin text, general punctuation (the bullet, dashes, quotes) and geometric shapes (the record
// dot, the arrows of a list) for the bold and italic faces.
const ImWchar kFaceRanges[] = {0x0020, 0x024F, 0x2000, 0x206F, 0x25A0, 0x25FF, 0};
// The other scripts of names, as far as DejaVu Sans has them: IPA, combining marks, Greek,
// Cyrillic, Armenian, Hebrew and Arabic (all of U+0250..U+06FF), Georgian, the Latin of
// Vietnamese, and the variation selectors.
const ImWchar kScriptRanges[] = {0x0250, 0x06FF, 0x10A0, 0x10FF, 0x1E00, 0x1EFF, 0xFE00, 0xFE0F, 0};
// The monospace faces add Cyrillic (the Solar 42 faceplate's switches are captioned in Russian).
const ImWchar kMonoRanges[] = {0x0020, 0x024F, 0x0400, 0x052F, 0x2000, 0x206F, 0x25A0, 0x25FF, 0};

// Merges the scripts of `file` into the font just added; at two steps a pixel (Latin keeps
// three), so their many glyphs take a third less room in the atlas.
void add_scripts(ImFontAtlas& atlas, const char* file, float px) {
    ImFontConfig c;
    c.MergeMode = true;
    c.OversampleH = 2;
    atlas.AddFontFromFileTTF(file, px, &c, kScriptRanges);
}

// A character no baked font has shows as this box (a white vertical rectangle), not as "?".
constexpr ImWchar kMissingGlyph = 0x25AF;

// Characters drawn as nothing. Emoji: this build has no colour glyphs, so they are left out of
// the text; every code point past U+FFFF (most emoji, their skin tones, flags and tags) reaches
// the toolkit as U+FFFD, and the emoji of the BMP are listed (those shown as emoji by default),
// with the joiner, the presentation selectors and the keycap mark that build emoji sequences.
const ImWchar kUndrawn[] = {
    0xFFFD, 0x200D, 0xFE0E, 0xFE0F, 0x20E3, 0x231A, 0x231B, 0x23E9, 0x23EA, 0x23EB, 0x23EC, 0x23F0, 0x23F3,
    0x25FD, 0x25FE, 0x2614, 0x2615, 0x2648, 0x2649, 0x264A, 0x264B, 0x264C, 0x264D, 0x264E, 0x264F, 0x2650,
    0x2651, 0x2652, 0x2653, 0x267F, 0x2693, 0x26A1, 0x26AA, 0x26AB, 0x26BD, 0x26BE, 0x26C4, 0x26C5, 0x26CE,
    0x26D4, 0x26EA, 0x26F2, 0x26F3, 0x26F5, 0x26FA, 0x26FD, 0x2705, 0x270A, 0x270B, 0x2728, 0x274C, 0x274E,
    0x2753, 0x2754, 0x2755, 0x2757, 0x2795, 0x2796, 0x2797, 0x27B0, 0x27BF, 0x2B1B, 0x2B1C, 0x2B50, 0x2B55,
};

// The box for what is missing and no room for what is left out, in a text font just added.
void mark_missing(ImFontAtlas& atlas, ImFont* f) {
    f->FallbackChar = kMissingGlyph;
    // One blank pixel each (the toolkit packs no empty rectangle), advancing nothing.
    for (ImWchar c : kUndrawn) atlas.AddCustomRectFontGlyph(f, c, 1, 1, 0.0f);
}

}  // namespace

std::span<const ImWchar> undrawn_characters() { return kUndrawn; }
ImWchar missing_glyph_character() { return kMissingGlyph; }

const char* font_file(FontFace face) {
    switch (face) {
    case FontFace::Regular: return kTextFont;
    case FontFace::Bold: return kBoldFont;
    case FontFace::Italic: return kItalicFont;
    case FontFace::Mono: return kMonoFont;
    case FontFace::MonoBold: return kMonoBoldFont;
    }
    return kTextFont;
}

void FontSet::build(std::span<const float> sizes) {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;  // every face at every size: don't round up
    const bool have_text = std::filesystem::exists(kTextFont);
    const auto icons = phosphor_font_data();
    icons_ = !icons.empty();
    for (float px : sizes) {
        ImFont* f = nullptr;
        if (have_text) {
            f = io.Fonts->AddFontFromFileTTF(kTextFont, px, nullptr, io.Fonts->GetGlyphRangesDefault());
        } else {
            ImFontConfig c;
            c.SizePixels = px;
            f = io.Fonts->AddFontDefault(&c);
        }
        if (icons_) {
            ImFontConfig c;
            c.MergeMode = true;
            c.FontDataOwnedByAtlas = false;  // embedded, lives for the whole run
            c.GlyphMinAdvanceX = px;
            c.PixelSnapH = true;
            c.OversampleH = 1;  // snapped to whole pixels: oversampling would only triple their room
            io.Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(icons.data()), int(icons.size()), px, &c,
                                           kIconRanges);
        }
        if (have_text) {
            ImFontConfig c;
            c.MergeMode = true;
            io.Fonts->AddFontFromFileTTF(kTextFont, px, &c, kSymbolRanges);
            add_scripts(*io.Fonts, kTextFont, px);
            mark_missing(*io.Fonts, f);
        }
        if (f) fonts_.push_back({px, FontFace::Regular, f});
    }
    if (!fonts_.empty()) io.FontDefault = fonts_.front().font;
}

void FontSet::build_face(FontFace face, std::span<const float> sizes) {
    const char* file = font_file(face);
    if (!std::filesystem::exists(file)) return;
    ImGuiIO& io = ImGui::GetIO();
    const auto icons = phosphor_font_data();
    for (float px : sizes) {
        ImFontConfig base;
        std::snprintf(base.Name, sizeof base.Name, "%s %.1fpx", face_name(face), double(px));
        const bool mono = face == FontFace::Mono || face == FontFace::MonoBold;
        ImFont* f = io.Fonts->AddFontFromFileTTF(file, px, &base, mono ? kMonoRanges : kFaceRanges);
        if (!f) continue;
        if (!icons.empty()) {
            ImFontConfig c;
            c.MergeMode = true;
            c.FontDataOwnedByAtlas = false;
            c.GlyphMinAdvanceX = px;
            c.PixelSnapH = true;
            c.OversampleH = 1;  // snapped to whole pixels: oversampling would only triple their room
            io.Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(icons.data()), int(icons.size()), px, &c,
                                           kIconRanges);
        }
        // Symbols (the "More Studios ▾" mark, arrows) in the same face.
        ImFontConfig sym;
        sym.MergeMode = true;
        io.Fonts->AddFontFromFileTTF(file, px, &sym, kSymbolRanges);
        // The scripts, and what the face lacks of them (the oblique has no Arabic) from the regular face.
        if (!mono) {
            add_scripts(*io.Fonts, file, px);
            if (face != FontFace::Regular && std::filesystem::exists(kTextFont)) add_scripts(*io.Fonts, kTextFont, px);
        }
        mark_missing(*io.Fonts, f);
        fonts_.push_back({px, face, f});
    }
}

void FontSet::build_display(FontFace face, float px) {
    const char* file = font_file(face);
    if (!std::filesystem::exists(file)) return;
    static const ImWchar kAscii[] = {0x0020, 0x007E, 0};
    if (ImFont* f = ImGui::GetIO().Fonts->AddFontFromFileTTF(file, px, nullptr, kAscii)) fonts_.push_back({px, face, f});
}

ImFont* FontSet::get(float px, FontFace face) const {
    auto nearest = [&](FontFace want) {
        ImFont* best = nullptr;
        float d = 1e9f;
        for (const Baked& b : fonts_) {
            if (b.face == want && std::fabs(b.px - px) < d) {
                d = std::fabs(b.px - px);
                best = b.font;
            }
        }
        return best;
    };
    ImFont* f = nearest(face);
    return f ? f : nearest(FontFace::Regular);
}

ImFont* face_font_for(FontFace face, float px) {
    if (!ImGui::GetCurrentContext()) return nullptr;
    if (px <= 0.0f) px = ImGui::GetFontSize();
    // The name and the size after it, so "lyrabox-mono" does not find "lyrabox-mono-bold".
    const std::string prefix = std::string(face_name(face)) + " ";
    ImFont* best = nullptr;
    float d = 1e9f;
    for (ImFont* f : ImGui::GetIO().Fonts->Fonts) {
        if (!f->ConfigData || std::strncmp(f->ConfigData->Name, prefix.c_str(), prefix.size()) != 0) continue;
        if (std::fabs(f->FontSize - px) < d) {
            d = std::fabs(f->FontSize - px);
            best = f;
        }
    }
    return best;
}

}  // namespace lyrabox::platform
