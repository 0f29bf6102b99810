#pragma once
// Chains of heap nodes guarded by a magic word. A node and its payload are one
// zeroed allocation; deleting the first node of a chain deletes the whole chain,
// and a walk that meets a node without the magic word stops the program (the
// chain is corrupt, and carrying on would free foreign memory).

#include <cstddef>
#include <cstdint>

// A node of a singly linked chain.
class SingleList {
public:
    virtual ~SingleList() = default;

    SingleList* next = nullptr;
};

inline constexpr std::uint32_t GlistMagic = 0x1E7F05FE;

// A chain node with a payload behind its header. Allocate with
// `new (payloadBytes) Derived(...)`: the header and payload come zeroed from the
// C heap in one piece, and the payload starts at a max-aligned address.
class Glist : public SingleList {
public:
    Glist() = default;
    Glist(const Glist&) = delete;
    Glist& operator=(const Glist&) = delete;
    // Checks this node, then unlinks and deletes every node after it.
    ~Glist() override;

    static void* operator new(std::size_t headerBytes, std::size_t payloadBytes);
    static void operator delete(void* p);
    static void operator delete(void* p, std::size_t payloadBytes);

    // `new (payloadBytes, Glist::unzeroed) Derived(...)`: only the header comes
    // zeroed. For an owner that writes every payload byte before reading it,
    // where clearing a large block first is wasted work.
    struct Unzeroed {};
    static constexpr Unzeroed unzeroed{};
    static void* operator new(std::size_t headerBytes, std::size_t payloadBytes, Unzeroed);
    static void operator delete(void* p, std::size_t payloadBytes, Unzeroed);

    // Header size rounded up so that the payload is suitably aligned for any type.
    static constexpr std::size_t headerSpace(std::size_t headerBytes) {
        constexpr std::size_t a = alignof(std::max_align_t);
        return (headerBytes + a - 1) / a * a;
    }

    std::uint32_t magic = GlistMagic;
};

// One block of elements of a BlockHeader: `capacity` elements of `elem_size`
// bytes after the header.
class Block : public Glist {
public:
    // A zeroed block with nothing handed out; throws std::bad_alloc when the
    // size cannot be represented or allocated.
    static Block* create(std::size_t capacity, std::size_t elemSize);

    // Returns a block of at least `count` elements. Meant for a block that has
    // handed out nothing yet; the old block is deleted when a new one is made,
    // and the caller replaces its pointer by the result.
    Block* grow(std::size_t count);

    char* data() { return reinterpret_cast<char*>(this) + headerSpace(sizeof(Block)); }

    std::size_t capacity = 0;
    // Elements handed out. Kept as wide as the capacity, so that a large request
    // can never wrap it and make later runs overlap.
    std::size_t used = 0;
    std::size_t elem_size = 0;

private:
    Block(std::size_t cap, std::size_t elemSize) : capacity(cap), elem_size(elemSize) {}
};
