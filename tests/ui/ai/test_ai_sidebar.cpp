// The co-producer panel drawn on its own in a headless window: what it paints, where, and the
// requests its buttons make.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/imgui_headless.h"
#include "project/project_json.h"
#include "ui/ai/ai_sidebar.h"
#include "ui/ai/sidebar_layout.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

// The snapshot is what makes a turn revertible, so the two flags between them give the three
// cases: revertible, already reverted, and without a snapshot.
ChatMessage user_msg(std::string id, std::string text, bool snapshot, bool reverted = false) {
    ChatMessage m;
    m.id = std::move(id);
    m.is_user = true;
    m.text = std::move(text);
    m.timestamp = "12:00:01";
    if (snapshot) m.project_snapshot = project_snapshot_text(Project{});
    m.is_reverted = reverted;
    return m;
}

ChatMessage reply_msg(std::string text, std::optional<AiClarification> q = {}, std::optional<DawAction> a = {}) {
    ChatMessage m;
    // Has to come before the text is moved away on the next line. The first three characters keep
    // the ids of several replies in one chat apart; a shorter text is simply used whole.
    m.id = "msg_r" + text.substr(0, 3);
    m.text = std::move(text);
    m.timestamp = "12:00:09";
    m.tokens_used = 320;
    m.clarification = std::move(q);
    m.action = std::move(a);
    return m;
}

AiClarification question(std::string kind, bool answered = false) {
    AiClarification c;
    c.question = "Which vibe?";
    c.kind = std::move(kind);
    c.options = {"Dark", "Warm", "Bright"};
    c.answered = answered;
    if (answered) c.selected = {"Warm", "Dark"};
    return c;
}

Project project_with(std::vector<ChatMessage> messages) {
    Project p;
    ChatSession c;
    c.id = "chat_1";
    c.title = "Test";
    c.created_at = "12:00:00";
    c.messages = std::move(messages);
    p.ai_chats = {c};
    // Must name the session made above, since the panel shows the messages of the active chat.
    p.active_ai_chat_id = "chat_1";
    return p;
}

// The panel in a 320 x `height` window at the left edge, a few frames at a time.
class SidebarView : public ::testing::Test {
protected:
    // The probe is one object shared by the whole test program, so it is switched on for this
    // fixture and off again afterwards.
    SidebarView() { WidgetProbe::instance().enable(true); }
    ~SidebarView() override { WidgetProbe::instance().enable(false); }

    // Requests, painted shapes and probed widgets are emptied first, so whatever a test reads
    // afterwards belongs to the last frame alone. Pointers to shapes from an earlier frame are no
    // longer valid then.
    void frame() {
        requests = AiSidebarRequests{};
        painted.clear();
        WidgetProbe::instance().clear();
        gui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(panel_width, height));
            ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
            // Built anew in each frame from the fixture's flags, so a test can change awaiting or
            // has_token and see the effect in the next frame.
            AiSidebarView view;
            view.awaiting_answer = awaiting;
            view.has_token = has_token;
            view.painted = &painted;
            show_ai_sidebar(link, project, requests, view);
            ImGui::End();
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Hover, press, release on a probed widget; the requests are those of the release frame.
    void click(const std::string& probe) {
        // Two frames first, so that the position is read from a settled layout after the test
        // changed the project or the flags.
        frames(2);
        auto r = WidgetProbe::instance().find(probe);
        ASSERT_TRUE(r) << probe;
        gui.io().MousePos = r->centre();
        // Hovering, pressing and releasing each get a frame of their own, because an ImGui button
        // reports its click when the mouse is released over the item it was pressed on.
        frame();
        gui.io().MouseDown[0] = true;
        frame();
        gui.io().MouseDown[0] = false;
        frame();
    }
    // Null when nothing was painted under the tag in the last frame. The pointer leads into the
    // painted list and lasts only until the next frame.
    const Shape* shape(std::string_view tag) const { return painted.find(tag); }
    // The lines painted under a tag, joined with spaces.
    std::string text_of(std::string_view tag) const {
        // Wrapping splits a text into one shape per line. Joining them again lets a test compare
        // whole sentences without knowing where the breaks fall.
        std::string out;
        for (const Shape* s : painted.all(tag)) out += (out.empty() ? "" : " ") + s->text;
        return out;
    }
    std::size_t index_of(std::string_view tag) const {
        for (std::size_t i = 0; i < painted.shapes.size(); ++i)
            if (painted.shapes[i].tag == tag) return i;
        return painted.shapes.size();
    }
    bool has_probe(const std::string& name) const { return WidgetProbe::instance().find(name).has_value(); }

