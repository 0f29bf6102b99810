#include "engine/model/CellFormat.h"

#include <mutex>
#include <new>
#include <vector>

#include "baselib/Require.h"
#include "engine/model/ZunaSymbol.h"

const std::uint8_t componentTable[32] = {
    0,   8,   16,  24,  32,  40,  48,  56,  64,  72,  80,  88,  96,  104, 112, 120,
    128, 136, 144, 152, 160, 168, 176, 184, 192, 200, 208, 216, 224, 232, 240, 255,
};

std::int32_t PackedColour::rgb() const {
    if (word & 0x8000) return -1;
    return static_cast<std::int32_t>(componentTable[word & 31] |
                                     (componentTable[(word >> 5) & 31] << 8) |
                                     (componentTable[(word >> 10) & 31] << 16));
}

std::uint32_t BorderSpec::side(std::uint16_t border, int i) {
    if (i < 0 || i > 3) return 0;
    return (border >> (4 * i)) & 0xF;
}

std::uint16_t BorderSpec::withSide(std::uint16_t border, int i, std::uint32_t code) {
    if (i < 0 || i > 3) return border;
    unsigned shift = 4 * static_cast<unsigned>(i);
    return static_cast<std::uint16_t>((border & ~(0xFu << shift)) | ((code & 0xF) << shift));
}

// ---------------------------------------------------------------------------

CellFont::CellFont() : face(nullptr), flags(0) {
    setFont(80, 400, 0);
}

void CellFont::setFont(std::uint32_t points10, std::int32_t weight, std::int32_t italic) {
    size = unscaledSize = -static_cast<std::int32_t>(points10);
    escapement = 0;
    std::uint32_t low = static_cast<std::uint32_t>(weight / 100) & WeightMask;
    if (italic) low |= Italic;
    flags = (flags & ~0x7Fu) | low;
}

const char* CellFont::faceName() const {
    return face && face->name ? face->name : "Arial";
}

platform::LogFont* CellFont::logFont() const {
    // One record shared by every caller, as the drawing code expects: it is
    // used at once to create a font and then overwritten by the next call.
    static platform::LogFont lf;
    TV_REQUIRE(!face || face->type == SY_FONT_FACE_NAME);
    // Wide arithmetic: a damaged file may carry any size.
    auto height = static_cast<int>((static_cast<std::int64_t>(size) * 96 + 360) / 720);
    lf.lfHeight = height == 0 ? -1 : height;
    lf.lfWidth = 0;
    lf.lfEscapement = escapement * 20;
    lf.lfOrientation = 0;
    lf.lfWeight = static_cast<int>(weightNibble() * 100);
    lf.lfItalic = isItalic() ? 1 : 0;
    lf.lfUnderline = isUnderline() ? 1 : 0;
    lf.lfStrikeOut = isStrikeOut() ? 1 : 0;
    lf.lfCharSet = 1;
    lf.lfOutPrecision = 7;
    lf.lfClipPrecision = 0;
    lf.lfQuality = 2;
    lf.lfPitchAndFamily = 0;
    // Names may be up to 64 bytes; the record holds 31 and a terminator.
    lf.setFaceName(faceName());
    return &lf;
}

// ---------------------------------------------------------------------------

ZunaSymbol* defaultFaceSymbol() {
    static ZunaSymbol arial;
    if (!arial.name) {
        arial.name = "Arial";
        arial.type = SY_FONT_FACE_NAME;
    }
    return &arial;
}

const CellFont& defaultCellFont() {
    static const CellFont font = [] {
        CellFont f;
        f.face = defaultFaceSymbol();
        return f;
    }();
    return font;
}

// ---------------------------------------------------------------------------

CellFormat::CellFormat() : font(defaultCellFont()) {
    textColour.setRgb(0);
    backColour.setRgb(0xFFFFFFFFu);
}

void CellFormat::copyFrom(const CellFormat& source, std::int32_t keepSizes) {
    font.face = source.font.face;
    justification = source.justification;
    if (!keepSizes) {
        font.size = source.font.size;
        font.unscaledSize =
            source.font.unscaledSize != 0 ? source.font.unscaledSize : source.font.size;
    }
    pointsAfter = unscaledPointsAfter = source.pointsAfter;
    font.flags = (font.flags & ~0x7Fu) | (source.font.flags & 0x7Fu);
    font.escapement = source.font.escapement;
    textColour.setRgb(static_cast<std::uint32_t>(source.textColour.rgb()));
    backColour.setRgb(static_cast<std::uint32_t>(source.backColour.rgb()));
}

// ---------------------------------------------------------------------------

