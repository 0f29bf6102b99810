/*
 * Draws the table view's hit cursors as 32 by 32 pictures and keeps each one as a QCursor.
 * hitCursor checks the number, then looks in a map that lasts for the whole run. On a miss,
 * hitCursorImage paints the shape twice, first with a thick white pen and brush and then with a
 * thin black one. The picture becomes a cursor whose hot spot is the centre pixel (15, 15).
 * Numbers outside 140 to 150 never reach the drawing.
 */
#include "views/document/Cursors.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <cmath>
#include <map>

namespace {

constexpr int kSize = 32;
constexpr int kHot = 15;

// An arrow from the centre to (dx, dy), with its head.
void arrow(QPainter& p, int dx, int dy) {
    const QPoint c(kHot, kHot), tip(kHot + dx, kHot + dy);
    p.drawLine(c, tip);
    // The head is a triangle 5 pixels back from the tip and 4 pixels to each side. For (12, 0) the
    // tip is (27, 15), the back point is (22, 15) and the corners are (22, 19) and (22, 11).
    const double len = std::hypot(double(dx), double(dy));
    const double ux = dx / len, uy = dy / len;
    const QPointF back(tip.x() - ux * 5, tip.y() - uy * 5);
    const QPointF side(-uy * 4, ux * 4);
    p.drawPolygon(QPolygonF({QPointF(tip), back + side, back - side}));
}

void shape(QPainter& p, int resource) {
    switch (resource) {
        case 140:
            arrow(p, 12, 0);
            arrow(p, -12, 0);
            break;
        case 141:
            arrow(p, 0, 12);
            arrow(p, 0, -12);
            break;
        case 142:
            arrow(p, 9, -9);
            arrow(p, -9, 9);
            break;
        case 143:
            arrow(p, -9, -9);
            arrow(p, 9, 9);
            break;
        case 144:
            // This shape sets its own white brush, so both passes fill the bars white and the
            // black pass only outlines them. The white square then covers the middle, where the
            // bars cross.
            p.setBrush(Qt::white);
            p.drawRect(kHot - 2, kHot - 10, 4, 20);
            p.drawRect(kHot - 10, kHot - 2, 20, 4);
            p.fillRect(kHot - 1, kHot - 1, 3, 3, Qt::white);
            break;
        case 145:
            arrow(p, 12, 0);
            arrow(p, -12, 0);
            arrow(p, 0, 12);
            arrow(p, 0, -12);
            break;
        case 146:
            arrow(p, 12, 0);
            arrow(p, -12, 0);
            p.drawLine(kHot, kHot - 8, kHot, kHot + 8);
            break;
        case 147:
            arrow(p, 0, 12);
            arrow(p, 0, -12);
            p.drawLine(kHot - 8, kHot, kHot + 8, kHot);
            break;
        case 148:
            arrow(p, 0, 12);
            break;
        case 149:
            arrow(p, 12, 0);
            break;
        case 150:
            p.drawLine(kHot, 2, kHot, kSize - 3);
            p.drawLine(2, kHot, kSize - 3, kHot);
            break;
        default:
            break;
    }
}

}  // namespace

QImage hitCursorImage(int resource) {
    if (resource < 140 || resource > 150) return {};
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // With antialiasing off, each pixel is either painted in full or left transparent.
    p.setRenderHint(QPainter::Antialiasing, false);
    // A white outline under a black shape shows on any background.
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Qt::white);
    shape(p, resource);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    shape(p, resource);
    return image;
}

QCursor hitCursor(int resource) {
    // Each number is drawn once; later calls copy the cached cursor.
    static std::map<int, QCursor> cache;
    if (resource < 140 || resource > 150) return QCursor(Qt::ArrowCursor);
    auto it = cache.find(resource);
    if (it == cache.end())
        it = cache
                 .emplace(resource,
                          QCursor(QPixmap::fromImage(hitCursorImage(resource)), kHot, kHot))
                 .first;
    return it->second;
}
