#include "installer/WalkedFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "platform/OwnFolder.h"
#include "platform/PathWalk.h"

namespace installer {

using platform::joined;
using platform::namesOf;

namespace {

// Whether root's way through st may be changed by another user: it is not
// root's, or others may write in it (in a sticky folder they cannot move
// root's names, which are all the walk goes on through).
std::optional<RootHazard> changeableByOthers(const struct stat& st, const std::string& shown) {
    if (st.st_uid != 0) return RootHazard{shown, st.st_uid};
    if (S_ISDIR(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX))
        return RootHazard{shown, std::nullopt};
    return std::nullopt;
}

// One walk as install and uninstall make it: run by root, every folder and
// link on the way is looked at for a hazard, the first kept in `hazard`;
// under the owner rule, every folder entered for whether it is the user's,
// the first that is not named in `notOwn`.
struct Walk {
    RootHazard hazard;
    std::string notOwn;
    platform::WalkOptions options;

    // On the way (a link's target walked from '/' among it), the user's or
    // root's folders will do; the folder reached must be the user's own.
    explicit Walk(Ownership rule) : m_uid(::geteuid()), m_owner(rule == Ownership::Own) {
        options.stopAtMissing = true;
        const bool root = m_uid == 0;
        if (!root && !m_owner) return;
        options.checkLinks = root;
        options.check = [this, root](const struct stat& st,
                                     const std::string& shown) -> std::string {
            if (root) {
                if (std::optional<RootHazard> h = changeableByOthers(st, shown)) {
                    if (!hazard) hazard = std::move(*h);
                    return "another user can change it";
                }
            }
            // A link's own mode says nothing: the folder it leads to is seen.
            if (S_ISLNK(st.st_mode) || owned(st, shown, false)) return {};
            return "not the user's own";
        };
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // The folder fd (taken over) when root may go on through it and, under
    // the owner rule, it is the user's own; else -1.
    int checked(int fd, const std::string& shown) {
        struct stat st {};
        if (fd >= 0 &&
            (::fstat(fd, &st) != 0 || (options.check && !options.check(st, shown).empty()) ||
             !owned(st, shown, true))) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // Takes over what the walk reached, the folder itself checked as the
    // user's own when the whole way was there; its refusal is kept only
    // when no hazard and no owner stopped it, for those are told apart.
    void into(platform::WalkedPath&& walked, platform::WalkedPath& to, const std::string& shown) {
        to = std::move(walked);
        if (to.fd >= 0 && to.rest.empty() && m_owner) {
            struct stat st {};
            if (::fstat(to.fd, &st) != 0 || !owned(st, shown, true)) to = platform::WalkedPath();
        }
        if (hazard || !notOwn.empty()) to.refused.clear();
    }

private:
    // Whether st passes the owner rule (always, without it); the first
    // refusal is kept.
    bool owned(const struct stat& st, const std::string& shown, bool own) {
        if (!m_owner) return true;
        std::string why = platform::notOwn(st, m_uid, own, shown);
        if (why.empty()) return true;
        if (notOwn.empty()) notOwn = std::move(why);
        return false;
    }

    uid_t m_uid;
    bool m_owner;
};

// A hidden name beside `name` that is not there yet, for a file or link
// made first and renamed onto it.
std::string freshName(const std::string& name) {
    static std::mt19937_64 random{std::random_device{}()};
    return "." + name + ".tvsetup-" + std::to_string(random() % 1000000000000ULL);
}

}  // namespace

std::string ownerName(const RootHazard& hazard) {
    if (!hazard.owner) return {};
    struct passwd pw {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(*hazard.owner, &pw, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return {};
}

WalkedFolder::WalkedFolder(const std::string& path, Ownership rule) : m_path(path), m_rule(rule) {
    if (path.empty() || path[0] != '/') return;
    Walk walk(rule);
    walk.into(platform::walkPath(path, walk.options), m_walk, m_path);
    m_hazard = std::move(walk.hazard);
    m_notOwn = std::move(walk.notOwn);
}

WalkedFolder WalkedFolder::pendingCopy(const std::vector<std::string>& more) const {
    WalkedFolder f;
    f.m_walk.fd = ::fcntl(m_walk.fd, F_DUPFD_CLOEXEC, 0);
    f.m_walk.reached = m_walk.reached;
    f.m_walk.rest = m_walk.rest;
    f.m_walk.rest.insert(f.m_walk.rest.end(), more.begin(), more.end());
    f.m_path = m_path;
    for (const std::string& name : more) f.m_path = joined(f.m_path, name);
    f.m_rule = m_rule;
    return f;
}

WalkedFolder WalkedFolder::inner(const std::string& name) const {
    if (m_walk.fd >= 0 && (!m_walk.rest.empty() || !has(name))) return pendingCopy({name});
    WalkedFolder f;
    f.m_path = joined(m_path, name);
    f.m_rule = m_rule;
    if (m_walk.fd < 0) {
        f.m_walk.refused = m_walk.refused;
        f.m_walk.unreached = m_walk.unreached;
        f.m_hazard = m_hazard;
        f.m_notOwn = m_notOwn;
        return f;
    }
    Walk walk(m_rule);
    const int entered = platform::openFolderIn(m_walk.fd, name);
    if (entered < 0) f.m_walk.unreached = f.m_path + ": " + std::strerror(errno);
    f.m_walk.fd = walk.checked(entered, f.m_path);
    f.m_walk.reached = f.m_path;
    f.m_hazard = std::move(walk.hazard);
    f.m_notOwn = std::move(walk.notOwn);
    if (f.m_walk.fd < 0 && isLink(name)) f.m_walk.refused = f.m_path + kLinkNotFolder;
    return f;
}

WalkedFolder WalkedFolder::below(const std::string& path) const {
    if (m_walk.fd >= 0 && !m_walk.rest.empty()) return pendingCopy(namesOf(path));
    WalkedFolder f;
    f.m_path = m_path;
    for (const std::string& name : namesOf(path)) f.m_path = joined(f.m_path, name);
    f.m_rule = m_rule;
    if (m_walk.fd < 0) {
        f.m_walk.refused = m_walk.refused;
        f.m_walk.unreached = m_walk.unreached;
        f.m_hazard = m_hazard;
        f.m_notOwn = m_notOwn;
        return f;
    }
    Walk walk(m_rule);
    walk.into(platform::walkPath(m_walk.fd, path, m_path, walk.options), f.m_walk, f.m_path);
    f.m_hazard = std::move(walk.hazard);
    f.m_notOwn = std::move(walk.notOwn);
    return f;
}

bool WalkedFolder::make(std::vector<std::string>* made) {
    if (m_walk.fd < 0) m_notMade = m_walk.unreached;
    while (m_walk.fd >= 0 && !m_walk.rest.empty()) {
        const std::string name = m_walk.rest.front();
        const std::string shown = joined(m_walk.reached, name);
        const bool fresh = ::mkdirat(m_walk.fd, name.c_str(), 0755) == 0;
        const int makeError = fresh ? 0 : errno;
        const int entered = platform::openFolderIn(m_walk.fd, name);
        const int openError = entered < 0 ? errno : 0;
        Walk walk(m_rule);
        const int next = walk.checked(entered, shown);
        if (next < 0) {
            // The system's reason: why it was not made, or, there already,
            // why it is no folder to go on in.
            const int err = makeError != 0 && makeError != EEXIST ? makeError : openError;
            if (err != 0) m_notMade = shown + ": " + std::strerror(err);
            // A link made meanwhile is not followed: it was not there to
            // be checked.
            struct stat st {};
            if (::fstatat(m_walk.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode))
                m_walk.refused = shown + kLinkNotFolder;
            m_hazard = std::move(walk.hazard);
            m_notOwn = std::move(walk.notOwn);
            return false;
        }
        if (fresh && made) made->push_back(shown);
        ::close(m_walk.fd);
        m_walk.fd = next;
        m_walk.reached = shown;
        m_walk.rest.erase(m_walk.rest.begin());
    }
    return opened();
}

bool WalkedFolder::writable() const {
    return opened() && ::faccessat(m_walk.fd, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

uid_t WalkedFolder::owner() const {
    struct stat st {};
    return opened() && ::fstat(m_walk.fd, &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

bool WalkedFolder::has(const std::string& name) const {
    struct stat st {};
    return opened() && ::fstatat(m_walk.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool WalkedFolder::isLink(const std::string& name) const {
    struct stat st {};
    return opened() && ::fstatat(m_walk.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(st.st_mode);
}

std::string WalkedFolder::linkText(const std::string& name) const {
    std::string text(4096, '\0');
    const ssize_t n =
        !opened() ? -1 : ::readlinkat(m_walk.fd, name.c_str(), text.data(), text.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return {};
    text.resize(static_cast<std::size_t>(n));
    return text;
}

bool WalkedFolder::remove(const std::string& name) const {
    return opened() && ::unlinkat(m_walk.fd, name.c_str(), 0) == 0;
}

bool WalkedFolder::removeFolder(const std::string& name) const {
    return opened() && ::unlinkat(m_walk.fd, name.c_str(), AT_REMOVEDIR) == 0;
}

std::string WalkedFolder::read(const std::string& name) const {
    std::string text;
    const int fd = !opened() ? -1
                             : ::openat(m_walk.fd, name.c_str(),
                                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return text;
    struct stat st {};
    char buffer[4096];
    ssize_t n = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        while (text.size() < (1 << 16) &&
               ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
            if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

bool WalkedFolder::write(const std::string& name, std::string_view bytes, mode_t mode,
                         std::string& reason) const {
    const auto fail = [&reason](int err) {
        reason = std::strerror(err);
        return false;
    };
    if (!opened()) return fail(ENOENT);
    struct stat st {};
    if (::fstatat(m_walk.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(st.st_mode)) {
        if (!S_ISREG(st.st_mode)) {
            reason = "Not a regular file";
            return false;
        }
        // Marked read-only for everyone: kept, for root too.
        if ((st.st_mode & 0222) == 0) return fail(EACCES);
        if (::faccessat(m_walk.fd, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
            return fail(errno);
    }
    std::string temp;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        temp = freshName(name);
        fd = ::openat(m_walk.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
        if (fd < 0 && errno != EEXIST) return fail(errno);
    }
    if (fd < 0) return fail(EEXIST);
    int err = 0;
    for (std::size_t at = 0; at < bytes.size() && !err;) {
        const ssize_t n =
            ::write(fd, bytes.data() + at, std::min<std::size_t>(bytes.size() - at, 1 << 20));
        if (n > 0)
            at += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR)
            err = errno;
    }
    if (!err && ::fchmod(fd, mode) != 0) err = errno;
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::renameat(m_walk.fd, temp.c_str(), m_walk.fd, name.c_str()) != 0) err = errno;
    if (!err) return true;
    ::unlinkat(m_walk.fd, temp.c_str(), 0);
    return fail(err);
}

bool WalkedFolder::link(const std::string& name, const std::string& target) const {
    if (!opened()) return false;
    if (::symlinkat(target.c_str(), m_walk.fd, name.c_str()) == 0) return true;
    if (errno != EEXIST) return false;
    const std::string fresh = freshName(name);
    if (::symlinkat(target.c_str(), m_walk.fd, fresh.c_str()) != 0) return false;
    if (::renameat(m_walk.fd, fresh.c_str(), m_walk.fd, name.c_str()) == 0) return true;
    ::unlinkat(m_walk.fd, fresh.c_str(), 0);
    return false;
}

namespace {

// The path without "." and ".." and without a closing '/'.
std::string normalPath(const std::string& path) {
    std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    if (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
    return p.string();
}

}  // namespace

WalkedWays::WalkedWays(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        const std::filesystem::path p = normalPath(folder);
        if (!p.is_absolute() || !p.has_relative_path()) continue;
        const std::string parent = p.parent_path().string();
        if (!m_parents.count(parent)) m_parents.emplace(parent, WalkedFolder(parent));
    }
}

bool WalkedWays::removeEmptyFolder(const std::string& path) const {
    const std::filesystem::path p = normalPath(path);
    if (!p.is_absolute() || !p.has_relative_path()) return false;
    const auto parent = m_parents.find(p.parent_path().string());
    return parent != m_parents.end() && parent->second.removeFolder(p.filename().string());
}

HandedOnFolder::HandedOnFolder(const WalkedFolder& folder) {
    // A copy without close-on-exec: the programs started from here on
    // inherit it (only a handle on a folder, opened for its path).
    if (folder.opened()) m_fd = ::fcntl(folder.descriptor(), F_DUPFD, 3);
}

HandedOnFolder::~HandedOnFolder() {
    if (m_fd >= 0) ::close(m_fd);
}

std::string HandedOnFolder::path(const std::string& name) const {
    if (m_fd < 0) return {};
    const std::string folder = "/proc/self/fd/" + std::to_string(m_fd);
    return name.empty() ? folder : folder + "/" + name;
}

}  // namespace installer
