#pragma once
// The layering of the source tree, checked from the includes themselves: each
// folder, and each wing of engine/ and views/, may include only the layers
// below it (the table is in IncludeCheck.cpp), and only the windowed half
// (views/, app/, installer/, their tests and the *_qt.* files) includes a Qt
// header.

#include <filesystem>
#include <string>
#include <vector>

struct IncludeViolation {
    std::string file;  // relative to the source root, with '/'
    int line = 0;
    std::string include;  // as written
    std::string reason;

    bool operator==(const IncludeViolation&) const = default;
};

// Every include in the C and C++ files under root (hidden folders and build
// trees left out) that the table does not allow, in file and line order.
// filesChecked, when given, receives how many files were read.
std::vector<IncludeViolation> checkIncludes(const std::filesystem::path& root,
                                            int* filesChecked = nullptr);

// "file:line: #include ... (reason)", one line each, for a test's failure text.
std::string describe(const std::vector<IncludeViolation>& violations);
