#pragma once
// The off-screen picture of the table view's client area (NoFlicker): an
// image at the window's device-pixel ratio, so the page stays as sharp as
// drawing straight on, painted through its own QPainterDC and then copied to
// the window's painter in one drawImage.

#include <QImage>
#include <QPainter>
#include <memory>

#include "engine/paint/OffscreenSurface.h"
#include "views/qt/QPainterDC.h"

class OffscreenImage : public paint::OffscreenSurface {
public:
    // window: the painter the picture is copied to; ratio: its device's
    // device-pixel ratio (1 when not given: the window painter's device's).
    explicit OffscreenImage(QPainter& window, qreal ratio = 0);
    ~OffscreenImage() override;

    platform::DeviceContext& begin(const platform::Rect& client) override;
    void finish(const platform::Rect& client) override;

    // The window's font cache, which the picture's painter uses too.
    void shareScreenFonts(QPainterDC::RawFontCache* cache) { m_fonts = cache; }

    // The last picture made (kept after finish for a look in tests).
    const QImage& image() const { return m_image; }

private:
    QPainter& m_window;
    qreal m_ratio;
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<QPainterDC> m_dc;
    QPainterDC::RawFontCache* m_fonts = nullptr;
};
