/*
 * Turns free text into a track instrument by first match over a fixed table of keywords. Studio
 * and track type are joined into one lower-cased string, and the rows are tried from top to
 * bottom, so a row's position is its priority. A row hits when one of its keywords occurs anywhere
 * in that string.
 */
#include "ui/ai/instrument_alias.h"

#include <array>
#include <string>

#include "project/utf8_text.h"

namespace lyrabox::ui {

namespace {

struct AliasRow {
    // Rows hold up to five keywords; shorter rows leave empty views, which the search must skip.
    std::array<std::string_view, 5> keywords;  // empty entries unused
    TrackInstrument result;
};

constexpr TrackInstrument studio(StudioKind k) { return TrackInstrument::studio(k); }

// Test order matters: "grand" before the studios, "electric piano" (KeyForge) before the plain
// "piano", "zororu exo" before "zororu". Row 2, "kick", is handled apart (see below).
constexpr std::array<AliasRow, 20> kRows = {{
    {{"darbuka", "drum", "percussion", "breakbeat"}, TrackInstrument::darbuka()},
    {{"kick"}, TrackInstrument::darbuka()},
    {{"solar42", "solar 42", "solar", "drone"}, TrackInstrument::solar42()},
    {{"clarinet", "klarnet"}, TrackInstrument::clarinet()},
    {{"flute", "ney"}, TrackInstrument::flute()},
    {{"grand", "acoustic piano"}, TrackInstrument::piano()},
    {{"zororu exo", "zororuexo", "exo"}, studio(StudioKind::ZororuExo)},
    {{"zororu"}, studio(StudioKind::Zororu)},
    {{"sygnus", "fm"}, studio(StudioKind::Sygnus)},
    {{"harmia", "additive"}, studio(StudioKind::Harmia)},
    {{"savor", "analog", "ladder"}, studio(StudioKind::Savor)},
    {{"phazor", "phase"}, studio(StudioKind::Phazor)},
    {{"biotox", "biotex", "303", "acid"}, studio(StudioKind::Biotox)},
    {{"keyforge", "key forge", "electric piano", "epiano"}, studio(StudioKind::KeyForge)},
    {{"slicebox", "slice box", "sampler", "mpc"}, studio(StudioKind::Slicebox)},
    {{"sazra", "saz", "baglama", "ba\xC4\x9Flama"}, studio(StudioKind::Sazra)},  // bağlama
    {{"riffer", "guitar"}, studio(StudioKind::Riffer)},
    {{"waveloom", "wave loom", "granular"}, studio(StudioKind::Waveloom)},
    {{"fluxa", "rompler", "orchestral", "strings", "brass"}, studio(StudioKind::Fluxa)},
    {{"piano"}, TrackInstrument::piano()},
}};

// Index of the {"kick"} row in kRows, counted from 0. It must change when a row is inserted or
// moved above that one.
constexpr std::size_t kKickRow = 1;

}  // namespace

TrackInstrument instrument_from_alias(std::string_view studio_text, std::string_view track_type) {
    // Joined with a space, so a keyword can span both arguments: "Electric" and "piano" give
    // "electric piano", which hits KeyForge before the plain "piano" row is reached.
    std::string text(studio_text);
    text += ' ';
    text += track_type;
    const std::string lower = utf8_lower(text);
    auto has = [&](std::string_view w) { return lower.find(w) != std::string::npos; };

    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const AliasRow& row = kRows[i];
        bool hit = false;
        // An empty view is found at position 0 of any string, so without the empty test the first
        // row, with its four keywords, would hit for every input.
        for (std::string_view w : row.keywords)
            if (!w.empty() && has(w)) hit = true;
        // A kick named for the Zororu studio is the studio's kick, not a drum track.
        if (i == kKickRow && hit && has("zororu")) hit = false;
        if (hit) return row.result;
    }
    // Reached when no row hits, also when both arguments are empty.
    return studio(StudioKind::Zororu);
}

}  // namespace lyrabox::ui
