/*
 * Keeps names back to back in 64 KiB blocks that never move, each reached by a 32-bit handle that
 * holds its block index above a 16-bit offset. PackedNameSet stores handle plus one in an
 * open-addressed table, probed linearly from the name's hash, and compares against the stored
 * bytes in place, so each distinct name is kept once.
 */
#include "export/PackedNames.h"

#include <cstring>
#include <functional>

PackedNames::Handle PackedNames::add(std::string_view name) {
    const std::size_t need = name.size() + 1;
    // A name that does not fit in what is left of the current block starts a new one; m_used
    // starts at kBlock, so the first add always allocates.
    if (m_used + need > kBlock) {
        // A name longer than a block gets a block of its own.
        m_blocks.push_back(std::make_unique<char[]>(need > kBlock ? need : kBlock));
        m_used = 0;
    }
    char* at = m_blocks.back().get() + m_used;
    std::memcpy(at, name.data(), name.size());
    at[name.size()] = '\0';
    const Handle handle = static_cast<Handle>(((m_blocks.size() - 1) << kOffsetBits) | m_used);
    m_used += need;
    if (need > kBlock) m_used = kBlock;  // nothing more goes into that block
    return handle;
}

std::string_view PackedNames::at(Handle handle) const {
    return m_blocks[handle >> kOffsetBits].get() + (handle & (kBlock - 1));
}

std::size_t PackedNameSet::slotOf(std::string_view name) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = std::hash<std::string_view>{}(name)&mask;; i = (i + 1) & mask) {
        const std::uint32_t slot = m_slots[i];
        if (slot == 0 || m_names.at(slot - 1) == name) return i;
    }
}

bool PackedNameSet::contains(std::string_view name) const {
    return !m_slots.empty() && m_slots[slotOf(name)] != 0;
}

void PackedNameSet::grow() {
    std::vector<std::uint32_t> old(m_slots.size() < 64 ? 64 : m_slots.size() * 2, 0);
    old.swap(m_slots);
    for (const std::uint32_t slot : old)
        if (slot != 0) m_slots[slotOf(m_names.at(slot - 1))] = slot;
}

void PackedNameSet::insert(std::string_view name) {
    // Kept at most half full, so that a probe stays short.
    if (2 * (m_count + 1) > m_slots.size()) grow();
    const std::size_t i = slotOf(name);
    if (m_slots[i] != 0) return;
    // Plus one because the first name's handle is 0, which is the empty mark.
    m_slots[i] = m_names.add(name) + 1;
    ++m_count;
}
