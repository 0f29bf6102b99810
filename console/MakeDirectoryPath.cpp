#include "console/MakeDirectoryPath.h"

#include <sys/stat.h>

#include <string>

#include "baselib/Require.h"

int makeDirectoryPath(const char* path, mode_t mode) {
    TV_REQUIRE(path != nullptr);
    std::string prefix;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' && !prefix.empty()) ::mkdir(prefix.c_str(), mode);
        prefix.push_back(*p);
    }
    if (!prefix.empty()) ::mkdir(prefix.c_str(), mode);
    return 0;
}
