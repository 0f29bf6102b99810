#pragma once
// Memory handed out by bumping a pointer through chained blocks and given
// back all at once when the arena goes: for the many small pieces of one
// short-lived whole (a parsed page), which would otherwise each cost an
// allocation and a free. Nothing built in an arena is destroyed by it.
//
// The blocks of an arena that goes are kept for the next arenas, of any
// thread, up to a bound: they are warm in the caches and already mapped,
// where fresh heap memory would fault page by page. An arena is used by one
// thread at a time; it may be destroyed on another.

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

class Arena {
public:
    // Every block but those of large pieces has this size.
    static constexpr std::size_t kBlockSize = 32 * 1024;

    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena();

    // size bytes aligned to align (a power of two, at most
    // alignof(std::max_align_t)), uninitialised; size is above 0.
    void* allocate(std::size_t size, std::size_t align = alignof(std::max_align_t)) {
        const std::size_t at = (used_ + (align - 1)) & ~(align - 1);
        if (at + size <= kBlockSize && block_) {
            used_ = at + size;
            return block_ + at;
        }
        return allocateSlow(size, align);
    }
    // A copy of text with a terminating NUL.
    const char* copyString(std::string_view text) {
        auto* p = static_cast<char*>(allocate(text.size() + 1, 1));
        if (!text.empty()) std::memcpy(p, text.data(), text.size());
        p[text.size()] = 0;
        return p;
    }

    // Bytes of the blocks the arena holds.
    std::size_t bytes() const { return bytes_; }

    // Gives the spare blocks of the calling thread, and the shared ones, back
    // to the heap: for when the arenas to come need far fewer blocks than
    // those gone, whose spares would otherwise stay unused while the heap
    // grows for everything else.
    static void releaseSpareBlocks();

    // Marks [p, p + size) as given back, for the address sanitizer: a later
    // read of it is reported. The memory itself returns with the arena.
    static void retire(void* p, std::size_t size);

private:
    struct Block {
        std::byte* data;
        std::size_t size;
    };
    void* allocateSlow(std::size_t size, std::size_t align);

    std::vector<Block> blocks_;
    std::byte* block_ = nullptr;  // the block being filled, kBlockSize bytes
    std::size_t used_ = 0;        // its bytes handed out
    std::size_t bytes_ = 0;
};
