#pragma once
// Another run of this user writing a set of files into a folder: a forked
// process that holds an output set there, and with it the folder's lock,
// until it is released. So that a program that never lets go of its wait
// cannot hold a test for ever, it also lets go by itself after a while; a
// test must not count on that.

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "platform/OutputFileSet.h"
#include "tests/common/ChildWait.h"

class FolderLockHolder {
public:
    // Forks the holder of the set for fileInFolder's folder; held() says
    // whether it took the lock.
    explicit FolderLockHolder(const std::string& fileInFolder) {
        if (::pipe(m_holding) != 0 || ::pipe(m_release) != 0) return;
        m_pid = ::fork();
        if (m_pid != 0) return;
        {
            platform::OutputFileSet set;
            char c = set.temporaryPathFor(fileInFolder).empty() ? 'n' : 'y';
            if (::write(m_holding[1], &c, 1) != 1) ::_exit(1);
            pollfd released{m_release[0], POLLIN, 0};
            ::poll(&released, 1, kLetGoAfterMs);
        }
        ::_exit(0);
    }
    ~FolderLockHolder() {
        release();
        for (int fd : {m_holding[0], m_holding[1], m_release[0], m_release[1]})
            if (fd >= 0) ::close(fd);
    }
    FolderLockHolder(const FolderLockHolder&) = delete;
    FolderLockHolder& operator=(const FolderLockHolder&) = delete;

    bool held() {
        char c = 0;
        return m_pid > 0 && ::read(m_holding[0], &c, 1) == 1 && c == 'y';
    }
    // Lets go of the set and the lock, and waits until the holder has ended.
    void release() {
        if (m_pid <= 0) return;
        const char go = 'x';
        EXPECT_EQ(::write(m_release[1], &go, 1), 1);
        EXPECT_EQ(waitForChild(m_pid, std::chrono::seconds(60)), 0);
        m_pid = -1;
    }

private:
    static constexpr int kLetGoAfterMs = 20000;
    int m_holding[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    pid_t m_pid = -1;
};
