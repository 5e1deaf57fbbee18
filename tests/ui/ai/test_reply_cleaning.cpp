#include <gtest/gtest.h>

#include <string>

#include "ui/ai/reply_cleaning.h"

namespace lyrabox::ui {
namespace {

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

TEST(CleanAiResponseText, LeakedReasoningGetsTheFixedText) {
    EXPECT_EQ(kLeakedReasoningReply.size(), 202u);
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
    EXPECT_EQ(clean_ai_response_text("I think we need to add drums."), "I think we need to add drums.");
}

}  // namespace
}  // namespace lyrabox::ui
