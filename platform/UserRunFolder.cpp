#include "platform/UserRunFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/PathWalk.h"

namespace platform {

namespace {

constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Whether the open folder is the user's own, made private (0700) when it
// was not yet.
bool ownPrivate(int fd, uid_t uid) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
           ((st.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0);
}

// Opens (making it 0700 when missing) the folder name in parent, never
// through a link; -1 when it cannot be had.
int openOrMake(int parent, const char* name) {
    int fd = ::openat(parent, name, kOpenFlags);
    if (fd < 0 && errno == ENOENT && (::mkdirat(parent, name, 0700) == 0 || errno == EEXIST))
        fd = ::openat(parent, name, kOpenFlags);
    return fd;
}

WalkCheck closedFor(uid_t uid) {
    return [uid](const struct stat& st, const std::string&) { return closedToOthers(st, uid); };
}

// <home>/.local/state/tabvane, when every folder down to it is closed to
// others; "" otherwise.
std::string homeFolder(const std::string& home, uid_t uid) {
    const WalkedPath walked = walkPath(home, closedFor(uid));
    if (walked.fd < 0) return {};
    int fd = ::dup(walked.fd);
    std::string path = home == "/" ? "" : home;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    for (const char* step : {".local", "state", "tabvane"}) {
        const int next = fd < 0 ? -1 : openOrMake(fd, step);
        if (fd >= 0) ::close(fd);
        fd = next;
        path += std::string("/") + step;
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !closedToOthers(st, uid).empty()) {
            if (fd >= 0) ::close(fd);
            return {};
        }
    }
    // The last one is the user's own and nobody else's to read either.
    const bool own = ownPrivate(fd, uid);
    ::close(fd);
    return own ? path : std::string();
}

// The user's folders among the shared names, in name order, each made
// private; made, the first name nobody else took, only when there is none.
UserRunFolder sharedFolders(const std::string& shared, uid_t uid) {
    UserRunFolder found;
    const WalkedPath walked = walkPath(shared, closedFor(uid));
    if (walked.fd < 0) {
        found.problem = walked.refused.empty() ? shared + ": no such folder" : walked.refused;
        return found;
    }
    const std::string base = "tabvane-locks-" + std::to_string(uid);
    const auto nameOf = [&](int n) { return n == 0 ? base : base + "-" + std::to_string(n); };
    const auto own = [&] {
        std::vector<std::string> names;
        for (int n = 0; n < kSharedTries; ++n) {
            const int fd = ::openat(walked.fd, nameOf(n).c_str(), kOpenFlags);
            if (fd < 0) continue;
            if (ownPrivate(fd, uid)) names.push_back(shared + "/" + nameOf(n));
            ::close(fd);
        }
        return names;
    };
    found.all = own();
    for (int n = 0; found.all.empty() && n < kSharedTries; ++n) {
        ::mkdirat(walked.fd, nameOf(n).c_str(), 0700);
        const int fd = ::openat(walked.fd, nameOf(n).c_str(), kOpenFlags);
        if (fd < 0) continue;
        const bool made = ownPrivate(fd, uid);
        ::close(fd);
        // Another run may have made an earlier one meanwhile: all of them.
        if (made) found.all = own();
    }
    if (!found.all.empty()) found.path = found.all.front();
    return found;
}

std::mutex g_standInMutex;
std::string g_standInHome;
std::string g_standInShared;

}  // namespace

UserRunFolder userRunFolderUnder(const std::string& home, const std::string& shared, uid_t uid) {
    if (std::string path = homeFolder(home, uid); !path.empty()) return {path, {path}, {}};
    UserRunFolder found = sharedFolders(shared, uid);
    if (found.path.empty()) {
        const std::string why = found.problem;
        found.problem = "no folder of your own for the locks could be had under " +
                        (home.empty() ? std::string("your home") : home) + " or in " + shared;
        if (!why.empty()) found.problem += " (" + why + ")";
    }
    return found;
}

void standInForUserRunFolder(const std::string& home, const std::string& shared) {
    std::lock_guard guard(g_standInMutex);
    g_standInHome = home;
    g_standInShared = shared;
}

UserRunFolder userRunFolder() {
    const uid_t uid = ::geteuid();
    {
        std::lock_guard guard(g_standInMutex);
        if (!g_standInShared.empty())
            return userRunFolderUnder(g_standInHome, g_standInShared, uid);
    }
    std::string home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (found && found->pw_dir) home = found->pw_dir;
    return userRunFolderUnder(home, "/tmp", uid);
}

}  // namespace platform
