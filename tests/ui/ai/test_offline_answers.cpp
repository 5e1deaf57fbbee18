/*
 * Checks the built-in answers that are picked from keywords in the prompt. One prompt goes through
 * a cascade of rules and comes back as a reply holding either a question card or an action for the
 * project. The tests first sort replies into broad kinds to check which rule won, then compare
 * full texts and notes for sample prompts. The suggested options and the quick prompts are fed
 * back through the same function, so their wording has to keep hitting the intended rule.
 */
#include <gtest/gtest.h>

#include <string>

#include "project/fx_factory.h"
#include "ui/ai/offline_answers.h"
#include "ui/ai/offline_arrangements.h"

namespace lyrabox::ui {
namespace {

using A = DawAction;

enum class Answer { Vibe, Rave, Anthem, Darbuka, Chords, Sweep, Lead };

// Sorts a reply by its content, since it carries no label of its own. A reply without a
// clarification must hold an action, and one that is no batch, darbuka or effect action must be
// AddPianoNotes, because the last line reads its name unchecked.
Answer kind_of(const AiReply& r) {
    if (r.clarification) return Answer::Vibe;
    // The two batches are told apart by length alone: the rave has 27 steps and the anthem 26.
    // Changing the number of rave steps means changing this number too, or raves are reported as
    // anthems.
    if (const auto* b = r.action->get_if<A::Batch>())
        return b->actions.size() == 27 ? Answer::Rave : Answer::Anthem;
    if (r.action->is<A::AddDarbukaHits>()) return Answer::Darbuka;
    if (r.action->is<A::AddFxClip>()) return Answer::Sweep;
    return r.action->get_if<A::AddPianoNotes>()->name == "AI Emotional Chords" ? Answer::Chords : Answer::Lead;
}

TEST(OfflineAnswer, KeywordCascadeInOrder) {
    struct Case {
        const char* prompt;
        Answer expected;
    };
    // Rows pair prompts that differ in one detail, so that a failure points to one rule. "produce"
    // alone opens the vibe question, while "produce a beat" gets the anthem; "min" as a word asks
    // for a long piece, while "minor" leaves the chord rule to decide. The literal with "drum" is
    // split in two because d is a hex digit and would otherwise be read as part of the escape
    // before it.
    const Case cases[] = {
        {"help me", Answer::Vibe},
        {"what VIBE?", Answer::Vibe},
        {"in the style of", Answer::Vibe},
        {"produce", Answer::Vibe},
        {"PRODUCE", Answer::Vibe},
        {"Make Music", Answer::Vibe},
        {"make music now", Answer::Lead},    // not the whole prompt, and "music" holds no keyword
        {"hardcore track", Answer::Rave},     // rave rule before the anthem rule
        {"GABBER", Answer::Rave},
        {"brenvik", Answer::Anthem},
        {"a chord in a minor key", Answer::Chords},  // "minor" is not the word "min"
        {"a 3 min piece", Answer::Anthem},
        {"complete", Answer::Anthem},
        {"drum groove", Answer::Darbuka},
        {"drums", Answer::Darbuka},
        {"percussion", Answer::Darbuka},
        {"some harmony", Answer::Chords},
        {"CHORDS", Answer::Chords},
        {"reverb please", Answer::Sweep},
        {"fx", Answer::Sweep},
        {"hello", Answer::Lead},
        {"", Answer::Lead},
        // Keywords inside other words do not count.
        {"helpless tracker with a fullness of upbeat songbirds", Answer::Lead},
        {"stylesheet", Answer::Lead},
        {"effects for drummers", Answer::Lead},
        {"chordal", Answer::Lead},
        {"a-minor-ish: no; drum-kit!", Answer::Darbuka},  // punctuation ends a word
        {"\xC3\xBC" "drum", Answer::Lead},                  // a letter outside ASCII is part of the word
        // "beat" and "track" name music in general: a kind of answer the prompt names comes first.
        {"produce a beat", Answer::Anthem},
        {"a darbuka beat", Answer::Darbuka},
        {"put reverb on the track", Answer::Sweep},
        {"make a track", Answer::Anthem},
    };
    for (const Case& c : cases) {
        const AiReply r = offline_answer(c.prompt);
        EXPECT_EQ(r.tokens_used, 180u) << c.prompt;
        // Exactly one of the two must be set: the values are compared as booleans, so both present
        // or both absent fails. kind_of relies on this.
        EXPECT_NE(r.action.has_value(), r.clarification.has_value()) << c.prompt;
        EXPECT_EQ(kind_of(r), c.expected) << c.prompt;
    }
}

// A chosen option is sent as the next prompt, as answer_single_select returns the option text
// itself. Rewording an option can therefore change which answer it leads to.
TEST(OfflineAnswer, TheFourVibeOptionsEachGetTheAnswerTheirWordsName) {
    const AiReply r = offline_answer("help");
    EXPECT_EQ(r.text, "I'm ready to craft an arrangement for you! What musical direction or genre would you like to build?");
    ASSERT_TRUE(r.clarification);
    // The parentheses around the expected card are needed: the macro would otherwise split its
    // arguments at the commas inside the braces.
    EXPECT_EQ(*r.clarification, (AiClarification{"Select the musical vibe you want to compose:", "single_select",
                                                 {"Melodic EDM Anthem (124 BPM)",
                                                  "Anatolian Microtonal Acoustic Fusion (116 BPM)",
                                                  "Dark Cyberpunk Synthwave (110 BPM)",
                                                  "Warm Lo-Fi Ambient Chillout (85 BPM)"},
                                                 {},
                                                 false}));
    // The anthem is the 124 BPM arrangement, the darbuka groove the Anatolian one, the sweep the
    // ambient one; the synth lead answers the rest.
    const Answer expected[] = {Answer::Anthem, Answer::Darbuka, Answer::Lead, Answer::Sweep};
    // Stops the test here if the count is off, since the loop indexes both lists up to 4.
    ASSERT_EQ(r.clarification->options.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(kind_of(offline_answer(r.clarification->options[i])), expected[i]) << r.clarification->options[i];
}

TEST(OfflineAnswer, GoldenAnswers) {
    const AiReply groove = offline_answer("darbuka");
    EXPECT_EQ(groove.text, "Composed an authentic Anatolian Darbuka percussion rhythm featuring resonant Doum strikes on "
                           "downbeats with syncopated Tek and Ka finger rolls.");
    // Each hit is tick, stroke number and velocity. Eight hits 240 ticks apart, from 0 to 1680,
    // fill 1920 ticks.
    EXPECT_EQ(groove.action, DawAction(A::AddDarbukaHits{"AI Turkish Darbuka Groove",
                                                         {{0, 0, 115}, {240, 1, 95}, {480, 2, 90}, {720, 1, 100},
                                                          {960, 0, 110}, {1200, 1, 95}, {1440, 3, 105}, {1680, 4, 90}}}));

    const AiReply chords = offline_answer("chord");
    EXPECT_EQ(chords.text, "Constructed an emotive 4-bar harmonic progression (Am - Fmaj7 - C - G/B) with humanized "
                           "velocity scaling across the KeyForge piano engine.");
    // Each note is pitch, start, length and velocity. Three notes share a start and the next chord
    // begins 960 ticks later, so the four chords end at 3840. Pitches 57, 60 and 64 are A, C and
    // E, the Am that the text names first.
    EXPECT_EQ(chords.action,
              DawAction(A::AddPianoNotes{"AI Emotional Chords", "KeyForge",
                                         {{57, 0, 960, 88}, {60, 0, 960, 84}, {64, 0, 960, 92},
                                          {53, 960, 960, 86}, {57, 960, 960, 82}, {60, 960, 960, 90},
                                          {48, 1920, 960, 89}, {52, 1920, 960, 85}, {55, 1920, 960, 94},
                                          {55, 2880, 960, 88}, {59, 2880, 960, 84}, {62, 2880, 960, 91}}}));

    const AiReply sweep = offline_answer("sweep");
    EXPECT_EQ(sweep.text, "Created an evolving 4-bar ambient reverb sweep clip directly automated on the timeline.");
    EXPECT_EQ(sweep.action, DawAction(A::AddFxClip{1, 0, 3840, "AI Reverb Sweep",
                                                   new_fx_clip("AI Reverb Sweep", "Reverb", 0.65f, 0.45f)}));
    // "sweep" in the effect's name gives its filter settings.
    EXPECT_FLOAT_EQ(sweep.action->get_if<A::AddFxClip>()->fx.cutoff_hz, 3200.0f);

    const AiReply lead = offline_answer("hi");
    EXPECT_EQ(lead.text, "Composed an expressive melodic theme in A Minor voiced for the Zororu synthesizer.");
    // The notes join without gaps: the 76 starts at 1440 and lasts 960, so the next one starts at
    // 2400. The last ends at 3840, as the chords do.
    EXPECT_EQ(lead.action, DawAction(A::AddPianoNotes{"AI Lead Melody", "Zororu",
                                                      {{69, 0, 480, 105}, {71, 480, 480, 100}, {72, 960, 480, 110},
                                                       {76, 1440, 960, 115}, {74, 2400, 480, 100}, {72, 2880, 960, 105}}}));

    const AiReply rave = offline_answer("rave");
    EXPECT_TRUE(rave.text.starts_with("Created an evolving 3-minute Hardcore Rave track at 165 BPM"));
    // Only the link to the arrangement is checked here; its steps have their own tests.
    EXPECT_EQ(rave.action, DawAction(A::Batch{offline_rave_arrangement()}));
    const AiReply anthem = offline_answer("full song");
    EXPECT_TRUE(anthem.text.starts_with("Created a full evolving multi-section arrangement at 124 BPM"));
    EXPECT_TRUE(anthem.text.ends_with("and authentic Anatolian percussion."));
    EXPECT_EQ(anthem.action, DawAction(A::Batch{offline_anthem_arrangement()}));
}

TEST(QuickPrompts, EachGetsTheOfflineAnswerItsCaptionNames) {
    // Both lists are indexed by the position of the quick prompt, so a prompt added, removed or
    // moved needs the same change in each of them. The leading space of a caption is part of the
    // expected text.
    const Answer expected[] = {Answer::Anthem, Answer::Lead, Answer::Darbuka, Answer::Chords, Answer::Sweep};
    const char* captions[] = {" Full Song", " Lead", " Darbuka", " Chords", " FX"};
    for (std::size_t i = 0; i < kQuickPrompts.size(); ++i) {
        EXPECT_EQ(kQuickPrompts[i].caption, captions[i]);
        EXPECT_EQ(kind_of(offline_answer(kQuickPrompts[i].prompt)), expected[i]) << kQuickPrompts[i].prompt;
    }
    EXPECT_EQ(kQuickPrompts[2].prompt, "Create an authentic Turkish Darbuka percussion groove");
}

}  // namespace
}  // namespace lyrabox::ui
