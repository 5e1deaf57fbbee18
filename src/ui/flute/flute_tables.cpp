/*
 * Supplies the flute's fixed data and the small rules derived from it. The tables are indexed by
 * the numbers the editor state stores and sends to the engine, so the order of their rows carries
 * meaning. The lookup functions bring an index beyond a table back into range, and the label and
 * dimension texts go through them. The rest maps fingerings to notes, overblowing to semitones and
 * pitches to colours.
 */
#include "ui/flute/flute_tables.h"

#include <algorithm>
#include <cstdio>

#include "audio/flute_model.h"

namespace lyrabox::ui::flute {

// Rows can't be reordered freely: the row number is the type index, which the overblow rule also
// compares with its constants for the pan flute and the ocarina. The tube length is stored, not
// computed from the lowest frequency, so a change to one does not carry over to the other.
const std::array<FluteTypeInfo, kFluteTypeCount> kFluteTypeTable = {{
    {"Piccolo (C)", FluteGroup::Western, "D5 - C8", 587.33f, 33.0f, 11.5f, 12},
    {"Treble Flute (G)", FluteGroup::Western, "G4 - G7", 392.00f, 48.0f, 15.0f, 7},
    {"Concert Flute (C Benchmark)", FluteGroup::Western, "B3/C4 - D7", 246.94f, 67.0f, 19.0f, 0},
    {"Fl\u00fbte d'Amour (A/B\u266d)", FluteGroup::Western, "B3 - A6", 246.94f, 79.0f, 21.0f, -3},
    {"Alto Flute (G)", FluteGroup::Western, "G3 - G6", 196.00f, 86.0f, 24.0f, -5},
    {"Bass Flute (C)", FluteGroup::Western, "C3 - C6", 130.81f, 134.0f, 32.0f, -12},
    {"Contra-Alto Flute (G)", FluteGroup::Western, "G2 - G5", 98.00f, 172.0f, 40.0f, -17},
    {"Contrabass Flute (C)", FluteGroup::Western, "C2 - C5", 65.41f, 268.0f, 50.0f, -24},
    {"Subcontrabass Flute (G)", FluteGroup::Western, "G1 - G4", 49.00f, 344.0f, 65.0f, -29},
    {"Double Contrabass (C)", FluteGroup::Western, "C1 - C4", 32.70f, 536.0f, 85.0f, -36},
    {"Hyperbass Flute (C0)", FluteGroup::Western, "C0 - C3 (16 Hz)", 16.35f, 820.0f, 110.0f, -48},
    {"Military Fife (B\u266d/C)", FluteGroup::Historical, "B4 - B7", 493.88f, 35.0f, 12.0f, 12},
    {"Baroque Traverso (D / A=415)", FluteGroup::Historical, "D4 - A6", 293.66f, 62.0f, 18.0f, 0},
    {"Renaissance Flute (D/G)", FluteGroup::Historical, "D4 - A6", 293.66f, 64.0f, 17.5f, 0},
    {"Shakuhachi (Japan / 1.8 Shakus)", FluteGroup::Global, "D4 - D7", 293.66f, 54.5f, 21.0f, 0},
    {"Bansuri (North India / E)", FluteGroup::Global, "E3 - E6", 164.81f, 75.0f, 23.0f, 0},
    {"Dizi (Chinese Bamboo / Dimo)", FluteGroup::Global, "G4 - G7", 392.00f, 50.0f, 16.5f, 0},
    {"Native American Dual-Chamber", FluteGroup::Global, "F#4 - E6", 369.99f, 48.0f, 25.0f, 0},
    {"Andean Quena (G)", FluteGroup::Global, "G4 - G7", 392.00f, 40.0f, 19.0f, 0},
    {"Pan Flutes / Syrinx (Closed 3:1)", FluteGroup::Global, "G3 - G7", 196.00f, 32.0f, 14.0f, 0},
    {"Sweet Potato Ocarina (Helmholtz)", FluteGroup::Global, "C4 - F5", 261.63f, 16.0f, 45.0f, 0},
}};

// This order is the order of the headings in the matrix tab, while the types under each keep their
// table order.
const std::array<FluteGroupInfo, 3> kFluteGroups = {{
    {FluteGroup::Western, "Western Concert:", {140, 210, 255, 255}},
    {FluteGroup::Historical, "Historical & Period:", {235, 195, 120, 255}},
    {FluteGroup::Global, "Global & Ethnic:", {140, 240, 160, 255}},
}};

// The cutoff stands both in some of the names as text and in its own field as a number; the two
// are edited separately, and the label shows both.
const std::array<FluteMaterialInfo, kFluteMaterialCount> kFluteMaterialTable = {{
    {"Sterling Silver (12.0 kHz)", 12000.0f, "\u2022 Solid Silver:",
     "the bright orchestral benchmark; a fast acoustic rise and a clear, ringing upper register."},
    {"14K / 18K Solid Gold (9.5 kHz)", 9500.0f, "\u2022 Solid 14K Gold:",
     "warm and rounded, with a smoother roll-off of the highs from 9.5 kHz."},
    {"Solid Platinum (Projecting / Heavy)", 8800.0f, "\u2022 Platinum:",
     "dense walls for powerful projection and stable dynamics at every level."},
    {"African Grenadilla Wood (6.5 kHz)", 6500.0f, "\u2022 Grenadilla Wood:",
     "warm and velvety; higher wall drag attenuates the highs from 6.5 kHz."},
    {"Natural Aged Bamboo (7.0 kHz)", 7000.0f, "\u2022 Aged Bamboo:",
     "breath-responsive and hollow, the voice of the bansuri and the shakuhachi."},
    {"Bamboo + Dimo Reed Membrane (Buzzy)", 8500.0f, "\u2022 Dizi Bamboo & Dimo Membrane:",
     "a buzzing, nasal membrane resonance that lifts the 2-5 kHz band."},
}};

const std::array<FluteKeySystemInfo, 2> kFluteKeySystemTable = {{
    {0xE288, "French Open-Hole System",
     "\u2022 Perforated key cups allow finger shading, quarter-tone microtonal inflections, pitch glides, and richer "
     "venting.",
     "French Open-Hole (Microtonal / Slides)"},
    {0xE40A, "Plateau Closed-Hole System",
     "\u2022 Solid padded cups provide airtight acoustic seals for effortless fingering and robust low-register "
     "resonance.",
     "Plateau Closed-Hole (Solid Pads)"},
}};

const std::array<std::string_view, kFluteStyleCount> kFluteStyleTable = {
    "Classical / Symphonic",     "Jazz / Prog Rock (Quillem)", "Irish Celtic Folk",
    "Indian Classical Bansuri", "Shakuhachi Honkyoku",        "Contemporary Avant-Garde",
};

// An index past the end gives the last row, so 200 yields the ocarina. The explicit size_t lets
// std::min compare the 8-bit index with the table size.
const FluteTypeInfo& flute_type(std::uint8_t i) { return kFluteTypeTable[std::min<std::size_t>(i, kFluteTypeCount - 1)]; }
const FluteMaterialInfo& flute_material(std::uint8_t i) {
    return kFluteMaterialTable[std::min<std::size_t>(i, kFluteMaterialCount - 1)];
}
// With two systems, zero picks the first and any other value the second.
const FluteKeySystemInfo& flute_key_system(std::uint8_t i) { return kFluteKeySystemTable[i == 0 ? 0 : 1]; }
std::string_view flute_style(std::uint8_t i) { return kFluteStyleTable[std::min<std::size_t>(i, kFluteStyleCount - 1)]; }

namespace {

std::string format(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

}  // namespace

// Appends the cutoff in kHz to the name: 9500 Hz adds "(fc: 9.5 kHz)".
std::string flute_material_label(std::uint8_t index) {
    const FluteMaterialInfo& m = flute_material(index);
    return std::string(m.name) + format(" (fc: %.1f kHz)", double(m.cutoff_hz) / 1000.0);
}

std::array<std::string, 5> flute_dimension_texts(std::uint8_t type) {
    const FluteTypeInfo& t = flute_type(type);
    char sign[32];
    // The format writes the sign for positive values and zero too: 12 becomes "+12", 0 becomes
    // "+0" and -5 stays "-5".
    std::snprintf(sign, sizeof sign, "%+d", t.transposition);
    return {
        "Sounding Range: " + std::string(t.range),
        format("Lowest Fundamental: %.1f Hz", double(t.lowest_hz)),
        format("Physical Tube Length (L = v / 2f): %.1f cm", double(t.tube_cm)),
        format("Bore Diameter: %.1f mm", double(t.bore_mm)),
        "Transposition: " + std::string(sign) + " semitones",
    };
}

// A pipe closed at one end overblows to three times the frequency, about 19 semitones up, while
// the open pipes double it, which is 12. The ocarina gets no shift at all.
int flute_overblow_semitones(std::uint8_t type) {
    if (type == kFlutePanFlute) return 19;
    if (type == kFluteOcarina) return 0;
    return 12;
}

// The keys are tried from the lowest note to the highest and the first one pressed decides; those
// after it are ignored. L1 and L2 together give 69, because L2 comes before L1, and the foot key
// gives 60 whatever else is down. Overblown, that 69 becomes 81 on a concert flute and 88 on the
// pan flute.
std::uint8_t flute_fingering_note(const std::array<bool, kFluteKeyCount>& k, bool overblow_on, std::uint8_t type) {
    static constexpr std::pair<std::size_t, int> kOrder[] = {{kCFoot, 60}, {kR3, 62}, {kR2, 64}, {kR1, 65},
                                                             {kL3, 67},    {kL2, 69}, {kL1, 71}};
    // Stands only when none of the seven keys in the list is pressed; the thumb then decides
    // between 72 and 73. The highest possible result is 73 + 19 = 92, which fits the return type.
    int note = k[kBThumb] ? 72 : 73;
    for (const auto& [key, n] : kOrder) {
        if (k[key]) {
            note = n;
            break;
        }
    }
    if (overblow_on) note += flute_overblow_semitones(type);
    return std::uint8_t(note);
}

// The colour changes every twelve semitones from 65 on, and each limit belongs to the upper
// colour: 64 is the first blue, 65 the second.
Rgba flute_ripple_colour(std::uint8_t p) {
    if (p < 65) return {100, 190, 255, 255};
    if (p < 77) return {140, 230, 255, 255};
    if (p < 89) return {255, 220, 120, 255};
    return {255, 120, 210, 255};
}

}  // namespace lyrabox::ui::flute
