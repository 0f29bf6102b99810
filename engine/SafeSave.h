#pragma once
// Saving without ever losing the file that is there: the new content is
// written to a temporary file in the target's own folder (so the final rename
// stays inside one file system), every write, flush and close is checked by
// the writer, and only then does commit() keep the old file as a backup (when
// asked) and rename the temporary file onto the target. A save that fails at
// any step leaves the old file and any old backup exactly as they were; the
// temporary file is removed.

#include <string>

class SafeSave {
public:
    explicit SafeSave(std::string target);
    ~SafeSave();
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;

    // Makes the temporary file (empty, private) beside the target. False when
    // the folder does not let us; error() then says why.
    bool create();
    // Where the writer writes.
    const std::string& tempPath() const { return m_temp; }
    const std::string& target() const { return m_target; }

    // After the writer closed the temporary file without error: the data is
    // forced to the disk, the old target (when there is one and backup is not
    // empty) becomes the backup, replacing an older backup, and the temporary
    // file takes the target's name. The target exists at every moment. False
    // (with error()) when a step failed; the old files are then as they were.
    bool commit(const std::string& backup);
    // Removes the temporary file (also done by the destructor when not
    // committed).
    void abandon();

    const std::string& error() const { return m_error; }

private:
    bool fail(const std::string& what, int err);

    std::string m_target;
    std::string m_temp;
    std::string m_error;
    bool m_committed = false;
};
