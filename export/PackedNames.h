#pragma once
// Names kept for every page of a run of thousands, in little memory: their
// bytes back to back in blocks that never move (a std::string each would cost
// some fifty bytes more a name, and a growing array a moment twice over).
//  - PackedNames: the names in the order given, each reached by the handle
//    add() gave.
//  - PackedNameSet: whether a name was given, through a table of handles.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class PackedNames {
public:
    using Handle = std::uint32_t;

    // name must hold no NUL (file names cannot).
    Handle add(std::string_view name);
    std::string_view at(Handle handle) const;

private:
    static constexpr unsigned kOffsetBits = 16;
    static constexpr std::size_t kBlock = std::size_t{1} << kOffsetBits;

    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_used = kBlock;  // bytes taken of the last block
};

class PackedNameSet {
public:
    bool contains(std::string_view name) const;
    // Adds the name unless it is there.
    void insert(std::string_view name);
    std::size_t size() const { return m_count; }

private:
    // The slot that holds name, or the empty slot where it would go.
    std::size_t slotOf(std::string_view name) const;
    void grow();

    PackedNames m_names;
    std::vector<std::uint32_t> m_slots;  // handle + 1; 0 is empty
    std::size_t m_count = 0;
};
