// A sample page painted off-screen by the page painter through the QPainter
// device context, as the table view shows it: what the painter tests
// recorded call by call must come out as these pixels. The pictures are kept
// under the build tree's artefacts folder to be looked at.

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include "engine/paint/PagePainter.h"
#include "tests/common/Artefacts_qt.h"
#include "tests/paint/PaintFixture.h"
#include "views/qt/QPainterDC.h"

using paint::PageList;
using paint::PagePainter;

namespace {

constexpr QRgb kSelection = 0xFFB2E6F4;  // RGB(178, 230, 244)
constexpr QRgb kBlack = 0xFF000000;

struct SamplePageTest : PaintFixture {
    SamplePageTest() {
        // The screen at 100%: the view's own geometry, not the fixture's
        // twip-per-pixel one.
        view.geometry = paint::ViewGeometry{};
        view.props.thinLine = 150;
        view.props.thickLine = 600;  // 4 pixels at 100%
        doc.paper = {0, 0, 12000, 16000};
        doc.content = {720, 720, 11280, 15280};
        // CTest runs each test of this suite in its own process at the same
        // time as the others: one bitmap file each, or one rewrites another's
        // while it is being drawn.
        bitmapPath =
            QDir::temp()
                .filePath(QString("sample-bitmap-%1.bmp").arg(QCoreApplication::applicationPid()))
                .toStdString();
    }

    // A 3 x 3 grid with thick outer lines, a two-pixel bitmap and an arrow.
    ZunaPage* samplePage() {
        ZunaPage* p = page();
        table = grid({1440, 1440, 5760, 2340}, 3, 3, 0);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                setText(table->cell(r, c),
                        ("r" + std::to_string(r) + "c" + std::to_string(c)).c_str());
        append(p, table);
        QImage bits(2, 1, QImage::Format_RGB32);
        bits.setPixel(0, 0, qRgb(255, 0, 0));
        bits.setPixel(1, 0, qRgb(0, 0, 255));
        EXPECT_TRUE(bits.save(QString::fromStdString(bitmapPath), "BMP"));
        picture = cell({1440, 3600, 2880, 4320}, bitmapPath.c_str(), ZI_PICTURE);
        append(p, picture);
        arrow = cell({1440, 5040, 4320, 5040}, "", ZI_ANNOTATION_LINE);
        arrow->indentWord = 2 * 4;  // a solid line with its head at the start
        append(p, arrow);
        return p;
    }

    // Below the arrow: the placeable WMF fixture (1000 x 500 units, a blue
    // rectangle from (100, 100) to (500, 300)) and the EMF one (a 20 x 10 mm
    // frame, 100 x 50 of its pixels, a blue rectangle from (10, 10) to
    // (50, 30)), each stretched over a cell twice as wide as high.
    void addMetafiles(ZunaPage* p) {
        append(p, cell({1440, 5760, 4320, 7200}, metafile("placeable.wmf").c_str(), ZI_PICTURE));
        append(p, cell({4320, 5760, 10080, 8640}, metafile("shapes.emf").c_str(), ZI_PICTURE));
    }
    static std::string metafile(const char* name) {
        return std::string(TABVANE_TEST_DATA) + "/windoc/data/metafiles/" + name;
    }

    // The client as the view shows it; background is what the widget has
    // under the page (magenta shows whatever the painter leaves).
    QImage render(const platform::Rect& client, Qt::GlobalColor background = Qt::white) {
        QImage image(client.right, client.bottom, QImage::Format_RGB32);
        image.fill(background);
        QPainter painter(&image);
        {
            QPainterDC qdc(painter);
            PagePainter(view, doc).paint(qdc, client);
        }
        painter.end();
        return image;
    }

    static void keep(const QImage& image, const char* name) {
        const QString path = artefactPath(name);
        EXPECT_TRUE(image.save(path)) << path.toStdString();
    }

    int x(int twips) const { return view.geometry.toDeviceX(twips); }
    int y(int twips) const { return view.geometry.toDeviceY(twips); }

