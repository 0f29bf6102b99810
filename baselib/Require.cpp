/*
 * Reports a failed precondition on stderr and flushes before abort so the message is not lost.
 */
#include "baselib/Require.h"

#include <cstdio>
#include <cstdlib>

namespace tvdetail {

void requireFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace tvdetail
