// Sending a prompt, aborting, and turning the workers' messages into chat messages.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "project/project_json.h"
#include "project/project_reader.h"
#include "ui/ai/message_caps.h"
#include "ui/ai/offline_answers.h"
#include "ui/ai/prompt_sending.h"
#include "ui/widgets/icons.h"

namespace lyrabox::ui {
namespace {

// Unix milliseconds, held still for the whole of each test. Ids embed all thirteen digits while
// the displayed time drops the last 456 ms, so both can be expected as literal strings, and two
// messages made in one test compete for the same id.
constexpr std::int64_t kNow = 1'700'000'123'456;  // 22:15:23 UTC

// Replaces time and saving with plain members, so a test can read the effects of a call directly.
// Sending a prompt still starts a real worker, so tests that send also call wait_for_workers
// before the fixture goes out of scope.
struct Fixture {
    // Both callbacks capture this; in a copy they would go on reading the clock and counting saves
    // of the original object.
    Fixture(const Fixture&) = delete;
    Fixture() {
        services.clock = [this] { return now; };
        // Nothing is written to disk. The counter shows how often a step asked for a save, and the
        // flag is cleared as after a successful one.
        services.save = [this] {
            ++saves;
            project.modified = false;
        };
        link.worker.timings.offline_delay = std::chrono::milliseconds(1);
        link.worker.timings.poll_interval = std::chrono::milliseconds(1);
    }
    // Waits until every worker this link started has ended.
    void wait_for_workers() {
        // Polls at most 2000 times with 2 ms between, roughly four seconds, so a worker that never
        // ends fails the test instead of hanging it.
        for (int i = 0; i < 2000 && link.running_workers->load() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // A fatal assertion returns from this helper only; the calling test carries on after the
        // recorded failure.
        ASSERT_EQ(link.running_workers->load(), 0);
    }
    // The reference points into ai_chats and is good only until that vector changes. An unknown id
    // records a failure and yields the first chat so that something can be returned, which needs
    // at least one chat in the project.
    ChatSession& chat(const std::string& id) {
        for (ChatSession& c : project.ai_chats)
            if (c.id == id) return c;
        ADD_FAILURE() << "no chat " << id;
        return project.ai_chats.front();
    }

    Project project;
    AiLink link;
    AiServices services;
    std::int64_t now = kNow;
    int saves = 0;
};

// The message count matters to callers: a chat with zero messages takes its title from the next
// prompt, while one with messages keeps a title of its own. Message ids are built from the chat
// id, for example chat_1_m0.
ChatSession chat_with(std::string id, std::string title, std::size_t messages = 0) {
    ChatSession c;
    c.id = std::move(id);
    c.title = std::move(title);
    c.created_at = "10:00:00";
    for (std::size_t i = 0; i < messages; ++i) {
        ChatMessage m;
        m.id = c.id + "_m" + std::to_string(i);
        m.is_user = true;
        m.text = "earlier";
        m.project_snapshot = "{}";
        c.messages.push_back(m);
    }
    return c;
}

TEST(SendAiPrompt, BlankPromptDoesNothing) {
    Fixture f;
    f.link.status_text = "before";
    EXPECT_FALSE(send_ai_prompt(f.link, " \t\n  ", f.project, "https://ai.example", std::nullopt, f.services));
    EXPECT_TRUE(f.project.ai_chats.empty());
    EXPECT_EQ(f.link.status_text, "before");
    EXPECT_FALSE(f.link.generating);
    // Zero means that no serial was used up: the blank prompt is turned away before any request is
    // registered.
    EXPECT_EQ(f.link.last_request, 0u);
    EXPECT_EQ(f.link.running_workers->load(), 0);
    EXPECT_EQ(f.saves, 0);
}

// Follows one request all the way: the user turn and its snapshot, the pending entry, the worker's
// offline answer, and finally the drain that appends the reply and ends the generating state.
TEST(SendAiPrompt, UserTurnKeepsTheProjectBeforeItWithoutChats) {
    Fixture f;
    f.project.bpm = 97.0f;
    f.project.ai_chats = {chat_with("chat_1", "My song", 1)};
    f.project.active_ai_chat_id = "chat_1";
    const Project before = f.project;
    // Holding the shared pointer keeps the old flag alive, so the later inequality compares two
    // living tokens and cannot be confused by a reused address.
    const auto old_token = f.link.cancel;
    old_token->store(true);  // an earlier request was aborted

    ASSERT_TRUE(send_ai_prompt(f.link, "  Make a beat \n", f.project, "https://ai.example", std::nullopt, f.services));
    const ChatMessage& m = f.chat("chat_1").messages.back();
    EXPECT_EQ(m.id, "msg_1700000123456");
    EXPECT_TRUE(m.is_user);
    EXPECT_EQ(m.text, "Make a beat");
    EXPECT_EQ(m.timestamp, "22:15:23");
    EXPECT_FALSE(m.action || m.tokens_used || m.clarification || m.is_reverted);
    // The snapshot is the project as it was, without its chats (so snapshots never nest).
    ASSERT_TRUE(m.project_snapshot);
    // The copy still contains chat_1, yet the texts match, because project_snapshot_text leaves
    // the chats out by itself.
    EXPECT_EQ(*m.project_snapshot, project_snapshot_text(before));
    auto read = read_project_from_str(*m.project_snapshot);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read.value().ai_chats.empty());
    EXPECT_FLOAT_EQ(read.value().bpm, 97.0f);
    EXPECT_EQ(f.chat("chat_1").title, "My song");  // titled by its first prompt already

