/*
 * Hashes names into buckets, each a singly linked chain with the newest symbol first. intern
 * searches through find and, on a miss, builds a symbol in a free-list item through the virtual
 * construct, then copies the name into the string pool.
 */
#include "baselib/SymbolObj.h"

#include <cstring>

#include "baselib/Require.h"

std::uint32_t symbolHash(const char* name, std::size_t maxChars, std::uint32_t buckets) {
    TV_REQUIRE(buckets > 0);
    std::uint32_t h = 0;
    for (std::size_t i = 0; i < maxChars && name[i]; ++i) {
        // Bytes 0x80 and above count as negative, as on the compiler the
        // stored files were made with.
        const auto c = static_cast<std::uint32_t>(static_cast<std::int32_t>(
            static_cast<signed char>(static_cast<unsigned char>(name[i]))));
        // For name "AB": 65 gives h = 65, then (65 >> 12) ^ 66 + 65 * 4 = 66 + 260 = 326.
        h = ((h >> 12) ^ c) + h * 4;
    }
    return h % buckets;
}

SymbolObj::SymbolObj(std::size_t symbolSize, std::uint32_t nBuckets, std::size_t symbolsPerBlock,
                     std::size_t stringBlock, std::uint32_t maxKey)
    : SymbolHeader(stringBlock, symbolsPerBlock, symbolSize),
      buckets(nBuckets, nullptr),
      _n_buckets(nBuckets),
      m_maxKey(maxKey) {
    TV_REQUIRE(symbolSize >= sizeof(BaseSymbol));
    TV_REQUIRE(nBuckets > 0);
}

SymbolObj::~SymbolObj() {
    for (BaseSymbol*& head : buckets) {
        BaseSymbol* s = head;
        while (s) {
            // The next link is read before the symbol is destroyed.
            BaseSymbol* n = s->nextSymbol();
            s->~BaseSymbol();
            s = n;
        }
        head = nullptr;
    }
}

std::size_t SymbolObj::keyLength(const char* name, std::size_t len) const {
    // A given length never reaches past the name's own NUL.
    return len ? strnlen(name, len) : strnlen(name, m_maxKey);
}

bool SymbolObj::matches(const BaseSymbol* s, const char* name, std::size_t len) const {
    const std::size_t limit = len ? len : m_maxKey;
    if (std::strncmp(s->name, name, limit) != 0) return false;
    // strncmp compared only len bytes, so strnlen over len + 1 is what tells a longer stored name
    // apart. With len 2 and name "ab", stored "abc" gives 3 against 2, which is no match. With len
    // 0, agreement over maxKey bytes is enough.
    return len == 0 || strnlen(s->name, len + 1) == keyLength(name, len);
}

BaseSymbol* SymbolObj::find(const char* name, std::size_t len) const {
    const std::uint32_t b = symbolHash(name, len ? len : m_maxKey, _n_buckets);
    for (BaseSymbol* s = buckets[b]; s; s = s->nextSymbol())
        if (matches(s, name, len)) return s;
    return nullptr;
}

BaseSymbol* SymbolObj::intern(const char* name, std::size_t len) {
    if (BaseSymbol* s = find(name, len)) return s;
    // The same byte limit as find's keeps the new symbol in the chain that find searches.
    const std::uint32_t b = symbolHash(name, len ? len : m_maxKey, _n_buckets);
    BaseSymbol* s = construct(items.alloc());
    s->next = buckets[b];
    buckets[b] = s;
    s->name = copyString(std::string_view(name, keyLength(name, len)));
    ++m_count;
    return s;
}

BaseSymbol** SymbolObj::bucket(std::size_t i) {
    TV_REQUIRE(i < static_cast<std::size_t>(_n_buckets));
    return &buckets[i];
}
