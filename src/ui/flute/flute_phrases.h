// The "Flute Masterworks:" phrase library: five built-in two-bar phrases, the first of which is
// the editor's opening phrase.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "ui/winds/wind_sequencer_row.h"

namespace lyrabox::ui::flute {

struct FlutePhrase {
    winds::PhraseButton button;
    std::span<const winds::PhraseNote> notes;
    std::string_view status;  // shown after loading
};

inline constexpr std::size_t kFlutePhraseCount = 5;
extern const std::array<FlutePhrase, kFlutePhraseCount> kFlutePhrases;
extern const std::array<winds::PhraseButton, kFlutePhraseCount> kFlutePhraseButtons;

}  // namespace lyrabox::ui::flute
