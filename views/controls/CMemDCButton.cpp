/*
 * Keeps an off-screen image the owner draws into and paints it as the button's face at its
 * device-pixel ratio; a null surface paints plain white.
 */
#include "views/controls/CMemDCButton.h"

#include <QPainter>

CMemDCButton::CMemDCButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void CMemDCButton::createMemDC() {
    const qreal ratio = devicePixelRatioF();
    m_surface = QImage(size() * ratio, QImage::Format_RGB32);
    m_surface.setDevicePixelRatio(ratio);
    m_surface.fill(Qt::white);
}

void CMemDCButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_surface.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(QPoint(0, 0), m_surface);
}
