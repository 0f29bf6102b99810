#pragma once
// An output file written whole or not at all: the bytes go into SafeSave's
// temporary file through stdio, every write and the close are checked, and
// only commit() puts the file under its name. Until then, and after any
// failure, the old file of that name is as it was and no temporary file is
// left. The first failure is kept with the system's reason, read right after
// the call that failed.

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/SafeSave.h"

namespace platform {

class OutputFileSet;

class OutputFile {
public:
    explicit OutputFile(std::string target, std::optional<mode_t> mode = std::nullopt,
                        LinkTarget links = LinkTarget::Follow);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Makes the temporary file and opens it. False (with error()) when the
    // target is refused or the folder does not let us.
    bool open();
    // open() for a file of a set put in place together: the temporary file
    // lies in the set's private folder beside the target. OutputFileSet::hold
    // then takes it.
    bool open(OutputFileSet& set);
    // False once any write failed (or the file is not open); later writes
    // are skipped.
    bool write(std::string_view bytes);
    bool ok() const { return m_file != nullptr && m_reason.empty(); }
    // Has the system start putting what was written so far on the disk,
    // without waiting for it: a long file's commit() then waits only for
    // the rest.
    void startWriteBack();
    // Closes the file and, when every byte reached it, puts it under the
    // target's name. False (with error()) otherwise; the old file stays.
    bool commit();
    // commit() for a file put in place with others after one sync of their
    // file system (see OutputFileSet): ready() closes the file and gives it
    // its permissions, place() renames it onto the target.
    bool ready();
    bool place();
    // After ready(): the temporary file is no longer this object's to remove
    // (its set renames or removes it).
    void release() { m_save.release(); }
    // The file the data goes to: the target, or the file a link leads to.
    const std::string& destination() const { return m_save.destination(); }
    // Drops what was written; the old file stays.
    void abandon();

    const std::string& target() const { return m_save.target(); }
    // "cannot save <target>: <reason>" and the reason alone.
    const std::string& error() const { return m_error; }
    const std::string& reason() const { return m_reason; }

private:
    bool failed(int err);
    bool refused();
    bool openTemporary();
    bool closeWritten();
    bool saveStep(bool done);

    SafeSave m_save;
    std::FILE* m_file = nullptr;
    std::string m_error;
    std::string m_reason;
};

}  // namespace platform
