// A connected Unix-domain stream socket with bounded waits: connecting, writing and reading all
// give up after a timeout instead of blocking the caller, and writing to a peer that has gone
// away is a failure, never a SIGPIPE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace lyrabox::platform {

// True when `path` names an existing socket file.
bool is_socket_file(const std::string& path);

class LocalSocket {
public:
    // Connects to the socket file at `path`; none when it is absent, refuses, takes longer than
    // `timeout_ms`, or the path does not fit a socket address.
    static std::optional<LocalSocket> connect(const std::string& path, int timeout_ms);

    LocalSocket(LocalSocket&& other) noexcept;
    LocalSocket& operator=(LocalSocket&& other) noexcept;
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;
    ~LocalSocket();

    // Writes every byte; false when the peer is gone or accepts nothing for `timeout_ms`.
    bool write_all(std::span<const std::uint8_t> bytes, int timeout_ms);
    // Reads exactly `out.size()` bytes; false on timeout, end of stream or error.
    bool read_exact(std::span<std::uint8_t> out, int timeout_ms);
    // Reads and drops whatever has arrived (at most `cap` bytes) without waiting.
    void discard_pending(std::size_t cap);
    // Whether the process at the other end runs as the same user as this one.
    bool peer_is_same_user() const;

private:
    explicit LocalSocket(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace lyrabox::platform
