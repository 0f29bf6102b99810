#pragma once
// Hashed tables of named symbols. Names are copied into the table's string pool
// and symbols are built in items of its free list, so a table of thousands of
// symbols costs few heap allocations and is released in one go. Nothing is
// ever removed; pointers to symbols and names stay valid for the table's life.
//
// Writers of documents and templates walk tables bucket by bucket, newest
// symbol of a bucket first (forEach), so the hash and the chain order are part
// of the file formats.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "baselib/FreeList.h"
#include "baselib/Glist.h"

// The head of every symbol. Derived symbols add their fields after `name` and
// give each a default member initialiser, so a new symbol's fields are zero.
class BaseSymbol : public SingleList {
public:
    // The next symbol of the same bucket.
    BaseSymbol* nextSymbol() const { return static_cast<BaseSymbol*>(next); }

    const char* name = nullptr;  // NUL-terminated, in the table's string pool
};

// Bucket of a name: at most `maxChars` bytes, stopping at the NUL, each byte
// taken as a signed char widened to 32 bits, h = ((h >> 12) ^ c) + h * 4.
std::uint32_t symbolHash(const char* name, std::size_t maxChars, std::uint32_t buckets);

class SymbolHeader : public BlockFreeHeader {
public:
    using BlockFreeHeader::BlockFreeHeader;
};

class SymbolObj : public SymbolHeader {
public:
    // `maxKey` is the longest name kept: longer names are cut to it and names
    // that agree in their first `maxKey` bytes are one symbol.
    SymbolObj(std::size_t symbolSize, std::uint32_t buckets, std::size_t symbolsPerBlock,
              std::size_t stringBlock, std::uint32_t maxKey);
    // Destroys every symbol in place; the pools free their memory afterwards.
    ~SymbolObj() override;

    // The symbol named `name`, or null. With `len` 0 the name is compared over
    // `maxKey` bytes; with a length the name need not be NUL-terminated and the
    // symbol's name must be exactly that long.
    BaseSymbol* find(const char* name, std::size_t len = 0) const;
    // The symbol found, or a new one added at the head of its bucket.
    BaseSymbol* intern(const char* name, std::size_t len = 0);

    // Address of the chain head of bucket i.
    BaseSymbol** bucket(std::size_t i);

    // Visits every symbol: bucket 0 upwards, each chain from its head.
    template <class F>
    void forEach(F&& visit) const {
        for (BaseSymbol* head : buckets)
            for (BaseSymbol* s = head; s; s = s->nextSymbol()) visit(s);
    }

    std::uint32_t bucketCount() const { return _n_buckets; }
    std::uint32_t maxKey() const { return m_maxKey; }
    std::uint32_t count() const { return m_count; }

protected:
    // Builds the symbol in zeroed storage of the table's symbol size. Tables of
    // derived symbols override it (see SymbolTable).
    virtual BaseSymbol* construct(void* storage) { return new (storage) BaseSymbol(); }

private:
    // Length of the stored key for a name, and whether `s` is that name.
    std::size_t keyLength(const char* name, std::size_t len) const;
    bool matches(const BaseSymbol* s, const char* name, std::size_t len) const;

    std::vector<BaseSymbol*> buckets;
    std::uint32_t _n_buckets;
    std::uint32_t m_maxKey;
    std::uint32_t m_count = 0;
};

// A table of symbols of type T (derived from BaseSymbol).
template <class T>
class SymbolTable : public SymbolObj {
public:
    SymbolTable(std::uint32_t buckets, std::size_t symbolsPerBlock, std::size_t stringBlock,
                std::uint32_t maxKey)
        : SymbolObj(sizeof(T), buckets, symbolsPerBlock, stringBlock, maxKey) {}

    T* find(const char* name, std::size_t len = 0) const {
        return static_cast<T*>(SymbolObj::find(name, len));
    }
    T* intern(const char* name, std::size_t len = 0) {
        return static_cast<T*>(SymbolObj::intern(name, len));
    }

protected:
    BaseSymbol* construct(void* storage) override { return new (storage) T(); }
};
