#pragma once
// The state a metafile plays with (mapping, world transform, objects,
// colours, current position, saved states) and the drawing steps both record
// sets share. Coordinates arrive in the metafile's logical units and leave
// in device units: logical -> world transform (EMF) -> window/viewport
// mapping -> the frame stretched onto the destination rectangle.
// Used by Metafile only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/DeviceContext.h"

class CDib;

namespace metafile {

// The bytes of one record with checked reads: a read outside the record
// gives 0 and marks the record bad; a bad record makes the file damaged.
class Record {
public:
    Record(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t size() const { return m_size; }
    const std::uint8_t* data() const { return m_data; }
    bool bad() const { return m_bad; }
    void fail() { m_bad = true; }
    // True when n bytes from offset lie inside the record (no overflow).
    bool has(std::size_t offset, std::size_t n) const {
        return offset <= m_size && n <= m_size - offset;
    }
    bool need(std::size_t offset, std::size_t n) {
        if (!has(offset, n)) m_bad = true;
        return !m_bad;
    }
    std::uint8_t u8(std::size_t at) { return need(at, 1) ? m_data[at] : 0; }
    std::uint16_t u16(std::size_t at) {
        return need(at, 2) ? static_cast<std::uint16_t>(m_data[at] | (m_data[at + 1] << 8)) : 0;
    }
    std::int16_t i16(std::size_t at) { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::size_t at) {
        if (!need(at, 4)) return 0;
        return static_cast<std::uint32_t>(m_data[at]) |
               (static_cast<std::uint32_t>(m_data[at + 1]) << 8) |
               (static_cast<std::uint32_t>(m_data[at + 2]) << 16) |
               (static_cast<std::uint32_t>(m_data[at + 3]) << 24);
    }
    std::int32_t i32(std::size_t at) { return static_cast<std::int32_t>(u32(at)); }
    float f32(std::size_t at);

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    bool m_bad = false;
};

struct Xform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

// Mapping modes of the Windows design.
enum MapMode {
    MM_TEXT = 1,
    MM_LOMETRIC,
    MM_HIMETRIC,
    MM_LOENGLISH,
    MM_HIENGLISH,
    MM_TWIPS,
    MM_ISOTROPIC,
    MM_ANISOTROPIC
};

struct LogicalPen {
    platform::PenStyle style = platform::PenStyle::Solid;
    double width = 0;  // logical units; 0 is one pixel
    platform::Colour colour = 0;
};

struct Other {};  // palettes, regions, pattern brushes: hold a slot, select as nothing
using Object = std::variant<LogicalPen, platform::Brush, platform::LogFont, Other>;

struct GraphicsState {
    int mapMode = MM_TEXT;
    double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
    double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
    Xform world;
    LogicalPen pen;
    platform::Brush brush;
    std::optional<platform::LogFont> font;  // logical height; none until one is selected
    platform::Colour textColour = 0;
    platform::Colour backColour = 0xFFFFFF;
    platform::BackMode backMode = platform::BackMode::Opaque;
    unsigned textAlign = 0;
    double posX = 0, posY = 0;  // current position, logical
};

// Text alignment flags of the Windows design.
enum TextAlign : unsigned {
    TA_UPDATECP = 1,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

class Player {
public:
    // How logical units reach the device. Windows: the window fills the
    // destination (the frame of a WMF is its window). Enhanced: the
    // reference device's pixels, whose frame fills the destination.
    enum class Space { Windows, Enhanced };

    using BitmapCache = std::map<std::size_t, std::shared_ptr<CDib>>;

    Player(platform::DeviceContext& dc, const platform::Rect& dest, Space space,
           BitmapCache& bitmaps);

    // The frame of an EMF in reference-device pixels and the pixels per
    // millimetre of that device (for the metric mapping modes).
    void setEnhancedFrame(double left, double top, double right, double bottom, double pxPerMmX,
                          double pxPerMmY);

    GraphicsState& state() { return m_state; }

