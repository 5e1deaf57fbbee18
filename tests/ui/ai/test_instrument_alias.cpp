/*
 * Checks how two loose texts, a studio name and a track type, become one TrackInstrument. Keywords
 * are looked for in rows with a fixed order and the first match decides, so the table below mostly
 * guards that order and the fallback to Zororu. Case does not matter, and either text may be
 * empty.
 */
#include <gtest/gtest.h>

#include "ui/ai/instrument_alias.h"

namespace lyrabox::ui {
namespace {

TEST(InstrumentFromAlias, FirstKeywordRowDecides) {
    const auto studio = [](StudioKind k) { return TrackInstrument::studio(k); };
    struct Case {
        const char* studio;
        const char* type;
        TrackInstrument expected;
    };
    // Overlapping keywords make the order matter: "ZororuExo" also contains "zororu", and
    // "electric piano" also contains "piano", yet both must reach the more specific studio. When
    // adding a keyword, look for it inside the other names too, as "fm" is found in "Halfmoon".
    // The escapes in the two Turkish names are the UTF-8 bytes of one letter, and each ends safely
    // before an L, which is no hex digit.
    const Case cases[] = {
        {"Zororu", "synth", studio(StudioKind::Zororu)},
        {"ZororuExo", "synth", studio(StudioKind::ZororuExo)},  // before "zororu"
        {"Zororu Exo", "", studio(StudioKind::ZororuExo)},
        {"KeyForge", "piano", studio(StudioKind::KeyForge)},    // row 14 before "piano"
        {"", "piano", TrackInstrument::piano()},
        {"Grand Piano", "", TrackInstrument::piano()},           // "grand" before the studios
        {"electric piano", "", studio(StudioKind::KeyForge)},
        {"Darbuka", "darbuka", TrackInstrument::darbuka()},
        {"", "kick drum", TrackInstrument::darbuka()},           // "drum"
        {"drum machine", "", TrackInstrument::darbuka()},
        {"kick", "", TrackInstrument::darbuka()},
        {"zororu kick", "", studio(StudioKind::Zororu)},         // a Zororu kick is no drum track
        {"ZororuExo kick", "", studio(StudioKind::ZororuExo)},
        {"Clarinet", "clarinet", TrackInstrument::clarinet()},
        {"Klarnet", "", TrackInstrument::clarinet()},
        {"Solar 42 Drone", "", TrackInstrument::solar42()},
        {"Turkish Ney", "", TrackInstrument::flute()},
        {"SAZ", "", studio(StudioKind::Sazra)},
        {"Ba\xC4\x9Flama", "", studio(StudioKind::Sazra)},
        {"BA\xC4\x9ELAMA", "", studio(StudioKind::Sazra)},       // capital G-breve lower-cased
        {"Halfmoon Keys", "", studio(StudioKind::Sygnus)},       // "fm" inside a word
        {"acid", "", studio(StudioKind::Biotox)},
        {"Savor", "analog", studio(StudioKind::Savor)},
        {"Phazor", "", studio(StudioKind::Phazor)},
        {"Harmia", "synth", studio(StudioKind::Harmia)},
        {"MPC", "", studio(StudioKind::Slicebox)},
        {"guitar", "", studio(StudioKind::Riffer)},
        {"granular", "", studio(StudioKind::Waveloom)},
        {"brass", "", studio(StudioKind::Fluxa)},
        {"nexo", "", studio(StudioKind::ZororuExo)},             // any "exo"
        {"", "synth", studio(StudioKind::Zororu)},
        {"", "", studio(StudioKind::Zororu)},
        {"Audio", "audio", studio(StudioKind::Zororu)},          // never Audio
    };
    // Both inputs go into the failure message because many rows leave one of them empty.
    for (const Case& c : cases)
        EXPECT_EQ(instrument_from_alias(c.studio, c.type), c.expected) << c.studio << " / " << c.type;
}

}  // namespace
}  // namespace lyrabox::ui
