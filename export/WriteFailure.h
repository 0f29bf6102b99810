#pragma once
// How every writer tells the user that an output file could not be written:
// one message, with the system's reason, for CSV, HTML, RTF and the
// reporting tool's CSV alike.

#include <string>

void tellWriteFailure(const std::string& path, const std::string& reason);
