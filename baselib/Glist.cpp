/*
 * Allocates chain nodes with their payload in one C-heap block and frees chains node by node,
 * checking the magic word at each step. Block adds sized element storage and a grow that swaps in
 * a larger copy.
 */
#include "baselib/Glist.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "baselib/Require.h"

Glist::~Glist() {
    TV_REQUIRE(magic == GlistMagic);
    SingleList* q = next;
    next = nullptr;
    // Each node's next is cleared before it is deleted, so its own destructor stops at once and a
    // long chain is freed in a loop rather than by nested destructor calls.
    while (q) {
        Glist* p = static_cast<Glist*>(q);
        TV_REQUIRE(p->magic == GlistMagic);
        q = p->next;
        p->next = nullptr;
        delete p;
    }
    // A second delete of the same node now fails the magic check instead of
    // freeing memory twice.
    magic = 0;
}

void* Glist::operator new(std::size_t headerBytes, std::size_t payloadBytes) {
    const std::size_t head = headerSpace(headerBytes);
    // Sizes whose sum would wrap size_t throw rather than allocating a short block.
    if (payloadBytes > std::numeric_limits<std::size_t>::max() - head) throw std::bad_alloc();
    void* p = std::calloc(1, head + payloadBytes);
    if (!p) throw std::bad_alloc();
    return p;
}

void* Glist::operator new(std::size_t headerBytes, std::size_t payloadBytes, Unzeroed) {
    const std::size_t head = headerSpace(headerBytes);
    if (payloadBytes > std::numeric_limits<std::size_t>::max() - head) throw std::bad_alloc();
    void* p = std::malloc(head + payloadBytes);
    if (!p) throw std::bad_alloc();
    std::memset(p, 0, head);
    return p;
}

void Glist::operator delete(void* p, std::size_t, Unzeroed) {
    std::free(p);
}

void Glist::operator delete(void* p) {
    std::free(p);
}

void Glist::operator delete(void* p, std::size_t) {
    std::free(p);
}

Block* Block::create(std::size_t capacity, std::size_t elemSize) {
    if (elemSize != 0 && capacity > std::numeric_limits<std::size_t>::max() / elemSize)
        throw std::bad_alloc();
    return new (capacity * elemSize) Block(capacity, elemSize);
}

Block* Block::grow(std::size_t count) {
    if (count <= capacity) return this;
    Block* b = create(count, elem_size);
    b->next = next;
    b->used = used;
    std::memcpy(b->data(), data(), used * elem_size);
    // Cleared so that deleting the old block does not take the rest of the chain, which the new
    // block now links to.
    next = nullptr;
    delete this;
    return b;
}
