#include "platform/SafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/PathParts.h"
#include "platform/TestStop.h"

namespace platform {
namespace {

// Whether saved files are forced to the disk before they take their names
// (off only in fuzz builds, whose files nobody keeps).
#ifdef TABVANE_NO_DISK_SYNC
constexpr bool kSyncToDisk = false;
#else
constexpr bool kSyncToDisk = true;
#endif

// The mode a new file gets from the process's umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A name beside `path` that does not exist yet, for a link of the old target.
std::string freshSiblingName(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
        std::string name = path + ".old" + std::to_string(::getpid()) + "-" + std::to_string(i);
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
    }
    return {};
}

// Copies `from` to `to` (made or truncated). 0, or the errno of the call that
// failed.
int copyFile(const std::string& from, const std::string& to) {
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return errno;
    FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        const int err = errno;
        std::fclose(in);
        return err;
    }
    int err = 0;
    std::vector<char> buf(16384);
    for (;;) {
        const std::size_t n = std::fread(buf.data(), 1, buf.size(), in);
        if (n == 0) {
            if (std::ferror(in)) err = errno ? errno : EIO;
            break;
        }
        if (std::fwrite(buf.data(), 1, n, out) != n) {
            err = errno ? errno : EIO;
            break;
        }
    }
    std::fclose(in);
    if (std::fclose(out) != 0 && err == 0) err = errno;
    return err;
}

}  // namespace

std::string followLinks(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(at.c_str(), buffer.data(), buffer.size());
        if (n < 0) return at;
        std::string next(buffer.data(), static_cast<std::size_t>(n));
        if (next.empty()) return at;
        at = next[0] == '/' ? next : folderPart(at) + "/" + next;
    }
    errno = ELOOP;
    return {};
}

SafeSave::SafeSave(std::string target, std::optional<mode_t> mode, LinkTarget links)
    : m_target(std::move(target)), m_mode(mode), m_links(links) {}

SafeSave::~SafeSave() {
    abandon();
}

bool SafeSave::fail(const std::string& what, int err) {
    return failWith(what, err ? std::strerror(err) : "");
}

bool SafeSave::failWith(const std::string& what, const std::string& reason) {
    m_error = what;
    m_reason = reason;
    if (!reason.empty()) m_error += ": " + reason;
    abandon();
    return false;
}

