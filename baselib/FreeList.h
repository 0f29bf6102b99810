#pragma once
// Fixed-size items carved from chained blocks and handed back one by one, and
// the pool that pairs such a list with a string pool.

#include <cstddef>
#include <new>
#include <utility>

#include "baselib/BlockHeader.h"
#include "baselib/Glist.h"
#include "baselib/Require.h"

class FreeList {
public:
    // `itemSize` is rounded up so that every item is max-aligned and can hold
    // the free link.
    FreeList(std::size_t perBlock, std::size_t itemSize);
    FreeList(const FreeList&) = delete;
    FreeList& operator=(const FreeList&) = delete;
    // Frees every block. Objects still built in items are not destroyed here:
    // their owner destroys them in place first.
    ~FreeList();

    // One zeroed item of `itemSize` bytes.
    void* alloc();
    // Returns an item to the list. An address that is not an item of this list
    // stops the program, unless `quiet` is set, when it is ignored.
    void free(void* item, bool quiet = false);

    // Takes over every block of other (items in use and free ones), which
    // is left empty: objects built in other's items now belong to this list.
    // Both lists must have the same item size; their blocks may differ.
    void adopt(FreeList& other);

    // Builds a T in a fresh item.
    template <class T, class... Args>
    T* create(Args&&... args) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        TV_REQUIRE(sizeof(T) <= itemSize);
        return new (alloc()) T(std::forward<Args>(args)...);
    }
    // Destroys a T built by `create` and returns its item.
    template <class T>
    void destroy(T* object) {
        if (!object) return;
        object->~T();
        free(object);
    }

    Glist* blocks = nullptr;  // newest block first
    std::size_t perBlock;
    std::size_t itemSize;
    std::size_t inUse = 0;

private:
    struct FreeItem {
        FreeItem* link;
    };
    FreeItem* freeHead = nullptr;
};

// A string pool and a free list in one object: the base of the symbol tables.
// Destruction frees the free list's blocks, then the string blocks.
class BlockFreeHeader : public StringHeader {
public:
    BlockFreeHeader(std::size_t stringBlock, std::size_t itemsPerBlock, std::size_t itemSize)
        : StringHeader(stringBlock), items(itemsPerBlock, itemSize) {}

    FreeList items;
};
