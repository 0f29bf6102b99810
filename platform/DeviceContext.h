#pragma once
// The device context the element painters draw on. It keeps the rules of the
// Windows drawing model that the painting formulas were made for:
//  - text is placed by the top-left corner of its cell;
//  - a line leaves out its end pixel;
//  - a rectangle (outline or fill) covers left..right-1 and top..bottom-1;
//  - fonts are sized in device units (pixels): a negative height is the em
//    height, a positive one the cell height (ascent + descent);
//  - lines and fills are not antialiased.
// Pens, brushes and fonts are values; selecting one returns the one it replaces
// so the caller can put it back. save()/restore() keep the whole state.
// One implementation paints on a QPainter (views/); RecordingDC writes the
// calls down for tests.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Cp1252.h"
#include "platform/UserText.h"

namespace platform {

// A Windows colour value: 0x00BBGGRR.
using Colour = std::uint32_t;
constexpr Colour rgb(int r, int g, int b) {
    return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect&) const = default;

    // Grows to cover r as well; an empty r adds nothing, and an empty
    // rectangle becomes r.
    void unite(const Rect& r) {
        if (r.empty()) return;
        if (empty()) {
            *this = r;
            return;
        }
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    }
};

// The font description of the Windows design, field for field, so that the
// format record can fill it as it always has.
struct LogFont {
    int lfHeight = 0;  // device units; < 0 em height, > 0 cell height
    int lfWidth = 0;
    int lfEscapement = 0;  // tenths of a degree
    int lfOrientation = 0;
    int lfWeight = 400;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 1;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};  // NUL-terminated, at most 31 bytes

    std::string faceName() const {
        size_t n = 0;
        while (n < sizeof lfFaceName - 1 && lfFaceName[n]) ++n;
        return std::string(lfFaceName, n);
    }
    // Stores at most 31 bytes of the name, always terminated.
    void setFaceName(std::string_view name) {
        size_t n = name.size() < sizeof lfFaceName - 1 ? name.size() : sizeof lfFaceName - 1;
        for (size_t i = 0; i < sizeof lfFaceName; ++i) lfFaceName[i] = i < n ? name[i] : '\0';
    }
};

enum class PenStyle { Solid, Dash, Dot, DashDot, Null };
struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;  // device units; 0 draws one pixel wide
    Colour colour = 0;
    bool operator==(const Pen&) const = default;
};

enum class BrushStyle { Solid, Null };
struct Brush {
    BrushStyle style = BrushStyle::Solid;
    Colour colour = 0xFFFFFF;
    bool operator==(const Brush&) const = default;
};

enum class BackMode { Transparent, Opaque };

// Flags of drawText, as the Windows design numbers them.
enum DrawTextFlags : unsigned {
    DT_LEFT = 0x0,
    DT_TOP = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000,
};

// Options of extTextOut.
enum ExtTextOutOptions : unsigned {
    ETO_OPAQUE = 0x2,   // fill the rectangle with the background colour first
    ETO_CLIPPED = 0x4,  // clip the text to the rectangle
};

struct TextMetrics {
    int height = 0;  // ascent + descent
    int ascent = 0;
    int descent = 0;
    int aveCharWidth = 0;
};

// A decoded picture: rows top to bottom, pixels 0xAARRGGBB.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

class DeviceContext {
public:
    virtual ~DeviceContext() = default;

    // State. save() returns the new depth; restore(-1) undoes the last save,
    // restore(n) returns to the state saved at depth n.
    virtual int save() = 0;
    virtual void restore(int depth = -1) = 0;

    virtual Pen selectPen(const Pen& pen) = 0;
    virtual Brush selectBrush(const Brush& brush) = 0;
    virtual LogFont selectFont(const LogFont& font) = 0;
    virtual Colour setTextColour(Colour c) = 0;
    virtual Colour setBackColour(Colour c) = 0;
    virtual BackMode setBackMode(BackMode mode) = 0;

    // Clipping: narrow the clip to a rectangle, replace it by one, or drop it.
    virtual void intersectClip(const Rect& r) = 0;
    virtual void setClip(const Rect& r) = 0;
    virtual void removeClip() = 0;
    // The smallest rectangle around the clip (the whole surface without one).
    virtual Rect clipBox() = 0;

    // Lines with the current pen from the current position; the end point is
    // not drawn and becomes the current position.
    virtual void moveTo(Point p) = 0;
    virtual void lineTo(Point p) = 0;
    // Outline with the pen, inside filled with the brush; right and bottom
    // edges left out.
    virtual void rectangle(const Rect& r) = 0;
    // Fill with a brush only, no outline; right and bottom edges left out.
    virtual void fillRect(const Rect& r, const Brush& brush) = 0;
    virtual void invertRect(const Rect& r) = 0;
    // The dotted rubber-band frame; drawing it twice removes it.
    virtual void drawFocusRect(const Rect& r) = 0;
    virtual void polygon(const std::vector<Point>& points) = 0;
    virtual void polyline(const std::vector<Point>& points) = 0;

    // Text is bytes in Windows-1252, placed by its top-left corner.
    virtual void textOut(Point p, std::string_view text) = 0;
    // Text with ETO_ options: r (may be null without options) is filled with
    // the background colour (ETO_OPAQUE) and clips the text (ETO_CLIPPED).
    virtual void extTextOut(Point p, unsigned options, const Rect* r, std::string_view text) = 0;
    // Formatted text in a rectangle (DT_ flags); returns the height of the
    // text. With DT_CALCRECT nothing is drawn and r is set to the text's extent.
    virtual int drawText(std::string_view text, Rect& r, unsigned flags) = 0;
    // User text (UTF-8: a file's name, a date in the user's words) in a
    // rectangle, one line, DT_ flags as drawText; returns its height. A
    // device that draws every letter keeps them all; this one draws the
    // text turned into Windows-1252.
    virtual int drawUserText(const UserText& text, Rect& r, unsigned flags) {
        return drawText(utf8ToCp1252(text.utf8()), r, flags);
    }
    virtual Size textExtent(std::string_view text) = 0;
    virtual TextMetrics textMetrics() = 0;

    // Draws part src of a picture stretched onto dest; inverted draws its
    // colours inverted (the selected picture).
    virtual void drawImage(const Image& image, const Rect& dest, const Rect& src,
                           bool inverted) = 0;

    // Convenience: a line from a to b (b not drawn).
    void line(Point a, Point b) {
        moveTo(a);
        lineTo(b);
    }
};

}  // namespace platform
