/*
 * Builds the note tables of the four phrases at compile time and offers them as phrases and as a
 * row of buttons. Three melodies are written as steps and given their velocity by `with_velocity`;
 * the run is computed from its list of keys. Phrase and button share an index, so both arrays must
 * keep one order.
 */
#include "ui/clarinet/clarinet_phrases.h"

#include <cstdint>

namespace lyrabox::ui::clarinet {
namespace {

using winds::PhraseNote;

constexpr char32_t kNote = 0xE33C, kNotes = 0xE340;

// Times are in ticks. In the three step tables each note begins where the one before ends, and the
// last ends at tick 3840.
struct Step {
    std::uint32_t start, duration;
    std::uint8_t key;
};

// A phrase's notes with its one velocity.
template <std::size_t N>
constexpr std::array<PhraseNote, N> with_velocity(const Step (&steps)[N], std::uint8_t velocity) {
    // N comes from the step table, so adding a step needs no count changed.
    std::array<PhraseNote, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = {steps[i].start, steps[i].duration, steps[i].key, velocity};
    return out;
}

// A rising run from A3 to C6, a note every 180 ticks.
constexpr std::array<PhraseNote, 17> rhapsody_run() {
    constexpr std::uint8_t kKeys[17] = {57, 58, 60, 62, 63, 65, 67, 69, 70, 72, 74, 75, 77, 79, 81, 82, 84};
    std::array<PhraseNote, 17> out{};
    // A note lasts 160 of its 180 ticks, which leaves a gap of 20 before the next. The last, at
    // index 16, starts at 2880 and ends at 3040.
    for (std::size_t i = 0; i < 17; ++i) out[i] = {std::uint32_t(i) * 180, 160, kKeys[i], 105};
    return out;
}

constexpr Step kConcerto[] = {{0, 480, 69},    {480, 240, 73},  {720, 240, 76},  {960, 960, 81},
                              {1920, 480, 78}, {2400, 480, 76}, {2880, 480, 74}, {3360, 480, 73}};
constexpr Step kFreylekhs[] = {{0, 480, 62},    {480, 240, 63},  {720, 480, 66},  {1200, 240, 67}, {1440, 480, 69},
                               {1920, 240, 70}, {2160, 720, 74}, {2880, 240, 73}, {3120, 720, 74}};
constexpr Step kTaksim[] = {{0, 360, 62},    {360, 180, 63},  {540, 420, 66},  {960, 480, 67},
                            {1440, 240, 66}, {1680, 240, 67}, {1920, 480, 69}, {2400, 240, 70},
                            {2640, 240, 72}, {2880, 480, 74}, {3360, 240, 72}, {3600, 240, 70}};

// The phrases hold spans into these arrays, so they must keep static storage.
constexpr auto kRhapsodyNotes = rhapsody_run();
constexpr auto kConcertoNotes = with_velocity(kConcerto, 100);
constexpr auto kFreylekhsNotes = with_velocity(kFreylekhs, 110);
constexpr auto kTaksimNotes = with_velocity(kTaksim, 108);

}  // namespace

const std::array<ClarinetPhrase, kClarinetPhraseCount> kClarinetPhrases = {{
    {{kNote, " Pellastro Rhapsody Run"}, kRhapsodyNotes},
    {{kNotes, " Tessarimo Clarinet Concerto"}, kConcertoNotes},
    {{kNote, " Klezmer Freylekhs Cadenza"}, kFreylekhsNotes},
    {{kNote, " Turkish Taksim in Hijaz (Sol Klarnet)"}, kTaksimNotes},
}};

// Copied from the phrases, so this definition must stay below theirs in the file.
const std::array<winds::PhraseButton, kClarinetPhraseCount> kClarinetPhraseButtons = {
    kClarinetPhrases[0].button, kClarinetPhrases[1].button, kClarinetPhrases[2].button, kClarinetPhrases[3].button};

}  // namespace lyrabox::ui::clarinet
