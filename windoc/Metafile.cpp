/*
 * Recognises a WMF, placeable WMF or EMF by its first bytes, checks its header, and keeps the
 * record bytes so they can be played onto a device context. readHeader picks the kind in a fixed
 * order: the placeable key first, then a first word of 1 for an EMF, and otherwise a plain WMF
 * header at offset 0. loadFromMemory copies the records and plays them once onto NullDC. Any
 * record the player refuses therefore leaves the metafile empty. play later replays the same bytes
 * through playRecords, and each play shares the bitmap cache that was created and filled during
 * that check.
 */
#include "windoc/Metafile.h"

#include <fstream>
#include <iterator>

#include "windoc/CDib.h"
#include "windoc/MetafilePlayer.h"

using metafile::Record;

namespace {

// A first 32-bit word equal to this marks a placeable WMF. The placeable header it starts is
// kPlaceableSize bytes long, and the WMF's own header follows it.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
// The WMF header is counted inside the records part, so playRecords starts the records this many
// bytes after it.
constexpr std::size_t kWmfHeaderSize = 18;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
// The smallest header size that readEnhancedHeader accepts.
constexpr std::size_t kEmfHeaderSize = 88;
// A plain WMF carries no size: it is taken as 10 x 10 cm.
constexpr int kPlainFrame = 1000;

// The 18-byte header every WMF begins with (after a placeable header): its
// type, its own size of 9 words, and the file's size in words, which must
// not reach past the bytes there are. Gives the size of the records part
// and the number of object slots.
bool readWindowsHeader(Record r, std::size_t& bytes, std::size_t& objects) {
    // All fields are read before r.bad() is tested, so a record too short for any of them fails in
    // the one check.
    const std::uint16_t type = r.u16(0), headerWords = r.u16(2);
    // Widened to 64 bits so that words * 2 cannot wrap for a size near 2^32 words.
    const std::uint64_t words = r.u32(6);
    objects = r.u16(10);
    if (r.bad() || (type != 1 && type != 2) || headerWords != 9) return false;
    // The stated size must at least cover this header and fit the bytes there are. For example, 9
    // words is 18 bytes, the smallest size accepted. The returned byte count includes the header,
    // and playRecords subtracts it again.
    if (words * 2 < kWmfHeaderSize || words * 2 > r.size()) return false;
    bytes = static_cast<std::size_t>(words * 2);
    return true;
}

// The parts of an EMF header that the loader and the player use. The pixels-per-millimetre
// defaults (about 3.78) stay in force unless the header gives all four reference-device sizes as
// positive numbers.
struct EnhancedHeader {
    std::int32_t bounds[4] = {};
    std::int32_t frame[4] = {};  // hundredths of a millimetre
    // The total size the header states for the whole EMF. It must fit the data, and
    // playEnhancedRecords plays only this many bytes.
    std::size_t bytes = 0;
    // The object-slot count that is handed to playEnhancedRecords.
    std::size_t handles = 0;
    std::uint32_t paletteEntries = 0;
    double pxPerMmX = 96 / 25.4, pxPerMmY = 96 / 25.4;
};

// The header's own size must lie between 88 bytes and the stated total, and the stated total must
// fit in r.
bool readEnhancedHeader(Record r, EnhancedHeader& h) {
    const std::uint32_t type = r.u32(0), size = r.u32(4);
    for (int i = 0; i < 4; ++i) {
        h.bounds[i] = r.i32(8 + 4 * i);
        h.frame[i] = r.i32(24 + 4 * i);
    }
    const std::uint32_t signature = r.u32(40);
    h.bytes = r.u32(48);
    h.handles = r.u16(56);
    h.paletteEntries = r.u32(68);
    const std::int32_t devX = r.i32(72), devY = r.i32(76), mmX = r.i32(80), mmY = r.i32(84);
    if (r.bad() || type != 1 || signature != kEmfSignature || size < kEmfHeaderSize ||
        size > h.bytes || h.bytes > r.size())
        return false;
    // The frame must be a box; its size is taken in 64 bits so that no
    // corner can overflow.
    if (std::int64_t(h.frame[2]) - h.frame[0] <= 0 || std::int64_t(h.frame[3]) - h.frame[1] <= 0 ||
        std::int64_t(h.frame[2]) - h.frame[0] > 0x7FFFFFFF ||
        std::int64_t(h.frame[3]) - h.frame[1] > 0x7FFFFFFF)
        return false;
    // The reference device's pixels divided by its millimetres. For example, 1920 px over 508 mm
    // gives about 3.78 px/mm.
    if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) {
        h.pxPerMmX = double(devX) / mmX;
        h.pxPerMmY = double(devY) / mmY;
    }
    return true;
}

