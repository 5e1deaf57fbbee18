/*
 * Builds the chat reply from the service's completed JSON result. reply_from_completed_result
 * takes the text, then looks for edit commands in order: the "actions" member, a daw_actions block
 * in the raw text, and an offline arrangement chosen by words in the prompt. A later source is
 * tried when the earlier ones gave no action, and the last is held back if a command was refused.
 */
#include "ui/ai/ai_reply.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <nlohmann/json.hpp>

#include "project/utf8_text.h"
#include "ui/ai/action_parser.h"
#include "ui/ai/clarification.h"
#include "ui/ai/offline_arrangements.h"
#include "ui/ai/reply_cleaning.h"

namespace lyrabox::ui {

namespace {

// Plain substring search, so "beats" matches "beat". Case matters: the words are given in lower
// case and the caller lowers the text first.
bool contains_any(const std::string& s, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (s.find(w) != std::string::npos) return true;
    return false;
}

const nlohmann::json& member_or_null(const nlohmann::json& obj, const char* key) {
    // The static null lets a reference be returned for a missing member. A found member is a
    // reference into obj, which has to outlive it.
    static const nlohmann::json kNull;
    if (!obj.is_object()) return kNull;
    auto it = obj.find(key);
    return it == obj.end() ? kNull : *it;
}

// The commands of the block ```daw_actions ... ```, read with the refusals kept.
ParsedActions fenced_actions(std::string_view raw) {
    constexpr std::string_view kOpen = "```daw_actions";
    // Boyer-Moore-Horspool: a wall of backquotes costs no more than other text.
    const auto found = std::search(raw.begin(), raw.end(), std::boyer_moore_horspool_searcher(kOpen.begin(), kOpen.end()));
    if (found == raw.end()) return {};
    const std::size_t open = std::size_t(found - raw.begin());
    const std::size_t body = open + kOpen.size();
    const std::size_t close = raw.find("```", body);
    // A block with no closing fence gives nothing, so the start of a cut-off list is not read as
    // commands.
    if (close == std::string_view::npos) return {};
    std::string_view inner = raw.substr(body, close - body);
    constexpr std::string_view kWhite = " \t\n\r\f\v";
    const std::size_t a = inner.find_first_not_of(kWhite);
    if (a == std::string_view::npos) return {};
    // For "\n[1]\n" a is 1 and the last non-blank index is 3, so three characters remain.
    inner = inner.substr(a, inner.find_last_not_of(kWhite) - a + 1);
    // The false turns exceptions off: malformed JSON comes back as a discarded value, tested next.
    const nlohmann::json value = nlohmann::json::parse(inner, nullptr, false);
    if (value.is_discarded()) return {};
    return parse_daw_action_list(value);
}

}  // namespace

std::optional<std::string> ai_result_text(const nlohmann::json& result) {
    const nlohmann::json& response = member_or_null(result, "response");
    // A string here wins even if it is empty.
    if (response.is_string()) return response.get<std::string>();
    const nlohmann::json& text = member_or_null(result, "text");
    if (text.is_string()) return text.get<std::string>();
    return std::nullopt;
}

std::optional<DawAction> fenced_daw_actions(std::string_view raw_text) { return fenced_actions(raw_text).action; }

std::optional<DawAction> keyword_fallback_action(std::string_view prompt) {
    const std::string p = utf8_lower(prompt);
    // Tested first, so "hardcore track" gives the rave arrangement although "track" is in the
    // second list.
    if (contains_any(p, {"rave", "hardcore", "gabber"}))
        return DawAction(DawAction::Batch{offline_rave_arrangement()});
    if (contains_any(p, {"full", "song", "drop", "minute", "beat", "track"}))
        return DawAction(DawAction::Batch{offline_anthem_arrangement()});
    return std::nullopt;
}

AiReply reply_from_completed_result(const nlohmann::json& result, std::string_view prompt) {
    const std::string raw = ai_result_text(result).value_or(std::string(kNoResultText));

    AiReply reply;
    reply.text = clean_ai_response_text(raw);

    ParsedActions parsed = parse_daw_action_list(member_or_null(result, "actions"));
    if (!parsed.action) {
        // Searched in raw rather than reply.text, so the outcome does not depend on what the
        // cleaning leaves.
        ParsedActions fenced = fenced_actions(raw);
        if (fenced.action || fenced.had_commands) {
            // Refusals from "actions" go in front, so the note lists them before those of the
            // block.
            fenced.refused.insert(fenced.refused.begin(), parsed.refused.begin(), parsed.refused.end());
            fenced.had_commands = fenced.had_commands || parsed.had_commands;
            parsed = std::move(fenced);
        }
    }
    reply.action = std::move(parsed.action);
    // With a refusal present the prompt's words are not consulted, so a skipped tempo command in a
    // prompt about a "beat" does not turn into a whole arrangement.
    if (!reply.action && parsed.refused.empty()) reply.action = keyword_fallback_action(prompt);
    if (!parsed.refused.empty()) reply.text += "\n\n" + refused_commands_note(parsed.refused);

    reply.clarification = parse_ai_clarification(member_or_null(result, "clarification"));

    const nlohmann::json& tokens = member_or_null(result, "tokensUsed");
    // A missing, negative or fractional count gives kServiceDefaultTokens.
    reply.tokens_used = (tokens.is_number_unsigned() || (tokens.is_number_integer() && tokens.get<std::int64_t>() >= 0))
                            ? static_cast<std::uint32_t>(tokens.get<std::uint64_t>())
                            : kServiceDefaultTokens;
    return reply;
}

}  // namespace lyrabox::ui
