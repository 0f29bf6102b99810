#include "installer/WalkedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace installer {

namespace {

// As the system allows on one path: more is a loop.
constexpr int kMostLinks = 40;

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::vector<std::string> namesOf(const std::string& path) {
    std::vector<std::string> names;
    std::size_t start = 0;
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

// Whether root's way through st may be changed by another user: it is not
// root's, or others may write in it (in a sticky folder they cannot move
// root's names, which are all the walk goes on through).
std::optional<RootHazard> changeableByOthers(const struct stat& st, const std::string& shown) {
    if (st.st_uid != 0) return RootHazard{shown, st.st_uid};
    if (S_ISDIR(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX))
        return RootHazard{shown, std::nullopt};
    return std::nullopt;
}

// One walk: the links followed so far, and why it stopped.
struct Walk {
    int links = 0;
    std::string refused;
    RootHazard hazard;
    const bool root = ::geteuid() == 0;

    // Under root: whether the folder (or link) may go on the way.
    bool safe(const struct stat& st, const std::string& shown) {
        if (!root) return true;
        if (std::optional<RootHazard> h = changeableByOthers(st, shown)) {
            if (!hazard) hazard = std::move(*h);
            return false;
        }
        return true;
    }
    int checked(int fd, const std::string& shown) {
        struct stat st {};
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !safe(st, shown))) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // Goes from the folder `from` (taken over) along `path`, which names
    // `shown` in messages; the folder reached, or -1. Missing folders are
    // made when `making`.
    // With `rest`, a walk that meets a missing folder stops there: the
    // folder reached so far is given, `rest` gets the names still to go and
    // `reached` the path of that folder.
    int along(int from, const std::string& path, const std::string& shown,
              std::vector<std::string>* rest = nullptr, std::string* reached = nullptr) {
        int fd = checked(from, shown);
        std::string at = shown;
        const std::vector<std::string> names = namesOf(path);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (fd < 0) return -1;
            const std::string& name = names[i];
            struct stat st {};
            if (rest && name != ".." &&
                ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
                rest->assign(names.begin() + static_cast<std::ptrdiff_t>(i), names.end());
                break;
            }
            const int next = step(fd, name, joined(at, name));
            ::close(fd);
            fd = next;
            at = name == ".." ? at.substr(0, at.rfind('/')) : joined(at, name);
            if (at.empty()) at = "/";
        }
        if (reached) *reached = at;
        return fd;
    }

    int step(int fd, const std::string& name, const std::string& shown) {
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
        if (!S_ISLNK(st.st_mode)) return checked(::openat(fd, name.c_str(), kFolderFlags), shown);
        return follow(fd, name, shown);
    }

    // The link `name` in fd, read and checked through one handle on the link
    // itself, so its owner and its text are of the same link.
    int follow(int fd, const std::string& name, const std::string& shown) {
        if (++links > kMostLinks) {
            refused = shown + ": " + std::strerror(ELOOP);
            return -1;
        }
        const int link = ::openat(fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        if (link < 0 || ::fstat(link, &st) != 0 || !S_ISLNK(st.st_mode)) {
            if (link >= 0) ::close(link);
            return -1;
        }
        std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
        const ssize_t n = ::readlinkat(link, "", text.data(), text.size());
        ::close(link);
        if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return -1;
        text.resize(static_cast<std::size_t>(n));
        const bool absolute = text[0] == '/';
        const int start = absolute ? ::open("/", kFolderFlags) : ::dup(fd);
        const std::string base = absolute ? "/" : shown.substr(0, shown.rfind('/'));
        const int target = along(start, text, base.empty() ? "/" : base);
        struct stat to {};
        if (target < 0 || ::fstat(target, &to) != 0) {
            if (target >= 0) ::close(target);
            return -1;
        }
        if (st.st_uid != 0 && st.st_uid != to.st_uid) {
            if (refused.empty()) refused = shown + kForeignLink;
            ::close(target);
            return -1;
        }
        // Root's way: its owner could point it elsewhere.
        if (!safe(st, shown)) {
            ::close(target);
            return -1;
        }
        return target;
    }
};

// A hidden name beside `name` that is not there yet, for a file or link
// made first and renamed onto it.
std::string freshName(const std::string& name) {
    static std::mt19937_64 random{std::random_device{}()};
    return "." + name + ".tvsetup-" + std::to_string(random() % 1000000000000ULL);
}

}  // namespace

WalkedFolder::WalkedFolder(const std::string& path) : m_path(path) {
    if (path.empty() || path[0] != '/') return;
    Walk walk;
    m_fd = walk.along(::open("/", kFolderFlags), path, "/", &m_rest, &m_reached);
    m_refused = std::move(walk.refused);
    m_hazard = std::move(walk.hazard);
}

WalkedFolder::~WalkedFolder() {
    if (m_fd >= 0) ::close(m_fd);
}

WalkedFolder::WalkedFolder(WalkedFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_path(std::move(other.m_path)),
      m_reached(std::move(other.m_reached)),
      m_rest(std::move(other.m_rest)),
      m_refused(std::move(other.m_refused)),
      m_hazard(std::move(other.m_hazard)) {}

WalkedFolder& WalkedFolder::operator=(WalkedFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_reached = std::move(other.m_reached);
        m_rest = std::move(other.m_rest);
        m_refused = std::move(other.m_refused);
        m_hazard = std::move(other.m_hazard);
    }
    return *this;
}

