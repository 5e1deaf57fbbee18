/*
 * Carries a question from a service's JSON to the prompt that answers it. Parsing yields the
 * question and its options, and clarification_form picks the widgets from its state. One of the
 * two answering functions then stores the chosen texts, marks the question answered and returns
 * the prompt; from then on its form is Answered whatever its kind, and its chat no longer waits
 * for it. All state lives in the objects passed in.
 */
#include "ui/ai/clarification.h"

#include <algorithm>
#include <vector>

namespace lyrabox::ui {

std::optional<AiClarification> parse_ai_clarification(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    auto q = value.find("question");
    if (q == value.end() || !q->is_string()) return std::nullopt;

    AiClarification c;
    c.question = q->get<std::string>();
    auto kind = value.find("type");
    if (kind == value.end()) kind = value.find("kind");
    c.kind = (kind != value.end() && kind->is_string()) ? kind->get<std::string>() : std::string(kSingleSelectKind);

    auto options = value.find("options");
    if (options == value.end() || !options->is_array()) return std::nullopt;
    for (const auto& o : *options)
        if (o.is_string()) c.options.push_back(o.get<std::string>());
    if (c.options.empty()) return std::nullopt;
    return c;
}

ClarificationForm clarification_form(const AiClarification& c) {
    if (c.answered) return ClarificationForm::Answered;
    // An unknown kind is shown as single-select.
    return c.kind == kMultiSelectKind ? ClarificationForm::MultiSelect : ClarificationForm::SingleSelect;
}

namespace {
std::string joined(const std::vector<std::string>& texts) {
    std::string s;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) s += ", ";
        s += texts[i];
    }
    return s;
}
}  // namespace

std::string answered_line(const AiClarification& c) { return "Answered: " + joined(c.selected); }

std::string answer_single_select(AiClarification& c, const std::string& option) {
    c.selected = {option};
    c.answered = true;
    return option;
}

std::optional<std::string> submit_multi_select(AiClarification& c, std::unordered_set<std::string>& ticked) {
    if (ticked.empty()) return std::nullopt;
    std::vector<std::string> chosen;
    for (const std::string& o : c.options) {
        auto it = ticked.find(o);
        if (it != ticked.end()) {
            chosen.push_back(o);
            // Taking each match out leaves only foreign texts in the set and lists a repeated
            // option once. With options A, B, C and ticks C, X, A, the prompt is "Selected
            // options: A, C, X".
            ticked.erase(it);
        }
    }
    std::vector<std::string> others(ticked.begin(), ticked.end());
    // An unordered_set has no fixed order, so the rest is sorted.
    std::sort(others.begin(), others.end());
    chosen.insert(chosen.end(), others.begin(), others.end());
    ticked.clear();

    c.selected = chosen;
    c.answered = true;
    return "Selected options: " + joined(chosen);
}

void set_option_ticked(std::unordered_set<std::string>& ticked, const std::string& option, bool on) {
    if (on)
        ticked.insert(option);
    else
        ticked.erase(option);
}

bool chat_awaits_answer(const ChatSession& chat) {
    return std::any_of(chat.messages.begin(), chat.messages.end(), [](const ChatMessage& m) {
        // User messages are passed over, and one open question is enough.
        return !m.is_user && m.clarification && !m.clarification->answered;
    });
}

bool awaiting_answer(const Project& project) {
    // The chat active_chat_or_new would pick: the active one, else the first.
    if (project.ai_chats.empty()) return false;
    if (project.active_ai_chat_id)
        for (const ChatSession& c : project.ai_chats)
            if (c.id == *project.active_ai_chat_id) return chat_awaits_answer(c);
    // Also reached when the active id matches no chat, as in shown_chat of the chat list.
    return chat_awaits_answer(project.ai_chats.front());
}

std::string reply_tokens_text(const std::optional<std::uint32_t>& tokens_used) {
    // A count of zero is still a count and gives "0 tokens".
    if (!tokens_used) return {};
    return std::to_string(*tokens_used) + " tokens";
}

}  // namespace lyrabox::ui