    // The length of the run of black pixels down column cx that starts at or
    // below row from (within 8 rows).
    static int blackRunDown(const QImage& image, int cx, int from) {
        int row = from;
        while (row < from + 8 && image.pixel(cx, row) != kBlack) ++row;
        int n = 0;
        while (row + n < image.height() && image.pixel(cx, row + n) == kBlack) ++n;
        return n;
    }

    PageList doc;
    std::string bitmapPath;
    ZunaCellArray* table = nullptr;
    ZunaCell* picture = nullptr;
    ZunaCell* arrow = nullptr;
};

}  // namespace

TEST_F(SamplePageTest, ThickBordersSelectionAndArrowHead) {
    doc.pages = {samplePage()};
    doc.tablePages = 1;
    view.selected = table;
    view.selection = GridSelection{1, 1, 1, 1};  // the middle cell
    QImage image = render({0, 0, 900, 1150});
    keep(image, "sample-page.png");

    // The grid's top edge: a thick line across the middle of a cell, a thin
    // one between the rows.
    const int midColumn0 = x(1440 + 720);
    EXPECT_EQ(blackRunDown(image, midColumn0, y(1440) - 4), 4);
    EXPECT_EQ(blackRunDown(image, midColumn0, y(1440 + 300) - 2), 1);
    // The selected middle cell is filled with the selection colour; its
    // neighbours keep the window colour.
    EXPECT_EQ(image.pixel(x(2880 + 1300), y(1740 + 250)), kSelection);
    EXPECT_EQ(image.pixel(x(1440 + 1300), y(1740 + 250)), 0xFFFFFFFF);
    // The arrow head points back along the line from its start: filled above
    // the line just behind the tip.
    const int tipX = x(1440), tipY = y(5040);
    int head = 0;
    for (int dy = -5; dy <= -1; ++dy)
        for (int dx = 1; dx <= 7; ++dx) head += image.pixel(tipX + dx, tipY + dy) == kBlack;
    EXPECT_GE(head, 6);
    EXPECT_EQ(image.pixel(tipX + 40, tipY), kBlack);          // the line
    EXPECT_EQ(image.pixel(tipX + 40, tipY - 3), 0xFFFFFFFF);  // no head there
    // The bitmap, not selected, in its own colours and stretched to its box.
    EXPECT_EQ(image.pixel(x(1440) + 5, y(3600) + 5), 0xFFFF0000);
    EXPECT_EQ(image.pixel(x(2880) - 5, y(3600) + 5), 0xFF0000FF);
}

TEST_F(SamplePageTest, RulersFrameThePageInTheirColours) {
    doc.pages = {samplePage()};
    doc.tablePages = 1;
    QImage image = render({0, 0, 900, 1150});
    constexpr QRgb kFace = 0xFFC0C0C0, kRuler = 0xFF5D7DA4;
    // The top band: face grey, its bottom edge in the ruler colour, a long
    // tick at the half inch; the left band likewise.
    EXPECT_EQ(image.pixel(300, 2), kFace);
    EXPECT_EQ(image.pixel(300, 18), kRuler);
    EXPECT_EQ(image.pixel(x(720), 7), kRuler);
    EXPECT_EQ(image.pixel(x(720), 12), kFace);  // the tick ends short of 12
    EXPECT_EQ(image.pixel(2, 500), kFace);
    EXPECT_EQ(image.pixel(18, 500), kRuler);
    EXPECT_EQ(image.pixel(7, y(720)), kRuler);
    // The sunken corner square: shadow on its top and left, light below.
    EXPECT_EQ(image.pixel(3, 10), 0xFF808080);
    EXPECT_EQ(image.pixel(10, 3), 0xFF808080);
    EXPECT_EQ(image.pixel(10, 16), 0xFFFFFFFF);
    // The inch labels are drawn in the ruler colour on the face grey.
    int ink = 0;
    for (int px = x(1440) - 6; px <= x(1440) + 6; ++px)
        for (int py = 4; py < 16; ++py) ink += image.pixel(px, py) != kFace;
    EXPECT_GT(ink, 5);
}

