#include "platform/OutputFileSet.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Host.h"
#include "platform/OutputFile.h"
#include "platform/PathParts.h"
#include "platform/RunOwner.h"
#include "platform/SignalCleanup.h"

namespace platform {

// A private folder of held files and the folder they go to.
struct OutputFileSet::Folder {
    std::string target;    // where the files go
    std::string private_;  // where they wait
    SignalCleanupPath cleanup;
    int lock = -1;  // this user's lock on the target folder while the set is written (first only)
    std::pair<dev_t, ino_t> lockKey{};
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

// Whether path is a folder of this user's alone, no link: nobody else can
// make, take or hold a file in it.
bool ownPrivateFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// Where this user's runs keep the locks of the folders they write into: a
// folder of the user's own, so that no other user can hold a lock there.
// $XDG_RUNTIME_DIR/tabvane-locks when that folder is the user's alone, else
// /tmp/tabvane-locks-<uid> (not under $TMPDIR: two runs with different
// temporary folders must still find one lock). "" when neither is the
// user's alone; the sets are then written unlocked.
std::string userLockFolder() {
    std::vector<std::string> candidates;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && runtime[0] == '/' && ownPrivateFolder(runtime))
        candidates.push_back(std::string(runtime) + "/tabvane-locks");
    candidates.push_back("/tmp/tabvane-locks-" + std::to_string(::geteuid()));
    for (const std::string& folder : candidates) {
        ::mkdir(folder.c_str(), 0700);
        if (ownPrivateFolder(folder)) return folder;
    }
    return {};
}

// What "waiting" says, once, while another run of this user writes into
// the folder.
std::string waitingText(const std::string& folder) {
    return "waiting for another run writing into '" + folder + "'";
}

void unlockFolder(int fd, const std::pair<dev_t, ino_t>& key) {
    {
        std::lock_guard guard(g_lockedMutex);
        g_locked.erase(key);
    }
    ::close(fd);  // and the lock goes with it
}

// How long a set that waits for the lock sleeps between two tries: short
// enough for the host to pump its messages, long enough to cost nothing.
constexpr auto kLockRetry = std::chrono::milliseconds(25);

// Tries the lock on fd until it is taken, saying once that the set waits
// for another run writing into folder, and letting the host pump and
// cancel meanwhile. 0 when taken, else the errno: ECANCELED when the user
// stopped the wait, another when the lock cannot be had. Here on the
// calling thread: the host is called from no other.
int takeLock(int fd, const std::string& folder) {
    bool said = false;
    int err = 0;
    for (;;) {
        err = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        if (err == EINTR) continue;
        if (err != EWOULDBLOCK) break;
        if (!said) host().waiting(waitingText(folder));
        said = true;
        host().pumpMessages();
        if (host().cancelRequested()) {
            err = ECANCELED;
            break;
        }
        std::this_thread::sleep_for(kLockRetry);
    }
    if (said) host().waitingOver();
    return err;
}

// Takes this user's lock on folder, waiting (and saying so) while another
// run holds it. The lock is a file named after the folder's device and
// inode in userLockFolder(); the system drops it when its holder ends, how
// ever it ends, so a lock is never left behind. -1 (and no lock) when the
// folder or the lock cannot be had, which leaves the set written unlocked,
// or when this process holds it already; -1 with cancelled set when the
// user stopped the wait.
int lockFolder(const std::string& folder, std::pair<dev_t, ino_t>& key, bool& cancelled) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return -1;
    const std::string locks = userLockFolder();
    if (locks.empty()) return -1;
    char name[64];
    std::snprintf(name, sizeof name, "/%llx-%llx.lock", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    const int fd = ::open((locks + name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
    {
        std::lock_guard guard(g_lockedMutex);
        if (!g_locked.insert(id).second) {
            ::close(fd);
            return -1;
        }
    }
    const int err = takeLock(fd, folder);
    if (err == 0) {
        key = id;
        return fd;
    }
    // Not had: the set is written unlocked, or not at all when cancelled.
    unlockFolder(fd, id);
    cancelled = err == ECANCELED;
    return -1;
}

// The private folders are named ".<file>.<owner tag>.XXXXXX", the tag of
// four fields: the owner of such a name, nothing when it is not one.
std::optional<RunOwner> privateFolderOwner(const std::string& name) {
    constexpr std::size_t kUnique = 7;  // ".XXXXXX"
    if (name.size() < 2 + kUnique || name[0] != '.' || name[name.size() - kUnique] != '.')
        return std::nullopt;
    const std::string_view rest(name.data(), name.size() - kUnique);
    std::size_t from = rest.size();
    for (int dots = 0; dots < 4; ++dots) {
        from = rest.rfind('.', from - 1);
        if (from == std::string_view::npos || from == 0) return std::nullopt;
    }
    return RunOwner::fromTag(rest.substr(from + 1));
}

// Removes a private folder a dead run left: its files, then the folder.
// Through descriptors, checked to be this user's folder, so that nothing
// swapped in meanwhile is followed.
void removeLeftFolder(int targetFd, const std::string& name) {
    const int fd =
        ::openat(targetFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        return;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    std::vector<std::string> entries;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            entries.emplace_back(entry->d_name);
    for (const std::string& entry : entries) ::unlinkat(fd, entry.c_str(), 0);
    ::closedir(dir);
    ::unlinkat(targetFd, name.c_str(), AT_REMOVEDIR);
}

// A run killed beyond the signal cleanup (SIGKILL, a crash, a power cut)
// leaves its private folder: a later run into the folder removes those of
// this user's runs that are no longer alive, and no other.
void clearDeadRunsFolders(const std::string& target) {
    const int targetFd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (targetFd < 0) return;
    const int listFd = ::dup(targetFd);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0) ::close(listFd);
        ::close(targetFd);
        return;
    }
    std::vector<std::string> dead;
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.') continue;
        const std::optional<RunOwner> owner = privateFolderOwner(entry->d_name);
        if (owner && owner->uid == me && !owner->alive()) dead.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : dead) removeLeftFolder(targetFd, name);
    ::close(targetFd);
}

}  // namespace

OutputFileSet::Folder::~Folder() {
    if (lock >= 0) unlockFolder(lock, lockKey);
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
    if (m_folders.empty()) {
        bool cancelled = false;
        folder->lock = lockFolder(target, folder->lockKey, cancelled);
        if (cancelled) {
            m_folderError = ECANCELED;
            return {};
        }
    }
    clearDeadRunsFolders(target);
    // Named after the first file, cut short (a name of the file system's
    // full length leaves no room for the rest), and after the run that owns
    // it, so that a later run can tell it was left by a run now dead.
    std::string pattern =
        joinedPath(target, "." + leaf.substr(0, 64) + "." + RunOwner::self().tag() + ".XXXXXX");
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
