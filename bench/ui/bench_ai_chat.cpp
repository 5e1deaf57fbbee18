// CPU time of one frame of the application with the co-producer's panel open on a chat that holds
// one huge message: a 15 MB reply as the chat keeps it (cut to what a message keeps) and uncut, a
// 4 MB error text, and a question of 100,000 options; every frame, and the one that wraps the texts.
#include <benchmark/benchmark.h>

#include <string>

#include "headless_ui.h"
#include "ui/ai/message_caps.h"

namespace {

using namespace lyrabox;
using namespace lyrabox::ui;

enum Kind { kReply, kRawReply, kError, kOptions };

ChatMessage huge_message(int kind) {
    ChatMessage m;
    m.id = "msg_1";
    m.timestamp = "10:00:00";
    m.tokens_used = 900;
    std::string words;
    while (words.size() < 15'000'000) words += "A long reply from the service, word after word, line after line. ";
    switch (kind) {
    case kReply:
    case kRawReply: m.text = words; break;
    case kError: m.text = "Error: " + words.substr(0, 4'000'000); break;
    default: {
        AiClarification q;
        q.question = "Which one?";
        q.kind = "single_select";
        for (int i = 0; i < 100000; ++i) q.options.push_back("Option " + std::to_string(i));
        m.text = "Pick one.";
        m.clarification = q;
    }
    }
    if (kind != kRawReply) cap_chat_message(m);  // as a reply, an error or a saved chat becomes a message
    return m;
}

// A chat with the huge message, drawn three frames (the first wraps its texts once).
struct HugeChat : bench::HeadlessApp {
    explicit HugeChat(int kind) : HeadlessApp("ai_chat") {
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        app->ai.sidebar_open = true;
        ChatSession& chat = app->project.active_chat_or_new();
        ChatMessage prompt;
        prompt.id = "msg_0";
        prompt.is_user = true;
        prompt.text = "Tell me everything";
        prompt.timestamp = "09:59:59";
        chat.messages.push_back(prompt);
        chat.messages.push_back(huge_message(kind));
        for (int i = 0; i < 3; ++i) frame();
    }
};

const char* kKindNames[] = {"15 MB reply", "15 MB reply, uncut", "4 MB error", "100,000 options"};

void BM_FrameChatWithHugeMessage(benchmark::State& state) {
    HugeChat h(int(state.range(0)));
    for (auto _ : state) h.frame();
    state.counters["wrapped_texts"] = double(h.app->ai.view_cache->text_entries());
    state.counters["bytes_kept"] = double(h.app->project.ai_chats.front().messages.back().text.size());
    state.SetLabel(kKindNames[state.range(0)]);
}
BENCHMARK(BM_FrameChatWithHugeMessage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The frame that wraps the texts: the first after the message arrives or the panel's width changes.
void BM_FirstFrameOfChatWithHugeMessage(benchmark::State& state) {
    HugeChat h(int(state.range(0)));
    for (auto _ : state) {
        h.app->ai.view_cache = std::make_shared<ChatViewCache>();
        h.frame();
    }
    state.SetLabel(kKindNames[state.range(0)]);
}
BENCHMARK(BM_FirstFrameOfChatWithHugeMessage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The same panel on a chat of ordinary messages, for comparison.
void BM_FrameChatOfTwentyTurns(benchmark::State& state) {
    bench::HeadlessApp h("ai_chat_small");
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    StudioApp& app = *h.app;
    app.ai.sidebar_open = true;
    ChatSession& chat = app.project.active_chat_or_new();
    for (int i = 0; i < 20; ++i) {
        ChatMessage m;
        m.id = "msg_" + std::to_string(i);
        m.is_user = i % 2 == 0;
        m.text = m.is_user ? "Make the chorus brighter" : "Raised the lead an octave and opened the filter a little.";
        m.timestamp = "10:00:00";
        chat.messages.push_back(m);
    }
    for (int i = 0; i < 3; ++i) h.frame();
    for (auto _ : state) h.frame();
}
BENCHMARK(BM_FrameChatOfTwentyTurns)->Unit(benchmark::kMillisecond);

}  // namespace
