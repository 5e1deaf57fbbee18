// A stand-in for the Discord desktop client: listens on "<folder>/discord-ipc-<n>", checks every
// frame it receives (little-endian opcode and length, compact JSON with sorted keys), records
// them, and answers the handshake the way the test asks.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

struct IpcFrame {
    std::uint32_t opcode = 0;
    nlohmann::json body;
    int connection = 0;  // which accepted connection it came on, from 0
};

enum class HandshakeReply { Ready, Silent, Garbage, Oversized, HangUp };

class FakeDiscord {
public:
    FakeDiscord(const std::filesystem::path& folder, int index, HandshakeReply reply = HandshakeReply::Ready)
        : reply_(reply) {
        path_ = (folder / ("discord-ipc-" + std::to_string(index))).string();
        listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path_.c_str(), sizeof(addr.sun_path) - 1);
        ::unlink(path_.c_str());
        if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(listen_fd_, 8) != 0)
            ADD_FAILURE() << "cannot listen on " << path_;
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeDiscord() { stop(); }

    // Goes away: closes every connection and removes the socket file.
    void stop() {
        if (!thread_.joinable()) return;
        stop_ = true;
        thread_.join();
        for (int fd : conns_) ::close(fd);
        conns_.clear();
        ::close(listen_fd_);
        ::unlink(path_.c_str());
    }

    // Drops the open connections but keeps listening.
    void hang_up_all() { hang_up_ = true; }

    std::vector<IpcFrame> frames() {
        std::lock_guard<std::mutex> g(lock_);
        return frames_;
    }
    std::vector<std::string> errors() {
        std::lock_guard<std::mutex> g(lock_);
        return errors_;
    }
    int accepted() const { return accepted_.load(); }

    // Waits up to two seconds for `pred` over the recorded frames.
    bool wait_for(const std::function<bool(const std::vector<IpcFrame>&)>& pred) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            if (pred(frames())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return pred(frames());
    }

private:
    struct Conn {
        int fd;
        int id;
        std::vector<std::uint8_t> buf;
    };

    static void put32(std::vector<std::uint8_t>& o, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) o.push_back(std::uint8_t(v >> (8 * i)));
    }
    static void send_all(int fd, const std::vector<std::uint8_t>& b) {
        std::size_t d = 0;
        while (d < b.size()) {
            ssize_t n = ::send(fd, b.data() + d, b.size() - d, MSG_NOSIGNAL);
            if (n <= 0) return;
            d += std::size_t(n);
        }
    }

    void answer_handshake(Conn& c) {
        std::vector<std::uint8_t> out;
        switch (reply_) {
        case HandshakeReply::Ready: {
            const std::string body = R"({"cmd":"DISPATCH","data":{"v":1},"evt":"READY","nonce":null})";
            put32(out, 1);
            put32(out, std::uint32_t(body.size()));
            out.insert(out.end(), body.begin(), body.end());
            break;
        }
        case HandshakeReply::Silent: return;
        case HandshakeReply::Garbage:
            for (int i = 0; i < 5000; ++i) out.push_back(std::uint8_t(i * 37 + 11));
            break;
        case HandshakeReply::Oversized:
            put32(out, 1);
            put32(out, 0xFFFFFFF0u);
            out.resize(out.size() + 100, 'x');
            break;
        case HandshakeReply::HangUp: ::shutdown(c.fd, SHUT_RDWR); return;
        }
        send_all(c.fd, out);
    }

    void parse(Conn& c) {
        while (c.buf.size() >= 8) {
            auto le = [&](int o) {
                return std::uint32_t(c.buf[o]) | std::uint32_t(c.buf[o + 1]) << 8 | std::uint32_t(c.buf[o + 2]) << 16 |
                       std::uint32_t(c.buf[o + 3]) << 24;
            };
            const std::uint32_t op = le(0), len = le(4);
            if (op > 1 || len > 65536) {
                note_error("bad header: opcode " + std::to_string(op) + " length " + std::to_string(len));
                c.buf.clear();
                return;
            }
            if (c.buf.size() < 8 + len) return;
            const std::string text(c.buf.begin() + 8, c.buf.begin() + 8 + len);
            c.buf.erase(c.buf.begin(), c.buf.begin() + 8 + len);
            auto j = nlohmann::json::parse(text, nullptr, false);
            if (j.is_discarded()) {
                note_error("not JSON: " + text);
                continue;
            }
            if (j.dump() != text) note_error("not compact with sorted keys: " + text);
            {
                std::lock_guard<std::mutex> g(lock_);
                frames_.push_back({op, j, c.id});
            }
            if (op == 0) answer_handshake(c);
        }
    }

    void note_error(const std::string& e) {
        std::lock_guard<std::mutex> g(lock_);
        errors_.push_back(e);
    }

    void serve() {
        std::vector<Conn> conns;
        while (!stop_) {
            if (hang_up_.exchange(false)) {
                for (Conn& c : conns) ::close(c.fd);
                conns.clear();
            }
            std::vector<pollfd> fds{{listen_fd_, POLLIN, 0}};
            for (Conn& c : conns) fds.push_back({c.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) conns.push_back({fd, accepted_++, {}});
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                Conn& c = conns[i - 1];
                std::uint8_t tmp[4096];
                ssize_t n = ::recv(c.fd, tmp, sizeof(tmp), MSG_DONTWAIT);
                if (n <= 0) {
                    ::close(c.fd);
                    c.fd = -1;
                    continue;
                }
                c.buf.insert(c.buf.end(), tmp, tmp + n);
                parse(c);
            }
            std::erase_if(conns, [](const Conn& c) { return c.fd < 0; });
        }
        for (Conn& c : conns) conns_.push_back(c.fd);
    }

    std::string path_;
    int listen_fd_ = -1;
    HandshakeReply reply_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> hang_up_{false};
    std::atomic<int> accepted_{0};
    std::vector<int> conns_;
    std::mutex lock_;
    std::vector<IpcFrame> frames_;
    std::vector<std::string> errors_;
};

// A short private folder (socket paths must stay under 108 bytes), set as $XDG_RUNTIME_DIR.
class RuntimeFolder {
public:
    RuntimeFolder() {
        char tmpl[] = "/tmp/lbx_ipc_XXXXXX";
        path_ = ::mkdtemp(tmpl);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old) old_ = old;
        had_old_ = old != nullptr;
        ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    }
    ~RuntimeFolder() {
        if (had_old_) ::setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::string old_;
    bool had_old_ = false;
};

}  // namespace testkit
