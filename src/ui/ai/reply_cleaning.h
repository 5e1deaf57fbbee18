// Making a reply of the AI service presentable: reasoning spans, fenced blocks and a trailing
// command list are taken out, and a reply that is only leaked reasoning gets a fixed text.
#pragma once

#include <string>
#include <string_view>

namespace lyrabox::ui {

// Fixed texts of the cleaning.
inline constexpr std::string_view kLeakedReasoningReply =
    "I've structured a complete musical arrangement for you with melodic leads, harmonic chords, "
    "driving bass, and energetic rhythms. You can review the actions below and apply them directly to "
    "your project.";
inline constexpr std::string_view kEmptyReplyText = "Arrangement created successfully.";

// In order: removes every "<think>"..."</think>" span (an unclosed one cuts the text), then every
// fenced block opened by ```daw_actions, then by ```json, then by any ``` (an unclosed fence cuts the
// text), cuts a trailing command list at {"actions": or else at [{"type":, and trims white space.
// A text that reads as leaked reasoning becomes kLeakedReasoningReply, an empty one kEmptyReplyText.
std::string clean_ai_response_text(std::string_view text);

}  // namespace lyrabox::ui
