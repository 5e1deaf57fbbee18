// The clarinet editor's instrument tables: twelve family members with their physical data, two key
// systems, four performance styles with the tone values each loads, the closed-pipe harmonic
// spectrum, the registers' names and colours, and the note the keywork fingers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "audio/clarinet_model.h"
#include "ui/paint/geometry.h"

namespace lyrabox::ui::clarinet {

struct ClarinetMember {
    std::string_view name;   // "B♭ Soprano (Benchmark)"
    std::string_view key;    // "B♭"
    std::string_view range;  // sounding range as shown: "D3 - B♭6"
    float lowest_hz;         // frequency of the range's lowest note
    float tube_cm;
    float bore_mm;
    int transposition;  // semitones the engine adds to every note
};

inline constexpr std::size_t kClarinetFamilyTableSize = 12;
extern const std::array<ClarinetMember, kClarinetFamilyTableSize> kClarinetFamilyTable;

struct ClarinetSystemRow {
    std::string_view label;
    std::string_view description;  // shown while chosen
};
extern const std::array<ClarinetSystemRow, 2> kClarinetSystemTable;

struct ClarinetStyleRow {
    std::string_view label;
    float nasal_formant;  // dB
    float reed_stiffness;
    float attack_chatter;
};
extern const std::array<ClarinetStyleRow, 4> kClarinetStyleTable;

struct HarmonicBar {
    int harmonic;           // 1..9
    float relative_height;  // of the fundamental's
    std::string_view label;
};
extern const std::array<HarmonicBar, 9> kClarinetHarmonics;

// Rows read past the end of a table show its last row.
const ClarinetMember& clarinet_family(std::uint8_t index);
const ClarinetSystemRow& clarinet_system(std::uint8_t index);
const ClarinetStyleRow& clarinet_style(std::uint8_t index);

// "B♭ Soprano (Benchmark) (B♭)": the family selector's label.
std::string clarinet_family_label(std::uint8_t index);
// "+8", "+0", "-14".
std::string signed_whole(int value);
// The dimension row of a member, in order: range, lowest fundamental, tube length, bore,
// transposition.
std::array<std::string, 5> clarinet_dimension_texts(std::uint8_t family);

// The register a key falls in (the engine's bands) with its name and colour.
using lyrabox::ClarinetRegister;
using lyrabox::clarinet_register;
std::string_view clarinet_register_name(ClarinetRegister r);  // "ThroatTones"
Rgba clarinet_register_colour(ClarinetRegister r);
// The colour of a note's ripple and of its key colour band.
Rgba clarinet_ripple_colour(std::uint8_t key);

// Indices of `keys_closed`: thumb hole "T", rings "1" to "6", the "Low E" key and the "12th"
// register key.
enum ClarinetKey : std::size_t { kThumb = 0, kRing1, kRing2, kRing3, kRing4, kRing5, kRing6, kLowE, kTwelfth, kClarinetKeyCount };

// The written key the closed keys finger: the lowest closed tone hole ("Low E" 52, "6" 53, "5" 55,
// "4" 57, "3" 59, "2" 60, "1" 62), else 65 with the thumb hole closed and 67 with it open; 19
// higher (the twelfth) with the "12th" key closed or the register key open: the note the view
// names. The engine adds the member's transposition once, as it does for every note.
std::uint8_t fingered_key(const std::array<bool, kClarinetKeyCount>& keys_closed, bool register_key_open);
// The key the fingering is sent as: the same without the twelfth, which the engine's register
// key adds itself (three times the frequency).
std::uint8_t fundamental_key(const std::array<bool, kClarinetKeyCount>& keys_closed);

}  // namespace lyrabox::ui::clarinet
