// The co-producer's side panel: the header, the chat view (offline banner, message list, hints, quick
// prompts, prompt box, Send / Abort / Clear, status line) or the chat history. The panel changes only
// the link, the prompt text and a question's answer; everything that rewrites the project it asks
// for in the frame's requests, which the shell serves right after it.
#pragma once

#include <optional>
#include <string>

#include "project/daw_action.h"
#include "project/project.h"
#include "ui/ai/action_summary.h"
#include "ui/ai/ai_link.h"
#include "ui/paint/shapes.h"

namespace lyrabox::ui {

// What the panel asks of the shell in one frame; a later request of a kind replaces an earlier one.
// Served in this order: the prompt, the revert, a new chat, the selection, the deletion, the action.
struct AiSidebarRequests {
    bool new_chat = false;
    std::optional<std::string> select_chat;
    std::optional<std::string> delete_chat;
    std::optional<RevertRequest> revert;
    // A prompt to send: typed and sent with "Send to AI", or the answer to a question.
    std::optional<std::string> pending_prompt;
    std::optional<DawAction> apply_action;  // a copy of a reply's action
};

struct AiSidebarView {
    bool awaiting_answer = false;  // the active chat holds an unanswered question
    bool has_token = false;        // without one the offline banner shows
    FontLookup fonts;              // baked fonts by size (may be empty: the current font, scaled)
    ShapeList* painted = nullptr;  // receives every shape painted (tests)
};

// Draws the panel into the current window, which it fills.
void show_ai_sidebar(AiLink& link, Project& project, AiSidebarRequests& requests, const AiSidebarView& view);

}  // namespace lyrabox::ui
