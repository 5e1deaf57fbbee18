/*
 * Works out the panel's sizes and builds its captions and widget ids from the arguments alone,
 * without drawing or keeping state.
 */
#include "ui/ai/sidebar_layout.h"

#include <algorithm>

#include "ui/widgets/icons.h"

namespace lyrabox::ui {

float sidebar_panel_width(float dragged, float window_width) {
    const float w = std::clamp(dragged, kSidebarMinWidth, kSidebarMaxWidth);
    // The window limit comes after the clamp, so a 200-point window gives 200 despite the 280
    // minimum.
    return std::max(0.0f, std::min(w, window_width));
}

ChatViewSplit chat_view_split(float free_height, bool awaiting_answer) {
    ChatViewSplit s;
    s.reserve = awaiting_answer ? 165.0f : 148.0f;
    // With 150 points free and no question waiting, 150 - 148 leaves 2, raised to 40; both parts
    // together then exceed the free height.
    s.message_height = std::max(free_height - s.reserve, 40.0f);
    return s;
}

std::string chat_count_caption(std::size_t chats) {
    return with_icon(kChatsGlyph, "Chats (" + std::to_string(chats) + ")");
}

std::string history_card_title(const ChatSession& chat) { return chat.title.empty() ? "Untitled Chat" : chat.title; }

std::string history_card_meta(const ChatSession& chat) {
    return std::to_string(chat.messages.size()) + " messages \xE2\x80\xA2 " + chat.created_at;
}

std::string message_widget_id(std::string_view what, std::size_t message_index) {
    return "ai." + std::string(what) + ":" + std::to_string(message_index);
}

std::string option_widget_id(std::string_view what, std::size_t message_index, std::size_t option) {
    return message_widget_id(what, message_index) + ":" + std::to_string(option);
}

}  // namespace lyrabox::ui
