// Waiting for a child process the tests started.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace testutil {

// How a child process ended.
struct ChildEnd {
    bool exited = false;  // ended by itself, not by a signal
    int code = -1;
    int signal = 0;
};

// Waits for `pid` to end, killing it past `deadline`. `status` is what an earlier wait took, for a
// child already reaped.
inline ChildEnd wait_child(pid_t pid, std::chrono::steady_clock::time_point deadline, int status = 0) {
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ChildEnd end;
    end.exited = WIFEXITED(status);
    end.code = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

}  // namespace testutil