    testkit::HeadlessImGui gui;
    float height = 880.0f;
    float panel_width = 320.0f;
    // Unlike the requests and the shapes, the link and the project live on from frame to frame, as
    // they do in the application: prompt text, ticked options and wrapped lines are kept here.
    AiLink link;
    Project project;
    AiSidebarRequests requests;
    ShapeList painted;
    bool awaiting = false;
    bool has_token = true;
};

TEST_F(SidebarView, BubblesAndCardsTakeTheirLooksInOrder) {
    // Tags and probe names end in the message's index, so 0 is a turn that can be reverted, 1 a
    // reply with both cards, 2 a turn already reverted and 3 a turn without a snapshot.
    project = project_with({user_msg("m0", "Make a groove", true), reply_msg("Here you go", question("single_select"),
                                                                              DawAction::SetBpm{90.0f}),
                            user_msg("m2", "older", true, true), user_msg("m3", "no snapshot", false)});
    frames(3);
    const Shape* user = shape("bubble.user:0");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->colour, (Rgba{24, 38, 56, 255}));
    EXPECT_FLOAT_EQ(user->rounding, 8.0f);
    EXPECT_EQ(shape("bubble.user:0.outline")->colour, (Rgba{35, 60, 90, 255}));
    const Shape* bot = shape("bubble.assistant:1");
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->colour, (Rgba{16, 22, 30, 255}));
    EXPECT_EQ(shape("bubble.assistant:1.outline")->colour, (Rgba{32, 50, 70, 255}));
    // The question card comes first, then the action card, both inside the reply's bubble.
    const Shape* q = shape("card.clarification:1");
    const Shape* a = shape("card.action:1");
    ASSERT_TRUE(q && a);
    EXPECT_EQ(shape("card.clarification:1.outline")->colour, (Rgba{255, 180, 60, 255}));
    EXPECT_EQ(shape("card.action:1.outline")->colour, (Rgba{0, 160, 220, 255}));
    // Compares the lower edge of the question card with the upper edge of the action card, so the
    // two may not overlap either.
    EXPECT_LT(q->rect.y1, a->rect.y0);
    EXPECT_GE(q->rect.y0, bot->rect.y0);
    EXPECT_LE(a->rect.y1, bot->rect.y1);
    EXPECT_TRUE(painted.has_text("DAW Arrangement Ready"));
    EXPECT_TRUE(painted.has_text("Tempo: Set project to 90 BPM"));
    EXPECT_TRUE(painted.has_text("320 tokens"));
    // The revert control: a button, the reverted mark, or the time alone.
    EXPECT_TRUE(has_probe("ai.revert:0"));
    // A turn that was reverted still has its snapshot; the mark alone has to take the button away.
    EXPECT_FALSE(has_probe("ai.revert:2"));
    EXPECT_NE(shape("ai.reverted:2"), nullptr);
    EXPECT_FALSE(has_probe("ai.revert:3"));
    EXPECT_EQ(shape("ai.reverted:3"), nullptr);
    // Bubbles span the list, one below the other.
    EXPECT_FLOAT_EQ(user->rect.x0, bot->rect.x0);
    EXPECT_FLOAT_EQ(user->rect.x1, bot->rect.x1);
    EXPECT_LT(user->rect.y1, bot->rect.y0);
}

TEST_F(SidebarView, ServiceAndUserTextIsPaintedUnformatted) {
    // Passed to ImGui as a format string, "%s" and "%n" would make it read arguments that are not
    // there. The texts have to come out character for character, with only the line break
    // splitting them.
    project = project_with({user_msg("m0", "50% wet %d", true), reply_msg("Use %s and %n here\nsecond line")});
    frames(2);
    EXPECT_TRUE(painted.has_text("50% wet %d"));
    EXPECT_TRUE(painted.has_text("Use %s and %n here"));
    EXPECT_TRUE(painted.has_text("second line"));
}

