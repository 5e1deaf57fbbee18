/*
 * Holds the instrument's fixed data and the pure functions that look it up, turn it into texts and
 * colours, and work out the fingered note. The index lookups clamp to the last row, and the text
 * functions go through them, so an index beyond a table is harmless there. For the fingering,
 * `fundamental_key` finds the note from the closed holes and `fingered_key` raises it when the
 * register key is in play.
 */
#include "ui/clarinet/clarinet_tables.h"

#include <algorithm>
#include <cstdio>

namespace lyrabox::ui::clarinet {
namespace {

// Takes a format with one double conversion and cuts the result at 63 characters.
std::string format(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

}  // namespace

// The row order is part of the contract, since a family is stored as an index: the view gives row
// 6 its own mouthpiece colour. Row 4, with 67 cm and 14.65 mm, is also the reference the view
// scales the other members against.
const std::array<ClarinetMember, kClarinetFamilyTableSize> kClarinetFamilyTable = {{
    {"A\u266D Piccolo", "A\u266D", "C4 - A\u266D7", 261.6255f, 38.0f, 12.0f, 8},
    {"E\u266D Soprano", "E\u266D", "G3 - E\u266D7", 195.9977f, 49.0f, 13.5f, 3},
    {"D Soprano", "D", "F#3 - D7", 184.9972f, 53.0f, 14.0f, 2},
    {"C Soprano (Concert)", "C", "E3 - C7", 164.8138f, 59.0f, 14.5f, 0},
    {"B\u266D Soprano (Benchmark)", "B\u266D", "D3 - B\u266D6", 146.8324f, 67.0f, 14.65f, -2},
    {"A Soprano", "A", "C#3 - A6", 138.5913f, 71.0f, 14.8f, -3},
    {"G Soprano (Turkish / Sol Klarnet)", "G", "B2 - G6", 123.4708f, 80.0f, 15.2f, -5},
    {"F Basset Horn", "F", "F2 - G6", 87.3071f, 108.0f, 16.0f, -7},
    {"E\u266D Alto", "E\u266D", "G2 - B\u266D5", 97.9988f, 114.0f, 18.0f, -9},
    {"B\u266D Bass", "B\u266D", "B\u266D1 - B\u266D5", 58.2705f, 143.0f, 24.0f, -14},
    {"EE\u266D Contra-Alto", "EE\u266D", "G1 - B\u266D4", 48.9994f, 231.0f, 28.0f, -21},
    {"BB\u266D Contrabass", "BB\u266D", "B\u266D0 - B\u266D3", 29.1352f, 269.0f, 32.0f, -26},
}};

const std::array<ClarinetSystemRow, 2> kClarinetSystemTable = {{
    {"French Boehm System",
     "\u2022 Wide-flaring bore, 17 keys and 6 rings, agile chromatic fingering, brighter overtone spectrum."},
    {"German Oehler / Albert System",
     "\u2022 Narrow cylindrical bore, fork-F mechanism, finger rollers, exceptionally dark, focused, and covered "
     "timbre."},
}};

const std::array<ClarinetStyleRow, 4> kClarinetStyleTable = {{
    {"Classical / Symphonic", 3.0f, 1.15f, 0.7f},
    {"Traditional Jazz & Swing", 5.0f, 1.0f, 1.1f},
    {"Klezmer (Krechtz Ornamentation)", 7.5f, 0.9f, 1.2f},
    {"Turkish / Balkan (G-Clarinet)", 9.5f, 0.85f, 1.25f},
}};

// Entry i is harmonic i + 1. The even harmonics are kept close to zero because a cylindrical pipe
// closed at one end sounds mainly the odd ones.
const std::array<HarmonicBar, 9> kClarinetHarmonics = {{
    {1, 1.0f, "1f (Fund)"},
    {2, 0.08f, "2f (Notched)"},
    {3, 0.85f, "3f (12th Overblow)"},
    {4, 0.05f, "4f (Notched)"},
    {5, 0.62f, "5f (17th)"},
    {6, 0.04f, "6f (Notched)"},
    {7, 0.44f, "7f"},
    {8, 0.03f, "8f (Notched)"},
    {9, 0.32f, "9f"},
}};

// The comparison is made in `std::size_t`, so any byte is accepted: index 200 gives row 11, the
// last.
const ClarinetMember& clarinet_family(std::uint8_t i) {
    return kClarinetFamilyTable[std::min<std::size_t>(i, kClarinetFamilyTable.size() - 1)];
}
const ClarinetSystemRow& clarinet_system(std::uint8_t i) {
    return kClarinetSystemTable[std::min<std::size_t>(i, kClarinetSystemTable.size() - 1)];
}
const ClarinetStyleRow& clarinet_style(std::uint8_t i) {
    return kClarinetStyleTable[std::min<std::size_t>(i, kClarinetStyleTable.size() - 1)];
}

std::string clarinet_family_label(std::uint8_t i) {
    const ClarinetMember& m = clarinet_family(i);
    return std::string(m.name) + " (" + std::string(m.key) + ")";
}

std::string signed_whole(int v) { return (v < 0 ? "-" : "+") + std::to_string(v < 0 ? -v : v); }

// The tube length is the table's own figure. The formula in its label is only shown; nothing here
// evaluates it.
std::array<std::string, 5> clarinet_dimension_texts(std::uint8_t family) {
    const ClarinetMember& m = clarinet_family(family);
    return {"Sounding Range: " + std::string(m.range),
            "Lowest Fundamental: " + format("%.1f", double(m.lowest_hz)) + " Hz",
            "Physical Tube Length (L = v / 4f): " + format("%.1f", double(m.tube_cm)) + " cm",
            "Bore Diameter: " + format("%.1f", double(m.bore_mm)) + " mm",
            "Transposition: " + signed_whole(m.transposition) + " semitones"};
}

std::string_view clarinet_register_name(ClarinetRegister r) {
    switch (r) {
    case ClarinetRegister::Chalumeau: return "Chalumeau";
    case ClarinetRegister::ThroatTones: return "ThroatTones";
    case ClarinetRegister::Clarion: return "Clarion";
    case ClarinetRegister::Altissimo: return "Altissimo";
    }
    // Reached only by a value outside the enumerators. The switch has no default label, so a
    // compiler can warn when a register is added without a name.
    return "Chalumeau";
}

Rgba clarinet_register_colour(ClarinetRegister r) {
    switch (r) {
    case ClarinetRegister::Chalumeau: return {240, 160, 50, 255};
    case ClarinetRegister::ThroatTones: return {110, 210, 255, 255};
    case ClarinetRegister::Clarion: return {90, 170, 255, 255};
    case ClarinetRegister::Altissimo: return {255, 100, 210, 255};
    }
    return {240, 160, 50, 255};
}

// Finds the register of the key first, then picks from a second set of colours, close to those of
// `clarinet_register_colour` but not equal to them.
Rgba clarinet_ripple_colour(std::uint8_t key) {
    switch (clarinet_register(key)) {
    case ClarinetRegister::Chalumeau: return {255, 170, 60, 255};
    case ClarinetRegister::ThroatTones: return {120, 220, 255, 255};
    case ClarinetRegister::Clarion: return {80, 160, 255, 255};
    case ClarinetRegister::Altissimo: return {255, 90, 210, 255};
    }
    return {255, 170, 60, 255};
}

// Either condition adds the twelfth, and both together still add it once. With every hole open the
// fundamental is 67 and the result 86; with only Low E closed, 52 becomes 71.
std::uint8_t fingered_key(const std::array<bool, kClarinetKeyCount>& closed, bool register_key_open) {
    const std::uint8_t n = fundamental_key(closed);
    return closed[kTwelfth] || register_key_open ? std::uint8_t(n + 19) : n;
}

std::uint8_t fundamental_key(const std::array<bool, kClarinetKeyCount>& closed) {
    struct Hole {
        ClarinetKey key;
        std::uint8_t note;
    };
    // The search stops at the first closed hole, so the order from low to high decides the note.
    // Rings 1 and 3 closed give 59 even with ring 2 open, and ring 6 alone gives 53.
    static constexpr Hole kLowestFirst[] = {{kLowE, 52},  {kRing6, 53}, {kRing5, 55}, {kRing4, 57},
                                            {kRing3, 59}, {kRing2, 60}, {kRing1, 62}};
    // The thumb hole matters only when no hole of the list is closed, as the loop then leaves this
    // value as it is.
    std::uint8_t n = closed[kThumb] ? 65 : 67;
    for (const Hole& h : kLowestFirst) {
        if (closed[h.key]) {
            n = h.note;
            break;
        }
    }
    return n;
}

}  // namespace lyrabox::ui::clarinet
