/*
 * Holds a compile-time table of named colour rows and hands out views into it, so looking up a
 * skin copies and allocates nothing. The rows lie in one flat array, and a kind's group is found
 * by arithmetic alone: the kind's number times the group size gives the first row. Both lookups
 * clamp what they are given, the kind in studio_skins and the row in studio_skin, which builds on
 * the former, so an out-of-range request still yields a real row. The table's order is therefore
 * part of its meaning: moving a row or a group changes which skin a given kind and index select.
 */
#include "ui/mesh3d/studio_skins.h"

#include <algorithm>

namespace lyrabox::ui::mesh3d {

namespace {

// Unpacks a 0xRRGGBB literal into an opaque colour: hex(0x262A34) gives r = 0x26 = 38, g = 0x2A =
// 42, b = 0x34 = 52 and a = 255. It has to stay constexpr because the table below is a constexpr
// array built from its results. The seven calls in a row fill StudioSkin::colours in order, and
// colour(k) reads position k - 1, so the third literal of a row is colour 3, the accent.
constexpr Rgba hex(unsigned v) {
    // The casts are required, since braces refuse a narrowing conversion from unsigned to an 8-bit
    // channel. Red has no mask of its own: the cast keeps the low eight bits, so anything above
    // bit 23 is dropped and cannot set the alpha.
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>((v >> 8) & 0xFF),
            static_cast<std::uint8_t>(v & 0xFF), 255};
}

// Four rows per kind, in StudioKind order.
constexpr std::array<StudioSkin, kStudioKindCount * kSkinsPerStudio> kSkins = {{
    // Fluxa
    {"Cyber Slate (Default)",
     {hex(0x262A34), hex(0x1A1C24), hex(0x64D7FF), hex(0xFF78A0), hex(0xBEC6D4), hex(0x0E121A), hex(0x50C8FF)}},
    {"Industrial Rack",
     {hex(0x383A3E), hex(0x282A2E), hex(0xFFAF32), hex(0xDC5A3C), hex(0xAAAFB9), hex(0x161410), hex(0xFFB43C)}},
    {"Obsidian Stealth",
     {hex(0x16161A), hex(0x0E0E12), hex(0xB4BED2), hex(0x5A6478), hex(0x6E7382), hex(0x08080C), hex(0xA0B4DC)}},
    {"Solar Amber",
     {hex(0x2C2622), hex(0x201A16), hex(0xFFA028), hex(0xFFD250), hex(0xD7AF5F), hex(0x18100A), hex(0xFFBE46)}},
    // Sygnus
    {"Deep Space Cyan (Default)",
     {hex(0x182030), hex(0x101622), hex(0x3CE1FF), hex(0x8C78FF), hex(0xBED2EB), hex(0x0A101C), hex(0x3CE6FF)}},
    {"Solaris Gold",
     {hex(0x26201A), hex(0x1C1610), hex(0xFFC33C), hex(0xFF7832), hex(0xDCB45A), hex(0x16100A), hex(0xFFD250)}},
    {"Quantum Violet",
     {hex(0x20162C), hex(0x160E20), hex(0xCD5AFF), hex(0xFF5FB4), hex(0xD2B9F0), hex(0x120A1A), hex(0xD76EFF)}},
    {"Vintage Laboratory",
     {hex(0x2E3230), hex(0x222624), hex(0x5AF0A0), hex(0xB4E68C), hex(0xB4BEB9), hex(0x0C1610), hex(0x64FFAF)}},
    // Harmia
    {"Prism Aurora (Default)",
     {hex(0x20222A), hex(0x16181E), hex(0xF082FF), hex(0x64DCFF), hex(0xC8D0E0), hex(0x0C0E16), hex(0xE68CFF)}},
    {"Midnight Neon",
     {hex(0x14161E), hex(0x0C0E14), hex(0xFF3C8C), hex(0x3CF0DC), hex(0xA0AAC8), hex(0x080A10), hex(0xFF4BA0)}},
    {"Copper Harmonic",
     {hex(0x2E241E), hex(0x221A14), hex(0xF5914B), hex(0xFFCD6E), hex(0xCD874B), hex(0x140E0A), hex(0xFFA55A)}},
    {"Cyber Carbon",
     {hex(0x181C1A), hex(0x101211), hex(0x46FFA0), hex(0x78F0FF), hex(0x8C9B91), hex(0x08120C), hex(0x50FFAF)}},
    // Savor
    {"Vintage Walnut (Default)",
     {hex(0x342820), hex(0x60422C), hex(0xFAB446), hex(0xDC5F37), hex(0xD7B464), hex(0x1C140E), hex(0xFFC350)}},
    {"Mahogany Master",
     {hex(0x301C1C), hex(0x582C28), hex(0xFF8250), hex(0xFFD778), hex(0xDCA05A), hex(0x1A0C0C), hex(0xFF965F)}},
    {"Studio White 1974",
     {hex(0xDCDAD2), hex(0xBEB9AF), hex(0xD74B32), hex(0x323C4B), hex(0x5A5F69), hex(0x232428), hex(0xE65F46)}},
    {"Midnight Lacquer",
     {hex(0x18181C), hex(0x101014), hex(0xFFD250), hex(0xF0A032), hex(0xD2AF5A), hex(0x0C0C10), hex(0xFFDC5F)}},
    // Phazor
    {"Stealth Wedge (Default)",
     {hex(0x2A2E38), hex(0x1C1E26), hex(0x50D2FF), hex(0xFFC332), hex(0xB4BED2), hex(0x0E1018), hex(0x5FDCFF)}},
    {"Cobalt Vector",
     {hex(0x1A243A), hex(0x121828), hex(0x32AAFF), hex(0x78F0FF), hex(0xAAC3EB), hex(0x0A0E1A), hex(0x46BEFF)}},
    {"Crimson Hazard",
     {hex(0x2C1E20), hex(0x1E1416), hex(0xFF4B4B), hex(0xFFBE2D), hex(0xC8AAAF), hex(0x160C0E), hex(0xFF5A5A)}},
    {"Titanium Frost",
     {hex(0x3C4048), hex(0x2E3036), hex(0x8CEBFF), hex(0xFFFFFF), hex(0xD7DCE6), hex(0x14161A), hex(0xA0F0FF)}},
    // Biotox
    {"Biohazard Toxic (Default)",
     {hex(0x323C2A), hex(0x222A1C), hex(0x5AFF3C), hex(0xF0DC32), hex(0xA0AF91), hex(0x0E160A), hex(0x6EFF4B)}},
    {"Cryo Chamber",
     {hex(0x202E38), hex(0x162028), hex(0x46DCFF), hex(0xA0F5FF), hex(0xB4D2E1), hex(0x0C121A), hex(0x5AE6FF)}},
    {"Xenon Plasma",
     {hex(0x2A1C34), hex(0x1C1224), hex(0xD74BFF), hex(0xFF5FB4), hex(0xBEA5D7), hex(0x120A18), hex(0xE65FFF)}},
    {"Rust & Industrial",
     {hex(0x382A22), hex(0x2A1C16), hex(0xFF8C2D), hex(0xFFCD3C), hex(0xAF917D), hex(0x180E0A), hex(0xFF9B3C)}},
    // Zororu
    {"Classic Poly 1982 (Default)",
     {hex(0x343844), hex(0x262A34), hex(0xFF9137), hex(0x3CBEFF), hex(0xC3CDDC), hex(0x101218), hex(0xFFA046)}},
    {"Nordic Ice White",
     {hex(0xD7DCE4), hex(0xB9BEC8), hex(0x32B9FF), hex(0x283241), hex(0x788291), hex(0x181E28), hex(0x46C8FF)}},
    {"Midnight Gold",
     {hex(0x1A1A20), hex(0x121216), hex(0xFFCD4B), hex(0xEBA02D), hex(0xD7B45F), hex(0x0C0C10), hex(0xFFD75A)}},
    {"Crimson Studio",
     {hex(0x301C22), hex(0x221216), hex(0xFF465F), hex(0xFFB43C), hex(0xC3A5AF), hex(0x140A0E), hex(0xFF556E)}},
    // ZororuExo
    {"Exo Crimson Carbon (Default)",
     {hex(0x221C22), hex(0x18141A), hex(0xFF4155), hex(0xFFA532), hex(0xB9AAB9), hex(0x100C12), hex(0xFF5064)}},
    {"Exo Void Matrix",
     {hex(0x121218), hex(0x0C0C10), hex(0x50F0FF), hex(0xB464FF), hex(0x8C96AF), hex(0x08080C), hex(0x5FF5FF)}},
    {"Exo Solar Burst",
     {hex(0x2A2018), hex(0x1E1610), hex(0xFFAA23), hex(0xFF5032), hex(0xCDA56E), hex(0x140C08), hex(0xFFB932)}},
    {"Exo Titanium Stealth",
     {hex(0x30343C), hex(0x22262C), hex(0xAFE6FF), hex(0xFFFFFF), hex(0xBEC8D7), hex(0x12141A), hex(0xBEEBFF)}},
    // Waveloom
    {"Tapestry Oak (Default)",
     {hex(0x342C22), hex(0x60543E), hex(0xF5C34B), hex(0x64D7F5), hex(0xCDB991), hex(0x16120E), hex(0xFFD25A)}},
    {"Cyber Fiber",
     {hex(0x1A202A), hex(0x12161E), hex(0x3CF0DC), hex(0xF050C8), hex(0xA5B9D2), hex(0x0A0E14), hex(0x4BF5E1)}},
    {"Brass Chronometer",
     {hex(0x30261C), hex(0x241C14), hex(0xEBAA46), hex(0xCD7832), hex(0xE1B95F), hex(0x18120C), hex(0xF5B950)}},
    {"Minimalist Birch",
     {hex(0xB9AFA0), hex(0xA09687), hex(0x32A0D2), hex(0x464B55), hex(0x787369), hex(0x1C1A18), hex(0x46B4E6)}},
    // KeyForge
    {"Concert Ebony (Default)",
     {hex(0x1A181C), hex(0x121014), hex(0xF5CD55), hex(0xFFA53C), hex(0xDCB95F), hex(0x0C0A0E), hex(0xFFD75F)}},
    {"White Royale Grand",
     {hex(0xEBEBEE), hex(0xCDCDD4), hex(0xD7AF4B), hex(0x2D3037), hex(0x8C91A0), hex(0x14161C), hex(0xEBC35F)}},
    {"Heritage Burl Walnut",
     {hex(0x36261C), hex(0x563A2A), hex(0xFFB946), hex(0xEB8737), hex(0xD7AA5A), hex(0x1A120C), hex(0xFFC855)}},
    {"Crystal Glass Grand",
     {hex(0x202A36), hex(0x161E28), hex(0x55D7FF), hex(0xB9F0FF), hex(0xB4D2EB), hex(0x0A1018), hex(0x69E1FF)}},
    // Slicebox
    {"Industrial Crate (Default)",
     {hex(0x2C302A), hex(0x584C36), hex(0xF0BE5A), hex(0x64E1A0), hex(0xB9C3B4), hex(0x10140E), hex(0xFACD69)}},
    {"Neon Arcade MPC",
     {hex(0x181820), hex(0x101016), hex(0xFF378C), hex(0x32E6FF), hex(0xAFB4CD), hex(0x0A0A10), hex(0xFF4BA0)}},
    {"CNC Unibody Silver",
     {hex(0x484C54), hex(0x363A42), hex(0x55CDFF), hex(0xFFFFFF), hex(0xCDD7E4), hex(0x16181E), hex(0x69DCFF)}},
    {"Vintage Teak Hi-Fi",
     {hex(0x382A20), hex(0x2A1E16), hex(0xFFAA32), hex(0xFFD25A), hex(0xD7AF64), hex(0x18100A), hex(0xFFB941)}},
    // Sazra
    {"Anatolian Walnut (Default)",
     {hex(0x36261C), hex(0x946030), hex(0xF0B44B), hex(0xBE7837), hex(0xD7B96E), hex(0x18100C), hex(0xFAC355)}},
    {"Aegean Olive Wood",
     {hex(0x3E3626), hex(0xAF8C4B), hex(0xFFD75F), hex(0x916E37), hex(0xE1CD87), hex(0x1C160E), hex(0xFFE16E)}},
    {"Crimson Padauk",
     {hex(0x3A1C1C), hex(0x9B342D), hex(0xFF8C50), hex(0xFFCD78), hex(0xD2A064), hex(0x1A0C0C), hex(0xFFA05F)}},
    {"Black Diamond Rosette",
     {hex(0x18181C), hex(0x101014), hex(0x78E1FF), hex(0xF5D25A), hex(0xC3CDDC), hex(0x0C0C10), hex(0x8CEBFF)}},
    // Riffer
    {"Tweed & Vintage Sunburst (Default)",
     {hex(0x342C22), hex(0xA83028), hex(0xFAB94B), hex(0xFF3C3C), hex(0xD7B964), hex(0x18120E), hex(0xFFC855)}},
    {"Midnight Blackout",
     {hex(0x1A1A1E), hex(0x121216), hex(0xFF3232), hex(0xB4B9C3), hex(0x8C919B), hex(0x0C0C0E), hex(0xFF4646)}},
    {"Olympic White & Silverface",
     {hex(0xD7D7D2), hex(0xC3C3B9), hex(0x3CAFFF), hex(0xFF4141), hex(0x828C9B), hex(0x1C1E24), hex(0x50BEFF)}},
    {"Flamed Aqua & Walnut",
     {hex(0x202E34), hex(0x2D87A0), hex(0x46EBFF), hex(0xF5C350), hex(0xB4A591), hex(0x0E161A), hex(0x55F5FF)}},
}};

}  // namespace

