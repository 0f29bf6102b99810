#pragma once
// The benchmarks' reading of the process's own memory.

#include <unistd.h>

#include <fstream>

// Resident memory of this process in bytes, from /proc/self/statm (pages);
// -1 when it cannot be read.
inline long long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return -1;
    return resident * sysconf(_SC_PAGESIZE);
}
