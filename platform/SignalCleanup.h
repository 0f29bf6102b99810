#pragma once
// What a program leaves behind when it is stopped by a signal: nothing.
//
// installSignalCleanup() (once, at the program's start) ignores SIGXFSZ, so
// that a write past a file-size limit fails with its reason ("File too
// large") and is reported like any other failed write, and catches SIGINT,
// SIGTERM, SIGHUP and SIGQUIT. On one of those the handler removes every
// temporary file and folder recorded with a SignalCleanupPath, restores the
// signal's default action and raises it again: the caller sees death by that
// signal (a shell reports 128 + n, and a shell loop stops on Ctrl-C). SIGPIPE
// ends nothing: a write to a pipe or socket whose reader is gone fails with
// EPIPE (`ZTC ... | head -1` converts every file), while a program started
// from this one still gets the signal at its default. A signal the program
// was started with ignored (nohup, a background job) stays ignored.
//
// The handler only makes async-signal-safe system calls on paths copied
// beforehand into memory it never frees: no allocation, no locks, no stdio.
// A recorded folder is emptied through its own descriptors (the entries are
// read with the raw getdents64 call into fixed storage, since opendir
// allocates) and then removed; this covers every file made in it, whoever
// made it. A folder is only touched while it is the one recorded (the same
// device and inode): one renamed into its place meanwhile stays as it is.

#include <signal.h>

#include <string>

namespace platform {

void installSignalCleanup();

// Holds the cleanup signals back in this thread while it lives: for the step
// between making a temporary file and recording it, so that no signal finds
// the file made and not yet recorded. A signal taken by another thread
// meanwhile waits for the step to end; once the handler has run, a new hold
// never returns (the program is ending and nothing may be made).
class SignalCleanupHold {
public:
    SignalCleanupHold();
    ~SignalCleanupHold();
    SignalCleanupHold(const SignalCleanupHold&) = delete;
    SignalCleanupHold& operator=(const SignalCleanupHold&) = delete;

private:
    sigset_t m_previous;
};

// Holds the cleanup signals, and the terminal's stop (SIGTSTP), back while
// a step that must not stop half way runs (the files of a set renamed onto
// their names one by one): a cleanup signal that comes meanwhile, to this
// thread or another, takes effect once the step is over, so the step ends
// whole before the cleanup runs and the program dies by the signal.
class SignalCleanupDefer {
public:
    SignalCleanupDefer();
    ~SignalCleanupDefer();
    SignalCleanupDefer(const SignalCleanupDefer&) = delete;
    SignalCleanupDefer& operator=(const SignalCleanupDefer&) = delete;

private:
    sigset_t m_previous;
};

// One recorded path, removed by the handler while it is set. A file is
// unlinked; a folder is emptied and removed. Only the process that recorded
// a path removes it (a forked child leaves its parent's files alone).
class SignalCleanupPath {
public:
    enum class Kind { File, Folder };

    SignalCleanupPath() = default;
    ~SignalCleanupPath() { clear(); }
    SignalCleanupPath(const SignalCleanupPath&) = delete;
    SignalCleanupPath& operator=(const SignalCleanupPath&) = delete;

    // Records path (replacing what this object recorded before).
    void set(const std::string& path, Kind kind);
    // Forgets the path: call it once the file is gone or has become the
    // user's (renamed onto its final name).
    void clear();

    struct Slot;

private:
    Slot* m_slot = nullptr;
};

}  // namespace platform
