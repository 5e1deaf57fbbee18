// Icons and colour helpers shared by the playlist's views.
#pragma once

#include <algorithm>
#include <cstdint>

#include "project/enums.h"
#include "ui/paint/geometry.h"

namespace lyrabox::ui {

namespace icon {
inline constexpr char32_t kEffect = 0xE432;
inline constexpr char32_t kPlaced = 0xE20C;
inline constexpr char32_t kMasterFx = 0xE288;
inline constexpr char32_t kGear = 0xE270;
inline constexpr char32_t kImport = 0xE256;
inline constexpr char32_t kExport = 0xE248;
inline constexpr char32_t kFocus = 0xE47C;
inline constexpr char32_t kDelete = 0xE4A6;
inline constexpr char32_t kMute = 0xE45A;
inline constexpr char32_t kUnmute = 0xE44A;
inline constexpr char32_t kSlice = 0xEAE0;
inline constexpr char32_t kRename = 0xE3B4;
inline constexpr char32_t kLoop = 0xE3F6;
inline constexpr char32_t kOnce = 0xE06C;
inline constexpr char32_t kClear = 0xEC54;
inline constexpr char32_t kUp = 0xE08E;
inline constexpr char32_t kDown = 0xE03E;
inline constexpr char32_t kPicker = 0xE256;
inline constexpr char32_t kCollapse = 0xE138;
inline constexpr char32_t kImportAs = 0xE33C;
inline constexpr char32_t kSample = 0xE802;
}  // namespace icon

// The glyph of an instrument kind (track headers, menus, placeholders).
constexpr char32_t kind_icon(TrackInstrument kind) {
    if (auto s = kind.studio_kind()) {
        switch (*s) {
        case StudioKind::Fluxa: return 0xE924;
        case StudioKind::Sygnus: return 0xE0F2;
        case StudioKind::Harmia: return 0xE6A2;
        case StudioKind::Savor: return 0xE242;
        case StudioKind::Phazor: return 0xE2DE;
        case StudioKind::Biotox: return 0xE9DC;
        case StudioKind::Zororu: return 0xE9C8;
        case StudioKind::ZororuExo: return 0xE564;
        case StudioKind::Waveloom: return 0xE802;
        case StudioKind::KeyForge: return 0xE2D6;
        case StudioKind::Slicebox: return 0xE792;
        case StudioKind::Sazra: return 0xEA8A;
        case StudioKind::Riffer: return 0xE242;
        }
    }
    switch (kind.variant()) {
    case TrackInstrumentVariant::Piano: return 0xE9C8;
    case TrackInstrumentVariant::Darbuka: return 0xE450;
    case TrackInstrumentVariant::Solar42: return 0xE652;
    case TrackInstrumentVariant::Clarinet: return 0xE5D2;
    case TrackInstrumentVariant::Flute: return 0xE33C;
    case TrackInstrumentVariant::Audio: return 0xE802;
    case TrackInstrumentVariant::Studio: break;
    }
    return 0xE9C8;
}

// A colour given with its channels already multiplied by its alpha, as ImGui's straight-alpha
// blending draws it. Channels above the alpha (an additive tint) raise the alpha so the result
// over a dark background stays the same.
constexpr Rgba from_premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    const int alpha = std::max({int(a), int(r), int(g), int(b)});
    if (alpha == 0) return {0, 0, 0, 0};
    auto un = [alpha](std::uint8_t c) { return std::uint8_t(std::min(255, (int(c) * 255 + alpha / 2) / alpha)); };
    return {un(r), un(g), un(b), std::uint8_t(alpha)};
}

}  // namespace lyrabox::ui