    // Mapping.
    void setMapMode(int mode);
    void setWindowOrg(double x, double y);
    void setWindowExt(double x, double y);
    void setViewportOrg(double x, double y);
    void setViewportExt(double x, double y);
    void setWorld(const Xform& x);
    void modifyWorld(const Xform& x, std::uint32_t mode);
    platform::Point toDevice(double x, double y) const;

    // Objects: a table of slots, sized by the header.
    void setObjectCount(std::size_t n) { m_objects.assign(n, std::nullopt); }
    // Puts the object in the lowest free slot (WMF).
    void addObject(Object o);
    // Puts the object in slot i (EMF); out of range is ignored.
    void setObject(std::size_t i, Object o);
    void selectObject(std::size_t i);
    void selectStockObject(std::uint32_t index);
    void deleteObject(std::size_t i);

    void saveState();
    // n < 0: that many saves back; n > 0: back to save number n.
    void restoreState(int n);

    // Drawing, all in logical units.
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void polyline(const std::vector<std::pair<double, double>>& pts);
    void polygon(const std::vector<std::pair<double, double>>& pts);
    void rectangle(double l, double t, double r, double b);
    void roundRect(double l, double t, double r, double b, double w, double h);
    void ellipse(double l, double t, double r, double b);
    enum class ArcKind { Arc, Chord, Pie };
    void arc(ArcKind kind, double l, double t, double r, double b, double xs, double ys, double xe,
             double ye);
    // Text: bytes in Windows-1252 at a logical reference point.
    void text(double x, double y, const std::string& bytes, unsigned options,
              const std::optional<std::vector<double>>& rect);
    void intersectClip(double l, double t, double r, double b);
    // A packed DIB (header, colours, bits) drawn from src (pixels; bottomUp
    // when ySrc counts from the bottom as StretchDIBits does) onto the
    // logical rectangle. key: the offset that names the bitmap in the cache.
    void bitmap(std::size_t key, const std::uint8_t* dib, std::size_t dibSize, int xSrc, int ySrc,
                int cxSrc, int cySrc, bool bottomUp, double xDest, double yDest, double cxDest,
                double cyDest, std::uint32_t rop);
    // A raster operation without a source: PATCOPY, BLACKNESS, WHITENESS.
    void patternBlt(double x, double y, double cx, double cy, std::uint32_t rop);

    // Puts the device context back as it was before the first record.
    void finish();

private:
    void selectTools();
    double scaleX() const;
    double scaleY() const;
    std::vector<platform::Point> devicePoints(
        const std::vector<std::pair<double, double>>& pts) const;
    bool axisAligned() const;
    void fillShape(const std::vector<std::pair<double, double>>& pts);
    static std::vector<std::pair<double, double>> ellipsePoints(double l, double t, double r,
                                                                double b, double from, double to);
    void mapToPage(double& x, double& y) const;

    platform::DeviceContext& m_dc;
    platform::Rect m_dest;
    Space m_space;
    BitmapCache& m_bitmaps;
    double m_frameLeft = 0, m_frameTop = 0, m_frameRight = 1, m_frameBottom = 1;
    double m_pxPerMmX = 1, m_pxPerMmY = 1;
    GraphicsState m_state;
    std::vector<GraphicsState> m_saved;
    std::vector<std::optional<Object>> m_objects;
    int m_dcDepth = 0;
    // The device context's font before the file chose one: what a state
    // without a font of its own draws with.
    std::optional<platform::LogFont> m_baseFont;
};

// The two record sets. Each plays the records of a checked file; false when
// a record is damaged (the caller then drops the file).
bool playWindowsRecords(Player& player, const std::uint8_t* records, std::size_t size,
                        std::size_t objectCount);
bool playEnhancedRecords(Player& player, const std::uint8_t* records, std::size_t size,
                         std::size_t handleCount);

// A packed DIB (BITMAPINFO and bits, as records hold them) made into the
// bytes of a BMP file; empty when its header does not fit.
std::vector<std::uint8_t> bmpFileFromPackedDib(const std::uint8_t* dib, std::size_t size);

}  // namespace metafile
