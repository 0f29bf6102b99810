#pragma once
// Saving a whole file without ever losing the file that is there: the new
// content is written to a private temporary file in the target's own folder
// (so the final rename stays inside one file system), every write, flush and
// close is checked by the writer, and only then does commit() give the data
// its final permissions, keep the old file as a backup (when asked) and rename
// the temporary file onto the target. A save that fails at any step, or is
// abandoned, leaves the old file and any old backup exactly as they were, and
// no temporary file. Nor does a program that a signal ends while it saves
// (see SignalCleanup.h).
//
// The temporary file stays private and writable while it is written, so any
// writer (our own file classes, a PDF writer) can fill it by its path, also
// when the file it replaces is read-only.
//
// Error texts name the target the user chose, never the hidden temporary
// file, and end with the system's reason.
//
// A target that is a symbolic link is followed: the file it leads to is
// replaced and the link stays. A writer into folders where someone else may
// have planted a link (an installer, the desktop files) asks instead for the
// link itself to be replaced: nothing is then written, nor any mode changed,
// through it. A target that exists and is no regular file
// (a folder, device, FIFO or socket) is refused, and so is a file the user
// may not write: nothing is created and nothing removed. Root may write any
// file, yet a file with no write permission for anyone is refused for root
// too, so that marking an output read-only keeps it for every user alike.

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/SignalCleanup.h"

namespace platform {

// What a target that is a symbolic link stands for.
enum class LinkTarget {
    Follow,   // the file it leads to: that file is replaced, the link stays
    Replace,  // only the link: the new file takes its place, its target is untouched
};

class SafeSave {
public:
    // mode: the permissions the saved file ends with. Without one, the saved
    // file keeps the old file's permissions, and a new file gets those any new
    // file gets under the process's umask.
    explicit SafeSave(std::string target, std::optional<mode_t> mode = std::nullopt,
                      LinkTarget links = LinkTarget::Follow);
    ~SafeSave();
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;

    // Makes the temporary file (empty, mode 0600) beside the target. False when
    // the folder does not let us; error() then says why.
    bool create();
    // create() in two steps, for a set of files whose temporary files lie
    // together in a private folder beside their targets (OutputFileSet):
    // check() makes create()'s checks of the target and finds destination();
    // createAt() then makes the temporary file, empty and private, at the
    // path given, which the caller's own signal cleanup covers.
    bool check();
    bool createAt(const std::string& path);
    // Forgets the temporary file without removing it: it is the caller's
    // now, ready (see ready()) to be renamed onto destination() later.
    void release();
    // Where the writer writes: a hidden file beside the target, "" before
    // create() and after commit() or abandon().
    const std::string& tempPath() const { return m_temp; }
    const std::string& target() const { return m_target; }

    // After the writer closed the temporary file without error: the file gets
    // its final permissions and is forced to the disk, the old target (when
    // there is one and backup is not empty) becomes the backup, replacing an
    // older backup, and the temporary file takes the target's name. The target
    // exists at every moment. False (with error()) when a step failed; the old
    // files are then as they were and the temporary file is gone.
    bool commit(const std::string& backup = std::string());
    // commit() in two steps, for files put in place together after one sync
    // of their file system (syncFileSystemOf) rather than one each: ready()
    // gives the temporary file its final permissions; place() then keeps the
    // backup and renames the file onto the target. Both false (with error())
    // when the step failed; the old files are then as they were.
    bool ready();
    bool place(const std::string& backup = std::string());
    // For a write that has nothing to write: removes the file the target
    // leads to (a link stays), refusing what create() refuses. True when no
    // such file is left.
    bool removeTarget();
    // Removes the temporary file and leaves the old one: for a cancelled or
    // failed write. The destructor does the same when not committed.
    void abandon();

    // The writer's own failure, reported the way SafeSave reports its own:
    // sets error() to the target and the reason for err (errno read right
    // after the failing call; 0 when there is none) and abandons the save.
    // Always false.
    bool writeFailed(int err);
    // The same for a temporary file the caller could not make a place for:
    // worded as create() words its own failures.
    bool createFailed(int err);

    const std::string& error() const { return m_error; }
    // The reason alone, as the system words it ("Permission denied", "No
    // space left on device", "Not a regular file"); "" when there is none.
    const std::string& reason() const { return m_reason; }
    // The file the data goes to: the target, or the file a link leads to.
    const std::string& destination() const { return m_destination; }

private:
    // The mode of the file the save replaces; false when there is none.
    bool oldMode(mode_t& mode) const;
    bool finalise(bool sync);
    bool fail(const std::string& what, int err);
    bool failWith(const std::string& what, const std::string& reason);
    bool checkDestination();
    bool applyMode(int fd);
    bool keepBackup(const std::string& backup);

    std::string m_target;
    std::optional<mode_t> m_mode;
    LinkTarget m_links;
    std::string m_destination;
    std::string m_temp;
    SignalCleanupPath m_tempCleanup;  // removes m_temp if a signal ends the program
    std::string m_error;
    std::string m_reason;
};

// The file a chain of symbolic links ends at (the path itself when it is no
// link; the last link's target when that does not exist yet): where a save
// to path puts its data. Empty with errno ELOOP for a chain that never ends.
std::string followLinks(const std::string& path);

// Forces everything written to the file system that holds path (a file or
// folder) to the disk: one syncfs. False when it could not.
bool syncFileSystemOf(const std::string& path);

}  // namespace platform
