#pragma once
// Waiting for a forked child with a deadline: a child that hangs fails its
// test and is killed, instead of holding the test, and the run, for ever.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

// The child's wait status. Past the limit the test fails, the child is
// killed, and the status is that of its death by SIGKILL. usage, when
// given, receives what the child used (its peak memory among it).
inline int waitForChild(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(120),
                        struct rusage* usage = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t ended = ::wait4(pid, &status, WNOHANG, usage);
        if (ended == pid) return status;
        if (ended < 0 && errno != EINTR) {
            ADD_FAILURE() << "waiting for child " << pid << ": " << std::strerror(errno);
            return status;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << "child " << pid << " still running after " << limit.count()
                          << " s: killed";
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, usage);
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
