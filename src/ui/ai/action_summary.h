// What the chat shows of a reply's edit commands (the action card: title row and one summary row a
// command) and of a user's message (its revert control), and the revert of a chat turn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "project/chat.h"
#include "project/daw_action.h"
#include "project/project.h"
#include "sequencer/sequencer.h"
#include "ui/widgets/rgb.h"

namespace lyrabox::ui {

// One row: an icon-font glyph in its colour, then the text in its colour.
struct SummaryRow {
    char32_t glyph = 0;
    Rgb icon_colour;
    Rgb text_colour;
    std::string text;
    friend bool operator==(const SummaryRow&, const SummaryRow&) = default;
};

// One row per command, in order; a Batch gives the rows of its elements (nested ones at the same
// level) and none of its own. The values are the action's own, before the executor's clamps, except the
// tempo, which shows as the project takes it (20..400 BPM).
std::vector<SummaryRow> action_summary_rows(const DawAction& action);

// Title row of the action card: the sparkle glyph and "DAW Arrangement Ready" (strong text), both
// in this colour.
inline constexpr char32_t kCardTitleGlyph = 0xE6A2;
inline constexpr std::string_view kCardTitle = "DAW Arrangement Ready";
inline constexpr Rgb kCardTitleColour{0, 215, 255};

// What a user message's header shows at its right end, drawn right to left: the timestamp, then
// (with a snapshot) either "(Reverted)" or the revert button.
struct RevertControl {
    std::string timestamp;
    enum class Kind : std::uint8_t { TimeOnly, RevertedLabel, RevertButton } kind = Kind::TimeOnly;
};
RevertControl revert_control(const ChatMessage& message);

inline constexpr char32_t kRevertGlyph = 0xE038;
inline constexpr std::string_view kRevertCaption = " Revert";  // after the glyph
inline constexpr std::string_view kRevertedLabel = "(Reverted)";
inline constexpr std::string_view kRevertHover = "Undo / Revert DAW state to right before this prompt was run";
inline constexpr Rgb kRevertTextColour{255, 180, 80};
inline constexpr Rgb kRevertFill{36, 44, 58};

// The request a press on the revert button makes: the message's id and a copy of its snapshot.
using RevertRequest = std::pair<std::string, std::string>;
std::optional<RevertRequest> revert_request(const ChatMessage& message);

// Reverts the project to a message's snapshot. When the snapshot cannot be read nothing changes and
// false is returned. Otherwise the project takes everything from the snapshot except its chats (the
// current chats and active chat stay), the message of that id in the active chat is marked reverted,
// `modified` is set, the transport tempo follows the restored project (within the transport's range)
// and the status line says so; the caller then saves, so the mark reaches the file.
bool revert_chat_turn(Project& project, Sequencer& sequencer, std::string_view message_id,
                      std::string_view snapshot, std::string& status_text);

}  // namespace lyrabox::ui