TEST_F(SidebarView, OfflineBannerOnlyWithoutAToken) {
    project = project_with({user_msg("m0", "hi", true)});
    has_token = false;
    frames(2);
    const Shape* banner = shape("banner.offline");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->colour, (Rgba{32, 26, 18, 255}));
    EXPECT_EQ(shape("banner.offline.outline")->colour, (Rgba{180, 120, 40, 255}));
    EXPECT_LT(banner->rect.y1, shape("bubble.user:0")->rect.y0);
    // The number is copied out because the shape it comes from is gone after the next frame. The
    // later check shows that the messages move up into the banner's place.
    const float with_banner = shape("bubble.user:0")->rect.y0;
    has_token = true;
    frames(2);
    EXPECT_EQ(shape("banner.offline"), nullptr);
    EXPECT_LT(shape("bubble.user:0")->rect.y0, with_banner);
}

TEST_F(SidebarView, InputAreaKeepsItsReserveAndAHintRowWhileAQuestionWaits) {
    project = project_with({reply_msg("Pick", question("single_select"))});
    frames(2);
    // Kept as a copy, since the probe is cleared before each frame.
    ProbeRect area = *WidgetProbe::instance().find("ai.input_area");
    EXPECT_FLOAT_EQ(area.max.y - area.min.y, 148.0f);
    EXPECT_EQ(shape("hint.text"), nullptr);
    // The hint wraps at the panel's width, so its lines are joined before they are compared.
    EXPECT_EQ(text_of("prompt.hint"), "Ask Co-Producer for full songs, rhythms, chords, melodies, or FX...");

    awaiting = true;
    frames(2);
    area = *WidgetProbe::instance().find("ai.input_area");
    // The hint row adds 17 points: 148 + 17 = 165. The area grows upwards and takes them from the
    // messages.
    EXPECT_FLOAT_EQ(area.max.y - area.min.y, 165.0f);
    ASSERT_NE(shape("hint.text"), nullptr);
    EXPECT_EQ(shape("hint.text")->text, "Please choose an option above to continue");
    EXPECT_EQ(text_of("prompt.hint"), "Please answer the question above first...");
    // The input area ends at the window's bottom edge (less its padding).
    EXPECT_NEAR(area.max.y, 880.0f - ImGui::GetStyle().WindowPadding.y, 1.0f);
}

TEST_F(SidebarView, InALowWindowTheMessageAreaKeepsFortyPoints) {
    // The input area needs 148 points and the messages 40, together 188 even before the header, so
    // 150 cannot hold them. Neither is squeezed; the input area runs over the edge instead.
    height = 150.0f;
    project = project_with({user_msg("m0", "hi", true)});
    frames(2);
    const ProbeRect area = *WidgetProbe::instance().find("ai.input_area");
    EXPECT_FLOAT_EQ(area.max.y - area.min.y, 148.0f);
    EXPECT_GT(area.max.y, height);  // runs past the bottom
    const ProbeRect title = *WidgetProbe::instance().find("ai.close");
    // Header, its rule, then 40 points of messages, then the input area.
    EXPECT_NEAR(area.min.y - title.max.y, 4.0f + 6.0f + 2.0f + 40.0f, 1.0f);
}

TEST_F(SidebarView, EmptyChatShowsTheWelcomeAndTheBusyLineBelowIt) {
    project = project_with({});
    // The flag is set by hand with no worker behind it, so the busy state lasts until the abort
    // button ends it.
    link.generating = true;
    frames(2);
    const Shape* title = shape("welcome.title");
    const Shape* busy = shape("busy");
    ASSERT_TRUE(title && busy);
    EXPECT_EQ(title->text, "How can I assist your production?");
    EXPECT_TRUE(title->bold);
    EXPECT_LT(title->points[0].y, busy->rect.y0);
    EXPECT_EQ(busy->colour, (Rgba{18, 28, 42, 255}));
    // While generating: only the abort button, and the quick prompts ignore clicks.
    EXPECT_TRUE(has_probe("ai.abort"));
    EXPECT_FALSE(has_probe("ai.send"));
    EXPECT_FALSE(has_probe("ai.clear"));
    // The quick prompt is still drawn and can be hit, so the empty prompt shows that the click was
    // ignored and not that it missed.
    click("ai.quick:0");
    EXPECT_TRUE(link.prompt_input.empty());
    click("ai.abort");
    EXPECT_FALSE(link.generating);
    EXPECT_EQ(link.status_text, "Generation aborted by user");
    // Besides ending the busy state in the panel, abort has to raise the cancel flag; the two are
    // separate and both are checked.
    EXPECT_TRUE(link.cancel->load());
    // The abort click was handled in the middle of a frame, so the change of buttons is looked for
    // in the next one.
    frames(1);
    EXPECT_TRUE(has_probe("ai.send"));
    EXPECT_EQ(shape("busy"), nullptr);
}

