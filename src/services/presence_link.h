// Link between the application object and the rich-presence thread: the update channel, the
// shared enabled flag, the status the thread publishes, and the start time shown as the
// activity's start.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lyrabox::ui {

class PresenceChannel;

// Written by the presence thread only, read by the settings window.
struct PresenceStatus {
    bool detected = false;    // at least one socket found in the last scan
    int pipes_found = 0;
    int pipes_connected = 0;
    std::vector<std::string> client_labels;  // one per socket found, in index order
};

struct SharedPresenceStatus {
    std::mutex lock;
    PresenceStatus value;
};

struct PresenceLink {
    std::shared_ptr<PresenceChannel> updates;  // sending end; the thread holds the other handle
    std::shared_ptr<std::atomic<bool>> enabled = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<SharedPresenceStatus> status = std::make_shared<SharedPresenceStatus>();
    std::uint64_t start_time = 0;  // whole seconds since the Unix epoch
};

}  // namespace lyrabox::ui
