#include "views/qt/OffscreenImage.h"

#include <QPaintDevice>
#include <algorithm>

namespace {

// The picture of the last paint, kept for the next: a window repaints at the
// same size over and over, and a fresh picture of a full-screen window costs
// megabytes of new pages each time. Paints happen on the one UI thread.
QImage& spare() {
    static QImage image;
    return image;
}

}  // namespace

OffscreenImage::OffscreenImage(QPainter& window, qreal ratio) : m_window(window), m_ratio(ratio) {
    if (m_ratio <= 0) m_ratio = window.device() ? window.device()->devicePixelRatioF() : 1.0;
    if (m_ratio <= 0) m_ratio = 1.0;
}

OffscreenImage::~OffscreenImage() {
    m_dc.reset();
    if (m_painter) m_painter->end();
}

platform::DeviceContext& OffscreenImage::begin(const platform::Rect& client) {
    m_dc.reset();
    m_painter.reset();
    // client.right x client.bottom logical pixels, like the window from its
    // origin, so the page is drawn at the same coordinates.
    const int w = std::max(1, client.right), h = std::max(1, client.bottom);
    const QSize size(qRound(w * m_ratio), qRound(h * m_ratio));
    if (spare().size() == size && spare().format() == QImage::Format_RGB32)
        std::swap(m_image, spare());
    if (m_image.size() != size) m_image = QImage(size, QImage::Format_RGB32);
    m_image.setDevicePixelRatio(m_ratio);
    m_image.fill(Qt::white);
    m_painter = std::make_unique<QPainter>(&m_image);
    m_dc = std::make_unique<QPainterDC>(*m_painter);
    m_dc->shareScreenFonts(m_fonts);
    return *m_dc;
}

void OffscreenImage::finish(const platform::Rect& client) {
    m_dc.reset();
    if (m_painter) m_painter->end();
    m_painter.reset();
    if (m_image.isNull()) return;
    const QRectF area(client.left, client.top, client.right - client.left,
                      client.bottom - client.top);
    const QRectF source(client.left * m_ratio, client.top * m_ratio, area.width() * m_ratio,
                        area.height() * m_ratio);
    m_window.drawImage(area, m_image, source);
    spare() = m_image;
}