TEST_F(SidebarView, ListFollowsNewMessagesOnlyWhileScrolledToItsEnd) {
    std::vector<ChatMessage> many;
    // Thirty bubbles do not fit into a window 880 points high, so there is something to scroll.
    for (int i = 0; i < 30; ++i) many.push_back(user_msg("m" + std::to_string(i), "message " + std::to_string(i), false));
    project = project_with(many);
    frames(3);
    // The top of the input area is the bottom of the list. It stays put during this test, as
    // neither the height nor the waiting state changes.
    const float list_bottom = WidgetProbe::instance().find("ai.input_area")->min.y;
    EXPECT_LE(shape("bubble.user:29")->rect.y1, list_bottom);  // at the end at first
    auto add = [&](int i) { project.ai_chats[0].messages.push_back(user_msg("n" + std::to_string(i), "new", false)); };

    add(30);
    frames(3);
    EXPECT_LE(shape("bubble.user:30")->rect.y1, list_bottom);  // followed

    // Scrolled up, a new message leaves the view where it is.
    gui.io().MousePos = ImVec2(150, 300);
    // A positive wheel value scrolls up, and the pointer has to be over the list for that. The
    // value is set back to zero after one frame, or the following frames would keep scrolling.
    gui.io().MouseWheel = 5.0f;
    frame();
    gui.io().MouseWheel = 0.0f;
    frames(2);
    // A message in view (only those are drawn) keeps its place.
    std::string shown;
    // Picks the first message that is painted, since which ones are in view depends on font and
    // spacing.
    for (int i = 0; i < 31 && shown.empty(); ++i)
        if (shape("bubble.user:" + std::to_string(i))) shown = "bubble.user:" + std::to_string(i);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shape("bubble.user:30"), nullptr);  // the end is out of view
    const float top_before = shape(shown)->rect.y0;
    add(31);
    frames(3);
    ASSERT_NE(shape(shown), nullptr);
    // Exactly the same height on screen: the new message made the content longer but must not move
    // what the user is reading.
    EXPECT_FLOAT_EQ(shape(shown)->rect.y0, top_before);
    const Shape* below = shape("bubble.user:31");  // out of view: not painted at all, or below the list
    EXPECT_TRUE(!below || below->rect.y0 > list_bottom);
}

