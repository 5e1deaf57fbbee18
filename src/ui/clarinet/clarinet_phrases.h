// The "Clarinet Masterworks:" phrase library: four built-in two-bar phrases, each with one
// velocity for all its notes.
#pragma once

#include <array>
#include <span>

#include "ui/winds/wind_sequencer_row.h"

namespace lyrabox::ui::clarinet {

struct ClarinetPhrase {
    winds::PhraseButton button;
    std::span<const winds::PhraseNote> notes;  // velocities filled with the phrase's
};

inline constexpr std::size_t kClarinetPhraseCount = 4;
extern const std::array<ClarinetPhrase, kClarinetPhraseCount> kClarinetPhrases;
extern const std::array<winds::PhraseButton, kClarinetPhraseCount> kClarinetPhraseButtons;

}  // namespace lyrabox::ui::clarinet
