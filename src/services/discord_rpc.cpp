/*
 * Shows the user's current activity in the Discord clients that listen on local sockets.
 * run_discord_presence owns one PresenceClient and calls cycle in a loop; each cycle drains the
 * update channel into kept_, rescans the sockets when the interval has passed, and sends the kept
 * activity to every open connection. A connection whose write fails is dropped, and a later scan
 * may open it again. The connections and kept_ belong to the looping thread and need no lock,
 * while the channel and the status are shared under mutexes and the enabled flag is atomic.
 */
#include "services/discord_rpc.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace lyrabox::ui {
namespace {

constexpr std::uint32_t kOpHandshake = 0;
constexpr std::uint32_t kOpFrame = 1;
constexpr int kSocketCount = 10;
// Replies are never interpreted; what piles up between cycles is dropped, this much at a time.
constexpr std::size_t kDiscardPerCycle = 256 * 1024;

std::string env_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// A clock set before 1970 gives a negative count, which would wrap to a huge unsigned number; it
// becomes 0 instead.
std::uint64_t unix_millis_now() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return ms > 0 ? std::uint64_t(ms) : 0;
}

// Shifting makes the byte order independent of the host: 0x00010203 is appended as 03 02 01 00.
void put_le32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// Reverses put_le32: 2C 01 00 00 gives 300. Each byte is widened before its shift, because a high
// p[3] shifted as a signed int would not fit.
std::uint32_t get_le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::string dump(const nlohmann::json& j) {
    // Invalid UTF-8 in outside text is replaced rather than thrown.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void PresenceChannel::send(PresenceUpdate update) {
    std::lock_guard<std::mutex> g(lock_);
    queue_.push_back(std::move(update));
}

// The swap empties the queue while holding the lock only briefly, so a sender hardly waits, and
// the caller goes through the updates with the lock released.
std::vector<PresenceUpdate> PresenceChannel::take_all() {
    std::vector<PresenceUpdate> out;
    std::lock_guard<std::mutex> g(lock_);
    out.swap(queue_);
    return out;
}

