// The NoFlicker picture: the page painted into an image at the window's
// device-pixel ratio and copied to the window in one go must look as the
// page drawn straight on does, only sharper.

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include "engine/paint/PagePainter.h"
#include "tests/paint/PaintFixture.h"
#include "views/qt/OffscreenImage.h"
#include "views/qt/QPainterDC.h"

using paint::PagePainter;

namespace {

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;

struct OffscreenImageTest : PaintFixture {
    OffscreenImageTest() {
        view.geometry = paint::ViewGeometry{};
        view.props.thickLine = 600;  // 4 pixels at 100%
        doc.paper = {0, 0, 12000, 16000};
        doc.content = {720, 720, 11280, 15280};
        ZunaPage* p = page();
        append(p, grid({1440, 1440, 4320, 2040}, 2, 2, 0));
        doc.pages = {p};
        doc.tablePages = 1;
    }
    // The window at ratio, painted through an off-screen image or not.
    QImage render(qreal ratio, bool offscreen) {
        QImage window(qRound(client.right * ratio), qRound(client.bottom * ratio),
                      QImage::Format_RGB32);
        window.setDevicePixelRatio(ratio);
        window.fill(Qt::magenta);
        QPainter painter(&window);
        {
            QPainterDC dc(painter);
            OffscreenImage image(painter);
            PagePainter(view, doc).paint(dc, client, client, offscreen ? &image : nullptr);
            if (offscreen) made = image.image();
        }
        painter.end();
        return window;
    }
    paint::PageList doc;
    platform::Rect client{0, 0, 500, 400};
    QImage made;
};

}  // namespace

TEST_F(OffscreenImageTest, TheCopyIsThePageDrawnStraightOn) {
    const QImage direct = render(1, false);
    const QImage copied = render(1, true);
    ASSERT_EQ(made.size(), QSize(500, 400));
    // Straight on, what the page leaves alone keeps the window's colour; the
    // copy starts from white, so compare only where the page drew.
    int same = 0, drawn = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 500; ++x) {
            if (direct.pixel(x, y) == 0xFFFF00FF) {
                EXPECT_EQ(copied.pixel(x, y), kWhite);
                continue;
            }
            ++drawn;
            same += direct.pixel(x, y) == copied.pixel(x, y);
        }
    EXPECT_GT(drawn, 100000);
    EXPECT_EQ(same, drawn);
}

TEST_F(OffscreenImageTest, AtRatioTwoThePictureHasTwiceThePixelsInEachDirection) {
    const QImage copied = render(2, true);
    ASSERT_EQ(made.size(), QSize(1000, 800));
    EXPECT_EQ(made.devicePixelRatio(), 2.0);
    // The grid's thick top edge: 4 logical pixels, 8 device pixels; a thin
    // line between its rows is one logical pixel, two device pixels.
    const int x = 2 * view.geometry.toDeviceX(2000);
    auto run = [&](int from) {
        int y = from;
        while (copied.pixel(x, y) != kBlack) ++y;
        int n = 0;
        while (copied.pixel(x, y + n) == kBlack) ++n;
        return n;
    };
    EXPECT_EQ(run(2 * view.geometry.toDeviceY(1440) - 8), 8);
    EXPECT_EQ(run(2 * view.geometry.toDeviceY(1740) - 2), 2);
}
