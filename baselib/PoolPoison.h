#pragma once
// In the AddressSanitizer build a free item of a pool is poisoned, so that a
// read or write of an element after it was freed (a view that kept a
// deleted picture) is reported where it happens, not only when a virtual
// call through it goes wrong. In every other build these do nothing.

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TABVANE_POISON_POOLS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TABVANE_POISON_POOLS 1
#endif

#if defined(TABVANE_POISON_POOLS)
#include <sanitizer/asan_interface.h>
#endif

inline void poisonPoolItem([[maybe_unused]] void* item, [[maybe_unused]] std::size_t bytes) {
#if defined(TABVANE_POISON_POOLS)
    ASAN_POISON_MEMORY_REGION(item, bytes);
#endif
}

inline void unpoisonPoolItem([[maybe_unused]] void* item, [[maybe_unused]] std::size_t bytes) {
#if defined(TABVANE_POISON_POOLS)
    ASAN_UNPOISON_MEMORY_REGION(item, bytes);
#endif
}

// Whether free items are poisoned in this build.
inline constexpr bool kPoolsPoisoned =
#if defined(TABVANE_POISON_POOLS)
    true;
#else
    false;
#endif
