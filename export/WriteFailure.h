#pragma once
// How every writer tells the user that an output file could not be written:
// one message, with the system's reason, for CSV, HTML, RTF and the
// reporting tool's CSV alike. Nothing is said for a job the user stopped
// (the host's cancelRequested()): it did not fail.

#include <string>

void tellWriteFailure(const std::string& path, const std::string& reason);

namespace platform {
class OutputFileSet;
}

// Puts every file of a one-file-per-page export in place together (see
// platform/OutputFileSet.h); when that fails, tells it as above and no old
// file is replaced.
bool placePageFiles(platform::OutputFileSet& files);
