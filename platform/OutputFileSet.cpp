#include "platform/OutputFileSet.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "platform/OutputFile.h"
#include "platform/PathParts.h"
#include "platform/SignalCleanup.h"

namespace platform {

// A private folder of held files and the folder they go to.
struct OutputFileSet::Folder {
    std::string target;    // where the files go
    std::string private_;  // where they wait
    SignalCleanupPath cleanup;
    int lock = -1;  // the target folder, locked while the set is written (first folder only)
    ~Folder();
};

namespace {

// Calls step(name) for every entry of the folder until a pass finds none
// that step took: taking entries out of a folder while reading it may make
// the reading skip some. False (errno set) when the folder cannot be read
// or step failed.
template <class Step>
bool forEachEntry(const std::string& folder, Step step) {
    for (;;) {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return false;
        bool tookAny = false;
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            if (!step(std::string(name))) {
                const int err = errno;
                ::closedir(dir);
                errno = err;
                return false;
            }
            tookAny = true;
        }
        ::closedir(dir);
        if (!tookAny) return true;
    }
}

// The folders this process holds locked, by device and inode: a second set
// of the same process into one of them goes ahead, since waiting for
// itself would never end.
std::mutex g_lockedMutex;
std::set<std::pair<dev_t, ino_t>> g_locked;

// Opens folder and holds an exclusive lock on it until unlockFolder; -1 (and
// no lock) when it cannot be opened, which the file written there then
// reports, or when this process holds it already.
int lockFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        std::lock_guard guard(g_lockedMutex);
        if (!g_locked.emplace(st.st_dev, st.st_ino).second) {
            ::close(fd);
            return -1;
        }
    }
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) break;  // a file system without locks: written unlocked
    return fd;
}

void unlockFolder(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        std::lock_guard guard(g_lockedMutex);
        g_locked.erase({st.st_dev, st.st_ino});
    }
    ::close(fd);  // and the lock goes with it
}

}  // namespace

OutputFileSet::Folder::~Folder() {
    if (lock >= 0) unlockFolder(lock);
}

OutputFileSet::OutputFileSet() = default;

OutputFileSet::~OutputFileSet() {
    abandonAll();
}

std::string OutputFileSet::temporaryPathFor(const std::string& destination) {
    const std::string target = folderPart(destination);
    const std::string leaf = leafPart(destination);
    for (const std::unique_ptr<Folder>& folder : m_folders)
        if (folder->target == target) return joinedPath(folder->private_, leaf);

    auto folder = std::make_unique<Folder>();
    folder->target = target;
    // Two sets written into one folder at once (two runs) would leave files
    // of each under the names of the other: the later one waits until the
    // earlier is placed or dropped. Only the set's first folder is locked,
    // so two sets can never wait for each other.
    if (m_folders.empty()) folder->lock = lockFolder(target);
    // Named after the first file, cut short: a name of the file system's
    // full length leaves no room for the rest.
    std::string pattern = joinedPath(target, "." + leaf.substr(0, 64) + ".XXXXXX");
    {
        // No signal finds the folder made and not yet recorded.
        const SignalCleanupHold hold;
        if (!::mkdtemp(pattern.data())) {
            m_folderError = errno;
            return {};
        }
        folder->private_ = pattern;
        folder->cleanup.set(folder->private_, SignalCleanupPath::Kind::Folder);
    }
    m_folders.push_back(std::move(folder));
    return joinedPath(m_folders.back()->private_, leaf);
}

bool OutputFileSet::fail(const OutputFile& file) {
    m_failedTarget = file.target();
    m_reason = file.reason().empty() ? file.error() : file.reason();
    abandonAll();
    return false;
}

bool OutputFileSet::failAt(const std::string& where, int err) {
    m_failedTarget = where;
    m_reason = std::strerror(err);
    abandonAll();
    return false;
}

bool OutputFileSet::hold(OutputFile& file) {
    if (!file.ready()) return fail(file);
    file.release();
    ++m_held;
    return true;
}

bool OutputFileSet::placeFolder(const Folder& folder) {
    std::string failed;
    const bool placed = forEachEntry(folder.private_, [&](const std::string& name) {
        if (::rename(joinedPath(folder.private_, name).c_str(),
                     joinedPath(folder.target, name).c_str()) == 0)
            return true;
        failed = joinedPath(folder.target, name);
        return false;
    });
    if (placed) return true;
    return failAt(failed.empty() ? folder.target : failed, errno);
}

bool OutputFileSet::placeAll() {
    // Mostly one folder; one sync for each file system they are on.
    std::set<dev_t> synced;
    for (const std::unique_ptr<Folder>& folder : m_folders) {
        struct stat st {};
        if (::stat(folder->target.c_str(), &st) == 0 && synced.count(st.st_dev)) continue;
        if (!syncFileSystemOf(folder->target)) return failAt(folder->target, errno);
        synced.insert(st.st_dev);
    }
    for (const std::unique_ptr<Folder>& folder : m_folders)
        if (!placeFolder(*folder)) return false;
    abandonAll();  // the private folders, empty by now
    return true;
}

void OutputFileSet::abandonAll() {
    for (const std::unique_ptr<Folder>& folder : m_folders) {
        forEachEntry(folder->private_, [&](const std::string& name) {
            return ::unlink(joinedPath(folder->private_, name).c_str()) == 0;
        });
        ::rmdir(folder->private_.c_str());
        folder->cleanup.clear();
    }
    m_folders.clear();
    m_held = 0;
}

}  // namespace platform
