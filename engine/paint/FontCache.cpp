#include "engine/paint/FontCache.h"

#include <cstdlib>

namespace paint {

namespace {

// An empty key: no face, no sizes, no flags.
CellFont emptyKey() {
    CellFont k;
    k.face = nullptr;
    k.size = 0;
    k.unscaledSize = 0;
    k.escapement = 0;
    k.flags = 0;
    return k;
}

// Larger than any font a page or printer asks for; a damaged size beyond it
// would only make the rasteriser do needless work.
constexpr int kLargestFont = 20000;

}  // namespace

FontCache::FontCache(const platform::LogFont& base) : m_base(base) {
    for (Slot& s : m_slots) s.key = emptyKey();
    if (m_base.faceName().empty()) m_base.setFaceName("Arial");
    if (m_base.lfHeight == 0) m_base.lfHeight = -11;
}

bool FontCache::usable(const platform::LogFont& font) {
    return !font.faceName().empty() && font.lfHeight != 0 &&
           std::abs(static_cast<long>(font.lfHeight)) <= kLargestFont;
}

void FontCache::selectInto(const platform::LogFont& font, platform::DeviceContext& dc1,
                           platform::DeviceContext& dc2) {
    dc1.selectFont(font);
    if (&dc2 != &dc1) dc2.selectFont(font);
}

int FontCache::select(const CellFont& key, platform::DeviceContext& dc1,
                      platform::DeviceContext& dc2) {
    int greatest = 0;
    int victim = 0;
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = m_slots[i];
        ++s.age;
        if (s.age > greatest) {
            greatest = s.age;
            victim = i;
        }
        if (s.inUse && s.key == key) {
            s.age = 0;
            m_current = &s.font;
            selectInto(s.font, dc1, dc2);
            return 0;
        }
    }
    // The shared record logFont fills is overwritten by the next call: copy
    // it at once.
    platform::LogFont made = *key.logFont();
    if (!usable(made)) made = m_base;
    Slot& s = m_slots[victim];
    s.key = key;
    s.font = made;
    s.inUse = true;
    s.age = 0;
    m_current = &s.font;
    selectInto(s.font, dc1, dc2);
    return 1;
}

}  // namespace paint
