// The co-producer in the running application: the side panel driven by clicks through the headless
// harness, the workers' results taken every frame, and the chat requests the shell serves.
#include <gtest/gtest.h>

#include <thread>

#include <nlohmann/json.hpp>

#include "common/local_server.h"
#include "project/demo_project.h"
#include "project/project_json.h"
#include "project/project_reader.h"
#include "ui/ai/message_caps.h"
#include "ui/ai/offline_answers.h"
#include "ui/ai/sidebar_layout.h"
#include "ui/app_harness.h"
#include "ui/widgets/icons.h"

using namespace uitest;

namespace {

// An application with the panel open, no access token and a fast worker.
struct AiApp {
    // The token is dropped after start-up because the environment may have supplied one, and the
    // tests that want a service set their own afterwards. The closing frame draws the panel once,
    // which creates the first chat and registers the widgets that the clicks look up.
    AiApp() {
        app().ai.sidebar_open = true;
        app().ai_access_token.reset();
        app().ai.worker.timings.offline_delay = std::chrono::milliseconds(1);
        app().ai.worker.timings.poll_interval = std::chrono::milliseconds(1);
        h.frame();
    }
    StudioApp& app() { return *h.app; }
    // Looked up afresh at each call, since adding a chat or reverting the project can move or
    // replace the session that an older reference named.
    ChatSession& chat() { return app().project.active_chat_or_new(); }
    // Frames until the co-producer is no longer generating and its workers have ended.
    void settle() {
        // Both conditions are needed: an abort clears the generating flag at once while its worker
        // is still winding down. The sleep gives the worker time, and the frame takes its result.
        // After 1500 rounds, at least 3 seconds, the wait gives up and the assertions below report
        // it.
        for (int i = 0; i < 1500 && (app().ai.generating || app().ai.running_workers->load() > 0); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            h.frame();
        }
        h.frame();
        // A failed ASSERT returns from this helper only, not from the test that called it, so
        // callers still check the number of messages before they index them.
        ASSERT_FALSE(app().ai.generating);
        ASSERT_EQ(app().ai.running_workers->load(), 0);
    }
    // Goes back to the file on disk instead of the project in memory, which is how the tests tell
    // a saved change from one that was only made. EXPECT is used because ASSERT returns without a
    // value and would not compile here.
    Project saved() {
        auto r = read_project_from_str(read_file(h.folder() / "project_autosave.json"));
        EXPECT_TRUE(r.ok());
        return r.ok() ? r.value() : Project{};
    }
    AppHarness h;
};

void add_message(ChatSession& chat, ChatMessage m) { chat.messages.push_back(std::move(m)); }

ChatMessage assistant(std::string text, std::optional<DawAction> action = {}, std::optional<AiClarification> q = {}) {
    ChatMessage m;
    m.id = "msg_reply";
    m.text = std::move(text);
    m.timestamp = "10:00:00";
    m.tokens_used = 5;
    m.action = std::move(action);
    m.clarification = std::move(q);
    return m;
}

TEST(AiShell, TypedPromptIsSentAndTheOfflineReplyArrives) {
    AiApp a;
    // The click gives the box the keyboard focus; without it the queued characters would go
    // nowhere.
    ASSERT_TRUE(a.h.click("ai.prompt"));
    a.h.io().AddInputCharactersUTF8("Generate a warm chord progression");
    a.h.frame();
    a.h.frame();
    EXPECT_EQ(a.app().ai.prompt_input, "Generate a warm chord progression");
    ASSERT_TRUE(a.h.click("ai.send"));
    EXPECT_TRUE(a.app().ai.prompt_input.empty());
    // Only the user's turn is expected here, as the reply is waited for further down.
    ASSERT_EQ(a.chat().messages.size(), 1u);
    EXPECT_TRUE(a.chat().messages[0].is_user);
    EXPECT_EQ(a.saved().ai_chats[0].messages.size(), 1u);  // the turn is saved at once

    a.settle();
    ASSERT_EQ(a.chat().messages.size(), 2u);
    const ChatMessage& reply = a.chat().messages[1];
    // Asking the offline answers again with the same prompt gives the same text, so the expected
    // reply needs no copy here.
    EXPECT_EQ(reply.text, offline_answer("Generate a warm chord progression").text);
    EXPECT_TRUE(reply.action.has_value());
    EXPECT_EQ(a.saved().ai_chats[0].messages.size(), 2u);
    // The first prompt replaces the title "New Chat" and is cut to 28 characters: of the 33 in
    // this prompt, "ssion" is left off.
    EXPECT_EQ(a.chat().title, "Generate a warm chord progre");
}

TEST(AiShell, TypingInThePromptBoxPlaysNoNotesAndTriggersNoShortcuts) {
    AiApp a;
    a.app().workspace = Workspace::PianoRoll;
    a.h.frame();
    ASSERT_TRUE(a.h.click("ai.prompt"));
    // Empties the log so that only what the keys cause is looked at, not what start-up or the
    // click may have sent.
    a.h.sink->log.clear();
    // "z" is a computer-keyboard piano key and a tool key of the piano roll.
    a.h.frame({key_down(SDLK_z), key_down(SDLK_s)});
    a.h.frame({key_up(SDLK_z), key_up(SDLK_s)});
    // Any logged entry with "On" in it would be a note started by the typing. The workspace check
    // below covers the shortcuts.
    for (const std::string& c : a.h.sink->take_notes()) EXPECT_EQ(c.find("On"), std::string::npos) << c;
    EXPECT_EQ(a.app().workspace, Workspace::PianoRoll);
}

TEST(AiShell, AbortKeepsTheRequestsReplyOutOfTheChat) {
    AiApp a;
    // The usual 1 ms could let the reply arrive before the abort is clicked; 300 ms keeps the
    // request running until then.
    a.app().ai.worker.timings.offline_delay = std::chrono::milliseconds(300);
    a.app().ai.prompt_input = "Make a darbuka groove";
    ASSERT_TRUE(a.h.click("ai.send"));
    EXPECT_TRUE(a.app().ai.generating);
    ASSERT_TRUE(a.h.click("ai.abort"));
    EXPECT_FALSE(a.app().ai.generating);
    EXPECT_EQ(a.app().ai.status_text, "Generation aborted by user");
    // Send is offered again at once, without waiting for the aborted worker to end.
    EXPECT_TRUE(a.h.probe("ai.send").has_value());
    // Waits for the worker itself to end, so a late reply would have had its chance to land in the
    // chat before the messages are counted.
    a.settle();
    EXPECT_EQ(a.chat().messages.size(), 1u);  // the user's turn only
}

TEST(AiShell, ClosingThePanelMidRequestNeitherLosesTheReplyNorLocksTheWindow) {
    AiApp a;
    // Long enough for the panel to be closed, opened and closed again while the request is still
    // running.
    a.app().ai.worker.timings.offline_delay = std::chrono::milliseconds(150);
    a.app().ai.prompt_input = "Make a darbuka groove";
    ASSERT_TRUE(a.h.click("ai.send"));
    ASSERT_TRUE(a.h.click("ai.close"));
    EXPECT_FALSE(a.app().ai.sidebar_open);
    EXPECT_TRUE(a.app().ai.generating);
    // The menu bar is held while the co-producer works, but its panel can be opened to abort.
    ASSERT_TRUE(a.h.click("controls.ai"));
    EXPECT_TRUE(a.app().ai.sidebar_open);
    ASSERT_TRUE(a.h.click("ai.close"));
    a.settle();  // the reply is taken while the panel is closed
    EXPECT_FALSE(a.app().ai.sidebar_open);
    ASSERT_EQ(a.chat().messages.size(), 2u);
    EXPECT_FALSE(a.chat().messages[1].is_user);
    // F7 switches the workspace only when the window takes input, so it shows that the hold ended
    // with the request although the panel was closed.
    a.h.frame({key_down(SDLK_F7)});
    EXPECT_EQ(a.app().workspace, Workspace::PianoRoll);  // the window answers again
}

TEST(AiShell, RevertRestoresTheSnapshotKeepsTheChatsAndMarksTheTurnInTheFile) {
    AiApp a;
    // The snapshot differs from the running project in tempo and number of tracks, so that a
    // revert that did nothing would be noticed.
    Project before = a.app().project;
    before.bpm = 91.0f;
    before.tracks.resize(1);
    ChatMessage turn;
    turn.id = "msg_turn";
    turn.is_user = true;
    turn.text = "make it faster";
    turn.timestamp = "09:00:00";
    turn.project_snapshot = project_snapshot_text(before);
    add_message(a.chat(), turn);
    add_message(a.chat(), assistant("later reply"));
    a.app().project.bpm = 150.0f;
    // Project and sequencer each keep a tempo. Both start at 150 so that the 91 expected in each
    // shows that the revert reaches the sequencer as well.
    a.app().sequencer.bpm = 150.0f;
    // Taken as copies, because the revert replaces the contents of the project that they are
    // compared with.
    const std::vector<ChatSession> chats = a.app().project.ai_chats;
    const auto active = a.app().project.active_ai_chat_id;

    ASSERT_TRUE(a.h.click("ai.revert:0"));
    Project& p = a.app().project;
    EXPECT_FLOAT_EQ(p.bpm, 91.0f);
    EXPECT_EQ(p.tracks.size(), 1u);
    EXPECT_EQ(p.active_ai_chat_id, active);
    ASSERT_EQ(p.ai_chats.size(), chats.size());
    EXPECT_EQ(p.ai_chats[0].messages.size(), 2u);  // later messages stay
    EXPECT_TRUE(p.ai_chats[0].messages[0].is_reverted);
    EXPECT_FLOAT_EQ(a.app().sequencer.bpm, 91.0f);
    EXPECT_EQ(a.app().ai.status_text, with_icon(0xE182, "Reverted project to previous snapshot"));
    // The revert writes the autosave itself, so nothing is left to save.
    EXPECT_FALSE(p.modified);
    EXPECT_TRUE(a.saved().ai_chats[0].messages[0].is_reverted);  // the mark survives a restart
    // Drops the widgets recorded in earlier frames; the button from before the revert would
    // otherwise still be found.
    WidgetProbe::instance().clear();
    a.h.frame();
    EXPECT_FALSE(a.h.probe("ai.revert:0").has_value());  // no second revert
}

TEST(AiShell, UnreadableSnapshotChangesNothing) {
    AiApp a;
    ChatMessage turn;
    turn.id = "msg_turn";
    turn.is_user = true;
    // The object at the front would parse on its own, but the text after it makes the snapshot
    // invalid as a whole, and no part of it may be applied.
    turn.project_snapshot = R"({"bpm": 90} trailing)";
    add_message(a.chat(), turn);
    a.app().ai.status_text = "kept";
    const Project before = a.app().project;
    ASSERT_TRUE(a.h.click("ai.revert:0"));
    // The comparison takes in the chats, so the turn must not be marked as reverted either.
    EXPECT_EQ(a.app().project, before);
    EXPECT_EQ(a.app().ai.status_text, "kept");
}

TEST(AiShell, NewSelectAndDeleteChats) {
    AiApp a;
    ASSERT_EQ(a.app().project.ai_chats.size(), 1u);  // the panel made "New Chat"
    EXPECT_EQ(a.app().project.ai_chats[0].title, "New Chat");
    // The history is opened by hand so that the check further down can show that making a new chat
    // closes it.
    a.app().ai.show_history = true;
    ASSERT_TRUE(a.h.click("ai.new"));
    // The reference stays good throughout, since the chats change inside the same project object.
    Project& p = a.app().project;
    ASSERT_EQ(p.ai_chats.size(), 2u);
    EXPECT_EQ(p.ai_chats[1].title, "Chat 2");
    EXPECT_EQ(p.active_ai_chat_id, p.ai_chats[1].id);
    EXPECT_NE(p.ai_chats[0].id, p.ai_chats[1].id);  // made in the same millisecond
    EXPECT_FALSE(a.app().ai.show_history);
    EXPECT_EQ(a.saved().ai_chats.size(), 2u);
    ASSERT_TRUE(a.h.click("ai.new"));
    // The number in the title is the count of chats with the new one included: the second is "Chat
    // 2", the third "Chat 3".
    EXPECT_EQ(p.ai_chats[2].title, "Chat 3");

    ASSERT_TRUE(a.h.click("ai.chats"));
    // The chat just made is the active one, and the active chat has no button to open it.
    EXPECT_FALSE(a.h.probe("ai.history.open:2").has_value());
    ASSERT_TRUE(a.h.click("ai.history.open:0"));
    EXPECT_EQ(p.active_ai_chat_id, p.ai_chats[0].id);
    EXPECT_FALSE(a.app().ai.show_history);
    EXPECT_EQ(a.saved().active_ai_chat_id, p.ai_chats[2].id);  // a selection is not saved by itself

    // The ids are copied because each deletion shifts the indexes. Removing index 1 leaves the
    // first and third chats, so the later delete at index 0 hits the first, and the third becomes
    // active.
    const std::string first = p.ai_chats[0].id, third = p.ai_chats[2].id;
    ASSERT_TRUE(a.h.click("ai.chats"));
    ASSERT_TRUE(a.h.click("ai.history.delete:1"));  // not the active one
    ASSERT_EQ(p.ai_chats.size(), 2u);
    EXPECT_EQ(p.active_ai_chat_id, first);
    EXPECT_TRUE(a.app().ai.show_history);  // the list stays open
    ASSERT_TRUE(a.h.click("ai.history.delete:0"));  // the active one
    ASSERT_EQ(p.ai_chats.size(), 1u);
    EXPECT_EQ(p.active_ai_chat_id, third);
    EXPECT_EQ(a.saved().ai_chats.size(), 1u);
}

TEST(AiShell, ApplyAllRunsTheActionEachTimeAndShowsItsWorkspace) {
    AiApp a;
    DawAction::AddPianoNotes notes{"AI Chords", "KeyForge", {{60, 0, 480, 100}, {64, 0, 480, 100}}};
    add_message(a.chat(), assistant("chords", DawAction{notes}));
    const std::size_t patterns = a.app().project.piano_patterns.size();
    ASSERT_TRUE(a.h.click("ai.apply:0"));
    // Each click appends a pattern and never replaces the one from the click before: the count
    // goes to one more, then to two more than at the start.
    EXPECT_EQ(a.app().project.piano_patterns.size(), patterns + 1);
    EXPECT_EQ(a.app().workspace, Workspace::PianoRoll);
    // The sequencer has to hold the new pattern with its two notes as well, otherwise the piano
    // roll would show the new workspace with old contents.
    EXPECT_EQ(a.app().sequencer.pattern.notes.size(), 2u);
    // Applying saves at once, so the project does not count as modified and the new pattern is
    // already in the file.
    EXPECT_FALSE(a.app().project.modified);
    EXPECT_EQ(a.saved().piano_patterns.size(), patterns + 1);
    ASSERT_TRUE(a.h.click("ai.apply:0"));
    EXPECT_EQ(a.app().project.piano_patterns.size(), patterns + 2);
    // The reply itself keeps its action.
    EXPECT_EQ(*a.chat().messages[0].action, DawAction{notes});
}

TEST(AiShell, AnsweringAQuestionSendsTheAnswerAsTheNextTurn) {
    AiApp a;
    AiClarification q;
    q.question = "Which vibe?";
    q.kind = "single_select";
    q.options = {"Dark", "Warm"};
    add_message(a.chat(), assistant("Pick one", std::nullopt, q));
    a.app().ai.prompt_input = "typed text";
    // The click itself succeeds because the button is still drawn; what is held back is the
    // sending, and the typed text stays in the box.
    ASSERT_TRUE(a.h.click("ai.send"));  // held back while the question waits
    EXPECT_EQ(a.chat().messages.size(), 1u);
    EXPECT_EQ(a.app().ai.prompt_input, "typed text");
    // The first number is the message, the second the option: option 1 of message 0 is "Warm".
    ASSERT_TRUE(a.h.click("ai.option:0:1"));
    ASSERT_EQ(a.chat().messages.size(), 2u);
    EXPECT_EQ(a.chat().messages[1].text, "Warm");
    EXPECT_TRUE(a.chat().messages[1].is_user);
    EXPECT_TRUE(a.saved().ai_chats[0].messages[0].clarification->answered);  // saved by the send
    a.settle();
    // Question, answer and the reply to that answer make three, so the answer went through the
    // same path as a typed prompt.
    EXPECT_EQ(a.chat().messages.size(), 3u);
}

TEST(AiShell, FailedSaveKeepsModifiedAndSaysSo) {
    AiApp a;
    // A folder where the file should be: the rename over it fails.
    fs::remove(a.h.folder() / "project_autosave.json");
    fs::create_directory(a.h.folder() / "project_autosave.json");
    ASSERT_TRUE(a.h.click("ai.new"));
    // The new chat exists only in memory now, so the project has to stay marked as modified or the
    // change could be lost unnoticed.
    EXPECT_TRUE(a.app().project.modified);
    ASSERT_TRUE(a.app().save_status.has_value());
    // rfind with position 0 tests the start of the text only; the reason that follows comes from
    // the system and may vary.
    EXPECT_EQ(a.app().save_status->first.rfind("Autosave failed: ", 0), 0u);
}

// The panel sits at the right of a window 1280 points wide, so its left edge is the handle and
// dragging it to the left makes it wider. From 320, a drag of 60 gives 380; a further 400 would
// give 780 and stops at the maximum.
TEST(AiShell, PanelWidthFollowsItsDraggedEdgeWithinLimits) {
    AiApp a;
    auto edge = a.h.probe("ai.resize");
    ASSERT_TRUE(edge);
    EXPECT_FLOAT_EQ(edge->min.x, 1280.0f - kSidebarDefaultWidth);
    const ImVec2 start = edge->centre();
    a.h.press_at(start);
    a.h.drag_to(ImVec2(start.x - 60.0f, start.y));
    a.h.release();
    EXPECT_FLOAT_EQ(a.app().ai.sidebar_width, 380.0f);
    // The new width shows in the layout only after another frame, so the handle is looked up again
    // before the second drag.
    a.h.frame();
    EXPECT_FLOAT_EQ(a.h.probe("ai.resize")->min.x, 1280.0f - 380.0f);
    const ImVec2 again = a.h.probe("ai.resize")->centre();
    a.h.press_at(again);
    a.h.drag_to(ImVec2(again.x - 400.0f, again.y));
    a.h.release();
    EXPECT_FLOAT_EQ(a.app().ai.sidebar_width, kSidebarMaxWidth);
}

// Where two texts first differ, for a short failure message ("" when they are equal).
std::string first_difference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    // Starts up to 40 bytes before the difference so that the message shows what leads up to it: a
    // difference at byte 100 shows bytes 60 to 139. When one text is the start of the other, i
    // ends at the shorter length, which substr still accepts.
    const std::size_t from = i < 40 ? 0 : i - 40;
    return "at byte " + std::to_string(i) + ": ..." + a.substr(from, 80) + " / ..." + b.substr(from, 80);
}

