// What one chat message keeps: at most 256 KiB of text and 64 options of a question. A longer text
// is cut at a character and ends in a line "… (N more characters left out)"; options past the 64th
// are dropped and the question says how many. Replies, errors and prompts are capped when they
// become messages, and the chats of a project read at start-up are capped too, so no text the panel
// draws is larger than this.
#pragma once

#include <cstddef>
#include <string>

#include "project/chat.h"
#include "project/project.h"

namespace lyrabox::ui {

inline constexpr std::size_t kMaxMessageTextBytes = 256 * 1024;
inline constexpr std::size_t kMaxQuestionOptions = 64;

// The text as a message keeps it: unchanged when it fits, else cut so that, with its note of what
// was left out, it is at most kMaxMessageTextBytes long. Capping twice gives the same text.
std::string capped_message_text(std::string text);

// The message with its text, its question and options capped. True when anything was cut.
bool cap_chat_message(ChatMessage& message);

// Every message of every chat capped; true when anything was cut.
bool cap_project_chats(Project& project);

// "12,345,678".
std::string grouped_count(std::size_t n);

}  // namespace lyrabox::ui
