/*
 * Holds the built-in phrases as constant note tables, each row giving start tick, duration, pitch
 * and velocity. The phrase table refers to these arrays through spans, so they must stay in static
 * storage.
 */
#include "ui/flute/flute_phrases.h"

namespace lyrabox::ui::flute {
namespace {

using winds::PhraseNote;

constexpr char32_t kNote = 0xE33C, kNotes = 0xE340;

// Down by semitones from B-flat 4 to F4 and back up, filling the two bars.
constexpr PhraseNote kSyrinx[] = {
    {0, 480, 70, 95},     {480, 240, 69, 90},   {720, 240, 68, 85},   {960, 480, 67, 100},  {1440, 240, 66, 95},
    {1680, 720, 65, 105}, {2400, 240, 67, 90},  {2640, 240, 68, 95},  {2880, 480, 69, 100}, {3360, 480, 70, 110},
};
// Each note starts where the one before it ends, and the last ends at 3360 + 480 = 3840, the end
// of the two bars.
constexpr PhraseNote kPartita[] = {
    {0, 240, 69, 100},    {240, 240, 72, 95},   {480, 240, 76, 105},  {720, 240, 81, 110},  {960, 240, 80, 105},
    {1200, 240, 76, 95},  {1440, 240, 72, 90},  {1680, 240, 74, 100}, {1920, 240, 77, 105}, {2160, 240, 81, 110},
    {2400, 240, 79, 100}, {2640, 240, 76, 95},  {2880, 480, 72, 100}, {3360, 480, 69, 110},
};
constexpr PhraseNote kBourree[] = {
    {0, 240, 71, 110},    {240, 240, 72, 115},  {480, 480, 74, 120},  {960, 240, 72, 105},  {1200, 240, 71, 100},
    {1440, 480, 69, 115}, {1920, 480, 67, 110}, {2400, 240, 69, 105}, {2640, 240, 71, 110}, {2880, 960, 67, 125},
};
constexpr PhraseNote kRaga[] = {
    {0, 480, 61, 90},     {480, 480, 63, 95},   {960, 480, 66, 105},  {1440, 480, 68, 100},
    {1920, 480, 70, 110}, {2400, 720, 73, 115}, {3120, 720, 75, 120},
};
// Moves in steps of 160 ticks, three to a beat of 480, so many starts lie between the sixteenths
// of 120 ticks that the note grid snaps to.
constexpr PhraseNote kJig[] = {
    {0, 160, 74, 110},    {160, 160, 76, 105},  {320, 160, 77, 115},  {480, 320, 79, 120},  {800, 160, 77, 105},
    {960, 160, 76, 100},  {1120, 320, 74, 110}, {1440, 160, 72, 100}, {1600, 320, 74, 115}, {1920, 160, 77, 110},
    {2080, 320, 79, 125}, {2400, 480, 81, 125}, {2880, 480, 79, 115}, {3360, 480, 74, 120},
};

}  // namespace

const std::array<FlutePhrase, kFlutePhraseCount> kFlutePhrases = {{
    {{kNote, " Mirevaux Syrinx"}, kSyrinx, "Loaded Mirevaux - Syrinx opening"},
    {{kNotes, " Halvorn Partita A min"}, kPartita, "Loaded Halvorn - Partita in A Minor"},
    {{kNote, " Quillem Bourr\u00e9e"}, kBourree, "Loaded Quillem - Bourr\u00e9e (Jazz Flute)"},
    {{kNote, " Bansuri Raga"}, kRaga, "Loaded Indian Bansuri Raga Yaman"},
    {{kNote, " Irish Jig"}, kJig, "Loaded Irish Celtic Flute Jig"},
}};

// Copies the button of each phrase in the same order, so an index into this table names the same
// phrase in the one above. It has to follow that table here, since it is initialised from it.
const std::array<winds::PhraseButton, kFlutePhraseCount> kFlutePhraseButtons = {
    kFlutePhrases[0].button, kFlutePhrases[1].button, kFlutePhrases[2].button,
    kFlutePhrases[3].button, kFlutePhrases[4].button,
};

}  // namespace lyrabox::ui::flute