TEST_F(SidebarView, ALongReplyIsWrappedOnceAndOnlyTheLinesInViewArePainted) {
    std::string text;
    // Each of these 20000 lines is too long for the panel, so laying them out in every frame would
    // be costly. The counter of the view cache shows how often it really happens.
    for (int i = 0; i < 20000; ++i) text += "Line " + std::to_string(i) + " of a very long reply that wraps at the panel's width\n";
    project = project_with({user_msg("m0", "go", false), reply_msg(text)});
    frames(2);
    const std::size_t wraps = link.view_cache->wraps_made();
    frames(5);
    EXPECT_EQ(link.view_cache->wraps_made(), wraps);  // nothing wrapped again while nothing changed
    // Scrolled to the end: the last lines are painted, the first are not, and only about a view's worth.
    const std::vector<const Shape*> lines = painted.all("ai.text:1");
    // Loose limits on purpose: more than a handful proves that the view is filled, fewer than 120
    // out of over 20000 proves that the rest is skipped.
    EXPECT_GT(lines.size(), 10u);
    EXPECT_LT(lines.size(), 120u);
    // The lines list points into the last frame's shapes, so this is used before another frame is
    // drawn.
    auto painted_line_with = [&](std::string_view part) {
        for (const Shape* sh : lines)
            if (sh->text.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(painted_line_with("Line 19999 "));
    EXPECT_FALSE(painted_line_with("Line 0 "));
    // The user's message far above is not drawn at all.
    EXPECT_EQ(shape("bubble.user:0"), nullptr);

    // Another width wraps it again, once.
    panel_width = 400.0f;
    frames(1);
    // A single frame at the new width is enough to wrap again, so the stored lines depend on the
    // width as well as on the text. The three frames after it must add nothing.
    const std::size_t rewrapped = link.view_cache->wraps_made();
    EXPECT_GT(rewrapped, wraps);
    frames(3);
    EXPECT_EQ(link.view_cache->wraps_made(), rewrapped);
}

TEST_F(SidebarView, AServiceFailureLineStandsApartFromTheOfflineAnswer) {
    project = project_with({user_msg("m0", "go", false),
                            reply_msg("AI service unavailable: the access token was refused (HTTP 401); offline answer "
                                      "below\n\nComposed an expressive melodic theme.")});
    frames(2);
    // The part before the blank line goes under a tag of its own and the rest under the usual one,
    // so neither may contain words of the other.
    EXPECT_EQ(text_of("ai.notice:1"), "AI service unavailable: the access token was refused (HTTP 401); offline answer below");
    EXPECT_NE(shape("ai.notice:1.glyph"), nullptr);
    EXPECT_EQ(text_of("ai.text:1"), "Composed an expressive melodic theme.");
    // The last line of the notice is compared with the first line of the answer, as either may be
    // wrapped over several lines.
    EXPECT_LT(painted.all("ai.notice:1").back()->points.at(0).y, painted.all("ai.text:1").front()->points.at(0).y);
}

TEST_F(SidebarView, AnActionCardOfManyCommandsPaintsTheRowsInView) {
    std::vector<DawAction> steps;
    // One batch with 5000 steps gives 5000 summary rows, far more than fit, so painting has to be
    // limited to those in view here too.
    for (int i = 0; i < 5000; ++i) steps.push_back(DawAction::SetTrackVolume{"Track " + std::to_string(i), 0.5f});
    project = project_with({reply_msg("Here", std::nullopt, DawAction::Batch{steps})});
    frames(3);
    std::size_t rows = 0;
    // A row also paints an icon, whose tag ends in ".glyph". Leaving those out counts each row's
    // text and not its decoration.
    for (const Shape& sh : painted.shapes)
        if (sh.tag.rfind("ai.summary:0:", 0) == 0 && sh.tag.find(".glyph") == std::string::npos) ++rows;
    EXPECT_GT(rows, 10u);
    EXPECT_LT(rows, 120u);
    // The volume 0.5 is shown as 50%. Seeing the last step shows that skipped rows still take up
    // their height, as the list could not be scrolled to its true end otherwise.
    EXPECT_TRUE(painted.has_text("Volume: 'Track 4999' set to 50%"));  // scrolled to the end
    EXPECT_TRUE(has_probe("ai.apply:0"));
}

TEST_F(SidebarView, SendTakesThePromptOutOfTheBoxUnlessBlankOrAQuestionWaits) {
    project = project_with({});
    struct Case {
        std::string prompt;
        bool awaiting;
        bool sends;
    };
    // The three cases are a normal prompt, a blank one and one typed while a question waits. Only
    // the first leaves the box; the other two must neither send nor lose the text.
    for (const Case& c : {Case{"  Make a beat  ", false, true}, Case{" \n ", false, false}, Case{"Hello", true, false}}) {
        link.prompt_input = c.prompt;
        awaiting = c.awaiting;
        click("ai.send");
        EXPECT_EQ(requests.pending_prompt.has_value(), c.sends) << c.prompt;
        EXPECT_EQ(link.prompt_input.empty(), c.sends) << c.prompt;
        if (c.sends) {
            // The prompt is handed over with its outer spaces; the panel looks at them only to
            // tell whether it is blank.
            EXPECT_EQ(*requests.pending_prompt, c.prompt);
        }
    }
    // The waiting flag is still set from the last case, so clearing the box and picking a quick
    // prompt work even while a question is open.
    link.prompt_input = "keep me?";
    click("ai.clear");
    EXPECT_TRUE(link.prompt_input.empty());
    click("ai.quick:2");
    EXPECT_EQ(link.prompt_input, "Create an authentic Turkish Darbuka percussion groove");
    // A quick prompt only fills the box; sending stays with the user.
    EXPECT_FALSE(requests.pending_prompt);
}

TEST_F(SidebarView, SingleSelectAnswerBecomesThePromptOnce) {
    // The kind is compared letter for letter. With these capitals it is not the multiple choice
    // kind, so the card shows plain option buttons and one click answers it.
    project = project_with({reply_msg("Pick", question("Multi_Select"))});  // not exactly multi_select
    link.generating = true;  // answering is not held back by a running request
    click("ai.option:0:1");
    AiClarification& c = *project.ai_chats[0].messages[0].clarification;
    EXPECT_TRUE(c.answered);
    EXPECT_EQ(c.selected, std::vector<std::string>{"Warm"});
    EXPECT_EQ(requests.pending_prompt, std::optional<std::string>("Warm"));
    // The click ended in a frame that still drew the buttons; the next one shows the answered line
    // in their place.
    frames(1);
    EXPECT_FALSE(has_probe("ai.option:0:1"));
    ASSERT_NE(shape("ai.answered:0"), nullptr);
    EXPECT_EQ(shape("ai.answered:0")->text, "Answered: Warm");
    EXPECT_EQ(shape("ai.answered:0")->colour, (Rgba{140, 220, 170, 255}));
}

TEST_F(SidebarView, MultiSelectTicksAreSharedAndOneSubmitAnswers) {
    project = project_with({reply_msg("One", question("multi_select")), reply_msg("Two", question("multi_select"))});
    // Submitting an empty choice must leave the question open, or the user could not answer it any
    // more.
    click("ai.submit:0");  // nothing ticked: nothing happens
    EXPECT_FALSE(requests.pending_prompt);
    EXPECT_FALSE(project.ai_chats[0].messages[0].clarification->answered);

    click("ai.check:0:2");
    click("ai.check:1:0");  // the other card offers the same options
    // The ticks are kept as option texts in one set for the whole panel, not for each card, so
    // equal texts in two cards are one and the same tick.
    EXPECT_EQ(link.multi_selection, (std::unordered_set<std::string>{"Bright", "Dark"}));
    frames(1);
    // Option 0 is "Dark", ticked through the second card; the first card shows it because it reads
    // the same set.
    EXPECT_NE(shape("check:ai.check:0:0"), nullptr);  // ticked in the first card too
    // From Bright and Dark, this leaves Dark, and the next click adds Warm.
    click("ai.check:0:2");                            // unticked again
    click("ai.check:0:1");
    click("ai.submit:1");
    const AiClarification& c = *project.ai_chats[0].messages[1].clarification;
    EXPECT_TRUE(c.answered);
    // The set itself has no order, so the answer cannot simply be read out of it; the expected
    // result follows the order in which the question lists its options.
    EXPECT_EQ(c.selected, (std::vector<std::string>{"Dark", "Warm"}));
    EXPECT_EQ(requests.pending_prompt, std::optional<std::string>("Selected options: Dark, Warm"));
    // Emptied with the answer, because the ticks would otherwise carry over to the next question
    // with the same options. The first card stays open and has lost its ticks too.
    EXPECT_TRUE(link.multi_selection.empty());
    EXPECT_FALSE(project.ai_chats[0].messages[0].clarification->answered);
}

TEST_F(SidebarView, ApplyAndRevertAskTheShell) {
    project = project_with({user_msg("m0", "go", true), reply_msg("Done", std::nullopt, DawAction::SetBpm{90.0f})});
    click("ai.apply:1");
    ASSERT_TRUE(requests.apply_action);
    // The panel only hands out a copy of the action and changes nothing in the project; carrying
    // it out is up to the caller.
    EXPECT_EQ(*requests.apply_action, *project.ai_chats[0].messages[1].action);
    click("ai.revert:0");
    ASSERT_TRUE(requests.revert);
    // The request carries the id of the turn besides the snapshot, so that the caller can mark the
    // right message as reverted.
    EXPECT_EQ(requests.revert->first, "m0");
    EXPECT_EQ(requests.revert->second, *project.ai_chats[0].messages[0].project_snapshot);
    // Requests last for one frame only: the earlier apply must not come up again with the revert.
    EXPECT_FALSE(requests.apply_action);
}

TEST_F(SidebarView, HeaderAndHistoryRequests) {
    project = project_with({});
    frames(2);
    EXPECT_TRUE(painted.has_text("\xEE\x85\xAC Chats (1)"));
    click("ai.new");
    EXPECT_TRUE(requests.new_chat);
    click("ai.chats");
    EXPECT_TRUE(link.show_history);
    ChatSession other;
    other.id = "chat_2";
    other.title = "";
    other.created_at = "13:00:00";
    project.ai_chats.push_back(other);
    frames(2);
    EXPECT_TRUE(painted.has_text("Untitled Chat"));
    EXPECT_TRUE(painted.has_text("0 messages \xE2\x80\xA2 13:00:00"));
    EXPECT_TRUE(painted.has_text("(Active)"));
    // Card 0 is the active chat and differs in fill and outline from card 1.
    EXPECT_EQ(shape("history.card:0")->colour, (Rgba{22, 32, 46, 255}));
    EXPECT_FLOAT_EQ(shape("history.card:0.outline")->thickness, 1.5f);
    EXPECT_EQ(shape("history.card:1")->colour, (Rgba{16, 20, 28, 255}));
    EXPECT_FALSE(has_probe("ai.history.open:0"));  // the active chat has no Open
    click("ai.history.open:1");
    EXPECT_EQ(requests.select_chat, std::optional<std::string>("chat_2"));
    // The history is still showing after Open, since this button is found; closing it is left to
    // whoever serves the request. Nothing serves requests here, so both chats are still there and
    // index 0 is still "chat_1" after the selection.
    click("ai.history.delete:0");
    EXPECT_EQ(requests.delete_chat, std::optional<std::string>("chat_1"));
    click("ai.history.back");
    EXPECT_FALSE(link.show_history);
    click("ai.close");
    EXPECT_FALSE(link.sidebar_open);
}

TEST_F(SidebarView, HistoryWithoutChatsOffersTheFirstOne) {
    // The project has no chat and no active id here, so the panel must draw without a session to
    // show and must not create one while the history is open.
    link.show_history = true;
    frames(2);
    EXPECT_TRUE(painted.has_text("\xEE\x85\xAC Chats (0)"));
    EXPECT_TRUE(painted.has_text("No chat sessions yet."));
    click("ai.history.first");
    EXPECT_TRUE(requests.new_chat);
}

TEST(SidebarLayout, PanelWidthAndChatViewSplit) {
    struct W {
        float dragged, window, width;
    };
    // The dragged width is first held between 280 and 450 and then to the window: 100 becomes 280,
    // 900 becomes 450, and 400 in a window of 300 becomes 300. The window has the last word, so a
    // width of 0 gives 0 and not the minimum.
    for (const W& c : {W{320, 1280, 320}, W{100, 1280, 280}, W{900, 1280, 450}, W{400, 300, 300}, W{320, 0, 0}})
        EXPECT_FLOAT_EQ(sidebar_panel_width(c.dragged, c.window), c.width) << c.dragged << " " << c.window;
    struct S {
        float free;
        bool awaiting;
        float reserve, messages;
    };
    // The messages get what the reserve leaves, but at least 40: 700 - 148 = 552 and 700 - 165 =
    // 535, while 150 - 148 = 2 and 0 - 165 are both raised to 40. Reserve and messages together
    // can therefore exceed the free height.
    for (const S& c : {S{700, false, 148, 552}, S{700, true, 165, 535}, S{150, false, 148, 40}, S{0, true, 165, 40}}) {
        const ChatViewSplit s = chat_view_split(c.free, c.awaiting);
        EXPECT_FLOAT_EQ(s.reserve, c.reserve);
        EXPECT_FLOAT_EQ(s.message_height, c.messages);
    }
}

}  // namespace
}  // namespace lyrabox::ui
