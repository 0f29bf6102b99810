/*
 * Hands out zeroed runs of fixed-size elements from the newest block of a chain reached through
 * head. When a request does not fit, it starts a new block of at least perBlock elements, and the
 * whole chain is freed when the header goes. Aligned and string allocations are built on the same
 * bump.
 */
#include "baselib/BlockHeader.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "baselib/Require.h"

BlockHeader::BlockHeader(std::size_t perBlockCount, std::size_t elemSize)
    : perBlock(perBlockCount), elem_size(elemSize) {
    TV_REQUIRE(elemSize > 0);
}

BlockHeader::~BlockHeader() {
    delete head;
}

void* BlockHeader::alloc(std::size_t count) {
    if (!head) head = Block::create(perBlock, elem_size);
    // A fresh head that is too small is grown to fit the request exactly.
    if (head->used == 0 && count > head->capacity) head = head->grow(count);
    // Comparing with the room left, rather than computing used + count, cannot overflow.
    if (count > head->capacity - head->used) {
        // The rest of the old block is never used again.
        Block* b = Block::create(count > perBlock ? count : perBlock, elem_size);
        b->next = head;
        head = b;
    }
    char* p = head->data() + head->used * elem_size;
    head->used += count;
    std::memset(p, 0, count * elem_size);
    return p;
}

void* BlockHeader::allocAligned(std::size_t bytes, std::size_t alignment) {
    TV_REQUIRE(alignment > 0 && (alignment & (alignment - 1)) == 0);
    const std::size_t pad = alignment - 1;
    if (bytes > std::numeric_limits<std::size_t>::max() - pad) throw std::bad_alloc();
    // The pad spare bytes let the start be rounded up inside the run. With elem_size 1, bytes 10
    // and alignment 8, count is 17; a run at 0x1003 yields 0x1008, whose 10 bytes end at 0x1012,
    // before the run ends at 0x1014.
    const std::size_t count = (bytes + pad + elem_size - 1) / elem_size;
    auto addr = reinterpret_cast<std::uintptr_t>(alloc(count));
    addr = (addr + pad) & ~static_cast<std::uintptr_t>(pad);
    return reinterpret_cast<void*>(addr);
}

void BlockHeader::adopt(BlockHeader& other) {
    TV_REQUIRE(other.elem_size == elem_size);
    if (&other == this || !other.head) return;
    if (!head) {
        head = std::exchange(other.head, nullptr);
        return;
    }
    // The head keeps handing out its rest; the adopted blocks follow it.
    SingleList* last = other.head;
    while (last->next) last = last->next;
    // The chain of other is spliced in behind head, which stays the newest block and keeps being
    // bumped.
    last->next = head->next;
    head->next = std::exchange(other.head, nullptr);
}

char* StringHeader::copyString(std::string_view text) {
    // alloc zeroes the n + 1 bytes, so the last one is already the terminating NUL.
    char* p = static_cast<char*>(alloc(text.size() + 1));
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    return p;
}
