// The co-producer panel's fixed looks, texts and sizes, and the arithmetic of its layout, apart from
// the drawing so tests can read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "project/chat.h"
#include "ui/widgets/rgb.h"

namespace lyrabox::ui {

// A box around content: inner margin, corner radius, fill and outline.
struct FrameLook {
    float margin = 8.0f;
    float radius = 6.0f;
    Rgb fill;
    float stroke_width = 1.0f;
    Rgb stroke;
};

inline constexpr FrameLook kUserBubble{8.0f, 8.0f, {24, 38, 56}, 1.0f, {35, 60, 90}};
inline constexpr FrameLook kAssistantBubble{10.0f, 8.0f, {16, 22, 30}, 1.0f, {32, 50, 70}};
inline constexpr FrameLook kClarificationCard{8.0f, 6.0f, {20, 30, 44}, 1.0f, {255, 180, 60}};
inline constexpr FrameLook kActionCard{8.0f, 6.0f, {18, 26, 38}, 1.0f, {0, 160, 220}};
inline constexpr FrameLook kBusyFrame{10.0f, 8.0f, {18, 28, 42}, 1.0f, {0, 180, 240}};
inline constexpr FrameLook kOfflineBanner{6.0f, 6.0f, {32, 26, 18}, 1.0f, {180, 120, 40}};
inline constexpr FrameLook kActiveHistoryCard{8.0f, 6.0f, {22, 32, 46}, 1.5f, {0, 200, 255}};
inline constexpr FrameLook kHistoryCard{8.0f, 6.0f, {16, 20, 28}, 1.0f, {40, 48, 62}};

// Text sizes in points. The body text is the font's default size.
inline constexpr float kSmallPx = 11.0f;  // small text: message headers, notes, quick prompts
inline constexpr float kMetaPx = 10.0f;   // time stamps, token counts, the status line
inline constexpr float kHistoryTitlePx = 13.0f;
inline constexpr float kHeaderTitlePx = 14.0f;
inline constexpr float kWelcomeIconPx = 28.0f;

// Glyphs of the icon font.
inline constexpr char32_t kSparkleGlyph = 0xE6A2;
inline constexpr char32_t kPlusGlyph = 0xE3D4;
inline constexpr char32_t kChatsGlyph = 0xE16C;
inline constexpr char32_t kCloseGlyph = 0xE4F6;
inline constexpr char32_t kBackGlyph = 0xE058;
inline constexpr char32_t kTrashGlyph = 0xE4A6;
inline constexpr char32_t kCheckGlyph = 0xE182;
inline constexpr char32_t kInfoGlyph = 0xE2CE;
inline constexpr char32_t kUserGlyph = 0xE4C2;
inline constexpr char32_t kWarningGlyph = 0xE4E0;
inline constexpr char32_t kQuestionGlyph = 0xE3E8;
inline constexpr char32_t kSendGlyph = 0xE398;
inline constexpr char32_t kStopGlyph = 0xE46C;

// Texts of the panel.
inline constexpr std::string_view kSidebarTitle = "AI Co-Producer";
inline constexpr std::string_view kOfflineNotice = "Offline mode: no access token set, built-in answers only";
inline constexpr std::string_view kAnswerHint = "Please choose an option above to continue";
inline constexpr std::string_view kPromptHint = "Ask Co-Producer for full songs, rhythms, chords, melodies, or FX...";
inline constexpr std::string_view kPromptHintAwaiting = "Please answer the question above first...";
inline constexpr std::string_view kBusyText = "Co-Producer is reasoning & composing...";
inline constexpr std::string_view kWelcomeTitle = "How can I assist your production?";
inline constexpr std::string_view kWelcomeText =
    "Compose full songs, leads, chord progressions, Darbuka rhythms, or FX sweeps across all 13 Hardware Studios.";
inline constexpr std::string_view kHistoryTitle = "Project Chat Histories";
inline constexpr std::string_view kHistoryNote = "Chats are permanently saved with your project file.";
inline constexpr std::string_view kNoChatsText = "No chat sessions yet.";

// Colours of the prompt side.
inline constexpr Rgb kSendFill{0, 200, 255};
inline constexpr Rgb kSendText{0, 0, 0};
inline constexpr Rgb kSendFillAwaiting{50, 60, 75};
inline constexpr Rgb kSendTextAwaiting{160, 160, 160};
inline constexpr Rgb kAbortFill{220, 50, 50};
inline constexpr Rgb kAbortText{255, 255, 255};
inline constexpr float kInputRowHeight = 28.0f;
inline constexpr float kClearWidth = 60.0f;
inline constexpr float kSendGap = 65.0f;  // the Send button leaves this much of the row to "Clear"

// Width of the docked panel: the dragged width within 280..450 points, never wider than the window.
inline constexpr float kSidebarDefaultWidth = 320.0f;
inline constexpr float kSidebarMinWidth = 280.0f;
inline constexpr float kSidebarMaxWidth = 450.0f;
float sidebar_panel_width(float dragged, float window_width);

// How the chat view shares its free height: the input area keeps `reserve` points (17 more while a
// question waits, for the hint row) and the message area takes the rest, at least 40 points.
struct ChatViewSplit {
    float reserve = 0.0f;
    float message_height = 0.0f;
};
ChatViewSplit chat_view_split(float free_height, bool awaiting_answer);

// Captions of the header and the history cards.
std::string chat_count_caption(std::size_t chats);     // "<glyph> Chats (3)"
std::string history_card_title(const ChatSession& chat);  // the title, or "Untitled Chat"
std::string history_card_meta(const ChatSession& chat);   // "4 messages • 12:30:05"

// Ids of the widgets tests and scripts reach through the widget probe.
std::string message_widget_id(std::string_view what, std::size_t message_index);  // "ai.revert:3"
std::string option_widget_id(std::string_view what, std::size_t message_index, std::size_t option);  // "ai.option:3:1"

}  // namespace lyrabox::ui