// Two prompts answered and applied, then the second turn reverted: the project is the one the
// second prompt was sent from, byte for byte, in memory and in the file read back.
TEST(AiShell, RevertAfterTwoAppliedPromptsGivesBackTheFileByteForByte) {
    AiApp a;
    // Message indexes count both sides of the talk: the first prompt is 0 and its reply 1, the
    // second prompt is 2 and its reply 3. An ASSERT that fails in here leaves the lambda, not the
    // test.
    auto ask_and_apply = [&](const std::string& prompt, std::size_t reply_index) {
        a.app().ai.prompt_input = prompt;
        ASSERT_TRUE(a.h.click("ai.send"));
        a.settle();
        ASSERT_EQ(a.chat().messages.size(), reply_index + 1);
        ASSERT_TRUE(a.chat().messages[reply_index].action);
        ASSERT_TRUE(a.h.click("ai.apply:" + std::to_string(reply_index)));
    };
    ask_and_apply("Generate a warm chord progression", 1);  // a piano pattern beside the demo's own
    const std::string file_after_first = read_file(a.h.folder() / "project_autosave.json");
    // The chats are copied between the two prompts, because a revert keeps the later messages and
    // so cannot bring this state back by itself.
    const std::vector<ChatSession> chats_then = a.app().project.ai_chats;
    const auto active_then = a.app().project.active_ai_chat_id;
    ask_and_apply("Compose a melodic lead", 3);
    // The demo's own pattern and one from each applied reply. This makes sure that the second
    // reply changed the project and the revert has something to undo.
    ASSERT_GE(a.app().project.piano_patterns.size(), 3u);
    // Message 2 is the second prompt, whose snapshot was taken after the first reply had been
    // applied.
    const std::string sent_from = *a.chat().messages[2].project_snapshot;

    // Turns the wheel far up with the pointer inside the panel, as the second prompt has been
    // scrolled out of view by the messages after it.
    for (int i = 0; i < 10; ++i) a.h.wheel_at(ImVec2(1100.0f, 300.0f), 20.0f);
    // The position recorded for the button before scrolling is stale, and a click there would land
    // on something else.
    WidgetProbe::instance().clear();
    ASSERT_TRUE(a.h.click("ai.revert:2"));
    // Equal although the chat has grown since the snapshot was made, so the snapshot text must not
    // depend on the chats.
    EXPECT_EQ(first_difference(project_snapshot_text(a.app().project), sent_from), "");
    // Read back from the file and written again: the same bytes.
    const Project saved = a.saved();
    EXPECT_EQ(first_difference(project_snapshot_text(saved), sent_from), "");
    // With the chats it had then, the project writes the file that was there after the first apply.
    Project then = a.app().project;
    // Only the chats may differ from the earlier file. With the old ones put back, any byte that
    // still differs is something the revert failed to restore.
    then.ai_chats = chats_then;
    then.active_ai_chat_id = active_then;
    EXPECT_EQ(first_difference(project_to_json(then, JsonLayout::Pretty), file_after_first), "");
}

