/*
 * Checks how the JSON result of a completed AI job becomes a reply with a text, an action, a
 * question and a token count. The text comes from "response", then from "text", then from a fixed
 * sentence. The action comes from the "actions" list, then from a fenced daw_actions block in the
 * raw text, then from keywords in the user's prompt, which stand for a ready-made arrangement.
 * Commands that were recognised but refused end that search, so no arrangement takes their place.
 */
#include <gtest/gtest.h>

#include "ui/ai/ai_reply.h"

#include <nlohmann/json.hpp>
#include "ui/ai/offline_arrangements.h"
#include "ui/ai/reply_cleaning.h"

namespace lyrabox::ui {
namespace {

using json = nlohmann::json;
using A = DawAction;

// The keyword cases point to these two arrangements and use a null pointer for "no action
// expected", so both have to outlive the test bodies.
const DawAction kRave = A::Batch{offline_rave_arrangement()};
const DawAction kAnthem = A::Batch{offline_anthem_arrangement()};

TEST(CompletedResult, TextActionsQuestionAndTokens) {
    // The prompt "anything" matches no keyword, so the tempo action can only come from the
    // "actions" list.
    const json result = json::parse(R"({"response":"<think>hm</think>Here you go","text":"ignored",
        "actions":[{"type":"set_bpm","bpm":128}],
        "clarification":{"question":"More?","options":["Yes","No"]},"tokensUsed":1500})");
    const AiReply r = reply_from_completed_result(result, "anything");
    EXPECT_EQ(r.text, "Here you go");
    EXPECT_EQ(r.action, DawAction(A::SetBpm{128.0f}));
    ASSERT_TRUE(r.clarification);
    EXPECT_EQ(r.clarification->options, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(r.tokens_used, 1500u);
}

TEST(CompletedResult, TextFallbacksAndTokenDefaults) {
    struct Case {
        const char* name;
        const char* result;
        const char* text;
        std::uint32_t tokens;
    };
    // The count 320 stands in whenever "tokensUsed" is absent or not a non-negative integer;
    // 1500.0 is a fraction type to the JSON parser although its value is whole. 4294967297 is 2^32
    // + 1, so its low 32 bits give 1. An empty "response" and a missing one end in different
    // default sentences.
    const Case cases[] = {
        {"text used when response is not a string", R"({"response":5,"text":"From text"})", "From text", 320},
        {"empty response cleans to the cleaning default", R"({"response":""})", "Arrangement created successfully.", 320},
        {"no text at all", R"({})", "Arrangement generated successfully.", 320},
        {"no result", "null", "Arrangement generated successfully.", 320},
        {"token count as a fraction", R"({"tokensUsed":1500.0})", "Arrangement generated successfully.", 320},
        {"negative token count", R"({"tokensUsed":-3})", "Arrangement generated successfully.", 320},
        {"token count keeps its low 32 bits", R"({"tokensUsed":4294967297})", "Arrangement generated successfully.", 1},
    };
    for (const Case& c : cases) {
        const AiReply r = reply_from_completed_result(json::parse(c.result), "hello");
        EXPECT_EQ(r.text, c.text) << c.name;
        EXPECT_EQ(r.tokens_used, c.tokens) << c.name;
        EXPECT_FALSE(r.action) << c.name;
        EXPECT_FALSE(r.clarification) << c.name;
    }
}

TEST(CompletedResult, CommandsFromAClosedFencedBlockOfTheRawText) {
    // The block is read from the raw text and then cut from the shown one: "Done\n" and "\nbye"
    // remain, which join to "Done\n\nbye".
    const json closed = {{"response", "Done\n```daw_actions\n  [{\"type\":\"clear_tracks\"}]  \n```\nbye"}};
    const AiReply r = reply_from_completed_result(closed, "hello");
    EXPECT_EQ(r.text, "Done\n\nbye");
    EXPECT_EQ(r.action, DawAction(A::ClearAllTracks{}));

    // Commands of the result come first; an unclosed or unreadable block gives none.
    const json both = {{"response", "```daw_actions [{\"type\":\"clear_tracks\"}] ```"},
                       {"actions", json::parse(R"([{"type":"set_bpm","bpm":99}])")}};
    EXPECT_EQ(reply_from_completed_result(both, "x").action, DawAction(A::SetBpm{99.0f}));
    // The prompt "x" matches no keyword, so an empty action here means that the block gave
    // nothing. The first block lacks its closing fence; the second holds NaN, which is not JSON.
    EXPECT_FALSE(reply_from_completed_result({{"response", "```daw_actions [{\"type\":\"clear_tracks\"}]"}}, "x").action);
    EXPECT_FALSE(reply_from_completed_result({{"response", "```daw_actions [{\"type\":NaN}] ```"}}, "x").action);
}

TEST(CompletedResult, KeywordFallbackWhenNoCommandsCame) {
    struct Case {
        const char* prompt;
        const DawAction* expected;
    };
    const Case cases[] = {
        {"make a RAVE", &kRave},        {"hardcore track", &kRave}, {"gabber", &kRave},
        {"build the drop", &kAnthem},   {"a full song", &kAnthem},  {"heartbeat", &kAnthem},
        {"two minutes", &kAnthem},      {"complete it", nullptr},  {"hello there", nullptr},
    };
    for (const Case& c : cases) {
        const AiReply r = reply_from_completed_result(json::object(), c.prompt);
        if (c.expected)
            EXPECT_EQ(r.action, *c.expected) << c.prompt;
        else
            EXPECT_FALSE(r.action) << c.prompt;
    }
    // Unknown commands are no commands: the fallback still applies.
    EXPECT_EQ(reply_from_completed_result(json::parse(R"({"actions":[{"type":"dance"}]})"), "rave").action, kRave);
}

TEST(CompletedResult, RefusedCommandsAreNamedAndNotReplacedByAnArrangement) {
    // 1e39 is a valid JSON number but lies above the largest float, about 3.4e38. The prompt "full
    // song" would otherwise bring the anthem, so the empty action shows that the refusal stopped
    // the fallback.
    const AiReply r = reply_from_completed_result(
        json::parse(R"({"response":"Tempo coming up","actions":[{"type":"set_bpm","bpm":1e39}]})"), "full song");
    EXPECT_FALSE(r.action);
    EXPECT_EQ(r.text, "Tempo coming up\n\nSkipped 1 command with unusable values: set_bpm (\"bpm\" is out of range).");
}

}  // namespace
}  // namespace lyrabox::ui
