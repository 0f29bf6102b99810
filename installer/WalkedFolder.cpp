#include "installer/WalkedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// One walk: the links followed so far, and why it stopped.
struct Walk {
    int links = 0;
    std::string refused;

    // Goes from the folder `from` (taken over) along `path`, which names
    // `shown` in messages; the folder reached, or -1.
    int along(int from, const std::string& path, const std::string& shown) {
        int fd = from;
        std::string at = shown;
        for (const std::string& name : namesOf(path)) {
            if (fd < 0) return -1;
            const int next = step(fd, name, joined(at, name));
            ::close(fd);
            fd = next;
            at = name == ".." ? at.substr(0, at.rfind('/')) : joined(at, name);
            if (at.empty()) at = "/";
        }
        return fd;
    }

    int step(int fd, const std::string& name, const std::string& shown) {
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
        if (!S_ISLNK(st.st_mode)) return ::openat(fd, name.c_str(), kFolderFlags);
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
        return target;
    }
};

}  // namespace

WalkedFolder::WalkedFolder(const std::string& path) : m_path(path) {
    if (path.empty() || path[0] != '/') return;
    Walk walk;
    m_fd = walk.along(::open("/", kFolderFlags), path, "/");
    m_refused = std::move(walk.refused);
}

WalkedFolder::~WalkedFolder() {
    if (m_fd >= 0) ::close(m_fd);
}

WalkedFolder::WalkedFolder(WalkedFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_path(std::move(other.m_path)),
      m_refused(std::move(other.m_refused)) {}

WalkedFolder WalkedFolder::inner(const std::string& name) const {
    WalkedFolder f;
    f.m_path = joined(m_path, name);
    if (m_fd < 0) {
        f.m_refused = m_refused;
        return f;
    }
    f.m_fd = ::openat(m_fd, name.c_str(), kFolderFlags);
    if (f.m_fd < 0 && isLink(name)) f.m_refused = f.m_path + kLinkNotFolder;
    return f;
}

bool WalkedFolder::has(const std::string& name) const {
    struct stat st {};
    return m_fd >= 0 && ::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool WalkedFolder::isLink(const std::string& name) const {
    struct stat st {};
    return m_fd >= 0 && ::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(st.st_mode);
}

std::string WalkedFolder::linkText(const std::string& name) const {
    std::string text(4096, '\0');
    const ssize_t n = m_fd < 0 ? -1 : ::readlinkat(m_fd, name.c_str(), text.data(), text.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return {};
    text.resize(static_cast<std::size_t>(n));
    return text;
}

bool WalkedFolder::remove(const std::string& name) const {
    return m_fd >= 0 && ::unlinkat(m_fd, name.c_str(), 0) == 0;
}

bool WalkedFolder::removeFolder(const std::string& name) const {
    return m_fd >= 0 && ::unlinkat(m_fd, name.c_str(), AT_REMOVEDIR) == 0;
}

std::string WalkedFolder::read(const std::string& name) const {
    std::string text;
    const int fd = m_fd < 0 ? -1 : ::openat(m_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    ssize_t n = 0;
    while (text.size() < (1 << 16) &&
           ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

}  // namespace installer