TEST(AiShell, AServiceThatRefusesTheTokenSaysSoBeforeTheOfflineAnswer) {
    using nlohmann::json;
    testkit::LocalServer server(json{{"/api/ai/request", {{"status", 401}, {"body", "{}"}}}}.dump(), false);
    ASSERT_TRUE(server.ok());
    AiApp a;
    // Set after the constructor, which clears the token. Having one is what sends the request to
    // the service instead of straight to the offline answers.
    a.app().ai_access_token = "wrong-token";
    a.app().ai_server_base = server.base(false);
    a.app().ai.prompt_input = "Create an authentic Turkish Darbuka percussion groove";
    ASSERT_TRUE(a.h.click("ai.send"));
    a.settle();
    ASSERT_EQ(a.chat().messages.size(), 2u);
    const ChatMessage& reply = a.chat().messages[1];
    // The failure comes first and the offline answer follows after a blank line, so the user
    // learns why the service did not answer and still gets a result.
    EXPECT_EQ(reply.text, "AI service unavailable: the access token was refused (HTTP 401); offline answer below\n\n" +
                              offline_answer("Create an authentic Turkish Darbuka percussion groove").text);
    // The offline answer brings its action along too, and the Apply button below works as with any
    // other reply.
    EXPECT_TRUE(reply.action && reply.action->is<DawAction::AddDarbukaHits>());
    EXPECT_TRUE(a.h.probe("ai.apply:1").has_value());
    // A refused token must not reach the autosave either, be it through the project or through the
    // failure text.
    EXPECT_EQ(read_file(a.h.folder() / "project_autosave.json").find("wrong-token"), std::string::npos);
}