// The span refers straight to the static table, so it stays valid for the whole run and callers
// may keep it. Its length is part of its type, which lets studio_skin index it up to
// kSkinsPerStudio - 1 without asking for a size.
std::span<const StudioSkin, kSkinsPerStudio> studio_skins(StudioKind kind) {
    // Turns the kind into a group number and limits it to the last group, so an enum value beyond
    // the known kinds reads as the last kind instead of running past the table. The cast to an
    // unsigned type comes first, so a negative value would turn into a huge one and be caught by
    // the same limit. This relies on the enum's values counting up from 0 in the order of the
    // table's groups.
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(kind), kStudioKindCount - 1);
    // For k = 2 the view starts at row 8 and covers rows 8 to 11, the Harmia group. The largest k
    // is kStudioKindCount - 1, whose four rows end exactly at the end of the array. The count
    // passed must equal the span's fixed extent, so both use the same constant.
    return std::span<const StudioSkin, kSkinsPerStudio>(kSkins.data() + k * kSkinsPerStudio, kSkinsPerStudio);
}

// The reference outlives the temporary span it is taken through, because a span owns nothing and
// the row itself lives in the static table.
const StudioSkin& studio_skin(StudioKind kind, std::size_t skin_index) {
    // Index 0 gives the kind's default skin, and 7 is limited to 3, the last one. The index is
    // unsigned, so a -1 converted on the way in becomes a huge number and selects the last skin,
    // not the default.
    return studio_skins(kind)[std::min<std::size_t>(skin_index, kSkinsPerStudio - 1)];
}

}  // namespace lyrabox::ui::mesh3d
