// Link between the application object and the AI co-producer: the side panel's flags and texts
// and the cancel flag shared with the request threads. The co-producer adds its result channel.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <unordered_set>

namespace lyrabox::ui {

struct AiLink {
    std::string prompt;
    std::string status_text;
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    std::unordered_set<std::string> ticked_options;
    bool sidebar_open = false;
    bool show_history = false;
    bool generating = false;
};

}  // namespace lyrabox::ui
