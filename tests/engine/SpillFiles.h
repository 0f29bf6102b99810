#pragma once
// How many spill files the private temporary folder holds: the tests that
// stream or spill check that none is left behind.

#include <dirent.h>

#include <string>

#include "platform/TempFolder.h"

inline int spillFilesInTempFolder() {
    int n = 0;
    const std::string folder = platform::existingTempFolder();
    if (DIR* d = folder.empty() ? nullptr : ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name).find(".spill") != std::string::npos) ++n;
        ::closedir(d);
    }
    return n;
}