WalkedFolder WalkedFolder::pendingCopy(const std::vector<std::string>& more) const {
    WalkedFolder f;
    f.m_fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    f.m_reached = m_reached;
    f.m_rest = m_rest;
    f.m_rest.insert(f.m_rest.end(), more.begin(), more.end());
    f.m_path = m_path;
    for (const std::string& name : more) f.m_path = joined(f.m_path, name);
    return f;
}

WalkedFolder WalkedFolder::inner(const std::string& name) const {
    if (m_fd >= 0 && (!m_rest.empty() || !has(name))) return pendingCopy({name});
    WalkedFolder f;
    f.m_path = joined(m_path, name);
    if (m_fd < 0) {
        f.m_refused = m_refused;
        f.m_hazard = m_hazard;
        return f;
    }
    Walk walk;
    f.m_fd = walk.checked(::openat(m_fd, name.c_str(), kFolderFlags), f.m_path);
    f.m_reached = f.m_path;
    f.m_hazard = std::move(walk.hazard);
    if (f.m_fd < 0 && isLink(name)) f.m_refused = f.m_path + kLinkNotFolder;
    return f;
}

WalkedFolder WalkedFolder::below(const std::string& path) const {
    if (m_fd >= 0 && !m_rest.empty()) return pendingCopy(namesOf(path));
    WalkedFolder f;
    f.m_path = m_path;
    for (const std::string& name : namesOf(path)) f.m_path = joined(f.m_path, name);
    if (m_fd < 0) {
        f.m_refused = m_refused;
        f.m_hazard = m_hazard;
        return f;
    }
    Walk walk;
    f.m_fd = walk.along(::fcntl(m_fd, F_DUPFD_CLOEXEC, 0), path, m_path, &f.m_rest, &f.m_reached);
    f.m_refused = std::move(walk.refused);
    f.m_hazard = std::move(walk.hazard);
    return f;
}

bool WalkedFolder::make(std::vector<std::string>* made) {
    while (m_fd >= 0 && !m_rest.empty()) {
        const std::string name = m_rest.front();
        const std::string shown = joined(m_reached, name);
        const bool fresh = ::mkdirat(m_fd, name.c_str(), 0755) == 0;
        Walk walk;
        const int next = walk.checked(::openat(m_fd, name.c_str(), kFolderFlags), shown);
        if (next < 0) {
            // A link made meanwhile is not followed: it was not there to
            // be checked.
            struct stat st {};
            if (::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                m_refused = shown + kLinkNotFolder;
            m_hazard = std::move(walk.hazard);
            return false;
        }
        if (fresh && made) made->push_back(shown);
        ::close(m_fd);
        m_fd = next;
        m_reached = shown;
        m_rest.erase(m_rest.begin());
    }
    return opened();
}

bool WalkedFolder::has(const std::string& name) const {
    struct stat st {};
    return opened() && ::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool WalkedFolder::isLink(const std::string& name) const {
    struct stat st {};
    return opened() && ::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(st.st_mode);
}

std::string WalkedFolder::linkText(const std::string& name) const {
    std::string text(4096, '\0');
    const ssize_t n = !opened() ? -1 : ::readlinkat(m_fd, name.c_str(), text.data(), text.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return {};
    text.resize(static_cast<std::size_t>(n));
    return text;
}

bool WalkedFolder::remove(const std::string& name) const {
    return opened() && ::unlinkat(m_fd, name.c_str(), 0) == 0;
}

bool WalkedFolder::removeFolder(const std::string& name) const {
    return opened() && ::unlinkat(m_fd, name.c_str(), AT_REMOVEDIR) == 0;
}

std::string WalkedFolder::read(const std::string& name) const {
    std::string text;
    const int fd =
        !opened() ? -1
                  : ::openat(m_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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
    if (::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(st.st_mode)) {
        if (!S_ISREG(st.st_mode)) {
            reason = "Not a regular file";
            return false;
        }
        // Marked read-only for everyone: kept, for root too.
        if ((st.st_mode & 0222) == 0) return fail(EACCES);
        if (::faccessat(m_fd, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
            return fail(errno);
    }
    std::string temp;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        temp = freshName(name);
        fd = ::openat(m_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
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
    if (!err && ::renameat(m_fd, temp.c_str(), m_fd, name.c_str()) != 0) err = errno;
    if (!err) return true;
    ::unlinkat(m_fd, temp.c_str(), 0);
    return fail(err);
}

bool WalkedFolder::link(const std::string& name, const std::string& target) const {
    if (!opened()) return false;
    if (::symlinkat(target.c_str(), m_fd, name.c_str()) == 0) return true;
    if (errno != EEXIST) return false;
    const std::string fresh = freshName(name);
    if (::symlinkat(target.c_str(), m_fd, fresh.c_str()) != 0) return false;
    if (::renameat(m_fd, fresh.c_str(), m_fd, name.c_str()) == 0) return true;
    ::unlinkat(m_fd, fresh.c_str(), 0);
    return false;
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
