/*
 * Checks the question cards an assistant reply can carry: reading one from JSON, choosing the form
 * it is shown in, answering it, and finding out whether the shown chat still waits for an answer.
 * Parsing yields an unanswered card; answering then changes the card in place and returns the text
 * for the next prompt. Multi-select cards share one set of ticks kept outside the cards, so
 * submitting one card also affects the others.
 */
#include <gtest/gtest.h>

#include "ui/ai/clarification.h"

namespace lyrabox::ui {
namespace {

using json = nlohmann::json;

TEST(ParseAiClarification, QuestionKindAndOptions) {
    struct Case {
        const char* name;
        const char* value;
        // Empty when the value makes no card. A card needs a string question and at least one
        // string option, so a list holding just numbers counts as no options.
        std::optional<AiClarification> expected;
    };
    const Case cases[] = {
        {"single by default", R"({"question":"Genre?","options":["House","Techno"]})",
         AiClarification{"Genre?", "single_select", {"House", "Techno"}, {}, false}},
        {"type gives the kind", R"({"question":"Q","type":"multi_select","options":["a"]})",
         AiClarification{"Q", "multi_select", {"a"}, {}, false}},
        {"kind when type is missing", R"({"question":"Q","kind":"multi_select","options":["a"]})",
         AiClarification{"Q", "multi_select", {"a"}, {}, false}},
        {"a present type decides, even a number", R"({"question":"Q","type":3,"kind":"multi_select","options":["a"]})",
         AiClarification{"Q", "single_select", {"a"}, {}, false}},
        {"other kinds are kept as written", R"({"question":"Q","type":"Multi_Select","options":["a"]})",
         AiClarification{"Q", "Multi_Select", {"a"}, {}, false}},
        {"non-string options are skipped; selected and answered are not read",
         R"({"question":"Q","options":[1,"a",null,"b"],"selected":["a"],"answered":true})",
         AiClarification{"Q", "single_select", {"a", "b"}, {}, false}},
        {"no options", R"({"question":"Q"})", std::nullopt},
        {"empty options", R"({"question":"Q","options":[]})", std::nullopt},
        {"only numbers", R"({"question":"Q","options":[1,2]})", std::nullopt},
        {"options not an array", R"({"question":"Q","options":"a"})", std::nullopt},
        {"question not a string", R"({"question":5,"options":["a"]})", std::nullopt},
        {"not an object", R"(["Q"])", std::nullopt},
        {"null", "null", std::nullopt},
    };
    // json::parse runs first, so the function under test gets a parsed value and not raw text. The
    // row named "null" is therefore a JSON null, not a missing argument.
    for (const Case& c : cases) EXPECT_EQ(parse_ai_clarification(json::parse(c.value)), c.expected) << c.name;
}

TEST(ClarificationAnswers, SingleSelectAnswersOnceWithTheOptionAsPrompt) {
    // The braces fill question, kind, options, selected and answered in that order, so a field
    // added in between would shift these initializers.
    AiClarification c{"Genre?", "single_select", {"House", "Techno"}, {}, false};
    EXPECT_EQ(clarification_form(c), ClarificationForm::SingleSelect);
    EXPECT_EQ(answer_single_select(c, "Techno"), "Techno");
    EXPECT_EQ(c.selected, (std::vector<std::string>{"Techno"}));
    EXPECT_TRUE(c.answered);
    EXPECT_EQ(clarification_form(c), ClarificationForm::Answered);
    EXPECT_EQ(answered_line(c), "Answered: Techno");

    // Any kind other than exactly "multi_select" is a single choice.
    EXPECT_EQ(clarification_form({"Q", "Multi_Select", {"a"}, {}, false}), ClarificationForm::SingleSelect);
    EXPECT_EQ(clarification_form({"Q", "", {"a"}, {}, false}), ClarificationForm::SingleSelect);
}

TEST(ClarificationAnswers, MultiSelectTakesTheSharedTicks) {
    std::unordered_set<std::string> ticked;
    AiClarification c{"Layers?", "multi_select", {"Bass", "Pad", "Lead"}, {}, false};
    AiClarification other{"More?", "multi_select", {"Pad", "Vox"}, {}, false};
    EXPECT_EQ(clarification_form(c), ClarificationForm::MultiSelect);

    // Nothing ticked: nothing happens.
    EXPECT_EQ(submit_multi_select(c, ticked), std::nullopt);
    EXPECT_FALSE(c.answered);
    EXPECT_TRUE(c.selected.empty());

    set_option_ticked(ticked, "Lead", true);
    set_option_ticked(ticked, "Bass", true);
    set_option_ticked(ticked, "Vox", true);  // ticked in the other card
    set_option_ticked(ticked, "Pad", true);
    set_option_ticked(ticked, "Pad", false);
    // The set has no order of its own, so the fixed order expected here has to come from the
    // submit and not from the ticking, which went Lead, Bass, Vox. Vox is taken along though this
    // card does not offer it, and Pad is out because it was unticked again.
    EXPECT_EQ(submit_multi_select(c, ticked), "Selected options: Bass, Lead, Vox");
    EXPECT_EQ(c.selected, (std::vector<std::string>{"Bass", "Lead", "Vox"}));
    EXPECT_TRUE(c.answered);
    EXPECT_TRUE(ticked.empty());  // one submit empties the ticks of every card
    EXPECT_EQ(answered_line(c), "Answered: Bass, Lead, Vox");
    // Vox was ticked for this card, but the first submit used it up, so this card is back in the
    // nothing-ticked case.
    EXPECT_EQ(submit_multi_select(other, ticked), std::nullopt);
}

TEST(ClarificationAnswers, AwaitingAnswerLooksAtTheShownChatOnly) {
    Project p;
    EXPECT_FALSE(awaiting_answer(p));
    ChatMessage open_question;
    open_question.clarification = AiClarification{"Q", "single_select", {"a"}, {}, false};
    ChatMessage user_question = open_question;
    user_question.is_user = true;  // only assistant messages count
    p.ai_chats.push_back({"chat_1", "A", "00:00:00", {user_question}});
    // The open question is the second message, behind one without a clarification, so the index 1
    // used below to answer it depends on this order.
    p.ai_chats.push_back({"chat_2", "B", "00:00:00", {ChatMessage{}, open_question}});

    EXPECT_FALSE(awaiting_answer(p));  // no active id: the first chat
    p.active_ai_chat_id = "chat_2";
    EXPECT_TRUE(awaiting_answer(p));
    p.ai_chats[1].messages[1].clarification->answered = true;
    EXPECT_FALSE(awaiting_answer(p));
    // An id that matches no chat gives false here.
    p.active_ai_chat_id = "gone";
    EXPECT_FALSE(awaiting_answer(p));
}

TEST(ReplyHeader, TokenText) {
    EXPECT_EQ(reply_tokens_text(180u), "180 tokens");
    // A reply without a token count gets an empty text, not "0 tokens".
    EXPECT_EQ(reply_tokens_text(std::nullopt), "");
}

}  // namespace
}  // namespace lyrabox::ui