TEST(AiShell, ChatsReadAtStartKeepWhatAMessageKeeps) {
    TempDir dir;
    {
        Project p = default_project();
        ChatSession c;
        c.id = "chat_1";
        c.title = "Big";
        c.created_at = "10:00:00";
        ChatMessage m;
        m.id = "msg_1";
        // Fifteen million bytes of text and, below, a hundred thousand options: far more than a
        // message may keep.
        m.text = std::string(15'000'000, 'r');
        m.timestamp = "10:00:01";
        m.clarification = AiClarification{"Which?", "single_select", std::vector<std::string>(100000, "opt"), {}, false};
        c.messages.push_back(m);
        p.ai_chats.push_back(c);
        p.active_ai_chat_id = "chat_1";
        // Written straight to the file so that nothing shortens the message on the way; the limits
        // have to be applied while the application reads it at start.
        write_file(dir.path / "project_autosave.json", project_to_json(p, JsonLayout::Pretty));
    }
    AppHarness h({.folder = dir.path});
    ASSERT_EQ(h.app->project.ai_chats.size(), 1u);
    const ChatMessage& m = h.app->project.ai_chats[0].messages.at(0);
    // The note about what was left out counts towards the limit, since the whole text including
    // that ending has to fit.
    EXPECT_LE(m.text.size(), kMaxMessageTextBytes);
    EXPECT_TRUE(m.text.ends_with("more characters left out)"));
    EXPECT_EQ(m.clarification->options.size(), kMaxQuestionOptions);
}

