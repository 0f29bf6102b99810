#pragma once
// Arena allocation: runs of zeroed elements bumped off the newest of a chain of
// blocks, released all at once when the header is destroyed. StringHeader is
// the one-byte form used as a string pool.

#include <cstddef>
#include <new>
#include <string_view>
#include <utility>

#include "baselib/Glist.h"

class BlockHeader {
public:
    BlockHeader(std::size_t perBlock, std::size_t elemSize);
    BlockHeader(const BlockHeader&) = delete;
    BlockHeader& operator=(const BlockHeader&) = delete;
    // Frees every block; every pointer handed out becomes invalid.
    virtual ~BlockHeader();

    // `count` zeroed consecutive elements, valid until the header is destroyed.
    // A request larger than a block gets a block of its own size.
    void* alloc(std::size_t count);

    // `bytes` zeroed bytes at an address aligned to `alignment` (a power of
    // two), for records kept in a pool of one-byte elements.
    void* allocAligned(std::size_t bytes, std::size_t alignment);

    // Takes over every block of other, which is left empty: what was handed
    // out from it now lives as long as this header. Same element size.
    void adopt(BlockHeader& other);

    // Builds a T in the pool. The pool never runs destructors: the owner
    // destroys such objects in place (or T is trivially destructible).
    template <class T, class... Args>
    T* create(Args&&... args) {
        return new (allocAligned(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    }

    Block* head = nullptr;  // newest block, null before the first allocation
    std::size_t perBlock;   // elements per new block
    std::size_t elem_size;
};

// A pool of one-byte elements: a string of n characters takes n + 1 bytes.
class StringHeader : public BlockHeader {
public:
    explicit StringHeader(std::size_t perBlock) : BlockHeader(perBlock, 1) {}

    // Copies the bytes of `text` into the pool, NUL-terminated.
    char* copyString(std::string_view text);
};

// The TAB page parser's per-page pool.
class Strings : public StringHeader {
public:
    explicit Strings(std::size_t perBlock = 8192) : StringHeader(perBlock) {}
};

// The document's text arena.
class ZunaStrings : public StringHeader {
public:
    explicit ZunaStrings(std::size_t perBlock = 32512) : StringHeader(perBlock) {}
};
