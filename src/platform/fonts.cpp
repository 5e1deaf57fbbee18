#include "platform/fonts.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace lyrabox::platform {
namespace {

constexpr const char* kTextFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Name given to the bold faces in the atlas, so views find them without a FontSet.
constexpr const char* kBoldName = "lyrabox-bold";

// Symbol blocks taken from the fallback font: arrows, math, technical, box drawing, shapes,
// miscellaneous symbols, dingbats, and musical symbols of the BMP.
const ImWchar kSymbolRanges[] = {
    0x0100, 0x024F, 0x0370, 0x03FF, 0x2000, 0x206F, 0x2070, 0x209F, 0x20A0, 0x20CF, 0x2100, 0x214F,
    0x2190, 0x21FF, 0x2200, 0x22FF, 0x2300, 0x23FF, 0x2460, 0x24FF, 0x2500, 0x257F, 0x2580, 0x259F,
    0x25A0, 0x25FF, 0x2600, 0x26FF, 0x2700, 0x27BF, 0,
};
const ImWchar kIconRanges[] = {0xE000, 0xEFFF, 0};

ImFont* closest(const std::vector<std::pair<float, ImFont*>>& fonts, float px) {
    ImFont* best = nullptr;
    float d = 1e9f;
    for (auto& [size, f] : fonts) {
        if (std::fabs(size - px) < d) {
            d = std::fabs(size - px);
            best = f;
        }
    }
    return best;
}

// One face at `px`: the text font, the icons merged in, the symbol fallback merged last.
ImFont* add_face(const char* file, float px, std::span<const unsigned char> icons, const char* name) {
    ImGuiIO& io = ImGui::GetIO();
    ImFontConfig base;
    if (name) std::snprintf(base.Name, sizeof base.Name, "%s %.1fpx", name, double(px));
    ImFont* f = io.Fonts->AddFontFromFileTTF(file, px, &base, io.Fonts->GetGlyphRangesDefault());
    if (!f) return nullptr;
    if (!icons.empty()) {
        ImFontConfig c;
        c.MergeMode = true;
        c.FontDataOwnedByAtlas = false;  // embedded, lives for the whole run
        c.GlyphMinAdvanceX = px;
        c.PixelSnapH = true;
        io.Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(icons.data()), int(icons.size()), px, &c,
                                       kIconRanges);
    }
    ImFontConfig c;
    c.MergeMode = true;
    io.Fonts->AddFontFromFileTTF(file, px, &c, kSymbolRanges);
    return f;
}

}  // namespace

void FontSet::build(std::span<const float> sizes) {
    ImGuiIO& io = ImGui::GetIO();
    const bool have_text = std::filesystem::exists(kTextFont);
    const bool have_bold = have_text && std::filesystem::exists(kBoldFont);
    const auto icons = phosphor_font_data();
    icons_ = !icons.empty();
    for (float px : sizes) {
        ImFont* f = nullptr;
        if (have_text) {
            f = add_face(kTextFont, px, icons, nullptr);
        } else {
            ImFontConfig c;
            c.SizePixels = px;
            f = io.Fonts->AddFontDefault(&c);
        }
        if (f) fonts_.push_back({px, f});
    }
    if (have_bold) {
        for (float px : sizes)
            if (ImFont* b = add_face(kBoldFont, px, icons, kBoldName)) bold_.push_back({px, b});
    }
    if (!fonts_.empty()) io.FontDefault = fonts_.front().second;
}

ImFont* FontSet::get(float px, bool bold) const {
    if (bold && !bold_.empty()) return closest(bold_, px);
    return closest(fonts_, px);
}

ImFont* bold_font_for(float px) {
    if (!ImGui::GetCurrentContext()) return nullptr;
    if (px <= 0.0f) px = ImGui::GetFontSize();
    std::vector<std::pair<float, ImFont*>> bold;
    for (ImFont* f : ImGui::GetIO().Fonts->Fonts) {
        if (f->ConfigData && std::strncmp(f->ConfigData->Name, kBoldName, std::strlen(kBoldName)) == 0)
            bold.push_back({f->FontSize, f});
    }
    return closest(bold, px);
}

}  // namespace lyrabox::platform
