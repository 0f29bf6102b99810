#pragma once
// The fonts of one drawing pass. A page holds hundreds of cells that share a
// handful of fonts; the cache keeps up to 15 of them, keyed on the whole
// CellFont (face symbol, scaled size, unscaled size, escapement, flags) with
// the size already scaled to the pass, and replaces the least recently used
// one when full. It belongs to one pass (a screen paint or a print job), never
// to the process.

#include <array>

#include "engine/model/CellFormat.h"
#include "platform/DeviceContext.h"

namespace paint {

class FontCache {
public:
    static constexpr int kSlots = 15;

    // base: the font a font that cannot be made falls back to.
    explicit FontCache(const platform::LogFont& base = {});

    // Makes the font for key current and selects it into dc1 and, when it is
    // another context, into dc2. 1 when the font had to be made, 0 when it was
    // in the cache.
    int select(const CellFont& key, platform::DeviceContext& dc1, platform::DeviceContext& dc2);

    const platform::LogFont* current() const { return m_current; }
    // For tests: a slot's key, age and whether it holds a font.
    const CellFont& key(int slot) const { return m_slots[slot].key; }
    int age(int slot) const { return m_slots[slot].age; }
    bool holdsFont(int slot) const { return m_slots[slot].inUse; }

    // Whether a font description can be made; others fall back to the base.
    static bool usable(const platform::LogFont& font);

private:
    struct Slot {
        CellFont key{};
        platform::LogFont font{};
        bool inUse = false;
        int age = 0;
    };
    static void selectInto(const platform::LogFont& font, platform::DeviceContext& dc1,
                           platform::DeviceContext& dc2);

    std::array<Slot, kSlots> m_slots{};
    platform::LogFont m_base;
    const platform::LogFont* m_current = nullptr;
};

}  // namespace paint
