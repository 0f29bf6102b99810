/*
 * Walks a path one name at a time from the root or from an open folder, holding each folder only
 * as an O_PATH descriptor and closing the one before as it steps. A Walk carries the options, the
 * link count and the first refusal and first unreachable reason. along drives the loop and step
 * chooses between entering a folder and following a link. follow reads a link through a handle on
 * the link itself and walks its text with along again. walkPath runs one Walk and moves its
 * results into a WalkedPath, which owns the final descriptor.
 */
#include "platform/PathWalk.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {

namespace {

// As the system allows on one path: more is a loop.
constexpr int kMostLinks = 40;

// O_NOFOLLOW makes the open fail on a link, so links are only taken through step and follow;
// O_PATH gives a handle for the *at calls without needing read permission on the folder.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// One walk: the links followed so far, and why it stopped.
struct Walk {
    const WalkOptions& options;
    int links = 0;
    std::string refused;
    std::string unreached;

    // Whether the check lets the walk go on through st.
    bool passes(const struct stat& st, const std::string& shown) {
        const std::string why = options.check(st, shown);
        // Only the first reason is kept, so the message names the first place the walk was
        // stopped.
        if (!why.empty() && refused.empty()) refused = shown + ": " + why;
        return why.empty();
    }

    // The folder fd (taken over) when the check lets it be entered, else -1.
    int entered(int fd, const std::string& shown) {
        // Without a check any descriptor goes on; a -1 from a failed open is passed back as it is.
        if (fd < 0 || !options.check) return fd;
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            if (refused.empty()) refused = shown + ": " + std::strerror(errno);
        } else if (passes(st, shown)) {
            return fd;
        }
        ::close(fd);
        return -1;
    }

    // Goes from the folder `from` (taken over) along `path`, which names
    // `shown` in messages; the folder reached, or -1. With `stop`, a name
    // missing on the way ends the walk there (see WalkOptions).
    int along(int from, const std::string& path, const std::string& shown,
              WalkedPath* stop = nullptr) {
        int fd = from;
        std::string at = shown;
        const std::vector<std::string> names = namesOf(path);
        for (auto it = names.begin(); it != names.end(); ++it) {
            // A failed step (or a refused start) leaves fd at -1, which ends the walk here.
            if (fd < 0) return -1;
            const std::string& name = *it;
            struct stat st {};
            // Looked at without following, so a dangling link is not "missing": it is stepped into
            // and fails in follow. ".." never stops the walk.
            if (stop && name != ".." &&
                ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
                stop->rest.assign(it, names.end());
                break;
            }
            // ".." drops the last name of the shown path: "/home/a" gives "/home", and "/a" gives
            // "", which becomes "/".
            std::string next = name == ".." ? at.substr(0, at.rfind('/')) : joined(at, name);
            if (next.empty()) next = "/";
            const int inner = step(fd, name, joined(at, name), next);
            ::close(fd);
            fd = inner;
            at = std::move(next);
        }
        // Set also when the loop broke at a missing name, so reached is the folder where rest
        // begins.
        if (stop) stop->reached = at;
        return fd;
    }

    int step(int fd, const std::string& name, const std::string& shown, const std::string& next) {
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return unreachable(shown);
        if (S_ISLNK(st.st_mode)) return follow(fd, name, shown);
        const int inner = ::openat(fd, name.c_str(), kFolderFlags);
        return inner < 0 ? unreachable(shown) : entered(inner, next);
    }

    // The walk cannot go on at `shown`, for the reason errno gives: -1.
    int unreachable(const std::string& shown) {
        if (unreached.empty()) unreached = shown + ": " + std::strerror(errno);
        return -1;
    }

