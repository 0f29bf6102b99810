#include "platform/OutputFileSet.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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
#include "platform/TestStop.h"
#include "platform/UserRunFolder.h"

namespace platform {

// A private folder of held files and the folder they go to.
struct OutputFileSet::Folder {
    std::string target;    // where the files go
    std::string private_;  // where they wait
    // The private folder itself, through which its files are placed and
    // dropped: a folder renamed onto its name meanwhile (anyone who may
    // rename in the target folder can) is never touched.
    int privateFd = -1;
    std::string marker;  // its name, and the name of the run's mark inside it
    SignalCleanupPath cleanup;
    // The record of the private folder in the user's run folder, and the
    // names of the files held in it, one by one as they come.
    std::string record;
    int recordFd = -1;
    SignalCleanupPath recordCleanup;
    // This user's lock on the target folder while the set is written (first
    // folder only): one lock file in each of the user's run folders.
    std::vector<int> locks;
    std::pair<dev_t, ino_t> lockKey{};
    ~Folder();
};

namespace {

// Calls step(name) for every entry of the folder open as fd until a pass
// finds none that step took: taking entries out of a folder while reading
// it may make the reading skip some. False (errno set) when the folder
// cannot be read or step failed.
template <class Step>
bool forEachEntry(int fd, Step step) {
    for (;;) {
        const int listFd = ::dup(fd);
        DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
        if (!dir) {
            const int err = errno;
            if (listFd >= 0) ::close(listFd);
            errno = err;
            return false;
        }
        ::rewinddir(dir);
        bool tookAny = false;
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            const int taken = step(std::string(name));
            if (taken < 0) {
                const int err = errno;
                ::closedir(dir);
                errno = err;
                return false;
            }
            tookAny = tookAny || taken > 0;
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

// Says once in a run, before the set is written, that it goes unlocked:
// another run of the user into the folder would not wait for it.
void sayUnlocked(const std::string& folder, const std::string& why) {
    static std::atomic<bool> said{false};
    if (said.exchange(true)) return;
    host().messageBox("writing into '" + UserText::path(folder) + "' without a lock (" +
                          UserText::systemText(why) +
                          "): another run of yours writing into it at the same time would mix "
                          "its files with these",
                      MB_OK | MB_ICONEXCLAMATION);
}

// What "waiting" says, once, while another run of this user writes into
// the folder.
UserText waitingText(const std::string& folder) {
    return "waiting for another run writing into '" + UserText::path(folder) + "'";
}

void unlockFolder(std::vector<int>& fds, const std::pair<dev_t, ino_t>& key) {
    {
        std::lock_guard guard(g_lockedMutex);
        g_locked.erase(key);
    }
    for (const int fd : fds) ::close(fd);  // and the locks go with them
    fds.clear();
}

// How long a set that waits for the lock sleeps between two tries: short
// enough for the host to pump its messages, long enough to cost nothing.
constexpr auto kLockRetry = std::chrono::milliseconds(25);

// Tries the locks on fds, one after the other in their order (the same in
// every run, so that two runs never hold one each and wait for the other),
// until all are taken, saying once that the set waits for another run
// writing into folder, and letting the host pump and cancel meanwhile. 0
// when taken, else the errno: ECANCELED when the user stopped the wait,
// another when a lock cannot be had. Here on the calling thread: the host
// is called from no other.
int takeLocks(const std::vector<int>& fds, const std::string& folder) {
    bool said = false;
    int err = 0;
    for (std::size_t i = 0; err == 0 && i < fds.size();) {
        err = ::flock(fds[i], LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        if (err == 0) {
            ++i;
            continue;
        }
        if (err == EINTR) {
            err = 0;
            continue;
        }
        if (err != EWOULDBLOCK) break;
        err = 0;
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
// inode in each of the user's run folders; the system drops it when its
// holder ends, how ever it ends, so a lock is never left behind. None (and
// no lock) when this process holds it already, or when the folder or a
// lock cannot be had, which leaves the set written unlocked (and says so);
// none with cancelled set when the user stopped the wait.
std::vector<int> lockFolder(const std::string& folder, const UserRunFolder& runFolder,
                            std::pair<dev_t, ino_t>& key, bool& cancelled) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return {};
    if (runFolder.path.empty()) {
        sayUnlocked(folder, runFolder.problem);
        return {};
    }
    char name[64];
    std::snprintf(name, sizeof name, "/%llx-%llx.lock", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
    {
        std::lock_guard guard(g_lockedMutex);
        if (!g_locked.insert(id).second) return {};
    }
    std::vector<int> fds;
    for (const std::string& runs : runFolder.all) {
        const int fd =
            ::open((runs + name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int err = errno;
            unlockFolder(fds, id);
            sayUnlocked(folder, runs + name + ": " + std::strerror(err));
            return {};
        }
        fds.push_back(fd);
    }
    const int err = takeLocks(fds, folder);
    if (err == 0) {
        key = id;
        return fds;
    }
    // Not had: the set is written unlocked, or not at all when cancelled.
    unlockFolder(fds, id);
    cancelled = err == ECANCELED;
    if (!cancelled) sayUnlocked(folder, std::strerror(err));
    return {};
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

// A private folder is tied to the run that made it by two things only that
// user can make: a record in the user's run folder named after the private
// folder's device and inode ("<dev>-<ino>.held", holding the run's tag, the
// folder's name, a random secret and then the name of every file held, each
// ended by a NUL), and a mark inside the folder under the folder's own name:
// a link whose text is the secret, made by the run alone, whole or not at
// all. A rename keeps the device and inode, so a folder of the user's
// renamed to a private folder's name (by anyone who may rename in the
// target folder) has no record of its own and no mark; and a record left
// by a folder long gone whose inode a new folder took again finds no mark
// there.
//
// The folder is made first, then its record, then its mark, and it is
// cleared in the opposite order (the files, the mark, the record, the
// folder): a run killed at any step leaves either a folder tied to it or
// an empty one named after it, and the next run removes both.
std::string recordPath(const std::string& runFolder, const struct stat& st) {
    char name[64];
    std::snprintf(name, sizeof name, "/%llx-%llx.held", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return runFolder + name;
}

// The whole of a small file of this user's, never through a link; nothing
// when it is not one.
std::optional<std::string> readOwnFile(int folder, const char* name) {
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_size < (64 << 20)) {
        text.emplace(static_cast<std::size_t>(st.st_size), '\0');
        if (::read(fd, text->data(), text->size()) != static_cast<ssize_t>(text->size()))
            text.reset();
    }
    ::close(fd);
    return text;
}

// The record's fields, split at the NULs: tag, folder name, secret, then the
// names of the files held.
std::vector<std::string> recordFields(const std::string& text) {
    std::vector<std::string> fields;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\0', at);
        if (end == std::string::npos) break;  // a name cut short by the run's death
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

// A name one file of a folder can have.
bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The secret of the mark name in the open folder: the text of a link of
// this user's; "" when there is none.
std::string markIn(int fd, const std::string& name) {
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode) ||
        st.st_uid != ::geteuid())
        return {};
    char text[128];
    const ssize_t n = ::readlinkat(fd, name.c_str(), text, sizeof text);
    return n > 0 && static_cast<std::size_t>(n) < sizeof text
               ? std::string(text, static_cast<std::size_t>(n))
               : std::string();
}

// Whether the open folder holds nothing.
bool holdsNothing(int fd) {
    bool empty = true;
    return forEachEntry(fd,
                        [&](const std::string&) {
                            empty = false;
                            return 0;
                        }) &&
           empty;
}

// Removes what a dead run of this user, owner, left in its private folder
// name of the target folder: when the folder is tied to that run, the files
// the run held there (plain files under the names its record lists), its
// mark and its record; then the folder, when nothing else is in it. A
// folder so named that is not tied to the run loses nothing: it is removed
// only when it is empty (the run was killed before it tied the folder).
void removeLeftFolder(int targetFd, const std::string& name, const UserRunFolder& runs,
                      const RunOwner& owner) {
    if (owner.alive()) return;  // it may still be tying the folder
    const int fd =
        ::openat(targetFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        return;
    }
    // The run kept its record in one of the user's run folders.
    std::string record;
    std::optional<std::string> recorded;
    for (const std::string& folder : runs.all) {
        record = recordPath(folder, st);
        if ((recorded = readOwnFile(AT_FDCWD, record.c_str()))) break;
        record.clear();
    }
    const std::vector<std::string> fields = recordFields(recorded.value_or(""));
    const std::optional<RunOwner> recordOwner =
        fields.size() >= 3 ? RunOwner::fromTag(fields[0]) : std::nullopt;
    // The record of this folder by a dead run of the user's; or one cut short
    // by the run's death (no live run writes a record of this folder: the
    // folder's own run is dead).
    const bool itsRecord =
        !record.empty() && (fields.size() < 3 || (recordOwner && recordOwner->uid == ::geteuid() &&
                                                  fields[1] == name && !recordOwner->alive()));
    const bool tied =
        itsRecord && fields.size() >= 3 && !fields[2].empty() && markIn(fd, name) == fields[2];
    if (tied) {
        for (std::size_t i = 3; i < fields.size(); ++i) {
            struct stat file {};
            if (plainName(fields[i]) && fields[i] != name &&
                ::fstatat(fd, fields[i].c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(file.st_mode))
                ::unlinkat(fd, fields[i].c_str(), 0);
        }
        ::unlinkat(fd, name.c_str(), 0);
    }
    if (tied || holdsNothing(fd)) {
        if (itsRecord) ::unlink(record.c_str());
        ::unlinkat(targetFd, name.c_str(), AT_REMOVEDIR);  // only when nothing else is left
    }
    ::close(fd);
}

// A run killed beyond the signal cleanup (SIGKILL, a crash, a power cut)
// leaves its private folder: a later run into the folder removes those of
// this user's runs that are no longer alive, and no other.
void clearDeadRunsFolders(const std::string& target, const UserRunFolder& runs) {
    if (runs.path.empty()) return;  // nothing can be told a run's
    const int targetFd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (targetFd < 0) return;
    const int listFd = ::dup(targetFd);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0) ::close(listFd);
        ::close(targetFd);
        return;
    }
    std::vector<std::pair<std::string, RunOwner>> named;
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.') continue;
        // The name only picks the candidates; the record decides.
        const std::optional<RunOwner> owner = privateFolderOwner(entry->d_name);
        if (owner && owner->uid == me) named.emplace_back(entry->d_name, *owner);
    }
    ::closedir(dir);
    for (const auto& [name, owner] : named) removeLeftFolder(targetFd, name, runs, owner);
    ::close(targetFd);
}

// A new random secret, in hex.
std::string randomSecret() {
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0 && errno != EINTR) return {};
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    std::string hex;
    for (const unsigned char b : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

bool writeAll(int fd, const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

void (*g_makingHook)(OutputFileSet::MakingStep) = nullptr;

// Ties the private folder just made to this run (see recordPath): its
// record, then its mark. Without a run folder, or when either cannot be
// written, the folder stays untied: a later run removes it only when it is
// empty.
void tieToRun(OutputFileSet::Folder& folder, const std::string& runFolder);

}  // namespace

OutputFileSet::Folder::~Folder() {
    if (privateFd >= 0) ::close(privateFd);
    if (recordFd >= 0) ::close(recordFd);
    if (!locks.empty()) unlockFolder(locks, lockKey);
}

namespace {

void tieToRun(OutputFileSet::Folder& folder, const std::string& runFolder) {
    struct stat st {};
    const std::string secret = randomSecret();
    if (runFolder.empty() || secret.empty() || ::fstat(folder.privateFd, &st) != 0) return;
    // A record of the same name is one a folder long gone left: this inode
    // is this folder's now.
    const std::string record = recordPath(runFolder, st);
    const int fd = ::open(record.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    folder.record = record;
    folder.recordCleanup.set(record, SignalCleanupPath::Kind::File);
    const std::string head = RunOwner::self().tag() + '\0' + folder.marker + '\0' + secret + '\0';
    if (!writeAll(fd, head)) {
        ::close(fd);
        return;
    }
    if (g_makingHook) g_makingHook(OutputFileSet::MakingStep::Recorded);
    if (::symlinkat(secret.c_str(), folder.privateFd, folder.marker.c_str()) != 0) {
        ::close(fd);
        return;
    }
    folder.recordFd = fd;
}

// Notes in the record that a file named leaf is held in the folder, before
// it is made there.
void recordHeld(OutputFileSet::Folder& folder, const std::string& leaf) {
    if (folder.recordFd >= 0) writeAll(folder.recordFd, leaf + '\0');
}

void (*g_placedHook)(const std::string&) = nullptr;

}  // namespace

void OutputFileSet::setPlacedHook(void (*hook)(const std::string& target)) {
    g_placedHook = hook;
}

void OutputFileSet::setMakingHook(void (*hook)(MakingStep step)) {
    g_makingHook = hook;
}

OutputFileSet::OutputFileSet() = default;

OutputFileSet::~OutputFileSet() {
    abandonAll();
}

std::string OutputFileSet::temporaryPathFor(const std::string& destination) {
    const std::string target = folderPart(destination);
    const std::string leaf = leafPart(destination);
    for (const std::unique_ptr<Folder>& folder : m_folders)
        if (folder->target == target) return heldPath(*folder, leaf);

    auto folder = std::make_unique<Folder>();
    folder->target = target;
    if (m_folders.empty()) m_runFolder = userRunFolder();
    // Two sets written into one folder at once (two runs) would leave files
    // of each under the names of the other: the later one waits until the
    // earlier is placed or dropped. Only the set's first folder is locked,
    // so two sets can never wait for each other.
    if (m_folders.empty()) {
        bool cancelled = false;
        folder->locks = lockFolder(target, m_runFolder, folder->lockKey, cancelled);
        if (cancelled) {
            m_folderError = ECANCELED;
            return {};
        }
    }
    clearDeadRunsFolders(target, m_runFolder);
    // Named after the first file, cut short (a name of the file system's
    // full length leaves no room for the rest), and after the run that owns
    // it, so that a later run finds the candidates among the folder's
    // entries (what ties a folder to its run is its record and its mark).
    std::string pattern =
        joinedPath(target, "." + leaf.substr(0, 64) + "." + RunOwner::self().tag() + ".XXXXXX");
    {
        // No signal finds the folder or its record made and not yet
        // recorded.
        const SignalCleanupHold hold;
        if (!::mkdtemp(pattern.data())) {
            m_folderError = errno;
            return {};
        }
        folder->private_ = pattern;
        folder->marker = leafPart(pattern);
        folder->cleanup.set(folder->private_, SignalCleanupPath::Kind::Folder);
        folder->privateFd =
            ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder->privateFd < 0) {
            m_folderError = errno;
            ::rmdir(pattern.c_str());
            return {};
        }
        if (g_makingHook) g_makingHook(MakingStep::Made);
        tieToRun(*folder, m_runFolder.path);
    }
    m_folders.push_back(std::move(folder));
    return heldPath(*m_folders.back(), leaf);
}

std::string OutputFileSet::heldPath(Folder& folder, const std::string& leaf) {
    // The mark's name is made with the folder, after the names were chosen:
    // a file of that name would be the mark.
    if (leaf == folder.marker) {
        m_folderError = EEXIST;
        return {};
    }
    recordHeld(folder, leaf);
    return joinedPath(folder.private_, leaf);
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
    testStop(kStopHeldFile);
    return true;
}

bool OutputFileSet::placeFolder(const Folder& folder) {
    std::string failed;
    const bool placed = forEachEntry(folder.privateFd, [&](const std::string& name) {
        if (name == folder.marker) return 0;
        const std::string target = joinedPath(folder.target, name);
        if (::renameat(folder.privateFd, name.c_str(), AT_FDCWD, target.c_str()) != 0) {
            failed = target;
            return -1;
        }
        if (g_placedHook) g_placedHook(target);
        return 1;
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
    {
        // Once the first file is under its name, the set is only whole
        // again when the last one is: a signal meanwhile (or Ctrl-Z, and
        // the hang-up of a closed terminal) waits until then, and ends the
        // program after.
        const SignalCleanupDefer defer;
        for (const std::unique_ptr<Folder>& folder : m_folders)
            if (!placeFolder(*folder)) return false;
    }
    abandonAll();  // the private folders, empty by now but for their marks
    return true;
}

void OutputFileSet::abandonAll() {
    for (const std::unique_ptr<Folder>& folder : m_folders) {
        forEachEntry(folder->privateFd, [&](const std::string& name) {
            return ::unlinkat(folder->privateFd, name.c_str(), 0) == 0 ? 1 : -1;
        });
        // Removed by its name only while the name is still the folder's.
        struct stat own {
        }, named{};
        if (::fstat(folder->privateFd, &own) == 0 &&
            ::lstat(folder->private_.c_str(), &named) == 0 && own.st_dev == named.st_dev &&
            own.st_ino == named.st_ino)
            ::rmdir(folder->private_.c_str());
        folder->cleanup.clear();
        if (!folder->record.empty()) ::unlink(folder->record.c_str());
        folder->recordCleanup.clear();
    }
    m_folders.clear();
    m_held = 0;
}

}  // namespace platform