    // One save for the user's turn; the reply adds the second one further down.
    EXPECT_EQ(f.saves, 1);
    EXPECT_TRUE(f.link.generating);
    EXPECT_EQ(f.link.status_text, kGeneratingStatus);
    // A token of its own: aborting the earlier request does not cancel this one.
    EXPECT_NE(f.link.cancel, old_token);
    EXPECT_FALSE(f.link.cancel->load());
    // The pending entry ties the serial to the chat that asked, which is how a reply finds its way
    // back even when another chat has become active.
    ASSERT_EQ(f.link.pending.count(f.link.last_request), 1u);
    EXPECT_EQ(f.link.pending.at(f.link.last_request).chat_id, "chat_1");

    // Without a token the worker answers offline; the reply lands in the same chat.
    f.wait_for_workers();
    // The worker's messages wait in a queue until this call applies them to the project. Waiting
    // first works because a worker queues its answer before it stops counting as running.
    drain_ai_results(f.link, f.project, f.services);
    EXPECT_FALSE(f.link.generating);
    // Looked up again rather than reusing the earlier reference, since appending the reply may
    // have moved the messages in memory.
    const ChatMessage& r = f.chat("chat_1").messages.back();
    EXPECT_FALSE(r.is_user);
    EXPECT_EQ(r.text, offline_answer("Make a beat").text);
    EXPECT_EQ(r.tokens_used, std::optional<std::uint32_t>(kOfflineTokens));
    EXPECT_FALSE(r.project_snapshot);
    EXPECT_EQ(f.link.status_text, with_icon(0xE182, "Complete (180 tokens used)"));
    EXPECT_EQ(f.saves, 2);
}

// A title is replaced when the chat has no messages yet or still bears a default name such as "New
// Chat" or "Chat 4"; otherwise it stays. The new title is at most 28 code points of the prompt.
TEST(SendAiPrompt, FirstPromptMakesAChatAndTitlesItByCodePoints) {
    struct Case {
        std::optional<ChatSession> chat;
        std::string prompt;
        std::string title;
    };
    const std::string forty = "Compose a dark techno loop with acid bass";  // 41 letters
    // Several letters here take two bytes in UTF-8, so a cut after 28 bytes would give a shorter
    // title than the expected one, which ends in "ri" at the 28th letter.
    const std::string turkish = "Çalğıcılar için güçlü bir ritim yapın lütfen";
    const Case cases[] = {
        {std::nullopt, forty, forty.substr(0, 28)},
        {chat_with("c", "New Chat", 3), "Short", "Short"},
        {chat_with("c", "Chat 4", 2), "Retitle me", "Retitle me"},
        {chat_with("c", "Kept title", 2), "Not this", "Kept title"},
        {chat_with("c", "Kept title", 0), "Empty chat takes it", "Empty chat takes it"},
        {std::nullopt, turkish, "Çalğıcılar için güçlü bir ri"},
        {std::nullopt, "Chat 5 is a prompt too", "Chat 5 is a prompt too"},
    };
    for (const Case& c : cases) {
        Fixture f;
        if (c.chat) {
            f.project.ai_chats = {*c.chat};
            f.project.active_ai_chat_id = c.chat->id;
        }
        send_ai_prompt(f.link, c.prompt, f.project, "https://ai.example", std::nullopt, f.services);
        ASSERT_EQ(f.project.ai_chats.size(), 1u);
        EXPECT_EQ(f.project.ai_chats[0].title, c.title) << c.prompt;
        // With no chat to write to, sending creates one, makes it active and names it after the
        // clock value.
        if (!c.chat) {
            EXPECT_EQ(f.project.active_ai_chat_id, std::optional<std::string>("chat_1700000123456"));
        }
        // The answer is of no interest here, so the request is cancelled and its worker awaited
        // before the next case builds a new fixture.
        f.link.cancel->store(true);
        f.wait_for_workers();
    }
    EXPECT_EQ(first_letters("ab\xC3", 3), "ab\xC3");  // a cut sequence counts as one letter
    // The euro sign is three bytes long, so asking for one letter must return three bytes.
    EXPECT_EQ(first_letters("\xE2\x82\xAC\xE2\x82\xAC", 1), "\xE2\x82\xAC");
}

// The clock stands still, so the second id would equal the first; it is moved on by one, from
// ...456 to ...457. The second prompt also leaves the first request pending instead of replacing
// it.
TEST(SendAiPrompt, PromptsInOneMillisecondGetTheirOwnIds) {
    Fixture f;
    send_ai_prompt(f.link, "one", f.project, "https://ai.example", std::nullopt, f.services);
    send_ai_prompt(f.link, "two", f.project, "https://ai.example", std::nullopt, f.services);
    const auto& ms = f.project.ai_chats[0].messages;
    ASSERT_EQ(ms.size(), 2u);
    EXPECT_EQ(ms[0].id, "msg_1700000123456");
    EXPECT_EQ(ms[1].id, "msg_1700000123457");
    EXPECT_EQ(f.link.pending.size(), 2u);
    abort_generation(f.link);
    f.wait_for_workers();
}

// The note count comes from the active piano pattern alone. A darbuka pattern, an empty id and an
// unknown id all give zero, while the id itself is passed on unchanged in each case.
TEST(SendAiPrompt, RequestContextFromTheProject) {
    Project p;
    p.bpm = 128.5f;
    p.tracks.resize(2);
    p.tracks[0].name = "Drums";
    p.tracks[1].name = "Keys";
    NoteClip clip;
    clip.notes.resize(3);
    p.piano_patterns["pat_1"] = clip;
    p.darbuka_patterns["pat_darbuka_1"] = DarbukaPattern{};
    struct Case {
        std::string active;
        std::uint64_t notes;
    };
    for (const Case& c : {Case{"pat_1", 3}, Case{"pat_darbuka_1", 0}, Case{"", 0}, Case{"missing", 0}}) {
        p.active_pattern_id = c.active;
        const AiRequest r = ai_request_from_project(p, "x", "https://b", "t");
        EXPECT_EQ(r.note_count, c.notes) << c.active;
        EXPECT_EQ(r.active_pattern_id, c.active);
        EXPECT_EQ(r.track_names, (std::vector<std::string>{"Drums", "Keys"}));
        EXPECT_FLOAT_EQ(r.bpm, 128.5f);
        EXPECT_EQ(r.access_token, std::optional<std::string>("t"));
    }
}

// The link waiting for requests 2 and 3 (the latest), asked from chats A and B; B is active.
void two_requests(Fixture& f) {
    f.project.ai_chats = {chat_with("A", "A", 1), chat_with("B", "B", 1)};
    f.project.active_ai_chat_id = "B";
    f.link.generating = true;
    f.link.last_request = 3;
    // Built by hand without any worker, so tests can feed messages in whatever order they like.
    // Each request has its own cancel flag.
    f.link.pending[2] = {"A", std::make_shared<std::atomic<bool>>(false)};
    f.link.pending[3] = {"B", std::make_shared<std::atomic<bool>>(false)};
    // The link shares the flag of the latest request, matching last_request.
    f.link.cancel = f.link.pending[3].cancel;
    f.link.status_text = "Reasoning & generating...";
}

// Carries an action as well as text and tokens, so a test can check that all three arrive in the
// chat message.
AiWorkerMessage response(std::uint64_t serial, std::string text, std::uint32_t tokens = 320) {
    AiReply r;
    r.text = std::move(text);
    r.tokens_used = tokens;
    r.action = DawAction::SetBpm{100.0f};
    return {serial, AiResponse{r}};
}

TEST(AiResults, StatusShowsOnlyForAnAwaitedRequest) {
    Fixture f;
    two_requests(f);
    handle_ai_message(f.link, f.project, {2, AiStatus{"Consulting AI Co-Producer..."}}, f.services);
    EXPECT_EQ(f.link.status_text, "Consulting AI Co-Producer...");
    // Serial 9 has no pending entry, so its text must not replace the status line.
    handle_ai_message(f.link, f.project, {9, AiStatus{"stranger"}}, f.services);
    EXPECT_EQ(f.link.status_text, "Consulting AI Co-Producer...");
    EXPECT_TRUE(f.link.generating);
    EXPECT_EQ(f.saves, 0);
    EXPECT_EQ(f.chat("B").messages.size(), 1u);
}

TEST(AiResults, ReplyLandsInTheChatItWasAskedFromAndOnlyTheLatestEndsGenerating) {
    Fixture f;
    two_requests(f);
    // The older request's reply goes to A although B is shown; the newer request keeps generating.
    handle_ai_message(f.link, f.project, response(2, "for A: %s %d"), f.services);
    ASSERT_EQ(f.chat("A").messages.size(), 2u);
    const ChatMessage& a = f.chat("A").messages.back();
    // The percent signs must come through untouched: reply text is data and is never used as a
    // format string.
    EXPECT_EQ(a.text, "for A: %s %d");
    EXPECT_EQ(a.id, "msg_1700000123456");
    EXPECT_EQ(a.timestamp, "22:15:23");
    EXPECT_EQ(a.tokens_used, std::optional<std::uint32_t>(320));
    EXPECT_TRUE(a.action && a.action->is<DawAction::SetBpm>());
    EXPECT_TRUE(f.link.generating);
    EXPECT_EQ(f.link.status_text, "Reasoning & generating...");
    EXPECT_EQ(f.saves, 1);

    // Same millisecond, another id.
    handle_ai_message(f.link, f.project, response(3, "for B"), f.services);
    EXPECT_EQ(f.chat("B").messages.back().id, "msg_1700000123457");
    EXPECT_FALSE(f.link.generating);
    EXPECT_EQ(f.link.status_text, with_icon(0xE182, "Complete (320 tokens used)"));
    EXPECT_EQ(f.saves, 2);
    // Answering removes the entry, and that removal is what makes the repeated answer below count
    // as unknown.
    EXPECT_TRUE(f.link.pending.empty());

    // A repeated answer of a request already answered is not ours any more.
    handle_ai_message(f.link, f.project, response(3, "again"), f.services);
    EXPECT_EQ(f.chat("B").messages.size(), 2u);
}

// The error is stored in the chat like a reply, but with its own id prefix and without tokens,
// action or snapshot, and it is saved the same way.
TEST(AiResults, ErrorBecomesAnAssistantMessage) {
    Fixture f;
    two_requests(f);
    handle_ai_message(f.link, f.project, {3, AiError{"timeout"}}, f.services);
    const ChatMessage& m = f.chat("B").messages.back();
    EXPECT_EQ(m.id, "msg_err_1700000123456");
    EXPECT_EQ(m.text, "Error: timeout");
    EXPECT_FALSE(m.is_user || m.action || m.tokens_used || m.clarification || m.project_snapshot);
    EXPECT_EQ(f.link.status_text, with_icon(0xE4F6, "Error: timeout"));
    EXPECT_FALSE(f.link.generating);
    EXPECT_EQ(f.saves, 1);
}

TEST(AiResults, AfterAnAbortNothingOfTheRequestReachesTheChat) {
    Fixture f;
    two_requests(f);
    // Copied before the abort so that both flags can still be checked whatever happens to the
    // pending entries. One abort cancels every waiting request, not just the latest.
    const auto older = f.link.pending[2].cancel, newer = f.link.pending[3].cancel;
    abort_generation(f.link);
    EXPECT_TRUE(older->load() && newer->load());
    EXPECT_FALSE(f.link.generating);
    EXPECT_EQ(f.link.status_text, kAbortedByUserStatus);

    // A reply already on its way is dropped; a late progress line does not overwrite the abort
    // notice, the worker's own notice does.
    handle_ai_message(f.link, f.project, response(3, "late"), f.services);
    handle_ai_message(f.link, f.project, {3, AiStatus{"Consulting AI Co-Producer..."}}, f.services);
    EXPECT_EQ(f.link.status_text, kAbortedByUserStatus);
    // The second field marks the line as an abort notice. That lets it through for the latest
    // request although the same request's ordinary progress line was ignored just above.
    handle_ai_message(f.link, f.project, {3, AiStatus{std::string(kWorkerAbortedStatus), true}}, f.services);
    EXPECT_EQ(f.link.status_text, kWorkerAbortedStatus);
    EXPECT_EQ(f.chat("B").messages.size(), 1u);
    EXPECT_EQ(f.chat("A").messages.size(), 1u);
    EXPECT_EQ(f.saves, 0);

    // The abort notice of an older request says nothing once a newer one runs.
    f.link.last_request = 4;
    f.link.pending[4] = {"B", std::make_shared<std::atomic<bool>>(false)};
    f.link.status_text = "Reasoning & generating...";
    handle_ai_message(f.link, f.project, {3, AiStatus{std::string(kWorkerAbortedStatus), true}}, f.services);
    EXPECT_EQ(f.link.status_text, "Reasoning & generating...");
}

TEST(AiResults, ReplyForADeletedChatIsDroppedAndSaid) {
    Fixture f;
    two_requests(f);
    // The active id still says "B", but no such chat exists now. The reply must not fall back to
    // chat A, and since the project stays unchanged nothing is saved.
    f.project.ai_chats.erase(f.project.ai_chats.begin() + 1);  // B
    handle_ai_message(f.link, f.project, response(3, "for B"), f.services);
    EXPECT_EQ(f.project.ai_chats.size(), 1u);
    EXPECT_EQ(f.chat("A").messages.size(), 1u);
    EXPECT_FALSE(f.link.generating);
    EXPECT_EQ(f.link.status_text, with_icon(0xE4E0, "Reply dropped: its chat was deleted"));
    EXPECT_EQ(f.saves, 0);
}

// Text and options are capped separately, and each says how much was left out. Of 100,000 options
// the first 64 stay, numbered 0 to 63, which leaves 99,936 for the note in the question.
TEST(AiResults, AMessageKeepsAtMostItsShareOfTextAndOptions) {
    Fixture f;
    two_requests(f);
    AiReply huge;
    huge.text = std::string(15'000'000, 'a');
    huge.tokens_used = 1;
    AiClarification q;
    q.question = "Pick one";
    for (int i = 0; i < 100000; ++i) q.options.push_back("Option " + std::to_string(i));
    huge.clarification = q;
    handle_ai_message(f.link, f.project, {2, AiResponse{huge}}, f.services);
    const ChatMessage& reply = f.chat("A").messages.back();
    EXPECT_LE(reply.text.size(), kMaxMessageTextBytes);
    EXPECT_TRUE(reply.text.starts_with(std::string(1000, 'a')));
    // The text itself has no line break, so the first one starts the note and its position equals
    // the number of letters kept.
    const std::string kept_note = "\n\xE2\x80\xA6 (" + grouped_count(15'000'000 - reply.text.find('\n')) + " more characters left out)";
    EXPECT_TRUE(reply.text.ends_with(kept_note)) << reply.text.substr(reply.text.size() - 60);
    ASSERT_TRUE(reply.clarification);
    ASSERT_EQ(reply.clarification->options.size(), kMaxQuestionOptions);
    EXPECT_EQ(reply.clarification->options.back(), "Option 63");
    EXPECT_EQ(reply.clarification->question, "Pick one \xE2\x80\xA6 (99,936 more options left out)");

    // An error text, and the status line that shows it, are kept short as well.
    handle_ai_message(f.link, f.project, {3, AiError{std::string(4'000'000, 'e')}}, f.services);
    EXPECT_LE(f.chat("B").messages.back().text.size(), kMaxMessageTextBytes);
    EXPECT_LT(f.link.status_text.size(), 1000u);

    // A long prompt goes to the service whole; the user's message keeps its share.
    Fixture g;
    const std::string prompt(1'000'000, 'p');
    ASSERT_TRUE(send_ai_prompt(g.link, prompt, g.project, "https://unused.invalid", std::nullopt, g.services));
    EXPECT_LE(g.project.ai_chats[0].messages[0].text.size(), kMaxMessageTextBytes);
    abort_generation(g.link);
    g.wait_for_workers();
}

// The note counts towards the limit, so a text of exactly kMaxMessageTextBytes stays whole while a
// longer one gives up extra letters to make room for it.
TEST(MessageCaps, CutAtACharacterWithTheCountLeftOutAndStable) {
    EXPECT_EQ(capped_message_text("short"), "short");
    const std::string fits(kMaxMessageTextBytes, 'x');
    EXPECT_EQ(capped_message_text(fits), fits);
    // Two-byte letters: the cut never splits one, and the count is of letters.
    std::string letters;
    for (std::size_t i = 0; i < kMaxMessageTextBytes; ++i) letters += "\xC3\xA9";  // é
    const std::string capped = capped_message_text(letters);
    EXPECT_LE(capped.size(), kMaxMessageTextBytes);
    const std::size_t cut = capped.find('\n');
    ASSERT_NE(cut, std::string::npos);
    // Every letter is two bytes, so an odd position would mean half a letter was kept; cut / 2 is
    // therefore the number of letters kept.
    EXPECT_EQ(cut % 2, 0u);
    EXPECT_EQ(capped.substr(cut), "\n\xE2\x80\xA6 (" + grouped_count(kMaxMessageTextBytes - cut / 2) + " more characters left out)");
    EXPECT_EQ(capped_message_text(capped), capped);  // capping again changes nothing

    ChatMessage m;
    m.text = std::string(300'000, 'z');
    // One option above the limit of 64, which also checks the singular wording of the note.
    m.clarification = AiClarification{"Which?", "multi_select", std::vector<std::string>(65, "o"), {}, false};
    EXPECT_TRUE(cap_chat_message(m));
    EXPECT_EQ(m.clarification->question, "Which? \xE2\x80\xA6 (1 more option left out)");
    ChatMessage again = m;
    // The result tells whether anything was changed, so a message that is already capped reports
    // false and stays equal to its copy.
    EXPECT_FALSE(cap_chat_message(again));
    EXPECT_EQ(again, m);

    EXPECT_EQ(grouped_count(0), "0");
    EXPECT_EQ(grouped_count(999), "999");
    EXPECT_EQ(grouped_count(1000), "1,000");
    EXPECT_EQ(grouped_count(14782016), "14,782,016");
}

// The older request fails, then the newer one reports progress and answers. A single drain handles
// all three and empties the queue; only the error and the answer cause a save.
TEST(AiResults, QueuedResultsAreHandledInArrivalOrder) {
    Fixture f;
    two_requests(f);
    f.link.results->send({2, AiError{"first"}});
    f.link.results->send({3, AiStatus{"progress"}});
    f.link.results->send(response(3, "second"));
    drain_ai_results(f.link, f.project, f.services);
    EXPECT_EQ(f.chat("A").messages.back().text, "Error: first");
    EXPECT_EQ(f.chat("B").messages.back().text, "second");
    EXPECT_EQ(f.saves, 2);
    EXPECT_TRUE(f.link.results->take_all().empty());
}

}  // namespace
}  // namespace lyrabox::ui
