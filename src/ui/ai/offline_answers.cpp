/*
 * Answers a prompt locally by keyword rules instead of asking the AI service. offline_answer
 * lower-cases the prompt and tests the rules in order; the first that matches builds a reply from
 * a fixed text and, except for the musical-direction question, an action. Single clips come from
 * the small tables here, whole songs from the arrangement builders. The order of the rules decides
 * prompts that contain keywords of several.
 */
#include "ui/ai/offline_answers.h"

#include <cctype>
#include <initializer_list>

#include "project/fx_factory.h"
#include "project/utf8_text.h"
#include "ui/ai/offline_arrangements.h"

namespace lyrabox::ui {

namespace {

constexpr std::string_view kVibeText =
    "I'm ready to craft an arrangement for you! What musical direction or genre would you like to build?";
constexpr std::string_view kRaveText =
    "Created an evolving 3-minute Hardcore Rave track at 165 BPM across 6 multi-layered boutique studios "
    "(Zororu Lead, KeyForge Rave Piano, ZororuExo Gabber Kick, Biotox Acid 303, Harmia Shimmer Pad, "
    "Hardcore Breakbeat) featuring multi-section arrangement from tension-building intro and acid drop to "
    "an emotional melodic breakdown and climax drop.";
constexpr std::string_view kAnthemText =
    "Created a full evolving multi-section arrangement at 124 BPM featuring Zororu lead melodies, Turkish "
    "Clarinet emotional solo in the breakdown, rich KeyForge piano chords, driving Biotox sub-bass, Harmia "
    "shimmering atmospheric pads, and authentic Anatolian percussion.";
constexpr std::string_view kDarbukaText =
    "Composed an authentic Anatolian Darbuka percussion rhythm featuring resonant Doum strikes on downbeats "
    "with syncopated Tek and Ka finger rolls.";
constexpr std::string_view kChordsText =
    "Constructed an emotive 4-bar harmonic progression (Am - Fmaj7 - C - G/B) with humanized velocity "
    "scaling across the KeyForge piano engine.";
constexpr std::string_view kSweepText =
    "Created an evolving 4-bar ambient reverb sweep clip directly automated on the timeline.";
constexpr std::string_view kLeadText =
    "Composed an expressive melodic theme in A Minor voiced for the Zororu synthesizer.";

// Tick, stroke, velocity. Eight hits, 240 ticks apart, fill ticks 0 to 1920.
constexpr ActionHit kGrooveHits[] = {
    {0, 0, 115}, {240, 1, 95}, {480, 2, 90}, {720, 1, 100}, {960, 0, 110}, {1200, 1, 95}, {1440, 3, 105}, {1680, 4, 90},
};

// Am - Fmaj7 - C - G/B, three notes a chord, 960 ticks each.
constexpr ActionNote kChordNotes[] = {
    {57, 0, 960, 88},    {60, 0, 960, 84},    {64, 0, 960, 92},    {53, 960, 960, 86},
    {57, 960, 960, 82},  {60, 960, 960, 90},  {48, 1920, 960, 89}, {52, 1920, 960, 85},
    {55, 1920, 960, 94}, {55, 2880, 960, 88}, {59, 2880, 960, 84}, {62, 2880, 960, 91},
};

// Pitch, start, duration, velocity. The six notes follow each other without gaps: each start is
// the previous start plus its duration, and the last ends at 2880 + 960 = 3840.
constexpr ActionNote kLeadNotes[] = {
    {69, 0, 480, 105}, {71, 480, 480, 100}, {72, 960, 480, 110}, {76, 1440, 960, 115}, {74, 2400, 480, 100}, {72, 2880, 960, 105},
};

AiClarification vibe_question() {
    AiClarification c;
    c.question = "Select the musical vibe you want to compose:";
    c.kind = "single_select";
    c.options = {"Melodic EDM Anthem (124 BPM)", "Anatolian Microtonal Acoustic Fusion (116 BPM)",
                 "Dark Cyberpunk Synthwave (110 BPM)", "Warm Lo-Fi Ambient Chillout (85 BPM)"};
    return c;
}

// Bytes from 0x80 up belong to multi-byte UTF-8 characters and count as letters, so a keyword next
// to a letter such as "ğ" is not a whole word. The cast matters because isalnum is undefined for
// negative char values other than EOF.
bool word_byte(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isalnum(u);
}

// `word` standing as a whole word in `s`, also with a plural "s" ("chords", "drums").
bool has_word(std::string_view s, std::string_view word) {
    // A rejected occurrence doesn't end the search. In "administer 3 min" the "min" inside the
    // first word fails the test on its left side, and the search goes on from the next byte to the
    // real word.
    for (std::size_t at = s.find(word); at != std::string_view::npos; at = s.find(word, at + 1)) {
        if (at > 0 && word_byte(s[at - 1])) continue;
        // One "s" after the word is stepped over before the right side is tested: "drums" passes
        // for "drum", while "minor" fails for "min" because "o" follows.
        std::size_t end = at + word.size();
        if (end < s.size() && s[end] == 's') ++end;
        if (end < s.size() && word_byte(s[end])) continue;
        return true;
    }
    return false;
}

bool contains_any(const std::string& s, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (has_word(s, w)) return true;
    return false;
}

// Wraps one fixed text with its action and question; replies without a question leave the last
// argument out.
AiReply reply(std::string_view text, std::optional<DawAction> action, std::optional<AiClarification> question = {}) {
    return AiReply{std::string(text), std::move(question), std::move(action), kOfflineTokens};
}

}  // namespace

AiReply offline_answer(std::string_view prompt) {
    const std::string p = utf8_lower(prompt);
    // "produce" and "make music" count only as the entire prompt, so "produce a rave" goes on to
    // the rules below.
    if (contains_any(p, {"help", "vibe", "style"}) || p == "produce" || p == "make music")
        return reply(kVibeText, std::nullopt, vibe_question());
    if (contains_any(p, {"hardcore", "rave", "gabber"}))
        return reply(kRaveText, DawAction::Batch{offline_rave_arrangement()});
    // Stands before the rules for single parts, because a request for a full song often names
    // them: "Compose a full song with ... Darbuka percussion" must give the arrangement, not just
    // a groove.
    if (contains_any(p, {"brenvik", "full", "song", "complete", "minute", "min", "anthem"}))
        return reply(kAnthemText, DawAction::Batch{offline_anthem_arrangement()});
    if (contains_any(p, {"darbuka", "drum", "percussion", "anatolian"}))
        return reply(kDarbukaText, DawAction::AddDarbukaHits{"AI Turkish Darbuka Groove", {std::begin(kGrooveHits), std::end(kGrooveHits)}});
    // "Generate a warm chord progression in A minor" gets here because "minor" doesn't count as
    // "min" in the rule for full songs.
    if (contains_any(p, {"chord", "harmony"}))
        return reply(kChordsText,
                     DawAction::AddPianoNotes{"AI Emotional Chords", "KeyForge", {std::begin(kChordNotes), std::end(kChordNotes)}});
    // The clip goes on track id 1, from tick 0 for 3840 ticks, with depth 0.65 and param 0.45.
    if (contains_any(p, {"fx", "reverb", "sweep", "ambient"}))
        return reply(kSweepText, DawAction::AddFxClip{1, 0, 3840, "AI Reverb Sweep",
                                                      new_fx_clip("AI Reverb Sweep", "Reverb", 0.65f, 0.45f)});
    // Words that name a piece of music in general, or where an edit goes ("to the track"), give way
    // to the kinds of answer named above.
    if (contains_any(p, {"beat", "track"})) return reply(kAnthemText, DawAction::Batch{offline_anthem_arrangement()});
    // Also the answer to an empty prompt, since no keyword can be found in it.
    return reply(kLeadText,
                 DawAction::AddPianoNotes{"AI Lead Melody", "Zororu", {std::begin(kLeadNotes), std::end(kLeadNotes)}});
}

}  // namespace lyrabox::ui
