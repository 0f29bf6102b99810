/*
 * Creates a path's folders from the outside in with mkdir, recording each one it makes so that
 * removeEmptyFolders can undo them.
 */
#include "console/MakeDirectoryPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "baselib/Require.h"

namespace {

// Makes one folder; false with result's error when it neither exists as a
// folder nor could be made.
bool makeOne(const std::string& folder, mode_t mode, DirectoryPathResult& result) {
    if (::mkdir(folder.c_str(), mode) == 0) {
        result.made.push_back(folder);
        return true;
    }
    int err = errno;
    if (err == EEXIST) {
        struct stat st {};
        // An existing name counts only when it is a folder; a file in its place fails as ENOTDIR.
        if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
        err = ENOTDIR;
    }
    result.error = err;
    result.failedAt = folder;
    return false;
}

}  // namespace

DirectoryPathResult makeDirectoryPath(const char* path, mode_t mode) {
    TV_REQUIRE(path != nullptr);
    DirectoryPathResult result;
    std::string prefix;
    for (const char* p = path; *p; ++p) {
        // Folders are made only at a '/' that ends a non-empty prefix not already ending in '/'.
        // This skips the leading root and doubled slashes, so "a//b/c" tries "a", "a//b", then
        // "a//b/c".
        if (*p == '/' && !prefix.empty() && prefix.back() != '/' && !makeOne(prefix, mode, result))
            return result;
        prefix.push_back(*p);
    }
    if (!prefix.empty()) makeOne(prefix, mode, result);
    return result;
}

void removeEmptyFolders(const std::vector<std::string>& made) {
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (::rmdir(it->c_str()) != 0) return;
}
