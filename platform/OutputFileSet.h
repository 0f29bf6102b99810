#pragma once
// Output files put in place together: each is written whole into its
// temporary file and held there; placeAll() then forces them all to the
// disk with one sync of their file system (not one sync a file, which for
// thousands of small files costs more than writing them) and renames each
// onto its target. Until then, and when any file or the sync fails, every
// old file of the set stays as it was and no temporary file is left.

#include <memory>
#include <string>
#include <vector>

#include "platform/OutputFile.h"

namespace platform {

class OutputFileSet {
public:
    OutputFileSet() = default;
    OutputFileSet(const OutputFileSet&) = delete;
    OutputFileSet& operator=(const OutputFileSet&) = delete;

    // Takes a file that was opened and written, closes it and holds it.
    // False when it was not written whole (failedTarget() and reason() say
    // why); it is dropped, and so is every file held.
    bool hold(std::unique_ptr<OutputFile> file);
    // One sync, then every file held renamed onto its target, in the order
    // they came. False (with the reason) when the sync or a rename failed:
    // a failed sync leaves every old file; a rename, which within one folder
    // fails only when the folder was changed meanwhile, leaves the files
    // renamed before it.
    bool placeAll();
    // Drops every file held; their old files stay.
    void abandonAll() { m_files.clear(); }

    std::size_t size() const { return m_files.size(); }
    const std::string& failedTarget() const { return m_failedTarget; }
    const std::string& reason() const { return m_reason; }

private:
    bool fail(const OutputFile& file);

    std::vector<std::unique_ptr<OutputFile>> m_files;
    std::string m_failedTarget;
    std::string m_reason;
};

}  // namespace platform
