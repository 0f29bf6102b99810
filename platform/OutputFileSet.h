#pragma once
// Output files put in place together: each is written whole into a private
// folder beside its target and held there; placeAll() then forces them all
// to the disk with one sync of their file system (not one sync a file, which
// for thousands of small files costs more than writing them) and renames
// each onto its target. Until then, and when any file or the sync fails,
// every old file of the set stays as it was and no temporary file is left;
// nor when a signal ends the program (the private folder is recorded for
// the signal cleanup).
//
// While a set is written its (first) target folder is locked with a lock
// of this user's own, a file in each of the user's run folders
// (UserRunFolder.h), which another user can neither take nor switch off: another set of this
// user for the same folder, in this process or another, whatever its
// environment, waits in temporaryPathFor until this one is placed or
// dropped, and says once, through the host, "waiting for another run
// writing into '<folder>'", pumping the host's messages while it waits; a
// wait the user cancels (the host's cancelRequested) fails the set with
// ECANCELED before any file is written. So two runs of one user into one
// folder follow one another; the system drops the lock when its holder
// ends, however it ends. Where no lock can be had the set is written
// unlocked, and the run says so once, before writing.
//
// The private folder is tied to the run that made it by a record in the
// user's run folder and a mark inside it, which only that user can make (a
// folder renamed to such a name is not tied). One left by a run killed
// beyond the signal cleanup is cleared by the next set for that folder once
// its run is no longer alive: the files the run held there and its mark go,
// and the folder when nothing else is in it; nothing else is touched. A run
// killed while it made the folder, before it was tied, leaves it empty: an
// empty folder named after a dead run of the user's goes too.
//
// Placing runs to its end: a signal that comes once the first file is
// under its name takes effect after the last (SignalCleanupDefer).
//
// A file held costs no memory: the private folder holds it under the name of
// the file it replaces, so that the folder's own listing says where each
// goes. A target that is a link to another folder gets a private folder
// there too.

#include <memory>
#include <string>
#include <vector>

#include "platform/UserRunFolder.h"

namespace platform {

class OutputFile;
class SignalCleanupPath;

class OutputFileSet {
public:
    OutputFileSet();
    // Drops every file held.
    ~OutputFileSet();
    OutputFileSet(const OutputFileSet&) = delete;
    OutputFileSet& operator=(const OutputFileSet&) = delete;

    // Where OutputFile::open(set) writes the file bound for destination: in
    // the private folder beside it, made when the first file for that folder
    // comes. "" when that folder cannot be made or the wait for its lock was
    // cancelled (folderError() the errno, ECANCELED).
    std::string temporaryPathFor(const std::string& destination);
    int folderError() const { return m_folderError; }

    // Takes a file that was opened into this set and written: closes it,
    // gives it its permissions and holds it. False when it was not written
    // whole (failedTarget() and reason() say why); it is dropped, and so is
    // every file held.
    bool hold(OutputFile& file);
    // One sync, then every file held renamed onto its target. False (with
    // the reason) when the sync or a rename failed: a failed sync leaves
    // every old file; a rename, which within one folder fails only when the
    // folder was changed meanwhile, leaves the files renamed before it.
    bool placeAll();
    // Drops every file held; their old files stay.
    void abandonAll();

    // For tests: called after each file placeAll() puts under its name (a
    // signal test raises its signal there); null for none.
    static void setPlacedHook(void (*hook)(const std::string& target));
    // For tests: called at each step of making a private folder (a test
    // kills its run there); null for none.
    enum class MakingStep {
        Made,      // the folder is made, nothing is written yet
        Recorded,  // its record is written, its mark not yet
    };
    static void setMakingHook(void (*hook)(MakingStep step));

    std::size_t size() const { return m_held; }
    const std::string& failedTarget() const { return m_failedTarget; }
    const std::string& reason() const { return m_reason; }

    struct Folder;  // one private folder and where its files go

private:
    std::string heldPath(Folder& folder, const std::string& leaf);
    bool fail(const OutputFile& file);
    bool failAt(const std::string& where, int err);
    bool placeFolder(const Folder& folder);

    std::vector<std::unique_ptr<Folder>> m_folders;
    std::size_t m_held = 0;
    UserRunFolder m_runFolder;
    int m_folderError = 0;
    std::string m_failedTarget;
    std::string m_reason;
};

}  // namespace platform