PresenceConfig presence_config_from_environment() {
    PresenceConfig c;
    const std::string id = env_or_empty("LYRABOX_DISCORD_CLIENT_ID");
    // A value of the wrong length or with a non-digit is ignored, and the default id stays.
    if (id.size() >= 17 && id.size() <= 20 && std::all_of(id.begin(), id.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        c.client_id = id;
    const std::string image = env_or_empty("LYRABOX_DISCORD_LARGE_IMAGE");
    // rfind with position 0 can match only at the start, so this is a prefix test. The longest
    // accepted address has 1023 characters.
    if (image.rfind("https://", 0) == 0 && image.size() < 1024) c.large_image = image;
    return c;
}

std::string discord_ipc_folder() {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        std::string v = env_or_empty(name);
        if (!v.empty()) return v;
    }
    return "/tmp";
}

std::string presence_client_label(int index) {
    switch (index) {
    case 0: return "Discord Stable";
    case 1: return "Discord PTB";
    case 2: return "Discord Canary";
    default: return "Discord Client #" + std::to_string(index);
    }
}

// The length field counts the payload alone, not the 8 header bytes. Opcode 1 with the payload {}
// gives ten bytes: 01 00 00 00 02 00 00 00 7B 7D.
std::vector<std::uint8_t> encode_ipc_frame(std::uint32_t opcode, std::string_view payload) {
    std::vector<std::uint8_t> out;
    out.reserve(8 + payload.size());
    put_le32(out, opcode);
    put_le32(out, std::uint32_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::string handshake_payload(std::string_view client_id) {
    nlohmann::json j;
    j["client_id"] = std::string(client_id);
    j["v"] = 1;
    return dump(j);
}

// The two times differ in unit: update.start is in seconds, while nonce_ms is in milliseconds and
// is sent as a decimal string. The order of the assignments does not matter, since the JSON object
// sorts its keys.
std::string activity_payload(const PresenceConfig& config, const PresenceUpdate& update, std::int64_t pid,
                             std::uint64_t nonce_ms) {
    nlohmann::json activity;
    activity["assets"] = {{"large_image", config.large_image},
                          {"large_text", "Quorvane Studio 2026"},
                          {"small_image", "play"},
                          {"small_text", config.small_text}};
    activity["details"] = update.details;
    activity["state"] = update.state;
    // The double braces matter: a list of pairs that begin with a string becomes a JSON object,
    // here {"start":N}.
    activity["timestamps"] = {{"start", update.start}};
    nlohmann::json j;
    j["args"] = {{"activity", activity}, {"pid", pid}};
    j["cmd"] = "SET_ACTIVITY";
    j["nonce"] = std::to_string(nonce_ms);
    return dump(j);
}

// Uses the same command as activity_payload, but a null activity takes the shown one away.
std::string clear_payload(std::int64_t pid) {
    nlohmann::json j;
    j["args"] = {{"activity", nullptr}, {"pid", pid}};
    j["cmd"] = "SET_ACTIVITY";
    j["nonce"] = "clear";
    return dump(j);
}

PresenceClient::PresenceClient(std::shared_ptr<PresenceChannel> updates, std::shared_ptr<std::atomic<bool>> enabled,
                               std::shared_ptr<SharedPresenceStatus> status, PresenceConfig config)
    : updates_(std::move(updates)), enabled_(std::move(enabled)), status_(std::move(status)), config_(std::move(config)) {
    // The folder is settled once here, so later changes to the environment have no effect on this
    // client.
    if (config_.socket_folder.empty()) config_.socket_folder = discord_ipc_folder();
}

// Header and payload are joined first and handed over in a single write_all call. False means the
// write failed; cycle and open_connection then give up the connection.
bool PresenceClient::send_frame(Connection& c, std::uint32_t opcode, std::string_view payload) {
    const std::vector<std::uint8_t> frame = encode_ipc_frame(opcode, payload);
    return c.socket.write_all(frame, config_.write_timeout_ms);
}

// Yields a connection only after the connect, the user check and the handshake write have all
// succeeded. The reply does not affect the result.
std::optional<PresenceClient::Connection> PresenceClient::open_connection(int index, const std::string& path) {
    auto sock = platform::LocalSocket::connect(path, config_.connect_timeout_ms);
    // Only a client of this user hears what the user is working on.
    if (!sock || !sock->peer_is_same_user()) return std::nullopt;
    Connection c{index, std::move(*sock)};
    if (!send_frame(c, kOpHandshake, handshake_payload(config_.client_id))) return std::nullopt;
    // One reply, read whole and not interpreted; a missing, short or oversized one is ignored.
    std::uint8_t header[8];
    if (c.socket.read_exact(header, config_.reply_timeout_ms)) {
        const std::uint32_t len = get_le32(header + 4);
        // The limit is tested before the buffer is allocated, so a bogus length such as 0xFFFFFFFF
        // cannot ask for 4 GiB. A length of exactly 65536 is still read.
        if (len <= kMaxIpcFrame) {
            std::vector<std::uint8_t> body(len);
            (void)c.socket.read_exact(body, config_.reply_timeout_ms);
        }
    }
    return c;
}

// Looks for socket files even while presence is disabled, so the status can still tell which
// clients are there. Connections are opened or closed to match `enabled`.
void PresenceClient::scan(bool enabled) {
    std::vector<int> found;
    std::vector<std::string> labels;
    for (int i = 0; i < kSocketCount; ++i) {
        const std::string path = config_.socket_folder + "/discord-ipc-" + std::to_string(i);
        if (!platform::is_socket_file(path)) continue;
        found.push_back(i);
        labels.push_back(presence_client_label(i));
    }
    if (enabled) {
        for (int i : found) {
            // A socket that is already connected keeps its connection and gets no second
            // handshake.
            const bool have = std::any_of(connections_.begin(), connections_.end(),
                                          [i](const Connection& c) { return c.index == i; });
            if (have) continue;
            auto c = open_connection(i, config_.socket_folder + "/discord-ipc-" + std::to_string(i));
            if (c) connections_.push_back(std::move(*c));
        }
    } else {
        // The clear frame has to go out before the connections are destroyed. Later disabled scans
        // find the list empty and send nothing. As this runs only in a scan, the shown activity
        // may remain for up to scan_interval after the switch is turned off.
        const std::string clear = clear_payload(std::int64_t(::getpid()));
        for (Connection& c : connections_) (void)send_frame(c, kOpFrame, clear);
        connections_.clear();
    }
    // The lock is taken after all socket work, so a status reader does not wait through connect or
    // reply timeouts.
    std::lock_guard<std::mutex> g(status_->lock);
    status_->value.detected = !found.empty();
    status_->value.pipes_found = int(found.size());
    status_->value.pipes_connected = int(connections_.size());
    status_->value.client_labels = std::move(labels);
}

void PresenceClient::cycle(double now_seconds) {
    // Read once, so the scan and the send below act on the same value.
    const bool enabled = enabled_->load();
    // The last update wins: from A, B and C only C is kept. With nothing new, kept_ stays and is
    // sent again in this cycle.
    for (PresenceUpdate& u : updates_->take_all()) kept_ = std::move(u);
    // The first cycle finds last_scan_ empty and scans at once. With an interval of 3.0 and a scan
    // at 0.0, a cycle at 2.5 skips and one at 3.0 scans.
    if (!last_scan_ || now_seconds - *last_scan_ >= config_.scan_interval) {
        last_scan_ = now_seconds;
        scan(enabled);
    }
    if (enabled && !connections_.empty() && kept_) {
        const std::string payload = activity_payload(config_, *kept_, std::int64_t(::getpid()), unix_millis_now());
        std::vector<Connection> kept_connections;
        for (Connection& c : connections_) {
            // Nothing else reads these replies after the handshake, so they are cleared before
            // each write to keep them from piling up.
            c.socket.discard_pending(kDiscardPerCycle);
            // Only connections that took the frame are carried over. A dropped index no longer
            // counts as connected, so the next enabled scan tries it again.
            if (send_frame(c, kOpFrame, payload)) kept_connections.push_back(std::move(c));
        }
        connections_ = std::move(kept_connections);
        // Publishes the new count now, so a lost connection shows without waiting for the next
        // scan.
        std::lock_guard<std::mutex> g(status_->lock);
        status_->value.pipes_connected = int(connections_.size());
    }
}

void run_discord_presence(std::shared_ptr<PresenceChannel> updates, std::shared_ptr<std::atomic<bool>> enabled,
                          std::shared_ptr<SharedPresenceStatus> status, PresenceConfig config,
                          std::shared_ptr<std::atomic<bool>> stop) {
    // Must be read before `config` is moved into the client.
    const int pause = config.cycle_ms;
    PresenceClient client(std::move(updates), std::move(enabled), std::move(status), std::move(config));
    // A steady clock keeps the scan interval right when the system time is changed.
    const auto t0 = std::chrono::steady_clock::now();
    // A null `stop` means the loop runs forever. A set flag is noticed only between cycles, after
    // the current one and its sleep.
    while (!stop || !stop->load()) {
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        client.cycle(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
}

bool start_presence_thread(std::shared_ptr<PresenceChannel> updates, std::shared_ptr<std::atomic<bool>> enabled,
                           std::shared_ptr<SharedPresenceStatus> status, PresenceConfig config) {
    try {
        // Nothing joins the detached thread, so it holds its own shared pointers to keep the
        // channel, flag and status alive. The stop argument is passed explicitly because default
        // arguments do not apply to a call through std::thread.
        std::thread(run_discord_presence, std::move(updates), std::move(enabled), std::move(status), std::move(config),
                    nullptr)
            .detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace lyrabox::ui
