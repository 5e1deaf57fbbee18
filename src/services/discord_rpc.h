// Rich presence: a client of the Discord desktop client's local IPC sockets ("discord-ipc-0" to
// "discord-ipc-9"). It runs on a thread of its own, takes the activity texts from a channel fed
// by the GUI thread, reads a shared enabled flag once per cycle and publishes what it found in a
// status behind a lock. Frames are a little-endian opcode and length followed by compact JSON.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/local_socket.h"
#include "services/presence_link.h"

namespace lyrabox::ui {

// One activity, sent by value from the GUI thread.
struct PresenceUpdate {
    std::string details;
    std::string state;
    std::uint64_t start = 0;  // Unix seconds at which this run began
    friend bool operator==(const PresenceUpdate&, const PresenceUpdate&) = default;
};

// Unbounded multi-producer channel of updates; sending never waits for the receiver.
class PresenceChannel {
public:
    void send(PresenceUpdate update);
    // Everything sent since the last call, oldest first.
    std::vector<PresenceUpdate> take_all();

private:
    std::mutex lock_;
    std::vector<PresenceUpdate> queue_;
};

inline constexpr std::string_view kDefaultDiscordClientId = "1318934077150253056";
inline constexpr std::string_view kDefaultPresenceImage = "https://updates.lyrabox.app/assets/quorvane_logo.png";
inline constexpr std::uint32_t kMaxIpcFrame = 64 * 1024;  // larger replies are refused

// The client's settings and pace. The defaults are the program's; tests shorten the waits.
struct PresenceConfig {
    std::string client_id = std::string(kDefaultDiscordClientId);
    std::string large_image = std::string(kDefaultPresenceImage);
    std::string small_text = "Making music";
    std::string socket_folder;   // empty: chosen from the environment (discord_ipc_folder)
    double scan_interval = 3.0;  // seconds between scans
    int cycle_ms = 500;          // sleep at the end of each cycle
    int connect_timeout_ms = 500;
    int reply_timeout_ms = 1000;  // the handshake reply
    int write_timeout_ms = 1000;
};

// The settings with LYRABOX_DISCORD_CLIENT_ID (17 to 20 digits) and LYRABOX_DISCORD_LARGE_IMAGE
// (an https address) taken from the environment when they are set and valid.
PresenceConfig presence_config_from_environment();

// $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp (the first one that is set and not empty).
std::string discord_ipc_folder();
// "Discord Stable", "Discord PTB", "Discord Canary", else "Discord Client #i".
std::string presence_client_label(int index);

// Frames and payloads (compact JSON, keys in ascending order).
std::vector<std::uint8_t> encode_ipc_frame(std::uint32_t opcode, std::string_view payload);
std::string handshake_payload(std::string_view client_id);
std::string activity_payload(const PresenceConfig& config, const PresenceUpdate& update, std::int64_t pid,
                             std::uint64_t nonce_ms);
std::string clear_payload(std::int64_t pid);

// The client's state between cycles; `cycle` runs one cycle without the closing sleep.
class PresenceClient {
public:
    PresenceClient(std::shared_ptr<PresenceChannel> updates, std::shared_ptr<std::atomic<bool>> enabled,
                   std::shared_ptr<SharedPresenceStatus> status, PresenceConfig config);
    void cycle(double now_seconds);
    std::size_t connection_count() const { return connections_.size(); }

private:
    struct Connection {
        int index = 0;
        platform::LocalSocket socket;
    };
    void scan(bool enabled);
    std::optional<Connection> open_connection(int index, const std::string& path);
    bool send_frame(Connection& c, std::uint32_t opcode, std::string_view payload);

    std::shared_ptr<PresenceChannel> updates_;
    std::shared_ptr<std::atomic<bool>> enabled_;
    std::shared_ptr<SharedPresenceStatus> status_;
    PresenceConfig config_;
    std::optional<PresenceUpdate> kept_;
    std::vector<Connection> connections_;
    std::optional<double> last_scan_;
};

// The thread body: cycles every `config.cycle_ms` until `stop` is set (never, in the program).
void run_discord_presence(std::shared_ptr<PresenceChannel> updates, std::shared_ptr<std::atomic<bool>> enabled,
                          std::shared_ptr<SharedPresenceStatus> status, PresenceConfig config,
                          std::shared_ptr<std::atomic<bool>> stop = nullptr);

// Starts the thread detached; false when the system refuses a thread.
bool start_presence_thread(std::shared_ptr<PresenceChannel> updates, std::shared_ptr<std::atomic<bool>> enabled,
                           std::shared_ptr<SharedPresenceStatus> status, PresenceConfig config);

}  // namespace lyrabox::ui
