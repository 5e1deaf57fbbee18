// Turning a prompt into a chat turn and a request worker, aborting it, and turning what the workers
// report into chat messages and status text. All on the GUI thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "project/clock.h"
#include "project/project.h"
#include "ui/ai/ai_link.h"

namespace lyrabox::ui {

inline constexpr std::string_view kGeneratingStatus = "Reasoning & generating...";
inline constexpr std::string_view kAbortedByUserStatus = "Generation aborted by user";
inline constexpr std::size_t kChatTitleLetters = 28;
// The status line shows one line; an error text is kept to this many characters there.
inline constexpr std::size_t kMaxStatusLetters = 512;

// What the co-producer needs from the application: the wall clock for ids and times, and the save
// step (autosave; a failed one keeps `modified` and says so).
struct AiServices {
    WallClock clock = system_clock_unix_ms;
    std::function<void()> save;
};

// The prompt with white space removed from both ends.
std::string trim_prompt(std::string_view prompt);

// The first `letters` code points of a text (a broken byte counts as one).
std::string first_letters(std::string_view text, std::size_t letters);

// Whether a chat's title is one a prompt may replace: "New Chat", "Chat " and anything, or any title
// of a chat without messages.
bool chat_title_replaceable(const ChatSession& chat);

// The request context taken from the project: the track names in arrangement order, the active
// pattern id, the note count of the piano pattern under that id (0 when there is none) and the tempo.
AiRequest ai_request_from_project(const Project& project, std::string prompt, const std::string& base_url,
                                  const std::optional<std::string>& access_token);

// Sends a prompt: a blank one does nothing (false). Otherwise the active chat (made when needed)
// gets the user's message with the snapshot of the project as it was (without its chats), is titled
// by the prompt when its title allows, the project is saved, the link shows that it is generating,
// and a worker thread starts with a cancel token of its own.
bool send_ai_prompt(AiLink& link, std::string prompt, Project& project, const std::string& base_url,
                    const std::optional<std::string>& access_token, const AiServices& services);

// "Abort Generation": every awaited request is cancelled and forgotten, so nothing of it reaches a
// chat; the status line says so and the Send button is back at once.
void abort_generation(AiLink& link);

// One message from a worker. Progress shows only while its request is awaited (a worker's abort
// notice only while no newer request started). A reply or error of an awaited request is added to
// the chat it was asked from and saved; a deleted chat drops it with a note in the status line. Only
// the latest request's answer clears `generating`. The message keeps what a message may keep
// (message_caps.h).
void handle_ai_message(AiLink& link, Project& project, AiWorkerMessage message, const AiServices& services);

// Every message waiting in the channel, oldest first, without blocking.
void drain_ai_results(AiLink& link, Project& project, const AiServices& services);

}  // namespace lyrabox::ui
