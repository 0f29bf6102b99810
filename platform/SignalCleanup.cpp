#include "platform/SignalCleanup.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace platform {

// A recorded path. Slots are linked once into a list that only grows and are
// never freed, so the handler can walk it at any moment; a slot that is free
// again is reused for a later path that fits its buffer.
struct SignalCleanupPath::Slot {
    enum State { Free, Writing, Live };
    std::atomic<int> state{Writing};
    Kind kind = Kind::File;
    pid_t owner = 0;
    dev_t dev = 0;  // a folder's identity when recorded: one put in its place
    ino_t ino = 0;  // meanwhile (a rename in a shared folder) is not touched
    char* path = nullptr;
    std::size_t capacity = 0;
    Slot* next = nullptr;  // fixed before the slot is published
};

namespace {

using Slot = SignalCleanupPath::Slot;

std::atomic<Slot*> g_slots{nullptr};
static_assert(std::atomic<Slot*>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

// Slots set free and not claimed again. Only a hint of whether a walk can
// find one: while many paths are live at once (the page files of an HTML
// export wait to be put in place together) every new path would otherwise
// walk past all of them. A stale count costs a walk or a new slot, nothing
// more.
std::atomic<long> g_freeSlots{0};

// A free slot whose buffer holds `size` bytes, claimed (state Writing); a new
// one when there is none.
Slot* claimSlot(std::size_t size) {
    if (g_freeSlots.load(std::memory_order_relaxed) > 0) {
        for (Slot* s = g_slots.load(std::memory_order_acquire); s; s = s->next) {
            if (s->capacity < size || s->state.load(std::memory_order_relaxed) != Slot::Free)
                continue;
            int expected = Slot::Free;
            if (s->state.compare_exchange_strong(expected, Slot::Writing,
                                                 std::memory_order_acquire)) {
                g_freeSlots.fetch_sub(1, std::memory_order_relaxed);
                return s;
            }
        }
    }
    Slot* s = new Slot;
    s->path = new char[size];
    s->capacity = size;
    Slot* head = g_slots.load(std::memory_order_relaxed);
    do {
        s->next = head;
    } while (!g_slots.compare_exchange_weak(head, s, std::memory_order_release,
                                            std::memory_order_relaxed));
    return s;
}

// --- what the handler does: system calls only -------------------------------

// Folder depth the handler follows (the private folder holds files and a
// folder or two of its own); each level reads entries into its own buffer.
constexpr int kMaxDepth = 8;
constexpr std::size_t kEntryBuffer = 4096;
alignas(8) char g_entries[kMaxDepth][kEntryBuffer];

struct RawEntry {  // the kernel's linux_dirent64
    unsigned long long ino;
    long long off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
};

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

void emptyFolder(int folder, int depth);

// Removes one entry of `folder`: a file at once, a folder once emptied.
bool removeEntry(int folder, const char* name, int depth) {
    if (::unlinkat(folder, name, 0) == 0) return true;
    if (errno != EISDIR && errno != EPERM) return false;
    if (depth + 1 >= kMaxDepth) return false;
    const int sub = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) return false;
    emptyFolder(sub, depth + 1);
    ::close(sub);
    return ::unlinkat(folder, name, AT_REMOVEDIR) == 0;
}

// Removes everything in `folder`. Passes repeat from the start while one
// removed something, since removing entries while reading a folder may make
// the reading skip some.
void emptyFolder(int folder, int depth) {
    char* buffer = g_entries[depth];
    for (int pass = 0; pass < 64; ++pass) {
        bool removedAny = false;
        if (::lseek(folder, 0, SEEK_SET) != 0) return;
        for (;;) {
            const long n = ::syscall(SYS_getdents64, folder, buffer, kEntryBuffer);
            if (n <= 0) break;
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const RawEntry*>(buffer + at);
                at += entry->reclen;
                if (isDotOrDotDot(entry->name)) continue;
                if (removeEntry(folder, entry->name, depth)) removedAny = true;
            }
        }
        if (!removedAny) return;
    }
}

