// The AI co-producer's side panel: a conversation (at the default and the minimum window size), a
// request running in an empty chat, a question waiting for its answer, the chat history, a service
// that refused the token (its line above the offline answer), and a reply too long to keep whole.
#include "shots/scene.h"

#include "project/demo_project.h"
#include "project/project_json.h"
#include "ui/ai/ai_worker.h"
#include "ui/ai/message_caps.h"
#include "ui/ai/offline_answers.h"

namespace {

using namespace lyrabox;
using lyrabox::ui::StudioApp;

ChatMessage user(std::string id, std::string text, std::string time, const Project& p, bool reverted = false) {
    ChatMessage m;
    m.id = std::move(id);
    m.is_user = true;
    m.text = std::move(text);
    m.timestamp = std::move(time);
    m.project_snapshot = project_snapshot_text(p);
    m.is_reverted = reverted;
    return m;
}

// Builds the answering side and leaves is_user at its default. An action and a question are
// independent: std::nullopt for both gives a plain text reply, as in the long reply below. A
// caller that gives no token count gets 412.
ChatMessage reply(std::string id, std::string text, std::string time, std::optional<DawAction> action,
                  std::optional<AiClarification> question = {}, std::uint32_t tokens = 412) {
    ChatMessage m;
    m.id = std::move(id);
    m.text = std::move(text);
    m.timestamp = std::move(time);
    m.action = std::move(action);
    m.clarification = std::move(question);
    m.tokens_used = tokens;
    return m;
}

// A batch with several kinds of action in one reply. The order matters because later entries refer
// to the track by name: "Night Keys" has to be added before its pan and its Cutoff can be set. The
// pan starts at -0.2 and the later entry moves it to -0.35. The scene hangs the batch on a message
// and does not apply it itself.
DawAction groove_batch() {
    DawAction::Batch b;
    b.actions.push_back(DawAction::SetBpm{124.0f});
    b.actions.push_back(DawAction::AddTrack{"Night Keys", "KeyForge", "studio", 0.8f, -0.2f});
    // Notes 57, 60 and 64 (A, C, E) start together at 0 as the Am chord, and 53 (F) follows at
    // 960, where they end.
    b.actions.push_back(DawAction::AddPianoNotes{
        "Night Keys Chords", "KeyForge", {{57, 0, 960, 88}, {60, 0, 960, 84}, {64, 0, 960, 92}, {53, 960, 960, 86}}});
    b.actions.push_back(DawAction::SetTrackPan{"Night Keys", -0.35f});
    b.actions.push_back(DawAction::SetStudioParam{"Night Keys", "KeyForge", "Cutoff", 0.62f});
    return DawAction{std::move(b)};
}

void conversation(StudioApp& app) {
    app.ai.sidebar_open = true;
    app.ai_access_token = "scene-token";  // no offline banner
    // Copied before the chats are replaced, so the three user messages share one and the same
    // project state.
    Project before = app.project;
    ChatSession chat;
    chat.id = "chat_1";
    chat.title = "Deep house sketch";
    chat.created_at = "21:04:10";
    chat.messages.push_back(user("msg_1", "Start a deep house groove at 124 BPM with warm KeyForge chords", "21:04:12", before));
    chat.messages.push_back(reply("msg_2",
                                  "Set the tempo to 124 BPM and laid down a four-bar Am - F progression on a new "
                                  "KeyForge lane, panned slightly left with the filter half open.",
                                  "21:04:19", groove_batch()));
    // The last argument marks this message as reverted, so the conversation shows that state
    // beside two ordinary user messages.
    chat.messages.push_back(user("msg_3", "Now add a Turkish darbuka groove under it", "21:05:02", before, true));
    // Text and action are fetched by two calls with the same prompt; change both together, or the
    // words and the action will belong to different answers.
    chat.messages.push_back(reply("msg_4", std::string(ui::offline_answer("darbuka").text), "21:05:08",
                                  ui::offline_answer("darbuka").action, std::nullopt, 180));
    chat.messages.push_back(user("msg_5", "What should the drop feel like?", "21:06:30", before));
    // Takes just the question out of the "help" answer; the text above it is the scene's own, and
    // there is no action.
    chat.messages.push_back(reply("msg_6", "Pick a direction for the drop and I'll build it:", "21:06:36", std::nullopt,
                                  ui::offline_answer("help").clarification, 96));
    // Replaces the whole list, so chats from the loaded project do not show. The active id must
    // equal chat.id for this conversation to be the one selected.
    app.project.ai_chats = {chat};
    app.project.active_ai_chat_id = "chat_1";
    // The 96 repeats the token count of msg_6, the latest reply. The space after the last hex
    // escape is needed: C is a hex digit, and without the space the escape would swallow it.
    app.ai.status_text = "\xEE\x86\x82 Complete (96 tokens used)";
}

const shots::Register ai_conversation({
    .name = "ai.conversation",
    .frames = 14,
    .setup = conversation,
});

const shots::Register ai_conversation_min({
    .name = "ai.conversation.min",
    .width = 1024,
    .height = 700,
    .frames = 14,
    .setup = conversation,
});

const shots::Register ai_generating({
    .name = "ai.generating",
    .frames = 12,
    .setup =
        [](StudioApp& app) {
            app.ai.sidebar_open = true;
            app.ai_access_token.reset();  // the offline banner shows
            app.project.ai_chats.clear();
            // Sets the flag and the status line by hand; the setup starts no request of its own.
            app.ai.generating = true;
            app.ai.status_text = "Consulting AI Co-Producer...";
        },
});

const shots::Register ai_multi_select({
    .name = "ai.multi_select",
    .frames = 12,
    .setup =
        [](StudioApp& app) {
            app.ai.sidebar_open = true;
            app.ai_access_token = "scene-token";
            ChatSession chat;
            chat.id = "chat_1";
            chat.title = "Layers";
            chat.created_at = "10:00:00";
            chat.messages.push_back(user("msg_1", "Build me a drop", "10:00:01", app.project));
            AiClarification q;
            q.question = "Which layers should the drop have?";
            q.kind = "multi_select";
            q.options = {"Sub bass", "Supersaw lead", "Darbuka fills", "Riser FX"};
            chat.messages.push_back(reply("msg_2", "A few choices first.", "10:00:05", std::nullopt, q, 64));
            app.project.ai_chats = {chat};
            app.project.active_ai_chat_id = "chat_1";
            // The preselected entries are matched by their wording to the first and fourth options
            // above, so renaming an option means renaming it here too.
            app.ai.multi_selection = {"Sub bass", "Riser FX"};
            app.ai.prompt_input = "";
        },
});

const shots::Register ai_history({
    .name = "ai.history",
    .frames = 12,
    .setup =
        [](StudioApp& app) {
            app.ai.sidebar_open = true;
            app.ai.show_history = true;
            app.ai_access_token = "scene-token";
            const char* titles[] = {"Deep house sketch", "Anatolian fusion intro with a very long title here", "Chat 3"};
            const char* times[] = {"20:11:05", "20:40:51", "21:02:33"};
            for (int i = 0; i < 3; ++i) {
                ChatSession c;
                c.id = "chat_" + std::to_string(i + 1);
                c.title = titles[i];
                c.created_at = times[i];
                // Gives the chats 4, 2 and 0 messages for i = 0, 1 and 2, so the list includes an
                // empty chat. The message ids start again at m0 in each chat.
                for (int k = 0; k < 2 * (2 - i); ++k) c.messages.push_back(user("m" + std::to_string(k), "x", "20:00:00", Project{}));
                // Appends, unlike the other scenes, so chats already in the project stay in front
                // of these three.
                app.project.ai_chats.push_back(c);
            }
            // Selects the middle chat, the one with the overlong title.
            app.project.active_ai_chat_id = "chat_2";
        },
});

void service_failure(StudioApp& app) {
    app.ai.sidebar_open = true;
    app.ai_access_token = "scene-token";
    ChatSession chat;
    chat.id = "chat_1";
    chat.title = "Darbuka groove";
    chat.created_at = "21:10:00";
    const std::string prompt = "Create an authentic Turkish Darbuka percussion groove";
    chat.messages.push_back(user("msg_1", prompt, "21:10:02", app.project));
    // Kept in one variable so that text, action and token count all come from the same answer to
    // the prompt shown above it.
    const ui::AiReply offline = ui::offline_answer(prompt);
    chat.messages.push_back(reply("msg_2",
                                  ui::service_unavailable_line("the access token was refused (HTTP 401)") + "\n\n" + offline.text,
                                  "21:10:03", offline.action, std::nullopt, offline.tokens_used));
    app.project.ai_chats = {chat};
    app.project.active_ai_chat_id = "chat_1";
    // The 180 is written out and does not follow offline.tokens_used.
    app.ai.status_text = "\xEE\x86\x82 Complete (180 tokens used)";
}

const shots::Register ai_service_failure({.name = "ai.service_failure", .frames = 12, .setup = service_failure});
const shots::Register ai_service_failure_min(
    {.name = "ai.service_failure.min", .width = 1024, .height = 700, .frames = 12, .setup = service_failure});

// A 15 MB reply as the chat keeps it, scrolled to its end where the note of what was left out stands.
void long_reply(StudioApp& app) {
    app.ai.sidebar_open = true;
    app.ai_access_token = "scene-token";
    ChatSession chat;
    chat.id = "chat_1";
    chat.title = "Everything";
    chat.created_at = "21:20:00";
    chat.messages.push_back(user("msg_1", "Explain every parameter of every studio", "21:20:01", app.project));
    std::string text;
    // The size is tested before each append, so the text ends at or just past 15,000,000 bytes, by
    // less than one paragraph. At roughly 159 bytes each that takes about 94,000 paragraphs, and
    // their numbers show how far the kept text reaches.
    for (int i = 1; text.size() < 15'000'000; ++i)
        text += "Paragraph " + std::to_string(i) + ": the filter cutoff shapes the brightness of the lead, the "
                "resonance adds a peak at the cutoff, and the envelope amount opens it on every note.\n";
    ChatMessage m = reply("msg_2", text, "21:20:40", std::nullopt, std::nullopt, 90210);
    // Must come before push_back, which stores a copy: capping m afterwards would leave the full
    // text in the chat.
    ui::cap_chat_message(m);
    chat.messages.push_back(m);
    app.project.ai_chats = {chat};
    app.project.active_ai_chat_id = "chat_1";
    app.ai.status_text = "\xEE\x86\x82 Complete (90210 tokens used)";
}

const shots::Register ai_long_reply({.name = "ai.long_reply", .frames = 12, .setup = long_reply});
const shots::Register ai_long_reply_min(
    {.name = "ai.long_reply.min", .width = 1024, .height = 700, .frames = 12, .setup = long_reply});

}  // namespace
