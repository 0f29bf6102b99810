#include "platform/TestStop.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {

void testStop([[maybe_unused]] const char* point) {
#ifdef TABVANE_TEST_STOPS
    // Once: the test that stopped the process at the point does its part
    // there, and the run then goes on to its end.
    static std::atomic<bool> stopped{false};
    const char* wanted = std::getenv("TABVANE_TEST_STOP");
    if (!wanted || std::strcmp(wanted, point) != 0 || stopped.exchange(true)) return;
    ::raise(SIGSTOP);
#endif
}

}  // namespace platform
