// The pieces of the co-producer panel, drawn by show_ai_sidebar in its layout order.
#pragma once

#include <imgui.h>

#include <cstddef>

#include "project/project.h"
#include "ui/ai/ai_link.h"
#include "ui/ai/ai_sidebar.h"
#include "ui/ai/sidebar_painter.h"

namespace lyrabox::ui {

// Title, "New", the chat count and the close button, then the rule below them.
void show_sidebar_header(SidebarPainter& p, AiLink& link, std::size_t chat_count, AiSidebarRequests& requests,
                         float width);

// The list of the project's chats with Open and delete, filling `height`.
void show_chat_history(SidebarPainter& p, AiLink& link, const Project& project, AiSidebarRequests& requests,
                       ImVec2 size);

// The active chat's conversation in a scroll area of `size` that follows new content while it is
// scrolled to its end.
void show_chat_messages(SidebarPainter& p, AiLink& link, Project& project, AiSidebarRequests& requests, ImVec2 size);

// The welcome block of an empty chat, centred in `width`.
void show_chat_welcome(SidebarPainter& p, float width);

}  // namespace lyrabox::ui
