#pragma once
// Preconditions of the base library. A broken one is a programming error: the
// program stops with the failed condition's text and the source file, as the
// Windows build's assertion box did. No caller relies on a result afterwards.

namespace tvdetail {
[[noreturn]] void requireFailed(const char* condition, const char* file, int line);
}

#define TV_REQUIRE(cond) \
    ((cond) ? static_cast<void>(0) : ::tvdetail::requireFailed(#cond, __FILE__, __LINE__))
