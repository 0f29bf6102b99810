#include "engine/model/CellFormat.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <utility>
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
    // Over the fields (not the bytes: the padding is undefined), a word at a
    // time: parking a page hashes the format of every cell it holds.
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](std::uint64_t v) {
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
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
// The loader's workers make cells and free them, and the calling thread
// frees some too, so each thread keeps a stack of its own and trades whole
// batches with the shared store: a lock for every copy made every core wait
// on the others. The store keeps whole batches, so that a trade under its
// lock takes or gives a batch without walking its links, which were last
// written by another core.
union FormatSlot {
    FormatSlot* next;
    alignas(CellFormat) unsigned char bytes[sizeof(CellFormat)];
};

// Up to kBatch slots linked through next, the last one's next null.
struct FormatBatch {
    FormatSlot* head = nullptr;
    std::size_t count = 0;
};

class OwnFormatStore {
public:
    static constexpr std::size_t kBatch = 256;

    // A batch of free slots; grows the store when it has none.
    FormatBatch takeBatch() {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_batches.empty()) grow();
        const FormatBatch batch = m_batches.back();
        m_batches.pop_back();
        return batch;
    }
    void giveBatch(FormatBatch batch) {
        if (!batch.head) return;
        std::lock_guard<std::mutex> guard(m_lock);
        m_batches.push_back(batch);
    }

private:
    static constexpr std::size_t kPerBlock = 4096;

    void grow() {
        auto* block = new FormatSlot[kPerBlock];
        m_blocks.push_back(block);
        for (std::size_t first = 0; first < kPerBlock; first += kBatch) {
            const std::size_t end = std::min(first + kBatch, kPerBlock);
            for (std::size_t i = first; i + 1 < end; ++i) block[i].next = &block[i + 1];
            block[end - 1].next = nullptr;
            m_batches.push_back(FormatBatch{&block[first], end - first});
        }
    }

    std::mutex m_lock;
    std::vector<FormatBatch> m_batches;
    std::vector<FormatSlot*> m_blocks;
};

OwnFormatStore& ownFormats() {
    static OwnFormatStore* store =
        new OwnFormatStore;  // never destroyed: elements may outlive statics
    return *store;
}

// Set when a thread's stack is gone: elements freed later in that thread's
// exit (statics of the main thread) use the shared store directly.
thread_local bool t_formatStackGone = false;

// A thread's free slots: the batch it takes from and gives to, and full
// batches in reserve, enough for the copies of a large page or two: a
// loader's worker frees each page it built before it builds the next, and
// takes back the very slots it gave, still in its core's caches, where
// slots traded through the store would come from any core.
class ThreadFormatStack {
public:
    static constexpr std::size_t kKeptBatches = 32;

    ~ThreadFormatStack() {
        t_formatStackGone = true;
        ownFormats().giveBatch(m_current);
        for (const FormatBatch& batch : m_full) ownFormats().giveBatch(batch);
    }
    CellFormat* take(const CellFormat& from) {
        if (!m_current.head) {
            if (!m_full.empty()) {
                m_current = m_full.back();
                m_full.pop_back();
            } else {
                m_current = ownFormats().takeBatch();
            }
        }
        FormatSlot* slot = m_current.head;
        m_current.head = slot->next;
        --m_current.count;
        return new (slot->bytes) CellFormat(from);
    }
    void give(CellFormat* format) {
        format->~CellFormat();
        auto* slot = new (format) FormatSlot;
        slot->next = m_current.head;
        m_current.head = slot;
        if (++m_current.count < OwnFormatStore::kBatch) return;
        // A full batch: kept in reserve while there is room, so a thread
        // that only frees does not hoard what the others need.
        if (m_full.size() < kKeptBatches)
            m_full.push_back(m_current);
        else
            ownFormats().giveBatch(m_current);
        m_current = FormatBatch{};
    }

private:
    FormatBatch m_current;
    std::vector<FormatBatch> m_full;
};

ThreadFormatStack* threadFormats() {
    if (t_formatStackGone) return nullptr;
    thread_local ThreadFormatStack stack;
    return &stack;
}

}  // namespace

CellFormat* newOwnFormat(const CellFormat& from) {
    if (ThreadFormatStack* stack = threadFormats()) return stack->take(from);
    // A thread past its stack: a batch of one slot taken, the rest given back.
    FormatBatch batch = ownFormats().takeBatch();
    FormatSlot* slot = batch.head;
    ownFormats().giveBatch(FormatBatch{slot->next, batch.count - 1});
    return new (slot->bytes) CellFormat(from);
}

void freeOwnFormat(CellFormat* format) {
    if (!format) return;
    if (ThreadFormatStack* stack = threadFormats()) return stack->give(format);
    format->~CellFormat();
    auto* slot = new (format) FormatSlot;
    slot->next = nullptr;
    ownFormats().giveBatch(FormatBatch{slot, 1});
}
