/*
 * Turns a file path into a platform image of its desktop icon. icon() checks that the file exists,
 * finds its MIME type and looks in m_cache under type, device-pixel size and selection. On a miss,
 * iconImage() asks the theme for the type's icon, then its generic one, and falls back to the
 * sheet drawn by builtInIcon(). The result is converted to ARGB32, blended with the highlight
 * colour when selected, copied into a platform::Image and cached, so every file of one type shares
 * one rendered icon.
 */
#include "views/qt/QtIconSource.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "platform/SystemColours.h"

namespace {

QIcon themeIconFor(const QMimeType& type) {
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    return icon;
}

// Half-way between each pixel and the selection colour, alpha kept, as
// a selected icon shows in the shell.
void blendWithSelection(QImage& image) {
    const platform::Colour c = platform::systemColour(platform::SystemColour::Highlight);
    // The colour keeps red in its low byte and blue in its third; 0xFF8000 gives r 0x00, g 0x80, b
    // 0xFF.
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a scanline as QRgb needs a 32-bit format; icon() converts to ARGB32 before
        // calling.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            // Each channel is averaged with the highlight, so red 200 against highlight red 0
            // becomes 100.
            row[x] = qRgba((qRed(p) + r) / 2, (qGreen(p) + g) / 2, (qBlue(p) + b) / 2, qAlpha(p));
        }
    }
}

platform::Image toPlatform(const QImage& source) {
    // The conversion makes each scanline a row of 32-bit QRgb values that copy straight into the
    // pixel vector.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    platform::Image out;
    out.width = image.width();
    out.height = image.height();
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Row y starts at element y times width, so row 3 of a 16-wide icon starts at element 48.
        std::copy(row, row + image.width(),
                  out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    return out;
}

}  // namespace

// A ratio of zero or below becomes 1, so the device size is never scaled to zero by the ratio
// alone.
QtIconSource::QtIconSource(qreal ratio) : m_ratio(ratio > 0 ? ratio : 1.0) {}

QImage QtIconSource::builtInIcon(int px) {
    // A sheet of paper with its top-right corner folded over.
    QImage image(px, px, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The drawing uses a 32-unit grid scaled to px, and the .5 offsets put 1-unit strokes on pixel
    // centres at px 32.
    p.scale(px / 32.0, px / 32.0);
    QPainterPath sheet;
    sheet.moveTo(6.5, 2.5);
    sheet.lineTo(19.5, 2.5);
    sheet.lineTo(26.5, 9.5);
    sheet.lineTo(26.5, 29.5);
    sheet.lineTo(6.5, 29.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(96, 96, 96), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    QPainterPath fold;
    fold.moveTo(19.5, 2.5);
    fold.lineTo(19.5, 9.5);
    fold.lineTo(26.5, 9.5);
    p.setBrush(QColor(208, 208, 208));
    p.drawPath(fold);
    p.setPen(QPen(QColor(160, 160, 160), 1));
    // Four text lines, at y 13, 17, 21 and 25.
    for (int y = 13; y <= 25; y += 4) p.drawLine(QPointF(10, y + 0.5), QPointF(23, y + 0.5));
    p.end();
    return image;
}

QImage QtIconSource::iconImage(const QString& path, int px) {
    if (px <= 0 || !QFileInfo::exists(path)) return {};
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    const QIcon icon = themeIconFor(type);
    if (icon.isNull()) return builtInIcon(px);
    // The pixmap ratio is 1.0 because px already counts device pixels.
    QImage image = icon.pixmap(QSize(px, px), 1.0).toImage();
    if (image.isNull()) return builtInIcon(px);
    // A theme can return its nearest size; KeepAspectRatio may leave a non-square result smaller
    // than px on one side.
    if (image.size() != QSize(px, px))
        image = image.scaled(px, px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

platform::Image QtIconSource::icon(const std::string& path, bool selected, int size) {
    const QString name = QString::fromStdString(path);
    // A logical size of 16 at ratio 2 gives 32 device pixels.
    const int px = qRound(size * m_ratio);
    if (px <= 0 || !QFileInfo::exists(name)) return {};
    const QString type = QMimeDatabase().mimeTypeForFile(name).name();
    // The key uses the MIME type name rather than the path, so files of one type hit the same
    // entry.
    const auto key = std::make_tuple(type, px, selected);
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
    QImage image = iconImage(name, px);
    if (image.isNull()) return {};
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (selected) blendWithSelection(image);
    return m_cache[key] = toPlatform(image);
}
