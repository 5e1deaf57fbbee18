#include "ui/mesh3d/studio_skins.h"

#include <algorithm>

namespace lyrabox::ui::mesh3d {

namespace {

constexpr Rgba rgb(unsigned hex) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>((hex >> 8) & 0xFF),
            static_cast<std::uint8_t>(hex & 0xFF), 255};
}

// Four rows per kind, in StudioKind order.
constexpr std::array<StudioSkin, kStudioKindCount * kSkinsPerStudio> kSkins = {{
52
        {"Cyber Slate (Default)", {rgb(0x262A34), rgb(0x1A1C24), rgb(0x64D7FF), rgb(0xFF78A0), rgb(0xBEC6D4), rgb(0x0E121A), rgb(0x50C8FF)}},  // Fluxa
        {"Industrial Rack", {rgb(0x383A3E), rgb(0x282A2E), rgb(0xFFAF32), rgb(0xDC5A3C), rgb(0xAAAFB9), rgb(0x161410), rgb(0xFFB43C)}},  // Fluxa
        {"Obsidian Stealth", {rgb(0x16161A), rgb(0x0E0E12), rgb(0xB4BED2), rgb(0x5A6478), rgb(0x6E7382), rgb(0x08080C), rgb(0xA0B4DC)}},  // Fluxa
        {"Solar Amber", {rgb(0x2C2622), rgb(0x201A16), rgb(0xFFA028), rgb(0xFFD250), rgb(0xD7AF5F), rgb(0x18100A), rgb(0xFFBE46)}},  // Fluxa
        {"Deep Space Cyan (Default)", {rgb(0x182030), rgb(0x101622), rgb(0x3CE1FF), rgb(0x8C78FF), rgb(0xBED2EB), rgb(0x0A101C), rgb(0x3CE6FF)}},  // Sygnus
        {"Solaris Gold", {rgb(0x26201A), rgb(0x1C1610), rgb(0xFFC33C), rgb(0xFF7832), rgb(0xDCB45A), rgb(0x16100A), rgb(0xFFD250)}},  // Sygnus
        {"Quantum Violet", {rgb(0x20162C), rgb(0x160E20), rgb(0xCD5AFF), rgb(0xFF5FB4), rgb(0xD2B9F0), rgb(0x120A1A), rgb(0xD76EFF)}},  // Sygnus
        {"Vintage Laboratory", {rgb(0x2E3230), rgb(0x222624), rgb(0x5AF0A0), rgb(0xB4E68C), rgb(0xB4BEB9), rgb(0x0C1610), rgb(0x64FFAF)}},  // Sygnus
        {"Prism Aurora (Default)", {rgb(0x20222A), rgb(0x16181E), rgb(0xF082FF), rgb(0x64DCFF), rgb(0xC8D0E0), rgb(0x0C0E16), rgb(0xE68CFF)}},  // Harmia
        {"Midnight Neon", {rgb(0x14161E), rgb(0x0C0E14), rgb(0xFF3C8C), rgb(0x3CF0DC), rgb(0xA0AAC8), rgb(0x080A10), rgb(0xFF4BA0)}},  // Harmia
        {"Copper Harmonic", {rgb(0x2E241E), rgb(0x221A14), rgb(0xF5914B), rgb(0xFFCD6E), rgb(0xCD874B), rgb(0x140E0A), rgb(0xFFA55A)}},  // Harmia
        {"Cyber Carbon", {rgb(0x181C1A), rgb(0x101211), rgb(0x46FFA0), rgb(0x78F0FF), rgb(0x8C9B91), rgb(0x08120C), rgb(0x50FFAF)}},  // Harmia
        {"Vintage Walnut (Default)", {rgb(0x342820), rgb(0x60422C), rgb(0xFAB446), rgb(0xDC5F37), rgb(0xD7B464), rgb(0x1C140E), rgb(0xFFC350)}},  // Savor
        {"Mahogany Master", {rgb(0x301C1C), rgb(0x582C28), rgb(0xFF8250), rgb(0xFFD778), rgb(0xDCA05A), rgb(0x1A0C0C), rgb(0xFF965F)}},  // Savor
        {"Studio White 1974", {rgb(0xDCDAD2), rgb(0xBEB9AF), rgb(0xD74B32), rgb(0x323C4B), rgb(0x5A5F69), rgb(0x232428), rgb(0xE65F46)}},  // Savor
        {"Midnight Lacquer", {rgb(0x18181C), rgb(0x101014), rgb(0xFFD250), rgb(0xF0A032), rgb(0xD2AF5A), rgb(0x0C0C10), rgb(0xFFDC5F)}},  // Savor
        {"Stealth Wedge (Default)", {rgb(0x2A2E38), rgb(0x1C1E26), rgb(0x50D2FF), rgb(0xFFC332), rgb(0xB4BED2), rgb(0x0E1018), rgb(0x5FDCFF)}},  // Phazor
        {"Cobalt Vector", {rgb(0x1A243A), rgb(0x121828), rgb(0x32AAFF), rgb(0x78F0FF), rgb(0xAAC3EB), rgb(0x0A0E1A), rgb(0x46BEFF)}},  // Phazor
        {"Crimson Hazard", {rgb(0x2C1E20), rgb(0x1E1416), rgb(0xFF4B4B), rgb(0xFFBE2D), rgb(0xC8AAAF), rgb(0x160C0E), rgb(0xFF5A5A)}},  // Phazor
        {"Titanium Frost", {rgb(0x3C4048), rgb(0x2E3036), rgb(0x8CEBFF), rgb(0xFFFFFF), rgb(0xD7DCE6), rgb(0x14161A), rgb(0xA0F0FF)}},  // Phazor
        {"Biohazard Toxic (Default)", {rgb(0x323C2A), rgb(0x222A1C), rgb(0x5AFF3C), rgb(0xF0DC32), rgb(0xA0AF91), rgb(0x0E160A), rgb(0x6EFF4B)}},  // Biotox
        {"Cryo Chamber", {rgb(0x202E38), rgb(0x162028), rgb(0x46DCFF), rgb(0xA0F5FF), rgb(0xB4D2E1), rgb(0x0C121A), rgb(0x5AE6FF)}},  // Biotox
        {"Xenon Plasma", {rgb(0x2A1C34), rgb(0x1C1224), rgb(0xD74BFF), rgb(0xFF5FB4), rgb(0xBEA5D7), rgb(0x120A18), rgb(0xE65FFF)}},  // Biotox
        {"Rust & Industrial", {rgb(0x382A22), rgb(0x2A1C16), rgb(0xFF8C2D), rgb(0xFFCD3C), rgb(0xAF917D), rgb(0x180E0A), rgb(0xFF9B3C)}},  // Biotox
        {"Classic Poly 1982 (Default)", {rgb(0x343844), rgb(0x262A34), rgb(0xFF9137), rgb(0x3CBEFF), rgb(0xC3CDDC), rgb(0x101218), rgb(0xFFA046)}},  // Zororu
        {"Nordic Ice White", {rgb(0xD7DCE4), rgb(0xB9BEC8), rgb(0x32B9FF), rgb(0x283241), rgb(0x788291), rgb(0x181E28), rgb(0x46C8FF)}},  // Zororu
        {"Midnight Gold", {rgb(0x1A1A20), rgb(0x121216), rgb(0xFFCD4B), rgb(0xEBA02D), rgb(0xD7B45F), rgb(0x0C0C10), rgb(0xFFD75A)}},  // Zororu
        {"Crimson Studio", {rgb(0x301C22), rgb(0x221216), rgb(0xFF465F), rgb(0xFFB43C), rgb(0xC3A5AF), rgb(0x140A0E), rgb(0xFF556E)}},  // Zororu
        {"Exo Crimson Carbon (Default)", {rgb(0x221C22), rgb(0x18141A), rgb(0xFF4155), rgb(0xFFA532), rgb(0xB9AAB9), rgb(0x100C12), rgb(0xFF5064)}},  // ZororuExo
        {"Exo Void Matrix", {rgb(0x121218), rgb(0x0C0C10), rgb(0x50F0FF), rgb(0xB464FF), rgb(0x8C96AF), rgb(0x08080C), rgb(0x5FF5FF)}},  // ZororuExo
        {"Exo Solar Burst", {rgb(0x2A2018), rgb(0x1E1610), rgb(0xFFAA23), rgb(0xFF5032), rgb(0xCDA56E), rgb(0x140C08), rgb(0xFFB932)}},  // ZororuExo
        {"Exo Titanium Stealth", {rgb(0x30343C), rgb(0x22262C), rgb(0xAFE6FF), rgb(0xFFFFFF), rgb(0xBEC8D7), rgb(0x12141A), rgb(0xBEEBFF)}},  // ZororuExo
        {"Tapestry Oak (Default)", {rgb(0x342C22), rgb(0x60543E), rgb(0xF5C34B), rgb(0x64D7F5), rgb(0xCDB991), rgb(0x16120E), rgb(0xFFD25A)}},  // Waveloom
        {"Cyber Fiber", {rgb(0x1A202A), rgb(0x12161E), rgb(0x3CF0DC), rgb(0xF050C8), rgb(0xA5B9D2), rgb(0x0A0E14), rgb(0x4BF5E1)}},  // Waveloom
        {"Brass Chronometer", {rgb(0x30261C), rgb(0x241C14), rgb(0xEBAA46), rgb(0xCD7832), rgb(0xE1B95F), rgb(0x18120C), rgb(0xF5B950)}},  // Waveloom
        {"Minimalist Birch", {rgb(0xB9AFA0), rgb(0xA09687), rgb(0x32A0D2), rgb(0x464B55), rgb(0x787369), rgb(0x1C1A18), rgb(0x46B4E6)}},  // Waveloom
        {"Concert Ebony (Default)", {rgb(0x1A181C), rgb(0x121014), rgb(0xF5CD55), rgb(0xFFA53C), rgb(0xDCB95F), rgb(0x0C0A0E), rgb(0xFFD75F)}},  // KeyForge
        {"White Royale Grand", {rgb(0xEBEBEE), rgb(0xCDCDD4), rgb(0xD7AF4B), rgb(0x2D3037), rgb(0x8C91A0), rgb(0x14161C), rgb(0xEBC35F)}},  // KeyForge
        {"Heritage Burl Walnut", {rgb(0x36261C), rgb(0x563A2A), rgb(0xFFB946), rgb(0xEB8737), rgb(0xD7AA5A), rgb(0x1A120C), rgb(0xFFC855)}},  // KeyForge
        {"Crystal Glass Grand", {rgb(0x202A36), rgb(0x161E28), rgb(0x55D7FF), rgb(0xB9F0FF), rgb(0xB4D2EB), rgb(0x0A1018), rgb(0x69E1FF)}},  // KeyForge
        {"Industrial Crate (Default)", {rgb(0x2C302A), rgb(0x584C36), rgb(0xF0BE5A), rgb(0x64E1A0), rgb(0xB9C3B4), rgb(0x10140E), rgb(0xFACD69)}},  // Slicebox
        {"Neon Arcade MPC", {rgb(0x181820), rgb(0x101016), rgb(0xFF378C), rgb(0x32E6FF), rgb(0xAFB4CD), rgb(0x0A0A10), rgb(0xFF4BA0)}},  // Slicebox
        {"CNC Unibody Silver", {rgb(0x484C54), rgb(0x363A42), rgb(0x55CDFF), rgb(0xFFFFFF), rgb(0xCDD7E4), rgb(0x16181E), rgb(0x69DCFF)}},  // Slicebox
        {"Vintage Teak Hi-Fi", {rgb(0x382A20), rgb(0x2A1E16), rgb(0xFFAA32), rgb(0xFFD25A), rgb(0xD7AF64), rgb(0x18100A), rgb(0xFFB941)}},  // Slicebox
        {"Anatolian Walnut (Default)", {rgb(0x36261C), rgb(0x946030), rgb(0xF0B44B), rgb(0xBE7837), rgb(0xD7B96E), rgb(0x18100C), rgb(0xFAC355)}},  // Sazra
        {"Aegean Olive Wood", {rgb(0x3E3626), rgb(0xAF8C4B), rgb(0xFFD75F), rgb(0x916E37), rgb(0xE1CD87), rgb(0x1C160E), rgb(0xFFE16E)}},  // Sazra
        {"Crimson Padauk", {rgb(0x3A1C1C), rgb(0x9B342D), rgb(0xFF8C50), rgb(0xFFCD78), rgb(0xD2A064), rgb(0x1A0C0C), rgb(0xFFA05F)}},  // Sazra
        {"Black Diamond Rosette", {rgb(0x18181C), rgb(0x101014), rgb(0x78E1FF), rgb(0xF5D25A), rgb(0xC3CDDC), rgb(0x0C0C10), rgb(0x8CEBFF)}},  // Sazra
        {"Tweed & Vintage Sunburst (Default)", {rgb(0x342C22), rgb(0xA83028), rgb(0xFAB94B), rgb(0xFF3C3C), rgb(0xD7B964), rgb(0x18120E), rgb(0xFFC855)}},  // Riffer
        {"Midnight Blackout", {rgb(0x1A1A1E), rgb(0x121216), rgb(0xFF3232), rgb(0xB4B9C3), rgb(0x8C919B), rgb(0x0C0C0E), rgb(0xFF4646)}},  // Riffer
        {"Olympic White & Silverface", {rgb(0xD7D7D2), rgb(0xC3C3B9), rgb(0x3CAFFF), rgb(0xFF4141), rgb(0x828C9B), rgb(0x1C1E24), rgb(0x50BEFF)}},  // Riffer
        {"Flamed Aqua & Walnut", {rgb(0x202E34), rgb(0x2D87A0), rgb(0x46EBFF), rgb(0xF5C350), rgb(0xB4A591), rgb(0x0E161A), rgb(0x55F5FF)}},  // Riffer
}};

}  // namespace

std::span<const StudioSkin, kSkinsPerStudio> studio_skins(StudioKind kind) {
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(kind), kStudioKindCount - 1);
    return std::span<const StudioSkin, kSkinsPerStudio>(kSkins.data() + k * kSkinsPerStudio, kSkinsPerStudio);
}

const StudioSkin& studio_skin(StudioKind kind, std::size_t skin_index) {
    return studio_skins(kind)[std::min<std::size_t>(skin_index, kSkinsPerStudio - 1)];
}

}  // namespace lyrabox::ui::mesh3d
