// The flute editor's instrument tables: 21 flute types in three families, six body materials, two
// key systems and six performance styles, and the note the fingering sounds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/paint/geometry.h"

namespace lyrabox::ui::flute {

enum class FluteGroup : std::uint8_t { Western, Historical, Global };

struct FluteTypeInfo {
    std::string_view name;
    FluteGroup group;
    std::string_view range;  // sounding range as shown
    float lowest_hz;         // fundamental of the first note of the range
    float tube_cm;
    float bore_mm;
    int transposition;  // semitones the engine adds to every note
};

inline constexpr std::size_t kFluteTypeCount = 21;
extern const std::array<FluteTypeInfo, kFluteTypeCount> kFluteTypeTable;

struct FluteGroupInfo {
    FluteGroup group;
    std::string_view heading;
    Rgba colour;
};
extern const std::array<FluteGroupInfo, 3> kFluteGroups;

struct FluteMaterialInfo {
    std::string_view name;
    float cutoff_hz;  // wall-loss cutoff
    std::string_view bullet;       // "• Solid Silver:"
    std::string_view description;  // follows the bullet
};
inline constexpr std::size_t kFluteMaterialCount = 6;
extern const std::array<FluteMaterialInfo, kFluteMaterialCount> kFluteMaterialTable;

struct FluteKeySystemInfo {
    char32_t icon;
    std::string_view label;        // after the icon and a space
    std::string_view description;  // the matrix tab's line
    std::string_view view_caption; // the 3D view's keywork text
};
extern const std::array<FluteKeySystemInfo, 2> kFluteKeySystemTable;

inline constexpr std::size_t kFluteStyleCount = 6;
extern const std::array<std::string_view, kFluteStyleCount> kFluteStyleTable;

// Rows read past the end of a table show its last row.
const FluteTypeInfo& flute_type(std::uint8_t index);
const FluteMaterialInfo& flute_material(std::uint8_t index);
const FluteKeySystemInfo& flute_key_system(std::uint8_t index);
std::string_view flute_style(std::uint8_t index);

// "Sterling Silver (12.0 kHz) (fc: 12.0 kHz)"
std::string flute_material_label(std::uint8_t index);
// "Transposition: +12 semitones" and the other texts of the dimension panel, in order.
std::array<std::string, 5> flute_dimension_texts(std::uint8_t type);

// Indices of `keys_closed`.
enum FluteKey : std::size_t { kBThumb = 0, kL1, kL2, kL3, kR1, kR2, kR3, kGSharp, kCFoot, kFluteKeyCount };

// How far the overblown register sounds above the fingering on a type, in semitones, as the
// engine plays it: the octave (2:1); the closed pan pipe the twelfth (3:1); the ocarina does not
// overblow.
int flute_overblow_semitones(std::uint8_t type);

// The note the fingering names: the lowest closed tone key ("C foot" 60, "R3" 62, "R2" 64, "R1"
// 65, "L3" 67, "L2" 69, "L1" 71; "G#" takes no part), else 72 with the B thumb closed and 73 with
// it open; with the overblow, raised by the type's overblown register. The editor sends the
// fingering without that raise, which the engine adds itself, as it adds the type's
// transposition to every note.
std::uint8_t flute_fingering_note(const std::array<bool, kFluteKeyCount>& keys_closed, bool overblow_on,
                                  std::uint8_t type);

// Colour of a flute note's ripple.
Rgba flute_ripple_colour(std::uint8_t key);

}  // namespace lyrabox::ui::flute
