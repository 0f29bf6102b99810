#pragma once
// The parts of a '/' path as the savers need them: the folder a file lies in
// and its own name, and a name put back into a folder. Plain string work:
// nothing is looked up on the disk.

#include <string>

namespace platform {

// The folder part of a path: "." for a bare name, "/" for a file at the root.
inline std::string folderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The name part: what follows the last '/', or the whole path.
inline std::string leafPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// name inside folder (a folder as folderPart gives it).
inline std::string joinedPath(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace platform
