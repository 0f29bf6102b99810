#include "engine/SafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "baselib/FileName.h"

namespace {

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

}  // namespace

SafeSave::SafeSave(std::string target) : m_target(std::move(target)) {}

SafeSave::~SafeSave() {
    if (!m_committed) abandon();
}

bool SafeSave::fail(const std::string& what, int err) {
    m_error = what;
    if (err) {
        m_error += ": ";
        m_error += std::strerror(err);
    }
    return false;
}

bool SafeSave::create() {
    abandon();
    m_error.clear();
    // A bare name is saved in the current folder.
    std::string folder = folderOf(m_target);
    if (folder.empty()) folder = ".";
    std::string pattern = folder + "/." + leafOf(m_target) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return fail("cannot create a file in " + folder, errno);
    // The saved file gets the old file's permissions, or those of any new
    // file; mkstemp alone would leave it private.
    struct stat st {};
    const mode_t mode = ::stat(m_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : newFileMode();
    ::fchmod(fd, mode);
    ::close(fd);
    m_temp = name.data();
    m_committed = false;
    return true;
}

bool SafeSave::commit(const std::string& backup) {
    if (m_temp.empty()) return fail("nothing was written", 0);
    // The data reaches the disk before the name does.
    const int fd = ::open(m_temp.c_str(), O_RDONLY);
    if (fd < 0) return fail("cannot reopen " + m_temp, errno);
    const bool synced = ::fsync(fd) == 0;
    const int syncErr = errno;
    ::close(fd);
    if (!synced) return fail("cannot write " + m_temp, syncErr);

    struct stat st {};
    const bool targetExists = ::stat(m_target.c_str(), &st) == 0;
    if (targetExists && !backup.empty() && backup != m_target) {
        // A second name for the old file, moved onto the backup name in one
        // step: the target never goes missing, and an older backup is only
        // replaced once the old file is safely under the new name.
        const std::string link = freshSiblingName(backup);
        if (!link.empty() && ::link(m_target.c_str(), link.c_str()) == 0) {
            if (::rename(link.c_str(), backup.c_str()) != 0) {
                const int err = errno;
                ::unlink(link.c_str());
                return fail("cannot keep the backup " + backup, err);
            }
        } else {
            // A file system without hard links: copy the old file instead.
            FILE* in = std::fopen(m_target.c_str(), "rb");
            const std::string copy = link.empty() ? backup + ".tmp" : link;
            FILE* out = in ? std::fopen(copy.c_str(), "wb") : nullptr;
            bool ok = in && out;
            char buf[16384];
            while (ok) {
                const std::size_t n = std::fread(buf, 1, sizeof buf, in);
                if (n == 0) {
                    ok = !std::ferror(in);
                    break;
                }
                ok = std::fwrite(buf, 1, n, out) == n;
            }
            if (in) std::fclose(in);
            if (out && std::fclose(out) != 0) ok = false;
            if (!ok || ::rename(copy.c_str(), backup.c_str()) != 0) {
                const int err = errno;
                ::unlink(copy.c_str());
                return fail("cannot keep the backup " + backup, err);
            }
        }
    }
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
        return fail("cannot replace " + m_target, errno);
    m_committed = true;
    m_temp.clear();
    return true;
}

void SafeSave::abandon() {
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_temp.clear();
}
