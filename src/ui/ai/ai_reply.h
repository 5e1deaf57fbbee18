// One reply of the co-producer as the request worker hands it to the GUI thread, and how a
// completed job's result becomes one: cleaned text, edit commands (from the result, else from a
// fenced block of the raw text, else by keywords of the prompt), a question and a token count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "project/chat.h"
#include "project/daw_action.h"

namespace lyrabox::ui {

// What one reply carries, from the service or offline. The worker sends it as its Response.
struct AiReply {
    std::string text;
    std::optional<AiClarification> clarification;
    std::optional<DawAction> action;
    std::uint32_t tokens_used = 0;
    friend bool operator==(const AiReply&, const AiReply&) = default;
};

inline constexpr std::uint32_t kServiceDefaultTokens = 320;
inline constexpr std::string_view kNoResultText = "Arrangement generated successfully.";

// The text of a completed job's "result": "response" when it is a string, else "text" when it is.
std::optional<std::string> ai_result_text(const nlohmann::json& result);

// Commands of the first fenced block ```daw_actions ... ``` of a raw reply text, when the block is
// closed and its trimmed content reads as a command list.
std::optional<DawAction> fenced_daw_actions(std::string_view raw_text);

// The arrangement a prompt asks for when the service sent no commands: the rave arrangement for
// "rave", "hardcore" or "gabber"; the anthem for "full", "song", "drop", "minute", "beat" or "track";
// else none. Each as one Batch.
std::optional<DawAction> keyword_fallback_action(std::string_view prompt);

// A completed job's "result" (null when the reply had none) turned into the reply for `prompt`.
// Commands refused for values they cannot hold are named in a line after the text, and then no
// keyword arrangement stands in for them.
AiReply reply_from_completed_result(const nlohmann::json& result, std::string_view prompt);

}  // namespace lyrabox::ui
