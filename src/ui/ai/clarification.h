// Questions with fixed choices that a reply puts to the user: reading them from a service result,
// the state of their widgets, and turning an answer into the next prompt. The sidebar draws the
// widgets from what these functions return.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "project/chat.h"
#include "project/project.h"

namespace lyrabox::ui {

inline constexpr std::string_view kMultiSelectKind = "multi_select";
inline constexpr std::string_view kSingleSelectKind = "single_select";

// An object with a string "question", a kind from "type" (or, when "type" is missing, "kind"; a
// present one that is not a string gives "single_select") and the string elements of "options";
// none when the question is missing or no option is a string.
std::optional<AiClarification> parse_ai_clarification(const nlohmann::json& value);

// Which answer widgets a clarification shows under its question.
enum class ClarificationForm : std::uint8_t {
    Answered,      // "Answered: " and the selected texts; nothing to press
    MultiSelect,   // a checkbox per option and "Submit Choices"
    SingleSelect,  // one button per option
};
ClarificationForm clarification_form(const AiClarification& c);

// "Answered: " followed by the selected texts joined with ", ", in their stored order.
std::string answered_line(const AiClarification& c);

// A press on a single-select option: the option becomes the one selected text, the question is
// answered, and the option text is the prompt to send (a blank one is ignored by the sender).
std::string answer_single_select(AiClarification& c, const std::string& option);

// "Submit Choices" of a multi-select form: takes every text out of the shared tick set. With none
// ticked nothing changes and none is returned. Otherwise the ticked texts become `selected` (first
// this question's options in their order, then any other ticked texts in byte order, so the answer
// reads the same every run), the question is answered and "Selected options: " followed by the texts
// joined with ", " is the prompt to send.
std::optional<std::string> submit_multi_select(AiClarification& c, std::unordered_set<std::string>& ticked);

// Ticking or unticking an option in a multi-select form.
void set_option_ticked(std::unordered_set<std::string>& ticked, const std::string& option, bool on);

// Whether a chat holds an assistant message whose question is not answered yet.
bool chat_awaits_answer(const ChatSession& chat);

// The same for the chat the sidebar shows (the active one, else the first); false without chats.
bool awaiting_answer(const Project& project);

// Texts of an assistant message's header row.
inline constexpr std::string_view kReplyHeaderLabel = " Co-Producer";  // after the sparkle glyph
// "{n} tokens", or empty without a count.
std::string reply_tokens_text(const std::optional<std::uint32_t>& tokens_used);

}  // namespace lyrabox::ui
