// Reading the AI service's command list into one DawAction, forgivingly: every parameter has
// fallback keys and a default, commands of unknown names are skipped. A command whose numbers do not
// fit their fields (not finite, negative where a count or tick is meant, beyond the field's width) or
// whose list is too long is refused whole and named, so no reply can put a value into the project
// that could not be saved.
//
// Command list: a JSON array of commands, or an object whose member "actions" is one. A command is an
// object with a string "type" and its parameters either in "payload" (when that member is present,
// whatever its JSON type) or in the command object itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "project/daw_action.h"

namespace lyrabox::ui {

// Longest list a command may carry (notes, hits, studio parameters, the command list itself).
inline constexpr std::size_t kMaxActionListItems = 10000;
// Most notes and hits one reply may carry over all its commands; a command that would pass it is
// refused.
inline constexpr std::size_t kMaxReplyNotesAndHits = 100000;

// Notes and darbuka hits of an action, its Batch elements included.
std::size_t notes_and_hits_of(const DawAction& action);

// A command that was refused, and why ("\"bpm\" is out of range").
struct RefusedCommand {
    std::string type;  // the command's "type" text, or "actions" for the whole list
    std::string reason;
    friend bool operator==(const RefusedCommand&, const RefusedCommand&) = default;
};

struct ParsedActions {
    // None when no command gave an action; one action by itself; two or more as one Batch.
    std::optional<DawAction> action;
    std::vector<RefusedCommand> refused;
    // The value was a command list holding at least one command with a known name, even if every
    // such command was refused.
    bool had_commands = false;
};

// The command list read as the header says.
ParsedActions parse_daw_action_list(const nlohmann::json& value);

// Only the action of parse_daw_action_list.
std::optional<DawAction> parse_daw_actions(const nlohmann::json& value);

// "Skipped 2 commands with unusable values: set_bpm (\"bpm\" is out of range); ..." for the reply
// text; empty when nothing was refused.
std::string refused_commands_note(const std::vector<RefusedCommand>& refused);

}  // namespace lyrabox::ui
