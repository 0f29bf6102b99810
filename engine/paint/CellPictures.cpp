// The cells that are not text: annotation lines with their arrow heads,
// pictures (bitmaps, metafiles, and the empty box of a picture that cannot be
// read) and attachment icons with their file names.

#include <cmath>

#include "engine/model/ZunaCell.h"
#include "engine/paint/CellPainter.h"
#include "engine/paint/IconSource.h"
#include "engine/paint/PaintView.h"
#include "engine/paint/PictureCache.h"
#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "platform/TempFolder.h"

namespace paint {

using platform::Point;
using platform::Rect;

namespace {

constexpr platform::PenStyle kLineStyles[] = {platform::PenStyle::Solid, platform::PenStyle::Dot,
                                              platform::PenStyle::Dash,
                                              platform::PenStyle::DashDot};

// The file-name part of a picture's or attachment's text, as shown.
std::string shownFileName(const std::string& stored) {
    return platform::fileNameShown(platform::documentLeafName(stored));
}

}  // namespace

std::vector<Point> arrowHead(Point start, Point end, int length) {
    const double a =
        -std::atan2(static_cast<double>(end.y - start.y), static_cast<double>(end.x - start.x));
    const double len = length;
    auto at = [&](double factor, double angle) {
        return Point{static_cast<int>(start.x + factor * len * std::cos(angle)),
                     static_cast<int>(start.y - factor * len * std::sin(angle))};
    };
    // The step is the constant the head was drawn with, not a computed pi / 6.
    return {start, at(1.0, a + 0.5236), at(0.6, a), at(1.0, a - 0.5236)};
}

void CellPainter::annotationLine() {
    const std::int32_t word = m_cell.linkFlags();
    const int style = (word >> 2) & 3;
    const int lineType = word & 3;
    const ViewGeometry& g = m_view.geometry;
    const int width = (g.lengthToDeviceY(m_view.properties().thinLine) + 5) / 10;
    m_dc.selectPen(m_pass.tools.blackPen);
    const platform::Pen linePen{kLineStyles[lineType], width, platform::rgb(0, 0, 0)};
    m_dc.selectPen(linePen);
    const Point start{m_device.left, m_device.top};
    const Point end{m_device.right, m_device.bottom};
    m_dc.line(start, end);
    if (style == 2) {
        platform::Brush old =
            m_dc.selectBrush(platform::Brush{platform::BrushStyle::Solid, platform::rgb(0, 0, 0)});
        m_dc.polygon(arrowHead(start, end, g.lengthToDeviceY(144)));
        m_dc.selectBrush(old);
    }
    m_dc.selectPen(m_pass.tools.blackPen);
}

std::string CellPainter::resolvedPath() const {
    return platform::resolveStoredPath(m_cell.textOrEmpty(), m_view.documentPath());
}

void CellPainter::picture() {
    const std::string stored = m_cell.textOrEmpty();
    std::shared_ptr<const Picture> pic = m_view.pictures().load(resolvedPath());
    if (pic->kind == Picture::Kind::Bitmap) {
        const CDib::RasterOp rop = m_selected ? CDib::NOTSRCCOPY : CDib::SRCCOPY;
        const CDib::Size s = pic->bitmap.size();
        const Rect src{0, 0, s.cx, s.cy};
        if (!m_text.empty()) pic->bitmap.draw(m_dc, &m_text, &src, rop);
        return;
    }
    if (pic->kind == Picture::Kind::Metafile) {
        // The frame fills the text area; a selected metafile is not inverted.
        if (!m_text.empty()) pic->metafile.play(m_dc, m_text);
        return;
    }
    // A picture that cannot be read shows where it belongs on the screen;
    // paper and PDF get nothing for it.
    if (!onScreen() || m_text.empty()) return;
    m_dc.selectPen(m_pass.tools.greyPen);
    platform::Brush old = m_dc.selectBrush(platform::Brush{platform::BrushStyle::Null, 0});
    m_dc.rectangle(m_text);
    m_dc.selectBrush(old);
    m_dc.selectPen(m_pass.tools.blackPen);
    Rect r{m_text.left + 2, m_text.top + 2, m_text.right - 2, m_text.bottom - 2};
    m_dc.drawText(shownFileName(stored), r,
                  platform::DT_WORDBREAK | platform::DT_NOPREFIX | platform::DT_NOCLIP);
}

void CellPainter::attachment() {
    const std::string stored = m_cell.textOrEmpty();
    if (stored.empty()) return;
    const std::string path = resolvedPath();
    constexpr int kIconSize = 32;
    if (m_view.icons && !path.empty()) {
        platform::Image icon = m_view.icons->icon(path, m_selected, kIconSize);
        if (icon.width > 0 && icon.height > 0)
            m_dc.drawImage(
                icon,
                Rect{m_text.left, m_text.top, m_text.left + kIconSize, m_text.top + kIconSize},
                Rect{0, 0, icon.width, icon.height}, false);
    }
    Rect r = m_text;
    r.left += 35;
    m_dc.drawText(shownFileName(stored), r,
                  platform::DT_WORDBREAK | platform::DT_EXPANDTABS | platform::DT_NOPREFIX);
}

}  // namespace paint
