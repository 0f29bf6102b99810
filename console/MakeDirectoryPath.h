#pragma once
// Makes every folder of a path in turn, as "mkdir -p" does, so that an export
// target such as out/html/2026 can be named before any of it exists.

#include <sys/types.h>

#include <string>
#include <vector>

struct DirectoryPathResult {
    int error = 0;                  // 0, or the errno of the folder that could not be made
    std::string failedAt;           // that folder
    std::vector<std::string> made;  // the folders made, outermost first
};

// Walks the path and makes the folder named by the text before each '/', then
// the whole path, with `mode` (less the umask). Folders that already exist
// are passed over; the first folder that can be neither found nor made ends
// the walk with its reason, since every folder below it would fail for want
// of it. A path that ends at something other than a folder fails with
// ENOTDIR. An empty path does nothing; path must not be null.
DirectoryPathResult makeDirectoryPath(const char* path, mode_t mode = 0777);

// Removes the folders made, innermost first, as long as they are empty: a
// run that fails leaves no folder it made for nothing.
void removeEmptyFolders(const std::vector<std::string>& made);
