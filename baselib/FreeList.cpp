#include "baselib/FreeList.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "baselib/PoolPoison.h"

namespace {

// The items of a free list block follow the node header.
class ItemBlock : public Glist {
public:
    std::size_t count = 0;  // items in the block: lists that adopt blocks hold several sizes
    char* items() { return reinterpret_cast<char*>(this) + headerSpace(sizeof(ItemBlock)); }
};

std::size_t roundedItemSize(std::size_t size) {
    constexpr std::size_t a = alignof(std::max_align_t);
    if (size < sizeof(void*)) size = sizeof(void*);
    TV_REQUIRE(size <= std::numeric_limits<std::size_t>::max() - a);
    return (size + a - 1) / a * a;
}

}  // namespace

FreeList::FreeList(std::size_t perBlockCount, std::size_t size)
    : perBlock(perBlockCount), itemSize(roundedItemSize(size)) {
    TV_REQUIRE(perBlockCount > 0);
    TV_REQUIRE(perBlockCount <= std::numeric_limits<std::size_t>::max() / itemSize);
}

FreeList::~FreeList() {
    delete blocks;
}

void* FreeList::alloc() {
    if (!freeHead) {
        // Every item is linked below and cleared when handed out: the block
        // need not come zeroed.
        auto* b = new (perBlock * itemSize, Glist::unzeroed) ItemBlock();
        b->count = perBlock;
        b->next = blocks;
        blocks = b;
        // Pushed in address order, so the item at the highest address is
        // handed out first.
        char* p = b->items();
        for (std::size_t i = 0; i < perBlock; ++i, p += itemSize) {
            freeHead = new (p) FreeItem{freeHead};
            poisonPoolItem(p, itemSize);
        }
    }
    FreeItem* item = freeHead;
    unpoisonPoolItem(item, itemSize);
    freeHead = item->link;
    std::memset(static_cast<void*>(item), 0, itemSize);
    ++inUse;
    return item;
}

void FreeList::adopt(FreeList& other) {
    TV_REQUIRE(other.itemSize == itemSize);
    if (&other == this || !other.blocks) return;
    SingleList* last = other.blocks;
    while (last->next) last = last->next;
    last->next = blocks;
    blocks = other.blocks;
    other.blocks = nullptr;
    if (FreeItem* f = other.freeHead) {
        // The links of free items are read and written with the poison
        // lifted for the moment.
        auto linkOf = [](FreeItem* item) {
            unpoisonPoolItem(item, sizeof(FreeItem));
            FreeItem* link = item->link;
            poisonPoolItem(item, sizeof(FreeItem));
            return link;
        };
        while (FreeItem* next = linkOf(f)) f = next;
        unpoisonPoolItem(f, sizeof(FreeItem));
        f->link = freeHead;
        poisonPoolItem(f, sizeof(FreeItem));
        freeHead = other.freeHead;
        other.freeHead = nullptr;
    }
    inUse += other.inUse;
    other.inUse = 0;
}

void FreeList::free(void* item, bool quiet) {
    const auto p = reinterpret_cast<std::uintptr_t>(item);
    for (SingleList* n = blocks; n; n = n->next) {
        auto* b = static_cast<ItemBlock*>(n);
        TV_REQUIRE(b->magic == GlistMagic);
        const auto start = reinterpret_cast<std::uintptr_t>(b->items());
        const std::size_t area = itemSize * b->count;
        if (p >= start && p - start < area) {
            // An address inside an item but not at its start is not an item.
            if ((p - start) % itemSize != 0) break;
            freeHead = new (item) FreeItem{freeHead};
            poisonPoolItem(item, itemSize);
            --inUse;
            return;
        }
    }
    TV_REQUIRE(quiet);
}
