// AI conversations kept with the project.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "project/daw_action.h"

namespace lyrabox {

// A multiple-choice question that a reply puts to the user.
struct AiClarification {
  std::string question;
  std::string kind;  // "multi_select" or anything else (single choice); stored as received
  std::vector<std::string> options;
  std::vector<std::string> selected;
  bool answered = false;

  friend bool operator==(const AiClarification&, const AiClarification&) = default;
};

struct ChatMessage {
  std::string id;  // "msg_" + Unix ms ("msg_err_" + Unix ms for an error message)
  bool is_user = false;
  std::string text;
  std::string timestamp;  // "hh:mm:ss" UTC
  std::optional<DawAction> action;
  std::optional<std::uint32_t> tokens_used;
  std::optional<AiClarification> clarification;
  std::optional<std::string> project_snapshot;  // compact project text, on user messages
  bool is_reverted = false;

  friend bool operator==(const ChatMessage&, const ChatMessage&) = default;
};

struct ChatSession {
  std::string id;  // "chat_" + Unix ms
  std::string title;
  std::string created_at;  // "hh:mm:ss" UTC
  std::vector<ChatMessage> messages;

  friend bool operator==(const ChatSession&, const ChatSession&) = default;
};

}  // namespace lyrabox
