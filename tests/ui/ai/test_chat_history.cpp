// New, selected and deleted chats of the project.
#include <gtest/gtest.h>

#include "ui/ai/chat_history.h"

namespace lyrabox::ui {
namespace {

// Each title repeats its id. A null active leaves active_ai_chat_id unset, the state of a project
// with no chosen chat.
Project with_chats(std::initializer_list<const char*> ids, const char* active) {
    Project p;
    for (const char* id : ids) {
        ChatSession c;
        c.id = id;
        c.title = id;
        p.ai_chats.push_back(c);
    }
    if (active) p.active_ai_chat_id = active;
    return p;
}

std::vector<std::string> ids(const Project& p) {
    std::vector<std::string> out;
    for (const ChatSession& c : p.ai_chats) out.push_back(c.id);
    return out;
}

TEST(ChatHistory, NewChatIsNumberedByCountAndMadeActive) {
    Project p = with_chats({"chat_1", "chat_2"}, "chat_1");
    p.ai_chats[1].title = "Chat 3";  // the number is the count plus one, taken or not
    // The clock is passed in so that the id and the time can be foretold. The id takes the whole
    // millisecond value, while created_at keeps the time of day: 1,700,000,000 s leaves 80,000 s
    // of its UTC day, which is 22:13:20.
    start_new_chat(p, [] { return std::int64_t(1'700'000'000'001); });
    ASSERT_EQ(p.ai_chats.size(), 3u);
    const ChatSession& c = p.ai_chats.back();
    EXPECT_EQ(c.title, "Chat 3");
    EXPECT_EQ(c.id, "chat_1700000000001");
    EXPECT_EQ(c.created_at, "22:13:20");
    EXPECT_TRUE(c.messages.empty());
    EXPECT_EQ(p.active_ai_chat_id, c.id);
}

TEST(ChatHistory, DeletingKeepsTheOrderAndMovesTheActiveChat) {
    Project p = with_chats({"A", "B", "C"}, "C");
    struct Step {
        const char* remove;
        std::vector<std::string> left;
        std::optional<std::string> active;
    };
    // The steps run on one project, so a row starts from what the row before it left. Removing B
    // or an unknown id leaves C active; removing the active C hands over to A, the one chat left,
    // and removing A leaves no active id.
    const Step steps[] = {
        {"B", {"A", "C"}, "C"},
        {"nobody", {"A", "C"}, "C"},
        {"C", {"A"}, "A"},
        {"A", {}, std::nullopt},
    };
    for (const Step& s : steps) {
        delete_chat(p, s.remove);
        EXPECT_EQ(ids(p), s.left) << s.remove;
        EXPECT_EQ(p.active_ai_chat_id, s.active) << s.remove;
    }
    // Every chat of a repeated id goes.
    Project twice = with_chats({"X", "Y", "X"}, "Y");
    delete_chat(twice, "X");
    EXPECT_EQ(ids(twice), std::vector<std::string>{"Y"});
    select_chat(twice, "Y");
    EXPECT_EQ(twice.active_ai_chat_id, std::optional<std::string>("Y"));
}

}  // namespace
}  // namespace lyrabox::ui
