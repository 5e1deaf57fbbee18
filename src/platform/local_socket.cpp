/*
 * Moves bytes over a Unix-domain stream socket through a non-blocking descriptor. Transfers try
 * the system call first and poll only when the kernel says it would block. One deadline is fixed
 * at the start of a call and shared by its waits, so partial progress doesn't renew the time. The
 * object owns the descriptor, and -1 marks a moved-from socket, on which reads and writes fail at
 * once.
 */
#include "platform/local_socket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace lyrabox::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait forever"; 0 makes it check once and
// return. Fractions are dropped, so 0.9 ms left counts as 0.
int remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Waits for `events` until the deadline; false on timeout or error.
bool wait_for(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        // The time left is worked out again on each turn, so repeated signals can't stretch the
        // wait past the deadline.
        const int r = ::poll(&p, 1, remaining_ms(deadline));
        // A hang-up or error counts as ready: the caller's next system call then reports what
        // happened.
        if (r > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}

}  // namespace

bool is_socket_file(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a socket counts as one.
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::optional<LocalSocket> LocalSocket::connect(const std::string& path, int timeout_ms) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // A path that exactly fills `sun_path` is refused too, which leaves at least one zero byte of
    // the cleared address as the terminator.
    if (path.empty() || path.size() >= sizeof(addr.sun_path)) return std::nullopt;
    std::memcpy(addr.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    // Ownership starts here, so the early returns below close the descriptor.
    LocalSocket s(fd);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    int r;
    do {
        r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN) return std::nullopt;
        if (!wait_for(fd, POLLOUT, deadline)) return std::nullopt;
        int err = 0;
        socklen_t len = sizeof(err);
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return std::nullopt;
    }
    return s;
}

// The source gives up its descriptor; otherwise both destructors would close the same number.
LocalSocket::LocalSocket(LocalSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

LocalSocket& LocalSocket::operator=(LocalSocket&& other) noexcept {
    // Without this check, assigning a socket to itself would close its own descriptor.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

LocalSocket::~LocalSocket() {
    if (fd_ >= 0) ::close(fd_);
}

bool LocalSocket::write_all(std::span<const std::uint8_t> bytes, int timeout_ms) {
    if (fd_ < 0) return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the data. With 10 bytes and 6 accepted, the next turn offers
        // the 4 bytes from offset 6.
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_for(fd_, POLLOUT, deadline)) return false;
            continue;
        }
        return false;  // peer gone, or nothing accepted
    }
    return true;
}

bool LocalSocket::read_exact(std::span<std::uint8_t> out, int timeout_ms) {
    if (fd_ < 0) return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::size_t done = 0;
    // Bytes received before a failure have already left the stream and stay in `out`, so after
    // false the caller can't simply repeat the read from the start.
    while (done < out.size()) {
        const ssize_t n = ::recv(fd_, out.data() + done, out.size() - done, 0);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n == 0) return false;  // end of stream
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!wait_for(fd_, POLLIN, deadline)) return false;
            continue;
        }
        return false;
    }
    return true;
}

void LocalSocket::discard_pending(std::size_t cap) {
    if (fd_ < 0) return;
    std::uint8_t buf[4096];
    while (cap > 0) {
        // Asks for no more than the cap still allows: a cap of 5000 with plenty waiting reads 4096
        // bytes, then 904.
        const ssize_t n = ::recv(fd_, buf, std::min(cap, sizeof(buf)), MSG_DONTWAIT);
        if (n > 0) {
            cap -= std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return;
    }
}

bool LocalSocket::peer_is_same_user() const {
    if (fd_ < 0) return false;
    ucred cred{};
    socklen_t len = sizeof(cred);
    // These are the credentials the kernel recorded when the connection or its listener was set
    // up, not the peer's current ones. A failed query counts as a different user.
    if (::getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == ::getuid();
}

}  // namespace lyrabox::platform