// The whole road with the service: a prompt, its reply and arrangement, applied, then reverted.
TEST(AiShell, ServiceReplyAppliedAndRevertedThroughThePanel) {
    using nlohmann::json;
    const json completed = {{"status", "completed"}, {"result", {{"response", "A rave for you."}, {"tokensUsed", 77}}}};
    // The job path carries the id from the first answer, so the worker must have read "rave-1" to
    // find it. The job route lists two answers, running and then completed, which makes the worker
    // poll more than once.
    const json routes = {
        {"/api/ai/request", {{"body", json{{"jobId", "rave-1"}}.dump()}}},
        {"/api/ai/job/rave-1", json::array({{{"body", json{{"status", "running"}}.dump()}}, {{"body", completed.dump()}}})}};
    testkit::LocalServer server(routes.dump(), true);
    ASSERT_TRUE(server.ok());
    AiApp a;
    a.app().ai_access_token = "secret-token";
    // The extra slash at the end checks that the base and the paths are joined properly, since the
    // routes themselves begin with a slash.
    a.app().ai_server_base = server.base(true) + "/";
    // The test server uses a certificate of its own, which the worker has to be told about for the
    // connection to be accepted.
    a.app().ai.worker.ca_file = server.cert();
    // Copied before the prompt is sent, as the state that the revert must bring back.
    const Project before = a.app().project;

    a.app().ai.prompt_input = "Make a hardcore rave track";
    ASSERT_TRUE(a.h.click("ai.send"));
    a.settle();
    ASSERT_EQ(a.chat().messages.size(), 2u);
    const ChatMessage& reply = a.chat().messages[1];
    EXPECT_EQ(reply.text, "A rave for you.");
    EXPECT_EQ(reply.tokens_used, std::optional<std::uint32_t>(77));
    ASSERT_TRUE(reply.action.has_value());  // the rave arrangement stands in for missing commands
    EXPECT_EQ(a.app().ai.status_text, with_icon(0xE182, "Complete (77 tokens used)"));

    ASSERT_TRUE(a.h.click("ai.apply:1"));
    // The tempo comes from the rave arrangement, which the prompt's keywords chose because the
    // service result has no "actions".
    EXPECT_FLOAT_EQ(a.app().project.bpm, 165.0f);
    EXPECT_GT(a.app().project.tracks.size(), before.tracks.size());

    // The long reply scrolled the user's turn out of view: scroll back up to it.
    for (int i = 0; i < 10; ++i) a.h.wheel_at(ImVec2(1100.0f, 300.0f), 20.0f);
    WidgetProbe::instance().clear();
    ASSERT_TRUE(a.h.click("ai.revert:0"));
    Project now = a.app().project;
    // Reverting keeps the conversation, so the old chats are put in before comparing; everything
    // else has to match, the modified flag included if it takes part in the comparison.
    now.ai_chats = before.ai_chats;
    now.active_ai_chat_id = before.active_ai_chat_id;
    EXPECT_EQ(now, before);
    // The token went to the service only, never into the project or its file.
    EXPECT_EQ(read_file(a.h.folder() / "project_autosave.json").find("secret-token"), std::string::npos);
    // The counterpart to the check above: the token did travel, in the authorization header of the
    // requests.
    EXPECT_NE(server.request_log().find("Bearer secret-token"), std::string::npos);
}

}  // namespace