std::size_t CellFormatHash::operator()(const CellFormat& f) const {
    // FNV-1a over the fields (not the bytes: the padding is undefined).
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    mix(reinterpret_cast<std::uintptr_t>(f.font.face));
    mix(static_cast<std::uint32_t>(f.font.size) |
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(f.font.unscaledSize)) << 32);
    mix(f.font.escapement | static_cast<std::uint64_t>(f.font.flags) << 8);
    mix(f.textColour.word | static_cast<std::uint64_t>(f.backColour.word) << 32);
    mix(f.border | static_cast<std::uint64_t>(static_cast<std::uint32_t>(f.justification)) << 16);
    mix(static_cast<std::uint16_t>(f.pointsAfter) |
        static_cast<std::uint32_t>(static_cast<std::uint16_t>(f.unscaledPointsAfter)) << 16);
    return static_cast<std::size_t>(h);
}

const CellFormat& defaultCellFormat() {
    static const CellFormat format;
    return format;
}

namespace {

// Freed copies go on a free stack, ready for the next copy; the blocks live
// as long as the process, so copies never reach the general heap one by one.
// The loader's workers make cells and the calling thread frees them, so each
// thread keeps a stack of its own and trades whole batches with the shared
// one: a lock for every copy made every core wait on the others.
union FormatSlot {
    FormatSlot* next;
    alignas(CellFormat) unsigned char bytes[sizeof(CellFormat)];
};

class OwnFormatStore {
public:
    static constexpr std::size_t kBatch = 256;

    // Up to kBatch free slots, linked; grows the store when it has none.
    FormatSlot* takeBatch() {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_free) grow();
        FormatSlot* head = m_free;
        FormatSlot* last = head;
        for (std::size_t n = 1; n < kBatch && last->next; ++n) last = last->next;
        m_free = last->next;
        last->next = nullptr;
        return head;
    }
    FormatSlot* takeOne() {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_free) grow();
        FormatSlot* slot = m_free;
        m_free = slot->next;
        return slot;
    }
    void giveBatch(FormatSlot* head, FormatSlot* last) {
        std::lock_guard<std::mutex> guard(m_lock);
        last->next = m_free;
        m_free = head;
    }

private:
    static constexpr std::size_t kPerBlock = 4096;

    void grow() {
        auto* block = new FormatSlot[kPerBlock];
        m_blocks.push_back(block);
        for (std::size_t i = kPerBlock; i-- > 0;) {
            block[i].next = m_free;
            m_free = &block[i];
        }
    }

    std::mutex m_lock;
    FormatSlot* m_free = nullptr;
    std::vector<FormatSlot*> m_blocks;
};

OwnFormatStore& ownFormats() {
    static OwnFormatStore* store = new OwnFormatStore;  // never destroyed: elements may outlive statics
    return *store;
}

// Set when a thread's stack is gone: elements freed later in that thread's
// exit (statics of the main thread) use the shared stack directly.
thread_local bool t_formatStackGone = false;

class ThreadFormatStack {
public:
    ~ThreadFormatStack() {
        t_formatStackGone = true;
        if (m_free) ownFormats().giveBatch(m_free, lastOf(m_free));
    }
    CellFormat* take(const CellFormat& from) {
        if (!m_free) {
            m_free = ownFormats().takeBatch();
            m_count = countOf(m_free);
        }
        FormatSlot* slot = m_free;
        m_free = slot->next;
        --m_count;
        return new (slot->bytes) CellFormat(from);
    }
    void give(CellFormat* format) {
        format->~CellFormat();
        auto* slot = new (format) FormatSlot;
        slot->next = m_free;
        m_free = slot;
        if (++m_count >= 2 * OwnFormatStore::kBatch) handBackBatch();
    }

private:
    // Keeps one batch and hands the rest back, so a thread that only frees
    // (the one writing pages) does not hoard what the workers need.
    void handBackBatch() {
        FormatSlot* last = m_free;
        for (std::size_t n = 1; n < OwnFormatStore::kBatch; ++n) last = last->next;
        FormatSlot* rest = last->next;
        last->next = nullptr;
        ownFormats().giveBatch(rest, lastOf(rest));
        m_count = OwnFormatStore::kBatch;
    }
    static FormatSlot* lastOf(FormatSlot* slot) {
        while (slot->next) slot = slot->next;
        return slot;
    }
    static std::size_t countOf(FormatSlot* slot) {
        std::size_t n = 0;
        for (; slot; slot = slot->next) ++n;
        return n;
    }

    FormatSlot* m_free = nullptr;
    std::size_t m_count = 0;
};

ThreadFormatStack* threadFormats() {
    if (t_formatStackGone) return nullptr;
    thread_local ThreadFormatStack stack;
    return &stack;
}

}  // namespace

CellFormat* newOwnFormat(const CellFormat& from) {
    if (ThreadFormatStack* stack = threadFormats()) return stack->take(from);
    return new (ownFormats().takeOne()->bytes) CellFormat(from);
}

void freeOwnFormat(CellFormat* format) {
    if (!format) return;
    if (ThreadFormatStack* stack = threadFormats()) return stack->give(format);
    format->~CellFormat();
    auto* slot = new (format) FormatSlot;
    ownFormats().giveBatch(slot, slot);
}