// Draws nothing: the whole file is played onto it once when it loads, so
// that a record that breaks a check refuses the file before anything shows.
class NullDC : public platform::DeviceContext {
public:
    // Counts saved states so that restore can follow the same rules a real device context would,
    // without drawing anything.
    int save() override { return ++m_depth; }
    void restore(int depth) override {
        // A negative depth counts back from the top and a positive one is absolute. For example,
        // at depth 3, restore(-1) gives 2 and restore(1) gives 0. A target out of range is
        // ignored.
        int target = depth < 0 ? m_depth + depth : depth - 1;
        if (target >= 0 && target < m_depth) m_depth = target;
    }
    // Each select hands back the object it was given as the "previous" one; nothing is kept.
    platform::Pen selectPen(const platform::Pen& p) override { return p; }
    platform::Brush selectBrush(const platform::Brush& b) override { return b; }
    platform::LogFont selectFont(const platform::LogFont& f) override { return f; }
    platform::Colour setTextColour(platform::Colour c) override { return c; }
    platform::Colour setBackColour(platform::Colour c) override { return c; }
    platform::BackMode setBackMode(platform::BackMode m) override { return m; }
    void intersectClip(const platform::Rect&) override {}
    void setClip(const platform::Rect&) override {}
    void removeClip() override {}
    platform::Rect clipBox() override { return {}; }
    void moveTo(platform::Point) override {}
    void lineTo(platform::Point) override {}
    void rectangle(const platform::Rect&) override {}
    void fillRect(const platform::Rect&, const platform::Brush&) override {}
    void invertRect(const platform::Rect&) override {}
    void drawFocusRect(const platform::Rect&) override {}
    void polygon(const std::vector<platform::Point>&) override {}
    void polyline(const std::vector<platform::Point>&) override {}
    void textOut(platform::Point, std::string_view) override {}
    void extTextOut(platform::Point, unsigned, const platform::Rect*, std::string_view) override {}
    int drawText(std::string_view, platform::Rect&, unsigned) override { return 0; }
    platform::Size textExtent(std::string_view) override { return {}; }
    platform::TextMetrics textMetrics() override { return {}; }
    void drawImage(const platform::Image&, const platform::Rect&, const platform::Rect&,
                   bool) override {}

private:
    int m_depth = 0;
};

}  // namespace

// Null data, or fewer bytes than the first 32-bit word, gives nothing.
std::optional<Metafile::Header> Metafile::readHeader(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr) return std::nullopt;
    Record r(data, size);
    Header h;
    const std::uint32_t first = r.u32(0);
    if (r.bad()) return std::nullopt;
    if (first == kPlaceableKey) {
        const std::int16_t left = r.i16(6), top = r.i16(8), right = r.i16(10), bottom = r.i16(12);
        const std::uint16_t inch = r.u16(14);
        std::size_t bytes = 0, objects = 0;
        // The WMF header is checked at offset 22; std::min keeps size - 22 from wrapping when the
        // data is shorter than that.
        if (r.bad() || inch == 0 || right <= left || bottom <= top ||
            !readWindowsHeader(Record(data + kPlaceableSize, size - std::min(size, kPlaceableSize)),
                               bytes, objects))
            return std::nullopt;
        h.kind = Kind::Placeable;
        // The box is in its own units per inch, converted to hundredths of a millimetre. For
        // example, a width of 1440 at 1440 per inch gives 2540 (25.4 mm). The int16 difference
        // times 2540 fits in an int.
        h.frameWidth = (right - left) * 2540 / inch;
        h.frameHeight = (bottom - top) * 2540 / inch;
        return h;
    }
    // A first word of 1 is taken as an EMF. If that header fails its checks, no WMF reading is
    // tried.
    if (first == 1) {
        EnhancedHeader e;
        if (!readEnhancedHeader(r, e)) return std::nullopt;
        h.kind = Kind::Enhanced;
        h.frameWidth = e.frame[2] - e.frame[0];
        h.frameHeight = e.frame[3] - e.frame[1];
        // Clamped so that a count above the int range cannot turn negative.
        h.paletteEntries = static_cast<int>(std::min<std::uint32_t>(e.paletteEntries, 0x7FFFFFFF));
        return h;
    }
    std::size_t bytes = 0, objects = 0;
    if (!readWindowsHeader(r, bytes, objects)) return std::nullopt;
    h.kind = Kind::Windows;
    // The player's default window for a plain WMF is also 1000 units each way.
    h.frameWidth = h.frameHeight = kPlainFrame;
    return h;
}

