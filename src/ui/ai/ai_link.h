// Link between the application object and the AI co-producer: the channel the request workers
// report on, the side panel's texts and flags, and the requests whose replies are still awaited.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include "ui/ai/ai_worker.h"
#include "ui/ai/chat_view_cache.h"

namespace lyrabox::ui {

// A request whose reply has not arrived: the chat it was asked from and its cancel token.
struct PendingAiRequest {
    std::string chat_id;
    std::shared_ptr<std::atomic<bool>> cancel;
};

struct AiLink {
    // Both ends of the worker channel: every worker gets a handle, the link keeps one, so the channel
    // lives as long as the program.
    std::shared_ptr<AiResultChannel> results = std::make_shared<AiResultChannel>();
    std::string prompt_input;
    std::string status_text;
    // The cancel token of the latest request (each request has its own).
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    std::unordered_set<std::string> multi_selection;  // ticked options of multi-select questions
    bool sidebar_open = false;
    bool show_history = false;
    bool generating = false;

    // Serial of the latest request started (0: none yet) and the requests still awaited, by serial.
    std::uint64_t last_request = 0;
    std::map<std::uint64_t, PendingAiRequest> pending;
    AiWorkerConfig worker;  // pace of the workers; tests shorten it
    std::shared_ptr<std::atomic<int>> running_workers = std::make_shared<std::atomic<int>>(0);
    float sidebar_width = 320.0f;  // as the user dragged it; clamped where it is used
    // Wrapped texts and message heights of the chat view, kept between frames.
    std::shared_ptr<ChatViewCache> view_cache = std::make_shared<ChatViewCache>();
};

}  // namespace lyrabox::ui
