#include "platform/MemoryReuse.h"

#include <atomic>
#include <mutex>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace platform {

namespace {
// Freed memory at the top of a heap is kept up to this much; a document
// closed in the windowed program beyond it is still given back.
constexpr int kKeptTopBytes = 64 << 20;
// The same while several threads build pages: about one large page's
// storage a heap.
constexpr int kKeptTopBytesPerHeap = 1 << 20;
// Blocks below this come from the heaps and are reused; larger ones (a whole
// file read at once) are still mapped and unmapped on their own.
constexpr int kMappedFromBytes = 32 << 20;

std::atomic<bool> g_keeping{false};
std::mutex g_heldMutex;
int g_held = 0;  // under g_heldMutex

void keepTop(int bytes) {
#if defined(M_TRIM_THRESHOLD)
    mallopt(M_TRIM_THRESHOLD, bytes);
#else
    (void)bytes;
#endif
}
}  // namespace

void keepFreedMemory() {
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
    keepTop(kKeptTopBytes);
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
    g_keeping.store(true);
#endif
}

KeepLessPerHeap::KeepLessPerHeap() {
    if (!g_keeping.load()) return;
    std::lock_guard lock(g_heldMutex);
    if (g_held++ == 0) keepTop(kKeptTopBytesPerHeap);
}

KeepLessPerHeap::~KeepLessPerHeap() {
    if (!g_keeping.load()) return;
    std::lock_guard lock(g_heldMutex);
    if (--g_held == 0) keepTop(kKeptTopBytes);
}

}  // namespace platform