Metafile::Metafile() = default;
Metafile::~Metafile() = default;
Metafile::Metafile(Metafile&&) noexcept = default;
Metafile& Metafile::operator=(Metafile&&) noexcept = default;

// A file that cannot be opened also resets the metafile. Otherwise the whole file is read into
// memory, and loadFromMemory does the rest.
bool Metafile::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *this = Metafile();
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return loadFromMemory(bytes.data(), bytes.size());
}

bool Metafile::loadFromMemory(const std::uint8_t* data, std::size_t size) {
    *this = Metafile();
    const std::optional<Header> header = readHeader(data, size);
    if (!header) return false;
    // Built in a local and moved into *this only once the check play succeeds.
    Metafile m;
    m.m_header = *header;
    std::size_t start = 0;
    if (header->kind == Kind::Placeable) {
        Record r(data, size);
        // The box is kept so that each play can start with it as the window.
        m.m_boxLeft = r.i16(6);
        m.m_boxTop = r.i16(8);
        m.m_boxRight = r.i16(10);
        m.m_boxBottom = r.i16(12);
        start = kPlaceableSize;
    }
    // For a placeable file the stored bytes start after the 22-byte header, so playRecords finds
    // the WMF header at offset 0.
    m.m_bytes.assign(data + start, data + size);
    // A new cache for each load. The bitmaps that the check play decodes stay in it for later
    // plays.
    m.m_bitmaps = std::make_shared<std::map<std::size_t, std::shared_ptr<CDib>>>();
    NullDC check;
    // The check play uses an arbitrary 1000 x 1000 destination, because NullDC draws nothing.
    if (!m.playRecords(check, platform::Rect{0, 0, 1000, 1000})) return false;
    *this = std::move(m);
    return true;
}

// The result of playRecords is not passed on; play reports only whether there was a picture to
// play.
bool Metafile::play(platform::DeviceContext& dc, const platform::Rect& dest) const {
    if (isEmpty()) return false;
    playRecords(dc, dest);
    return true;
}

// The header is parsed again from m_bytes on each play instead of being stored.
bool Metafile::playRecords(platform::DeviceContext& dc, const platform::Rect& dest) const {
    using metafile::Player;
    const std::uint8_t* data = m_bytes.data();
    const std::size_t size = m_bytes.size();
    bool ok = false;
    if (m_header.kind == Kind::Enhanced) {
        EnhancedHeader e;
        if (!readEnhancedHeader(Record(data, size), e)) return false;
        // The frame goes from hundredths of a millimetre into reference pixels. For example, 2540
        // at 3.78 px/mm divided by 100 gives about 96 px.
        Player player(dc, dest, Player::Space::Enhanced, *m_bitmaps);
        // The frame in the reference device's pixels is what fills dest.
        player.setEnhancedFrame(e.frame[0] * e.pxPerMmX / 100, e.frame[1] * e.pxPerMmY / 100,
                                e.frame[2] * e.pxPerMmX / 100, e.frame[3] * e.pxPerMmY / 100,
                                e.pxPerMmX, e.pxPerMmY);
        ok = metafile::playEnhancedRecords(player, data, e.bytes, e.handles);
        // Restores the device context's state, which the Player's constructor saved.
        player.finish();
    } else {
        std::size_t bytes = 0, objects = 0;
        if (!readWindowsHeader(Record(data, size), bytes, objects)) return false;
        Player player(dc, dest, Player::Space::Windows, *m_bitmaps);
        if (m_header.kind == Kind::Placeable) {
            // Until the file sets its own window, the bounding box is it.
            player.setWindowOrg(m_boxLeft, m_boxTop);
            player.setWindowExt(m_boxRight - m_boxLeft, m_boxBottom - m_boxTop);
        }
        // readWindowsHeader guarantees bytes >= 18, so the subtraction cannot wrap.
        ok = metafile::playWindowsRecords(player, data + kWmfHeaderSize, bytes - kWmfHeaderSize,
                                          objects);
        player.finish();
    }
    return ok;
}