TEST_F(SamplePageTest, TwoTablesPerSheetShowSideBySideOnTheTurnedSheet) {
    ZunaPage* first = samplePage();
    ZunaPage* second = samplePage();
    doc.pages = {first, second};
    doc.tablePages = 2;
    doc.twoTablesPerPage = true;
    view.settings.printPreview = true;
    view.currentPage = 1;
    QImage image = render({0, 0, 1150, 900});
    keep(image, "two-page-preview.png");
    // The sheet lies across: white paper wider than high, grey around it.
    EXPECT_EQ(image.pixel(x(15000), y(11000)), 0xFFFFFFFF);
    EXPECT_EQ(image.pixel(x(16000) + 5, y(6000)), 0xFF808080);
    // Each page's bitmap, shrunk, in its half of the sheet: red then blue
    // in the left half, the same again in the right half.
    auto reds = [&](int from, int to) {
        int n = 0;
        for (int px = from; px < to; ++px)
            for (int py = 0; py < image.height(); ++py) n += image.pixel(px, py) == 0xFFFF0000;
        return n;
    };
    const int middle = x(8000);
    EXPECT_GT(reds(0, middle), 50);
    EXPECT_GT(reds(middle, image.width()), 50);
}

TEST_F(SamplePageTest, MetafileRectanglesAreFilledAtTheirScaledPlace) {
    ZunaPage* p = samplePage();
    addMetafiles(p);
    doc.pages = {p};
    doc.tablePages = 1;
    QImage image = render({0, 0, 900, 1150});
    keep(image, "sample-page-metafiles.png");
    // WMF: x 1440 + 2880 x 0.1 .. 0.5, y 5760 + 1440 x 0.2 .. 0.6 twips.
    EXPECT_EQ(image.pixel(x(2304), y(6336)), 0xFF0000FF);
    EXPECT_EQ(image.pixel(x(1600), y(6336)), 0xFFFFFFFF);  // left of it, blank
    EXPECT_EQ(image.pixel(x(3600), y(6336)), 0xFFFFFFFF);  // right of it, blank
    // EMF: x 4320 + 5760 x 0.1 .. 0.5, y 5760 + 2880 x 0.2 .. 0.6 twips,
    // filled where the fixture's later shapes leave it uncovered, and
    // nothing left of it.
    EXPECT_EQ(image.pixel(x(5184), y(7155)), 0xFF0000FF);
    EXPECT_EQ(image.pixel(x(4426), y(7306)), 0xFFFFFFFF);
}

TEST_F(SamplePageTest, ASelectedBitmapIsDrawnInverted) {
    doc.pages = {samplePage()};
    doc.tablePages = 1;
    view.selected = picture;
    QImage image = render({0, 0, 900, 1150});
    keep(image, "sample-page-picture-selected.png");
    EXPECT_EQ(image.pixel(x(1440) + 5, y(3600) + 5), 0xFF00FFFF);  // red inverted
    EXPECT_EQ(image.pixel(x(2880) - 5, y(3600) + 5), 0xFFFFFF00);  // blue inverted
}

TEST_F(SamplePageTest, AnEmptyDocumentSaysNoTableLoaded) {
    QImage image = render({0, 0, 400, 300}, Qt::magenta);
    keep(image, "no-table-loaded.png");
    // The whole client is filled, and the words are drawn from the centre.
    int ink = 0, left = 400, magenta = 0;
    for (int py = 0; py < 300; ++py)
        for (int px = 0; px < 400; ++px) {
            const QRgb p = image.pixel(px, py);
            magenta += p == 0xFFFF00FF;
            if (qGray(p) < 128) {  // the text is smoothed; its dark pixels
                ++ink;
                left = std::min(left, px);
            }
        }
    EXPECT_EQ(magenta, 0);
    EXPECT_GT(ink, 100);
    EXPECT_GE(left, 200);
}