// Other threads go on while the handler runs, and a writer thread may put a
// new file into the folder between its emptying and its removal: the folder
// is emptied again until it goes (each round takes only what came since).
void removeFolder(const Slot& slot) {
    for (int round = 0; round < 1000; ++round) {
        const int fd = ::open(slot.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        const bool same = ::fstat(fd, &st) == 0 && st.st_dev == slot.dev && st.st_ino == slot.ino;
        if (same) emptyFolder(fd, 0);
        ::close(fd);
        if (!same || ::rmdir(slot.path) == 0 || (errno != ENOTEMPTY && errno != EEXIST)) return;
    }
}

// Files first: a recorded file may lie in a recorded folder.
void removeRecorded() {
    const pid_t self = ::getpid();
    for (int round = 0; round < 2; ++round) {
        const SignalCleanupPath::Kind wanted =
            round == 0 ? SignalCleanupPath::Kind::File : SignalCleanupPath::Kind::Folder;
        for (Slot* s = g_slots.load(std::memory_order_acquire); s; s = s->next) {
            if (s->state.load(std::memory_order_acquire) != Slot::Live) continue;
            if (s->kind != wanted || s->owner != self) continue;
            if (wanted == SignalCleanupPath::Kind::File)
                ::unlink(s->path);
            else
                removeFolder(*s);
        }
    }
}

std::atomic_flag g_cleaning = ATOMIC_FLAG_INIT;
// Threads between making a path and recording it (SignalCleanupHold). The
// hold keeps the signal from their own thread only: a handler on another
// thread waits for them, so that what they make is recorded when it looks.
std::atomic<int> g_recording{0};

void waitForRecording() {
    for (int waited = 0; waited < 2000 && g_recording.load() > 0; ++waited) {
        timespec millisecond{0, 1000000};
        ::nanosleep(&millisecond, nullptr);
    }
}

// Steps that must not stop half way (SignalCleanupDefer) under way, and the
// signal another thread took meanwhile, which the last of them raises again.
std::atomic<int> g_deferring{0};
std::atomic<int> g_deferred{0};

extern "C" void onCleanupSignal(int sig) {
    const int savedErrno = errno;
    if (g_deferring.load() > 0) {
        // Left for the step's end; unless it ended meanwhile and did not
        // take the signal, which is then this handler's after all.
        g_deferred.store(sig);
        if (g_deferring.load() > 0 || g_deferred.exchange(0) == 0) {
            errno = savedErrno;
            return;
        }
    }
    if (!g_cleaning.test_and_set()) {
        waitForRecording();
        removeRecorded();
    }
    // Death by the same signal: the default action, raised again. The signal
    // is blocked while the handler runs, so it arrives as the handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(sig, &fallback, nullptr);
    ::raise(sig);
    errno = savedErrno;
}

// The signals that end a run from outside: the terminal's Ctrl-C, Ctrl-\ and
// hang-up, and kill's default.
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// A reader that went away (`ZTC -c *.tab | head -1`) is no reason to stop:
// the write to it fails with EPIPE and the work goes on. A handler that does
// nothing rather than SIG_IGN, since an ignored signal stays ignored in the
// programs this one starts, and they expect their default.
extern "C" void onBrokenPipe(int) {}

void blockCleanupSignals(sigset_t& previous, bool andStop) {
    sigset_t held;
    sigemptyset(&held);
    for (const int sig : kCleanupSignals) sigaddset(&held, sig);
    if (andStop) sigaddset(&held, SIGTSTP);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous);
}

}  // namespace

void SignalCleanupPath::set(const std::string& path, Kind kind) {
    clear();
    Slot* s = claimSlot(path.size() + 1);
    std::memcpy(s->path, path.c_str(), path.size() + 1);
    s->kind = kind;
    s->owner = ::getpid();
    struct stat st {};
    const bool found = kind == Kind::Folder && ::lstat(path.c_str(), &st) == 0;
    s->dev = found ? st.st_dev : 0;
    s->ino = found ? st.st_ino : 0;
    s->state.store(Slot::Live, std::memory_order_release);
    m_slot = s;
}

void SignalCleanupPath::clear() {
    if (!m_slot) return;
    m_slot->state.store(Slot::Free, std::memory_order_release);
    g_freeSlots.fetch_add(1, std::memory_order_relaxed);
    m_slot = nullptr;
}

SignalCleanupHold::SignalCleanupHold() {
    blockCleanupSignals(m_previous, false);
    g_recording.fetch_add(1);
    if (g_cleaning.test()) {
        // The handler already took the recorded paths and the program is
        // ending: nothing more is made, for nobody would remove it.
        g_recording.fetch_sub(1);
        for (;;) ::pause();
    }
}

SignalCleanupHold::~SignalCleanupHold() {
    g_recording.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

SignalCleanupDefer::SignalCleanupDefer() {
    blockCleanupSignals(m_previous, true);
    g_deferring.fetch_add(1);
}

SignalCleanupDefer::~SignalCleanupDefer() {
    // A signal another thread took is raised again here, still held: it
    // comes, with those held back in this thread, as the hold ends.
    if (g_deferring.fetch_sub(1) == 1)
        if (const int sig = g_deferred.exchange(0)) ::raise(sig);
    ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

void installSignalCleanup() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);

    struct sigaction action {};
    action.sa_handler = onCleanupSignal;
    sigemptyset(&action.sa_mask);
    // One cleanup at a time: the other signals wait until it is done.
    for (const int sig : kCleanupSignals) sigaddset(&action.sa_mask, sig);
    for (const int sig : kCleanupSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &action, nullptr);
    }

    struct sigaction brokenPipe {};
    brokenPipe.sa_handler = onBrokenPipe;
    sigemptyset(&brokenPipe.sa_mask);
    brokenPipe.sa_flags = SA_RESTART;
    struct sigaction old {};
    if (::sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
        ::sigaction(SIGPIPE, &brokenPipe, nullptr);
}

}  // namespace platform
