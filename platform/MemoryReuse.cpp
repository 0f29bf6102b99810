#include "platform/MemoryReuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace platform {

namespace {
// Freed memory at the top of a heap is kept up to this much; a document
// closed in the windowed program beyond it is still given back.
constexpr int kKeptTopBytes = 64 << 20;
// Blocks below this come from the heaps and are reused; larger ones (a whole
// file read at once) are still mapped and unmapped on their own.
constexpr int kMappedFromBytes = 32 << 20;
}  // namespace

void keepFreedMemory() {
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
    mallopt(M_TRIM_THRESHOLD, kKeptTopBytes);
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
#endif
}

}  // namespace platform
