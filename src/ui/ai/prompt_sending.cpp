/*
 * Carries a prompt from the panel to a worker thread and brings the worker's answer back into the
 * chat. Sending stores the user's message, saves the project, records the request in the link's
 * pending map under a new serial and starts a detached thread with its own cancel token. Answers
 * come back through the link's results channel, and draining it is what changes the project. The
 * pending map decides what counts: a reply or error whose serial is absent is ignored, so aborting
 * only has to empty the map. Comparing a serial with the last one issued tells whether an answer
 * may end the busy state.
 */
#include "ui/ai/prompt_sending.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

#include "project/project_json.h"
#include "ui/ai/message_caps.h"
#include "ui/widgets/icons.h"

namespace lyrabox::ui {

namespace {

constexpr char32_t kCheckGlyph = 0xE182;
constexpr char32_t kErrorGlyph = 0xE4F6;
constexpr char32_t kWarningGlyph = 0xE4E0;

bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The flag is set before the save step runs, so a save that fails leaves the project marked.
// Without a save callback only the flag changes.
void save(const AiServices& services, Project& project) {
    project.modified = true;
    if (services.save) services.save();
}

std::int64_t now_ms(const AiServices& services) { return services.clock ? services.clock() : system_clock_unix_ms(); }

// Looks the chat up by id because it may have been deleted while the request ran; null means it is
// gone. The pointer leads into the project's own list, so use it before that list changes.
ChatSession* find_chat(Project& project, const std::string& id) {
    for (ChatSession& c : project.ai_chats)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

std::string trim_prompt(std::string_view prompt) {
    std::size_t a = 0, b = prompt.size();
    while (a < b && is_space(static_cast<unsigned char>(prompt[a]))) ++a;
    while (b > a && is_space(static_cast<unsigned char>(prompt[b - 1]))) --b;
    return std::string(prompt.substr(a, b - a));
}

// Counts code points in `n` but bytes in `i`, so the cut never splits a complete sequence: two
// letters of "aéb" are three bytes.
std::string first_letters(std::string_view text, std::size_t letters) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < letters && i < text.size(); ++n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut short or with a stray byte counts its lead byte alone.
        for (std::size_t k = 1; k < len; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        i += len;
    }
    return std::string(text.substr(0, i));
}

bool chat_title_replaceable(const ChatSession& chat) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    return chat.messages.empty() || chat.title == "New Chat" || chat.title.rfind("Chat ", 0) == 0;
}

AiRequest ai_request_from_project(const Project& project, std::string prompt, const std::string& base_url,
                                  const std::optional<std::string>& access_token) {
    AiRequest r;
    r.base_url = base_url;
    r.prompt = std::move(prompt);
    for (const PlaylistTrack& t : project.tracks) r.track_names.push_back(t.name);
    r.active_pattern_id = project.active_pattern_id;
    r.access_token = access_token;
    if (auto it = project.piano_patterns.find(project.active_pattern_id); it != project.piano_patterns.end())
        r.note_count = it->second.notes.size();
    r.bpm = project.bpm;
    return r;
}

bool send_ai_prompt(AiLink& link, std::string prompt, Project& project, const std::string& base_url,
                    const std::optional<std::string>& access_token, const AiServices& services) {
    std::string text = trim_prompt(prompt);
    if (text.empty()) return false;
    // Taken before the chat is created, retitled or extended, so the snapshot shows the project as
    // it stood before this prompt.
    std::string snapshot = project_snapshot_text(project);
    const std::int64_t now = now_ms(services);

    ChatSession& chat = project.active_chat_or_new(services.clock);
    // Must run before the message is added: a chat without messages accepts any new title, and the
    // push below would end that.
    if (chat_title_replaceable(chat)) chat.title = first_letters(text, kChatTitleLetters);
    ChatMessage m;
    m.id = unique_message_id(project, "msg_", now);
    m.is_user = true;
    m.text = capped_message_text(text);  // the service still gets the whole prompt
    m.timestamp = time_of_day_text(now);
    m.project_snapshot = std::move(snapshot);
    chat.messages.push_back(std::move(m));
    // The answer finds its chat through this copied id, since a reference could not outlive a
    // deleted chat.
    const std::string chat_id = chat.id;
    save(services, project);

    link.generating = true;
    link.status_text = std::string(kGeneratingStatus);
    // A fresh token for each request keeps cancelling one from touching another; earlier requests
    // keep theirs in `pending`.
    link.cancel = std::make_shared<std::atomic<bool>>(false);

    AiRequest r = ai_request_from_project(project, std::move(text), base_url, access_token);
    r.sender = link.results;
    r.cancel = link.cancel;
    r.serial = ++link.last_request;
    r.config = link.worker;
    r.running = link.running_workers;
    link.pending[r.serial] = PendingAiRequest{chat_id, link.cancel};

    // Copied out because `r` is moved into the thread and the catch block still needs the serial.
    const std::uint64_t serial = r.serial;
    link.running_workers->fetch_add(1);
    try {
        std::thread(run_ai_request_worker, std::move(r)).detach();
    } catch (const std::system_error&) {
        // No thread started, so the count, the pending entry and the busy state are undone. The
        // user's message is already in the chat and saved, which is why the function still returns
        // true.
        link.running_workers->fetch_sub(1);
        link.pending.erase(serial);
        link.generating = false;
        link.status_text = with_icon(kWarningGlyph, "Could not start the AI request");
    }
    return true;
}

// Raises the tokens before dropping the entries that hold them. `last_request` stays as it is, so
// the aborted worker's own notice can still be shown until a newer request is sent.
void abort_generation(AiLink& link) {
    for (auto& [serial, p] : link.pending)
        if (p.cancel) p.cancel->store(true);
    link.cancel->store(true);
    link.pending.clear();
    link.generating = false;
    link.status_text = std::string(kAbortedByUserStatus);
}

void handle_ai_message(AiLink& link, Project& project, AiWorkerMessage message, const AiServices& services) {
    const std::uint64_t serial = message.request;
    auto pending = link.pending.find(serial);
    if (auto* st = std::get_if<AiStatus>(&message.body)) {
        const bool shows = st->aborted ? (serial == link.last_request && pending == link.pending.end())
                                       : pending != link.pending.end();
        if (shows) link.status_text = std::move(st->text);
        return;
    }
    if (pending == link.pending.end()) return;  // aborted, or not ours
    // Copied before the erase, which destroys the entry it is read from.
    const std::string chat_id = pending->second.chat_id;
    link.pending.erase(pending);
    // With requests 1 and 2 both awaited, the answer to 1 still reaches its chat, but the panel
    // stays busy until 2 is answered.
    const bool latest = serial == link.last_request;
    if (latest) link.generating = false;

    ChatSession* chat = find_chat(project, chat_id);
    if (!chat) {
        link.status_text = with_icon(kWarningGlyph, "Reply dropped: its chat was deleted");
        return;
    }
    const std::int64_t now = now_ms(services);
    ChatMessage m;
    m.is_user = false;
    m.timestamp = time_of_day_text(now);
    if (auto* r = std::get_if<AiResponse>(&message.body)) {
        m.id = unique_message_id(project, "msg_", now);
        m.text = std::move(r->reply.text);
        m.action = std::move(r->reply.action);
        m.clarification = std::move(r->reply.clarification);
        m.tokens_used = r->reply.tokens_used;
        if (latest)
            link.status_text = with_icon(kCheckGlyph, "Complete (" + std::to_string(r->reply.tokens_used) + " tokens used)");
    } else if (auto* e = std::get_if<AiError>(&message.body)) {
        m.id = unique_message_id(project, "msg_err_", now);
        m.text = "Error: " + e->text;
        if (latest) link.status_text = with_icon(kErrorGlyph, first_letters("Error: " + e->text, kMaxStatusLetters));
    }
    // Applied once the body is filled in and before the message is stored, so replies and errors
    // are both limited.
    cap_chat_message(m);
    chat->messages.push_back(std::move(m));
    save(services, project);
}

void drain_ai_results(AiLink& link, Project& project, const AiServices& services) {
    for (AiWorkerMessage& m : link.results->take_all()) handle_ai_message(link, project, std::move(m), services);
}

}  // namespace lyrabox::ui
