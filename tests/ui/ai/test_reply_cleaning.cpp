/*
 * Checks how raw model replies are turned into the text shown in a chat. A table of samples fixes
 * the removal of reasoning spans, fenced blocks and trailing command lists, and a second set
 * covers replies that are replaced whole because they begin with or contain leaked reasoning.
 * Between them, a slow reference cleaner that restarts its search after each removal is compared
 * with clean_ai_response_text on random and hand-made texts.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ui/ai/reply_cleaning.h"

namespace lyrabox::ui {
namespace {

// A removed block leaves the white space on both sides alone, hence the two blanks in "A  B"; only
// the ends of the final text are trimmed. An opening without its closing marker cuts everything
// after it.
TEST(CleanAiResponseText, RemovesReasoningFencesAndTrailingCommandLists) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"span in the middle joins the sides directly", "Intro <think>plan</think>outro  ", "Intro outro"},
        {"two spans", "<think>a</think>A<think>b</think>B", "AB"},
        {"unclosed span cuts", "Here it is <think>and then", "Here it is"},
        {"only an unclosed span", "<think>we need to...", std::string(kEmptyReplyText)},
        {"closing tag before any opening stays", "a </think> b", "a </think> b"},
        {"daw_actions fence", "Done!\n```daw_actions\n[{\"type\":\"clear_tracks\"}]\n```\nEnjoy", "Done!\n\nEnjoy"},
        {"unclosed daw_actions fence cuts", "Done! ```daw_actions [{\"type\":", "Done!"},
        {"json fence", "A ```json {\"x\":1}``` B", "A  B"},
        {"any other fence", "A ```python\nprint(1)\n``` B", "A  B"},
        {"unclosed plain fence cuts", "A ``` rest", "A"},
        {"trailing actions object", "Built it. {\"actions\":[{\"type\":\"clear_tracks\"}]}", "Built it."},
        {"blank before the colon is no marker", "Built it. {\"actions\" : []}", "Built it. {\"actions\" : []}"},
        {"trailing command array", "Built it. [{\"type\":\"set_bpm\"}]", "Built it."},
        {"actions object wins over an earlier array", "x [{\"type\":1}] y {\"actions\":[]}", "x [{\"type\":1}] y"},
        {"white space only", " \n\t ", std::string(kEmptyReplyText)},
        {"letter case of the text is kept", "  Hello THERE  ", "Hello THERE"},
        {"unicode text passes", "Tempo \xC3\xBC" "ber 120 \xE2\x80\x94 ok", "Tempo \xC3\xBC" "ber 120 \xE2\x80\x94 ok"},
    };
    for (const Case& c : cases) EXPECT_EQ(clean_ai_response_text(c.in), c.out) << c.name;
}

// The rules as written: search the whole text again from its start after every removal.
std::string remove_blocks_by_the_rules(std::string s, std::string_view open, std::string_view close) {
    for (;;) {
        const std::size_t at = s.find(open);
        if (at == std::string::npos) return s;
        // Starts behind the opening marker. For plain fences both markers are the same three
        // backticks, so a search from the opening itself would find it again as its own end.
        const std::size_t end = s.find(close, at + open.size());
        if (end == std::string::npos) return s.erase(at);
        // For "<think>a</think>A" the opening is at 0 and the closing at 8, so 16 characters go
        // and "A" is left.
        s.erase(at, end + close.size() - at);
    }
}

// Order matters: for "``` a ```json b```" the json block goes first and the lone fence then cuts
// the rest, giving the empty-reply text, whereas plain fences first would leave "json b". Leaked
// reasoning is not handled here, so only texts free of it can be compared.
std::string clean_by_the_rules(std::string s) {
    s = remove_blocks_by_the_rules(s, "<think>", "</think>");
    s = remove_blocks_by_the_rules(s, "```daw_actions", "```");
    s = remove_blocks_by_the_rules(s, "```json", "```");
    s = remove_blocks_by_the_rules(s, "```", "```");
    if (const std::size_t at = s.find("{\"actions\":"); at != std::string::npos) s.erase(at);
    else if (const std::size_t at2 = s.find("[{\"type\":"); at2 != std::string::npos) s.erase(at2);
    const std::size_t a = s.find_first_not_of(" \t\n\r\f\v");
    if (a == std::string::npos) return std::string(kEmptyReplyText);
    // Both positions are inclusive, hence the plus one: "  Hello THERE  " has its first letter at
    // 2 and its last at 12, giving 11 characters.
    return s.substr(a, s.find_last_not_of(" \t\n\r\f\v") - a + 1);
}

// Removing the inner span from "<thi<think>x</think>nk>tail</think>after" creates a new opening,
// and the second removal leaves "after". A single pass has to notice such joins too.
TEST(CleanAiResponseText, OnePassGivesWhatRepeatedSearchesGive) {
    // Pieces of the markers, so that removals join the sides into new openings ("<thi" + "nk>").
    const char* pieces[] = {"<think>", "</think>", "<thi", "nk>", "</", "think>", "`", "``", "```", "daw_actions",
                            "json", "a", "b", " ", "\n", "{\"actions\":", "[{\"type\":", "<", ">", "x"};
    // The fixed seed repeats the same texts on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(34);
    std::uniform_int_distribution<int> piece(0, int(std::size(pieces)) - 1), count(0, 40);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int n = count(rng); n > 0; --n) text += pieces[piece(rng)];
        if (text.find("we ") != std::string::npos) continue;
        ASSERT_EQ(clean_ai_response_text(text), clean_by_the_rules(text)) << text;
    }
    // Joins found by hand.
    for (const char* text : {"<thi<think>x</think>nk>tail</think>after", "``<think></think>`a``` b", "<<think></think>think>q",
                             "`````` ``````", "```json``` ```daw_actions x``` y"})
        EXPECT_EQ(clean_ai_response_text(text), clean_by_the_rules(text)) << text;
}

TEST(CleanAiResponseText, LeakedReasoningGetsTheFixedText) {
    EXPECT_EQ(kLeakedReasoningReply.size(), 202u);
    // Letter case does not matter, and some phrases count in the middle of a text too. The last
    // sample begins with its phrase only once the span and the blanks are gone.
    const char* leaked[] = {
        "We Need To build a song. Here it is anyway.",
        "  we must answer",
        "Thinking Process: 1. tempo",
        "Let's analyze the request",
        "LET'S DESIGN a groove",
        "Sure. We need to produce a response with actions.",
        "Ok, we need to ensure the tempo fits.",
        "Fine; we need to consider the existing tracks first",
        "No code blocks, no JSON inside description.",
        "<think>x</think>   we need to hide this",
    };
    for (const char* t : leaked) EXPECT_EQ(clean_ai_response_text(t), kLeakedReasoningReply) << t;
    // "we need to" alone in mid-sentence is ordinary advice and must pass unchanged.
    EXPECT_EQ(clean_ai_response_text("I think we need to add drums."), "I think we need to add drums.");
}

}  // namespace
}  // namespace lyrabox::ui