    // The link `name` in fd, read and checked through one handle on the link
    // itself, so its owner and its text are of the same link.
    int follow(int fd, const std::string& name, const std::string& shown) {
        // Counts every link in the whole walk, nested ones included; the 41st gives ELOOP.
        if (++links > kMostLinks) {
            if (refused.empty()) refused = shown + ": " + std::strerror(ELOOP);
            return -1;
        }
        const int link = ::openat(fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        // Checked again on the handle, since the name may have been replaced after step looked at
        // it.
        if (link < 0 || ::fstat(link, &st) != 0 || !S_ISLNK(st.st_mode)) {
            if (link >= 0) ::close(link);
            return -1;
        }
        // One byte more than st_size: a read that fills it means the link changed since the fstat,
        // and it is not followed.
        std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
        const ssize_t n = ::readlinkat(link, "", text.data(), text.size());
        ::close(link);
        if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return -1;
        text.resize(static_cast<std::size_t>(n));
        const bool absolute = text[0] == '/';
        // Relative text starts in the link's folder: "/home/a/cfg" gives base "/home/a".
        const std::string base = absolute ? "/" : shown.substr(0, shown.rfind('/'));
        // Duplicated because along takes over its start while the caller's loop still closes fd.
        const int start = absolute ? entered(::open("/", kFolderFlags), "/") : ::dup(fd);
        const int target = along(start, text, base.empty() ? "/" : base);
        struct stat to {};
        if (target < 0 || ::fstat(target, &to) != 0) {
            if (target >= 0) ::close(target);
            return -1;
        }
        // The owner compared is that of the folder finally reached, after any nested links passed.
        if (!linkMayBeFollowed(st.st_uid, to.st_uid)) {
            if (refused.empty()) refused = shown + kForeignLink;
            ::close(target);
            return -1;
        }
        // The check sees the link's own stat, taken through the same handle as its text.
        if (options.checkLinks && options.check && !passes(st, shown)) {
            ::close(target);
            return -1;
        }
        return target;
    }
};

}  // namespace

std::vector<std::string> namesOf(const std::string& path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // "<=" takes the piece after the last slash; "/a//b/" gives "a" and "b".
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        std::string name = path.substr(start, end - start);
        if (!name.empty() && name != ".") names.push_back(std::move(name));
        start = end + 1;
    }
    return names;
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

int openFolderIn(int in, const std::string& name) {
    return ::openat(in, name.c_str(), kFolderFlags);
}

// other's fd becomes -1 so its destructor does not close the moved descriptor.
WalkedPath::WalkedPath(WalkedPath&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      refused(std::move(other.refused)),
      unreached(std::move(other.unreached)),
      reached(std::move(other.reached)),
      rest(std::move(other.rest)) {}

WalkedPath& WalkedPath::operator=(WalkedPath&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        fd = std::exchange(other.fd, -1);
        refused = std::move(other.refused);
        unreached = std::move(other.unreached);
        reached = std::move(other.reached);
        rest = std::move(other.rest);
    }
    return *this;
}

WalkedPath::~WalkedPath() {
    if (fd >= 0) ::close(fd);
}

WalkedPath walkPath(const std::string& path, const WalkOptions& options) {
    WalkedPath walked;
    if (path.empty() || path[0] != '/') return walked;
    Walk walk{options, 0, {}, {}};
    // The root goes through entered too, so the check sees "/" first.
    walked.fd = walk.along(walk.entered(::open("/", kFolderFlags), "/"), path, "/",
                           options.stopAtMissing ? &walked : nullptr);
    walked.refused = std::move(walk.refused);
    walked.unreached = std::move(walk.unreached);
    return walked;
}

WalkedPath walkPath(int from, const std::string& path, const std::string& shown,
                    const WalkOptions& options) {
    WalkedPath walked;
    Walk walk{options, 0, {}, {}};
    // A duplicate, so the caller keeps `from`; `from` itself is not checked.
    walked.fd = walk.along(::fcntl(from, F_DUPFD_CLOEXEC, 0), path, shown,
                           options.stopAtMissing ? &walked : nullptr);
    walked.refused = std::move(walk.refused);
    walked.unreached = std::move(walk.unreached);
    return walked;
}

std::string closedToOthers(const struct stat& folder, uid_t uid) {
    if (!S_ISDIR(folder.st_mode)) return "not a folder";
    if (folder.st_uid != uid && folder.st_uid != 0) return "another user's folder";
    // 022 is group or other write permission; the sticky bit makes such a folder acceptable.
    if ((folder.st_mode & 022) != 0 && (folder.st_mode & S_ISVTX) == 0)
        return "others may rename what is in it";
    return {};
}

}  // namespace platform