// Where the data goes, and whether it may: the file a link leads to (or the
// link's own place, when the link is to be replaced), which when it exists
// must be a regular file the user may write.
bool SafeSave::checkDestination() {
    const std::string what = "cannot save " + m_target;
    struct stat st {};
    if (m_links == LinkTarget::Replace) {
        m_destination = m_target;
        // The rename at the end replaces the link itself, whatever it leads to.
        if (::lstat(m_destination.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return true;
    } else {
        m_destination = followLinks(m_target);
        if (m_destination.empty()) return fail(what, errno);
        if (::stat(m_destination.c_str(), &st) != 0) return true;  // a new file
    }
    if (S_ISDIR(st.st_mode)) return fail(what, EISDIR);
    if (!S_ISREG(st.st_mode)) return failWith(what, "Not a regular file");
    if (::access(m_destination.c_str(), W_OK) != 0) return fail(what, errno);
    if ((st.st_mode & 0222) == 0) return fail(what, EACCES);
    return true;
}

bool SafeSave::writeFailed(int err) {
    return fail("cannot write " + m_target, err);
}

bool SafeSave::createFailed(int err) {
    return fail("cannot save " + m_target, err);
}

bool SafeSave::check() {
    abandon();
    m_error.clear();
    m_reason.clear();
    return checkDestination();
}

bool SafeSave::createAt(const std::string& path) {
    abandon();
    // A new file only: should the folder's name lead elsewhere by now (a
    // rename in a shared folder), no file found there is cut short.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot save " + m_target, errno);
    ::close(fd);
    m_temp = path;
    return true;
}

void SafeSave::release() {
    m_temp.clear();
    m_tempCleanup.clear();
}

bool SafeSave::create() {
    if (!check()) return false;
    std::string pattern = folderPart(m_destination) + "/." + leafPart(m_destination) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp makes the file private (0600) and writable whatever the old
    // file's mode; the final mode comes in commit(), after the data.
    {
        const SignalCleanupHold hold;
        const int fd = ::mkstemp(name.data());
        if (fd < 0) return fail("cannot save " + m_target, errno);
        ::close(fd);
        m_temp = name.data();
        m_tempCleanup.set(m_temp, SignalCleanupPath::Kind::File);
    }
    testStop(kStopTemporaryFile);
    return true;
}

// The saved file's permissions: the caller's, else the old file's as it is
// now, else a new file's. A file system that keeps no Unix permissions (a
// FAT stick) refuses modes it cannot show; the file then has the one the file
// system gives, as every other file there, and the save goes on.
bool SafeSave::oldMode(mode_t& mode) const {
    struct stat st {};
    const int found = m_links == LinkTarget::Replace ? ::lstat(m_destination.c_str(), &st)
                                                     : ::stat(m_destination.c_str(), &st);
    if (found != 0 || !S_ISREG(st.st_mode)) return false;
    mode = st.st_mode & 07777;
    return true;
}

bool SafeSave::applyMode(int fd) {
    mode_t mode = 0;
    if (m_mode)
        mode = *m_mode & 07777;
    else if (!oldMode(mode))
        mode = newFileMode();
    if (::fchmod(fd, mode) == 0) return true;
    return errno == EPERM || errno == EOPNOTSUPP;
}

// A second name for the old file, moved onto the backup name in one step: the
// target never goes missing, and an older backup is only replaced once the old
// file is safely under the new name. A file system without hard links gets a
// copy instead.
bool SafeSave::keepBackup(const std::string& backup) {
    const std::string what = "cannot keep " + backup + " as the backup of " + m_target;
    const std::string link = freshSiblingName(backup);
    if (!link.empty() && ::link(m_destination.c_str(), link.c_str()) == 0) {
        if (::rename(link.c_str(), backup.c_str()) != 0) {
            const int err = errno;
            ::unlink(link.c_str());
            return fail(what, err);
        }
        return true;
    }
    const std::string copy = link.empty() ? backup + ".tmp" : link;
    if (const int err = copyFile(m_destination, copy)) {
        ::unlink(copy.c_str());
        return fail(what, err);
    }
    if (::rename(copy.c_str(), backup.c_str()) != 0) {
        const int err = errno;
        ::unlink(copy.c_str());
        return fail(what, err);
    }
    return true;
}

bool SafeSave::finalise(bool sync) {
    const std::string what = "cannot save " + m_target;
    if (m_temp.empty()) return fail(what + ": nothing was written", 0);
    // The final mode goes on after the writer is done (a read-only old file
    // must not make its successor unwritable while it is written), and it
    // reaches the disk together with the data, before the name does.
    const int fd = ::open(m_temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return fail(what, errno);
    if (!applyMode(fd)) {
        const int err = errno;
        ::close(fd);
        return fail(what, err);
    }
    if (sync && kSyncToDisk && ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(what, err);
    }
    ::close(fd);
    return true;
}

bool SafeSave::commit(const std::string& backup) {
    return finalise(true) && place(backup);
}

bool SafeSave::ready() {
    return finalise(false);
}

bool SafeSave::place(const std::string& backup) {
    const std::string what = "cannot save " + m_target;
    if (m_temp.empty()) return fail(what + ": nothing was written", 0);
    struct stat st {};
    const bool targetExists = ::stat(m_destination.c_str(), &st) == 0;
    if (targetExists && !backup.empty() && backup != m_target && backup != m_destination &&
        !keepBackup(backup))
        return false;
    if (::rename(m_temp.c_str(), m_destination.c_str()) != 0) return fail(what, errno);
    m_temp.clear();
    m_tempCleanup.clear();
    return true;
}

bool SafeSave::removeTarget() {
    abandon();
    m_error.clear();
    m_reason.clear();
    if (!checkDestination()) return false;
    if (::unlink(m_destination.c_str()) != 0 && errno != ENOENT)
        return fail("cannot remove " + m_target, errno);
    return true;
}

void SafeSave::abandon() {
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_temp.clear();
    m_tempCleanup.clear();
}

bool syncFileSystemOf(const std::string& path) {
    if (!kSyncToDisk) return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace platform
