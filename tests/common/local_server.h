// Starts tests/data/platform/serve.py on 127.0.0.1 (optionally with a self-signed certificate made
// for the test) and stops it when the object goes away.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testkit {

// Returns the raw status from std::system, so callers should only compare it with 0.
inline int run_quiet(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

// The constructor reports failure by leaving port_ at 0, so check ok() before using the server.
class LocalServer {
public:
    // `routes_json` as serve.py documents it.
    LocalServer(const std::string& routes_json, bool tls) {
        // The process id separates concurrent test binaries, and the counter separates servers
        // within one.
        dir_ = std::filesystem::temp_directory_path() / ("lyrabox_srv_" + std::to_string(::getpid()) + "_" +
                                                         std::to_string(counter()++));
        std::filesystem::create_directories(dir_);
        routes_ = (dir_ / "routes.json").string();
        // The temporary stream closes at the end of this statement, so the routes are on disk
        // before the server starts.
        std::ofstream(routes_) << routes_json;
        std::vector<std::string> args = {"python3", std::string(LYRABOX_TEST_DATA) + "/platform/serve.py", routes_};
        if (tls) {
            cert_ = (dir_ / "cert.pem").string();
            std::string key = (dir_ / "key.pem").string();
            int rc = run_quiet("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                               "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " +
                               key + " -out " + cert_);
            // pid_ is still -1 here, so the destructor only removes the directory.
            if (rc != 0) return;
            args.push_back(cert_);
            args.push_back(key);
        }
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child's standard output becomes the pipe's write end, which carries the port back.
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        std::vector<char*> argv;
        // These pointers refer into args, which must stay unchanged until the spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "python3", &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        // Without closing the parent's write end, fgets would never see end of file if the child
        // died silently.
        close(fds[1]);
        FILE* out = fdopen(fds[0], "r");
        char line[64] = {0};
        // Blocks until the server prints its first line: "PORT 8123" sets port_ to 8123, while
        // other text or end of file leaves 0.
        if (out && std::fgets(line, sizeof line, out)) std::sscanf(line, "PORT %d", &port_);
        // Also closes fds[0], which the stream took over.
        if (out) std::fclose(out);
    }
    ~LocalServer() {
        // The guard matters: kill with -1 would signal every process the user may signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int st = 0;
            // Reaps the child, so it has ended before its directory is deleted.
            waitpid(pid_, &st, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    const std::string& cert() const { return cert_; }
    std::string base(bool tls) const { return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_); }
    // Requests served so far, one JSON object per line.
    std::string request_log() const {
        // Reads routes.json.log beside the routes file, and gives an empty string if it cannot be
        // opened.
        std::ifstream in(routes_ + ".log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::filesystem::path& dir() const { return dir_; }

private:
    static int& counter() { static int c = 0; return c; }
    std::filesystem::path dir_;
    std::string routes_, cert_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace testkit
