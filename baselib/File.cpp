/*
 * Wraps one C stream and, for tests, makes every write in the process fail once a shared byte
 * budget is spent.
 */
#include "baselib/File.h"

#include <cerrno>

namespace {
long long g_writesLeft = -1;  // bytes until simulated failure; -1 never
}

void File::failWritesAfter(long long bytes) {
    g_writesLeft = bytes < 0 ? -1 : bytes;
}

File::~File() {
    close();
}

bool File::open(const std::string& name, const std::string& mode) {
    close();
    fp = std::fopen(name.c_str(), mode.c_str());
    owns = 1;
    return fp != nullptr;
}

int File::close() {
    int rc = 0;
    if (fp && owns) rc = std::fclose(fp) == 0 ? 0 : -1;
    fp = nullptr;
    return rc;
}

std::size_t File::read(void* dst, std::size_t n) {
    if (!fp || n == 0) return 0;
    return std::fread(dst, 1, n, fp);
}

std::size_t File::write(const void* src, std::size_t n) {
    if (!fp || n == 0) return 0;
    if (g_writesLeft >= 0) {
        // The budget runs out inside this write: the bytes still allowed go out, the budget drops
        // to 0 so that each later write writes nothing, and errno reads as a full disk. Example:
        // 10 left and 16 asked, 10 written.
        if (static_cast<unsigned long long>(g_writesLeft) < n) {
            std::size_t part = static_cast<std::size_t>(g_writesLeft);
            std::size_t done = part ? std::fwrite(src, 1, part, fp) : 0;
            g_writesLeft = 0;
            errno = ENOSPC;
            return done;
        }
        g_writesLeft -= static_cast<long long>(n);
    }
    return std::fwrite(src, 1, n, fp);
}
