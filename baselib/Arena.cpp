#include "baselib/Arena.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TV_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TV_ARENA_ASAN 1
#endif
#endif
#ifdef TV_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

#ifdef TV_ARENA_ASAN
// Checked builds give every block back to the heap, so that the sanitizer
// still sees a read of a page that has gone.
constexpr std::size_t kKeptBlocks = 0;
constexpr std::size_t kThreadBlocks = 0;
#else
// Enough for the pages in flight on every worker of a large machine.
constexpr std::size_t kKeptBlocks = 512;
// A thread's own spares: about the arenas of the few pages one thread has
// in hand at once.
constexpr std::size_t kThreadBlocks = 64;
#endif

// The standard-size blocks of arenas gone, for the arenas to come.
class SpareBlocks {
public:
    std::byte* take() {
        {
            std::lock_guard lock(mutex_);
            if (!spare_.empty()) {
                std::byte* b = spare_.back();
                spare_.pop_back();
                return b;
            }
        }
        return static_cast<std::byte*>(::operator new(Arena::kBlockSize));
    }
    // Keeps the standard-size blocks of a list while there is room, and
    // gives the rest back to the heap.
    template <class Block>
    void give(const std::vector<Block>& blocks) {
        std::size_t kept = 0;
        {
            std::lock_guard lock(mutex_);
            for (const Block& b : blocks) {
                if (b.size != Arena::kBlockSize) continue;
                if (spare_.size() >= kKeptBlocks) break;
                spare_.push_back(b.data);
                ++kept;
            }
        }
        for (const Block& b : blocks) {
            if (b.size == Arena::kBlockSize && kept > 0) {
                --kept;
                continue;
            }
            ::operator delete(b.data);
        }
    }

    void release() {
        std::vector<std::byte*> gone;
        {
            std::lock_guard lock(mutex_);
            gone.swap(spare_);
        }
        for (std::byte* b : gone) ::operator delete(b);
    }

private:
    std::mutex mutex_;
    std::vector<std::byte*> spare_;
};

SpareBlocks& spareBlocks() {
    // Never destroyed: arenas of thread-local pools may go after it would.
    static SpareBlocks* blocks = new SpareBlocks;
    return *blocks;
}

// Set once a thread's own spares are gone: arenas that thread destroys
// later in its exit go to the shared spares.
thread_local bool t_ownSparesGone = false;

// The standard-size blocks a thread gave back, taken first by the arenas
// it makes: the loader frees a page's arenas on the thread that filled
// them, whose caches still hold the blocks, where the shared spares would
// hand them to any core.
class ThreadSpares {
public:
    ~ThreadSpares() {
        t_ownSparesGone = true;
        struct Block {
            std::byte* data;
            std::size_t size;
        };
        std::vector<Block> rest;
        rest.reserve(blocks_.size());
        for (std::byte* b : blocks_) rest.push_back(Block{b, Arena::kBlockSize});
        spareBlocks().give(rest);
    }
    std::byte* take() {
        if (blocks_.empty()) return spareBlocks().take();
        std::byte* b = blocks_.back();
        blocks_.pop_back();
        return b;
    }
    // Keeps what fits and gives the rest to the shared spares.
    template <class Block>
    void give(std::vector<Block>& blocks) {
        std::size_t kept = 0;
        for (Block& b : blocks) {
            if (b.size != Arena::kBlockSize || blocks_.size() >= kThreadBlocks) continue;
            blocks_.push_back(b.data);
            b.data = nullptr;
            ++kept;
        }
        if (kept == blocks.size()) return;
        if (kept > 0) std::erase_if(blocks, [](const Block& b) { return b.data == nullptr; });
        spareBlocks().give(blocks);
    }

    void release() {
        for (std::byte* b : blocks_) ::operator delete(b);
        std::vector<std::byte*>().swap(blocks_);
    }

private:
    std::vector<std::byte*> blocks_;
};

ThreadSpares* threadSpares() {
    if (t_ownSparesGone || kThreadBlocks == 0) return nullptr;
    thread_local ThreadSpares spares;
    return &spares;
}

}  // namespace

Arena::~Arena() {
#ifdef TV_ARENA_ASAN
    // Retired pieces were poisoned by hand: the heap takes its blocks back
    // as it handed them out.
    for (const Block& b : blocks_) ASAN_UNPOISON_MEMORY_REGION(b.data, b.size);
#endif
    if (ThreadSpares* own = threadSpares())
        own->give(blocks_);
    else
        spareBlocks().give(blocks_);
}

void Arena::releaseSpareBlocks() {
    if (ThreadSpares* own = threadSpares()) own->release();
    spareBlocks().release();
}

void* Arena::allocateSlow(std::size_t size, std::size_t align) {
    // A large piece gets a block of its own, and the block being filled
    // goes on being filled.
    if (size + align > kBlockSize / 4) {
        const std::size_t need = size + align;
        auto* own = static_cast<std::byte*>(::operator new(need));
        blocks_.push_back(Block{own, need});
        bytes_ += need;
        const auto addr = reinterpret_cast<std::uintptr_t>(own);
        return own + (((addr + (align - 1)) & ~(align - 1)) - addr);
    }
    ThreadSpares* own = threadSpares();
    block_ = own ? own->take() : spareBlocks().take();
    blocks_.push_back(Block{block_, kBlockSize});
    bytes_ += kBlockSize;
    // operator new aligns to max_align_t: offset 0 suits every alignment.
    used_ = size;
    return block_;
}

void Arena::retire(void* p, std::size_t size) {
#ifdef TV_ARENA_ASAN
    ASAN_POISON_MEMORY_REGION(p, size);
#else
    (void)p;
    (void)size;
#endif
}
