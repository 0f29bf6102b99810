#include "platform/UserRunFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

namespace {

// A folder nobody but its owner may change, owned by the user or root:
// nobody else can rename, add or remove an entry in it.
bool closedTo(const struct stat& st, uid_t uid) {
    return S_ISDIR(st.st_mode) && (st.st_uid == uid || st.st_uid == 0) && (st.st_mode & 022) == 0;
}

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
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(parent, name, flags);
    if (fd < 0 && errno == ENOENT && (::mkdirat(parent, name, 0700) == 0 || errno == EEXIST))
        fd = ::openat(parent, name, flags);
    return fd;
}

// <home>/.local/state/tabvane, when the home and each folder down to it is
// closed to others; "" otherwise.
std::string homeFolder(const std::string& home, uid_t uid) {
    if (home.empty() || home[0] != '/') return {};
    int fd = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string path = home == "/" ? "" : home;
    for (const char* step : {"", ".local", "state", "tabvane"}) {
        if (*step) {
            const int next = openOrMake(fd, step);
            ::close(fd);
            fd = next;
            path += std::string("/") + step;
        }
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !closedTo(st, uid)) {
            if (fd >= 0) ::close(fd);
            return {};
        }
    }
    // The last one is the user's own and nobody else's to read either.
    const bool own = ownPrivate(fd, uid);
    ::close(fd);
    return own ? path : std::string();
}

// The first of the shared names that is, or is now made, the user's own
// folder; "" when another user took them all.
std::string sharedFolder(const std::string& shared, uid_t uid) {
    const std::string base = shared + "/tabvane-locks-" + std::to_string(uid);
    for (int n = 0; n < kSharedTries; ++n) {
        const std::string path = n == 0 ? base : base + "-" + std::to_string(n);
        ::mkdir(path.c_str(), 0700);
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        const bool own = ownPrivate(fd, uid);
        ::close(fd);
        if (own) return path;
    }
    return {};
}

}  // namespace

UserRunFolder userRunFolderUnder(const std::string& home, const std::string& shared, uid_t uid) {
    if (std::string path = homeFolder(home, uid); !path.empty()) return {path, {}};
    if (std::string path = sharedFolder(shared, uid); !path.empty()) return {path, {}};
    return {{},
            "no folder of your own for the locks could be had under " +
                (home.empty() ? std::string("your home") : home) + " or in " + shared};
}

UserRunFolder userRunFolder() {
    const uid_t uid = ::geteuid();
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
