// The project's chats as the co-producer panel manages them: a new chat, the chat shown, a deleted
// chat. Each changes only the project; the shell saves after a new chat and a deletion.
#pragma once

#include <string>

#include "project/clock.h"
#include "project/project.h"

namespace lyrabox::ui {

// Appends "Chat {n}" (n: the number of chats plus one, even when that title exists) with no messages
// and makes it the active chat.
void start_new_chat(Project& project, const WallClock& clock);

// Makes the chat of this id the one shown.
void select_chat(Project& project, const std::string& id);

// Removes every chat of this id, keeping the order of the others. When it was the active chat, the
// first remaining one becomes active (none when none remains).
void delete_chat(Project& project, const std::string& id);

}  // namespace lyrabox::ui
