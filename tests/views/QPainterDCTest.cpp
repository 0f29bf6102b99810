// The Windows drawing rules of the QPainter device context, each probed on
// an image: what the painters were tested to draw on the recording context
// must be the pixels that appear.

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/RecordingDC.h"
#include "platform/TextMeasure.h"
#include "tests/common/Artefacts_qt.h"
#include "views/qt/QPainterDC.h"

using platform::Point;
using platform::Rect;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// A white image of w x h drawn on by f through a QPainterDC.
QImage draw(int w, int h, const std::function<void(QPainterDC&)>& f) {
    // Format_RGB32 makes pixel() report an alpha of 0xFF everywhere, so reads can be compared
    // directly with kWhite and kBlack and any other colour written as 0xFFRRGGBB.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        // The inner scope ends the QPainterDC's life before painter.end() is called, while the
        // painter is still active on the image.
        QPainterDC dc(painter);
        f(dc);
    }
    painter.end();
    return image;
}

// A negative height here is the em size in pixels (the FreeType reference below is asked for the
// same em); APositiveFontHeightIsTheCellHeight shows a positive one gives the whole cell height
// instead.
platform::LogFont arial(int height) {
    platform::LogFont f;
    f.lfHeight = height;
    f.setFaceName("Arial");
    return f;
}

// Columns (or rows) of the image holding any non-white pixel.
struct Ink {
    int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; -1 when none
};
// A null area means the whole image. Rows are scanned top to bottom, so top is the first inked row
// and bottom the last; left and right are the least and greatest inked columns seen, e.g. one
// black pixel at (3,4) gives 3,4,3,4. Anything not exactly kWhite counts as ink.
Ink inkOf(const QImage& image, QRect area = {}) {
    if (area.isNull()) area = image.rect();
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == kWhite) continue;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            if (x > ink.right) ink.right = x;
            if (ink.top < 0) ink.top = y;
            ink.bottom = y;
        }
    return ink;
}

}  // namespace

// lastIn is the pixel one step back from the end toward the start, and firstOut the end point
// itself, which must stay white for every direction and for both a solid and a dashed pen.
TEST(QPainterDC, ALineLeavesOutItsEndPixel) {
    struct Case {
        Point from, to, lastIn, firstOut;
    };
    const Case cases[] = {
        {{10, 10}, {20, 10}, {19, 10}, {20, 10}},  // right
        {{20, 12}, {10, 12}, {11, 12}, {10, 12}},  // left
        {{5, 10}, {5, 20}, {5, 19}, {5, 20}},      // down
        {{10, 10}, {15, 15}, {14, 14}, {15, 15}},  // diagonal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.to.x) + "," + std::to_string(c.to.y));
        for (platform::PenStyle style : {platform::PenStyle::Solid, platform::PenStyle::Dash}) {
            QImage image = draw(30, 30, [&](QPainterDC& dc) {
                dc.selectPen(platform::Pen{style, 1, 0});
                dc.line(c.from, c.to);
            });
            EXPECT_EQ(image.pixel(c.from.x, c.from.y), kBlack);
            EXPECT_EQ(image.pixel(c.lastIn.x, c.lastIn.y), kBlack);
            EXPECT_EQ(image.pixel(c.firstOut.x, c.firstOut.y), kWhite);
        }
    }
}

// The probe column x=30 is in the middle of the line, away from either end. Width 3 must ink rows
// 29..31 and width 6 rows 27..32: the extra row of an even width falls above the centre line.
TEST(QPainterDC, AWidePenCoversItsWidthAcrossTheLine) {
    for (int width : {2, 3, 6, 10}) {
        SCOPED_TRACE(width);
        QImage image = draw(60, 60, [&](QPainterDC& dc) {
            dc.selectPen(platform::Pen{platform::PenStyle::Solid, width, 0});
            dc.line({20, 30}, {40, 30});
        });
        const Ink column = inkOf(image, QRect(30, 0, 1, 60));
        EXPECT_EQ(column.bottom - column.top + 1, width);
        EXPECT_EQ(column.top, 30 - width / 2);
    }
}

// The rectangle gets a black outline and a red brush; fillRect has no outline, so its black comes
// from the brush alone.
TEST(QPainterDC, ARectangleLeavesOutItsRightAndBottomEdges) {
    QImage image = draw(50, 50, [](QPainterDC& dc) {
        dc.selectPen(platform::Pen{platform::PenStyle::Solid, 1, 0});
        dc.selectBrush(platform::Brush{platform::BrushStyle::Solid, platform::rgb(255, 0, 0)});
        dc.rectangle(Rect{10, 10, 20, 20});
        dc.fillRect(Rect{30, 30, 40, 40}, platform::Brush{platform::BrushStyle::Solid, 0});
    });
    // Outline on left..right-1, top..bottom-1; the brush inside.
    EXPECT_EQ(image.pixel(10, 10), kBlack);
    EXPECT_EQ(image.pixel(19, 19), kBlack);
    EXPECT_EQ(image.pixel(19, 15), kBlack);
    // The brush's red fills the interior, inside the one-pixel outline.
    EXPECT_EQ(image.pixel(15, 15), 0xFFFF0000);
    EXPECT_EQ(image.pixel(20, 15), kWhite);
    EXPECT_EQ(image.pixel(15, 20), kWhite);
    // A fill the same.
    EXPECT_EQ(image.pixel(30, 30), kBlack);
    EXPECT_EQ(image.pixel(39, 39), kBlack);
    EXPECT_EQ(image.pixel(40, 39), kWhite);
    EXPECT_EQ(image.pixel(39, 40), kWhite);
    // The fill starts exactly at its left edge, column 30.
    EXPECT_EQ(image.pixel(29, 35), kWhite);
}

// With antialiasing any edge would show a grey pixel, so every pixel must be pure white or pure
// black; the count above 200 keeps an empty image from passing.
TEST(QPainterDC, LinesAndFillsAreNotAntialiased) {
    QImage image = draw(60, 60, [](QPainterDC& dc) {
        dc.selectPen(platform::Pen{platform::PenStyle::Solid, 1, 0});
        dc.line({3, 5}, {50, 37});
        dc.selectPen(platform::Pen{platform::PenStyle::Solid, 5, 0});
        dc.line({5, 50}, {55, 20});
        dc.selectBrush(platform::Brush{platform::BrushStyle::Solid, 0});
        dc.polygon({{40, 40}, {58, 45}, {42, 58}});
    });
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            ASSERT_TRUE(p == kWhite || p == kBlack) << x << "," << y;
            inked += p == kBlack;
        }
    EXPECT_GT(inked, 200);
    // (46,48) lies inside the triangle (40,40), (58,45), (42,58), so the polygon was filled by the
    // brush, not just outlined.
    EXPECT_EQ(image.pixel(46, 48), kBlack);  // inside the polygon
}

TEST(QPainterDC, FontsAreSizedInPixelsAndTextPlacedByItsTopLeftCorner) {
    // FreeType's metrics for the same face and em size are the reference that the context's text
    // metrics must equal exactly.
    platform::FreeTypeTextMeasurer measurer;
    for (int em : {12, 40}) {
        SCOPED_TRACE(em);
        const platform::FontMetrics& m = measurer.metrics({"Arial", em, 400, false});
        platform::TextMetrics tm;
        QImage image = draw(200, 100, [&](QPainterDC& dc) {
            dc.selectFont(arial(-em));
            dc.setBackMode(platform::BackMode::Transparent);
            tm = dc.textMetrics();
            dc.textOut({10, 20}, "H");
        });
        EXPECT_EQ(tm.height, m.lineHeight);
        EXPECT_EQ(tm.ascent, m.ascent);
        const Ink ink = inkOf(image);
        ASSERT_GE(ink.top, 0);
        // The H stands on the baseline, ascent below the top; its height is
        // the cap height, about 0.72 em in Arial.
        EXPECT_NEAR(ink.bottom, 20 + m.ascent - 1, 1);
        EXPECT_NEAR(ink.bottom - ink.top + 1, em * 0.72, 1.5);
        EXPECT_GE(ink.left, 10);
    }
}

// extent equals 20 advances only if each bar is measured at the same whole-pixel advance; the
// drawn run must then step by that advance, so with an advance of 4 the run's right ink is the
// single bar's plus 76.
TEST(QPainterDC, ADrawnStringIsAsWideAsItsExtent) {
    // Twenty bars at an em whose natural advance is fractional: drawn at any
    // other advance the last bar would drift off the measured place.
    const std::string bars(20, '|');
    int extent = 0, advance = 0;
    QImage image = draw(400, 40, [&](QPainterDC& dc) {
        dc.selectFont(arial(-13));
        dc.setBackMode(platform::BackMode::Transparent);
        extent = dc.textExtent(bars).cx;
        advance = dc.textExtent("|").cx;
        dc.textOut({10, 5}, bars);
        dc.textOut({10, 22}, "|");
    });
    ASSERT_EQ(extent, 20 * advance);
    // The top 20 rows hold the run at y=5 and the bottom 20 the lone bar at y=22, so each is
    // measured without the other.
    const Ink run = inkOf(image, QRect(0, 0, 400, 20));
    const Ink one = inkOf(image, QRect(0, 20, 400, 20));
    ASSERT_GE(one.left, 0);
    EXPECT_EQ(run.left, one.left);
    EXPECT_EQ(run.right, one.right + 19 * advance);
    // The last bar's ink must end inside the measured box, before column 10+extent.
    EXPECT_LT(run.right, 10 + extent);
}

// In opaque mode the blue back colour fills the text's whole cell, from (10,5) to one pixel short
// of extent in each direction.
TEST(QPainterDC, OpaqueTextFillsItsCellAndClippedTextStaysInItsBox) {
    platform::Size cell;
    QImage image = draw(200, 60, [&](QPainterDC& dc) {
        dc.selectFont(arial(-16));
        dc.setBackColour(platform::rgb(0, 0, 255));
        dc.setBackMode(platform::BackMode::Opaque);
        cell = dc.textExtent("Ab");
        dc.textOut({10, 5}, "Ab");
        const Rect box{100, 30, 110, 50};
        dc.extTextOut({100, 30}, platform::ETO_CLIPPED, &box, "WWWW");
    });
    EXPECT_EQ(image.pixel(10, 5), 0xFF0000FF);
    EXPECT_EQ(image.pixel(10 + cell.cx - 1, 5 + cell.cy - 1), 0xFF0000FF);
    EXPECT_EQ(image.pixel(10 + cell.cx, 5), kWhite);
    // The search area spans columns 90..199, wider than the 100..110 box on both sides;
    // ETO_CLIPPED must keep the wide W's ink to columns 100..109, leaving out the box's right
    // edge.
    const Ink clipped = inkOf(image, QRect(90, 25, 110, 35));
    EXPECT_EQ(clipped.left, 100);
    EXPECT_EQ(clipped.right, 109);
}

// The black fill covers x 0..19 and the inversion 10..29, so (15,15) turns black to white, (25,25)
// white to black, and (30,30) lies past the inverted area.
TEST(QPainterDC, InvertAndFocusFramesUndoThemselves) {
    QImage image = draw(40, 40, [](QPainterDC& dc) {
        dc.fillRect(Rect{0, 0, 20, 40}, platform::Brush{platform::BrushStyle::Solid, 0});
        dc.invertRect(Rect{10, 10, 30, 30});
    });
    EXPECT_EQ(image.pixel(15, 15), kWhite);
    EXPECT_EQ(image.pixel(25, 25), kBlack);
    EXPECT_EQ(image.pixel(30, 30), kWhite);
    // Drawing the same focus frame twice must leave no ink at all, each pixel the second frame
    // touches turned back.
    QImage twice = draw(40, 40, [](QPainterDC& dc) {
        dc.drawFocusRect(Rect{5, 5, 30, 30});
        dc.drawFocusRect(Rect{5, 5, 30, 30});
    });
    EXPECT_EQ(inkOf(twice).left, -1);
    // A single frame is dotted: (5,5) is inked, its neighbour (6,5) is not, and the interior stays
    // untouched.
    QImage once = draw(40, 40, [](QPainterDC& dc) { dc.drawFocusRect(Rect{5, 5, 30, 30}); });
    EXPECT_NE(once.pixel(5, 5), kWhite);
    EXPECT_EQ(once.pixel(6, 5), kWhite);
    EXPECT_EQ(once.pixel(15, 15), kWhite);
}

// The 2x1 picture stretched to 20x10 becomes two 10x10 blocks with a hard edge between columns 9
// and 10; inverted, red 0xFF0000 becomes 0x00FFFF and blue 0x0000FF becomes 0xFFFF00.
TEST(QPainterDC, PicturesStretchByNearestPixelAndInvert) {
    platform::Image picture{2, 1, {0xFFFF0000, 0xFF0000FF}};
    QImage image = draw(40, 20, [&](QPainterDC& dc) {
        dc.drawImage(picture, Rect{0, 0, 20, 10}, Rect{0, 0, 2, 1}, false);
        dc.drawImage(picture, Rect{20, 10, 40, 20}, Rect{0, 0, 2, 1}, true);
    });
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000);
    EXPECT_EQ(image.pixel(9, 9), 0xFFFF0000);
    EXPECT_EQ(image.pixel(10, 0), 0xFF0000FF);
    EXPECT_EQ(image.pixel(19, 9), 0xFF0000FF);
    EXPECT_EQ(image.pixel(20, 10), 0xFF00FFFF);  // red inverted
    EXPECT_EQ(image.pixel(39, 19), 0xFFFFFF00);  // blue inverted
}

// Two intersections narrow the clip to 5..10 each way; the red pen is selected after save, so
// after restore the line must be black again and both drawings, which lie outside that clip, must
// appear.
TEST(QPainterDC, RestoreGivesBackTheClipAndTools) {
    Rect inner, outer;
    QImage image = draw(40, 40, [&](QPainterDC& dc) {
        const int saved = dc.save();
        dc.intersectClip(Rect{0, 0, 10, 10});
        dc.intersectClip(Rect{5, 5, 20, 20});
        inner = dc.clipBox();
        dc.selectPen(platform::Pen{platform::PenStyle::Solid, 1, platform::rgb(255, 0, 0)});
        dc.restore(saved);
        outer = dc.clipBox();
        dc.line({0, 30}, {40, 30});
        dc.fillRect(Rect{0, 0, 40, 4}, platform::Brush{platform::BrushStyle::Solid, 0});
    });
    EXPECT_EQ(inner, (Rect{5, 5, 10, 10}));
    EXPECT_EQ(outer, (Rect{0, 0, 40, 40}));
    EXPECT_EQ(image.pixel(35, 30), kBlack);
    EXPECT_EQ(image.pixel(35, 2), kBlack);
}

// At ratio 2 the 120x120 image is 60x60 logical pixels; the horizontal from (5,5) to (25,5) should
// ink device rows 10..11 and columns 10..49.
TEST(QPainterDC, AtRatioTwoAThinLineOfAnyKindIsOneLogicalPixelWide) {
    // The off-screen picture of a high-density window: every line drawn with
    // a thin pen covers the same two device pixels across, whatever its
    // direction or dashes, and ends a logical pixel short.
    QImage image(120, 120, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        QPainterDC dc(painter);
        dc.selectPen(platform::Pen{platform::PenStyle::Solid, 1, 0});
        dc.line({5, 5}, {25, 5});
        dc.line({5, 20}, {25, 40});
        dc.selectPen(platform::Pen{platform::PenStyle::Dot, 1, 0});
        dc.line({40, 10}, {40, 50});
    }
    painter.end();
    // From (x,y) it steps at most six pixels along the chosen direction until it reaches black,
    // then counts the black pixels that follow; the comma operator does the step and the count in
    // one statement.
    auto across = [&](int x, int y, bool down) {
        int n = 0;
        while (image.pixel(x, y) != kBlack && n < 6) down ? ++y : ++x, ++n;
        int k = 0;
        while (image.pixel(x, y) == kBlack) down ? ++y : ++x, ++k;
        return k;
    };
    // Starting at device row 8, two rows above the line, it should meet rows 10 and 11.
    EXPECT_EQ(across(30, 8, true), 2);       // horizontal
    // At logical x=10 the diagonal from (5,20) to (25,40) is at logical y=25, device rows 50..51.
    EXPECT_EQ(across(20, 50, true), 2);      // diagonal, one step of it
    // The dotted line at logical x=40 covers device columns 80..81; the walk starts two columns to
    // its left on row 21.
    EXPECT_EQ(across(78, 21, false), 2);     // dotted, across one dot
    // The end point at logical x=25 is left out, so the last inked device columns are 48..49.
    EXPECT_EQ(image.pixel(49, 10), kBlack);  // last pixel of the horizontal
    EXPECT_EQ(image.pixel(50, 10), kWhite);  // its end point left out
}

// The columns of the image holding ink, as runs: where each glyph's ink (or
// a group of touching glyphs) begins and ends.
std::vector<std::pair<int, int>> inkRuns(const QImage& image) {
    // The loop runs one step past the last column, where no pixel is read and ink is false, so a
    // run reaching the right edge is still closed. A pixel counts as ink when its grey is below
    // 128, e.g. inked columns 3..5 give the pair (3,5).
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        bool ink = false;
        for (int y = 0; x < image.width() && y < image.height() && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 128;
        if (ink && start < 0) start = x;
        if (!ink && start >= 0) {
            runs.emplace_back(start, x - 1);
            start = -1;
        }
    }
    return runs;
}

// On a window at device-pixel ratio 2, text is measured and drawn at the
// size its glyphs are drawn: 100 % there is what 200 % is at ratio 1, glyph
// for glyph, not the small size's rounded advances doubled.
TEST(QPainterDC, AtRatioTwoTextIsPlacedAsAtTwiceTheSize) {
    const std::string text = "TABLE 1 Q1. How often oft en";
    // Both renders use 800x40 device pixels; the start x, 5 at ratio 2 and 10 at ratio 1, is
    // device column 10 either way.
    const auto render = [&](qreal ratio, int em, int* extent) {
        // The same device pixels either way.
        QImage image(800, 40, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        {
            QPainterDC dc(painter);
            dc.selectFont(arial(-em));
            dc.setBackMode(platform::BackMode::Transparent);
            dc.textOut({static_cast<int>(5 * 2 / ratio), 0}, text);
            *extent = dc.textExtent(text).cx;
        }
        painter.end();
        return image;
    };
    int small = 0, large = 0;
    // 13 pixels at ratio 2 and 26 at ratio 1 are the same size in device pixels, so their glyph
    // runs must match column for column.
    const QImage atTwo = render(2, 13, &small);
    const QImage atOne = render(1, 26, &large);
    atTwo.save(artefactPath(QStringLiteral("text-at-ratio-two.png")));
    atOne.save(artefactPath(QStringLiteral("text-at-twice-the-size.png")));
    const auto runs = inkRuns(atTwo);
    // More than 15 runs show the text was drawn and split into separate glyphs before the runs are
    // compared.
    ASSERT_GT(runs.size(), 15u);
    EXPECT_EQ(runs, inkRuns(atOne));
    // The extent is the drawn width, in the window's own pixels.
    EXPECT_EQ(small, (large + 1) / 2);
}

// Each recorded drawText call gives a line's top-left corner and its text; the expected ink is the
// union of the lines' cells, x..x+cx-1 by y..y+cy-1, with top taken from the first line and bottom
// from the last.
TEST(QPainterDC, FormattedTextLandsWhereTheRecordingContextPlacedIt) {
    // Each line of drawText is an opaque cell, so its blue box shows where
    // the line was put: the same place the recording context writes down.
    platform::FreeTypeTextMeasurer measurer;
    const Rect box{20, 20, 180, 90};
    struct Case {
        const char* text;
        unsigned flags;
    };
    using namespace platform;
    const Case cases[] = {
        {"Hi", DT_LEFT | DT_TOP},
        {"Hi", DT_CENTER},
        {"Hi", DT_RIGHT},
        {"Hi", DT_SINGLELINE | DT_VCENTER | DT_CENTER},
        {"Hi", DT_SINGLELINE | DT_BOTTOM | DT_RIGHT},
        {"one two three four five six seven eight", DT_WORDBREAK},
        {"one two three four five six seven eight", DT_WORDBREAK | DT_CENTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " flags " + std::to_string(c.flags));
        platform::RecordingDC recording(&measurer);
        recording.selectFont(arial(-14));
        Rect r = box;
        recording.drawText(c.text, r, c.flags);
        Ink expected;
        int lines = 0;
        for (const std::string& call : recording.calls()) {
            int x, y;
            char text[64] = {};
            // Up to 63 characters up to the closing quote are read; calls of any other form are
            // skipped.
            if (std::sscanf(call.c_str(), "drawText %d,%d \"%63[^\"]", &x, &y, text) != 3) continue;
            const platform::Size s = recording.textExtent(text);
            ++lines;
            if (expected.left < 0 || x < expected.left) expected.left = x;
            if (expected.top < 0) expected.top = y;
            expected.right = std::max(expected.right, x + s.cx - 1);
            expected.bottom = y + s.cy - 1;
        }
        ASSERT_GE(expected.left, 0);
        // In the 160-pixel-wide box only the word-break cases should wrap onto several lines.
        EXPECT_EQ(lines > 1, (c.flags & DT_WORDBREAK) != 0);
        Rect calc = box, calcRecorded = box;
        QImage image = draw(200, 120, [&](QPainterDC& dc) {
            dc.selectFont(arial(-14));
            dc.setBackColour(platform::rgb(0, 0, 255));
            Rect drawn = box;
            dc.drawText(c.text, drawn, c.flags);
            // The DT_CALCRECT call resizes calc, which must equal what the recording context
            // computes for the same text and flags.
            dc.drawText(c.text, calc, c.flags | DT_CALCRECT);
        });
        recording.drawText(c.text, calcRecorded, c.flags | DT_CALCRECT);
        const Ink ink = inkOf(image);
        EXPECT_EQ(ink.left, expected.left);
        EXPECT_EQ(ink.top, expected.top);
        EXPECT_EQ(ink.right, expected.right);
        EXPECT_EQ(ink.bottom, expected.bottom);
        EXPECT_EQ(calc, calcRecorded);
    }
}

// The box spans 10..60, so clipped text's ink must end at column 59; with DT_NOCLIP the same line
// runs on past column 100.
TEST(QPainterDC, TextLongerThanItsBoxIsCutAtTheBoxUnlessNotClipped) {
    const Rect box{10, 10, 60, 40};
    for (bool noClip : {false, true}) {
        QImage image = draw(200, 60, [&](QPainterDC& dc) {
            dc.selectFont(arial(-14));
            dc.setBackColour(platform::rgb(0, 0, 255));
            Rect r = box;
            dc.drawText("a very long line of text", r,
                        platform::DT_SINGLELINE | (noClip ? platform::DT_NOCLIP : 0u));
        });
        const Ink ink = inkOf(image);
        if (noClip)
            EXPECT_GT(ink.right, 100);
        else
            EXPECT_EQ(ink.right, 59);
    }
}

// A positive lfHeight is the cell height, here 40 pixels within one.
TEST(QPainterDC, APositiveFontHeightIsTheCellHeight) {
    int height = 0;
    draw(10, 10, [&](QPainterDC& dc) {
        platform::LogFont f = arial(40);
        dc.selectFont(f);
        height = dc.textMetrics().height;
    });
    EXPECT_NEAR(height, 40, 1);
}

// Decoration pixels are found by comparing a decorated and a plain render at zoom 1 and 2, with
// expected positions scaled to device pixels and one logical pixel of tolerance.
TEST(QPainterDC, UnderlineAndStrikeoutLieUnderTheirOwnText) {
    // A run away from the origin, on a painter scaled as the zoomed view and
    // the preview scale theirs: the decoration is what a decorated run adds
    // to the same run drawn plain, and it must lie across the run's own box.
    const Point at{70, 45};
    const std::string text = "HHHHHH";
    for (int zoom : {1, 2}) {
        for (bool underline : {true, false}) {
            SCOPED_TRACE(std::to_string(zoom) + (underline ? " underline" : " strikeout"));
            platform::Size extent;
            platform::TextMetrics tm;
            // Draws the run with or without the decoration; extent and metrics are taken from the
            // same context that draws, and are the same in both renders.
            auto run = [&](bool decorated) {
                QImage image(400 * zoom, 160 * zoom, QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.scale(zoom, zoom);
                {
                    QPainterDC dc(painter);
                    platform::LogFont f = arial(-16);
                    if (decorated) (underline ? f.lfUnderline : f.lfStrikeOut) = 1;
                    dc.selectFont(f);
                    dc.setBackMode(platform::BackMode::Transparent);
                    extent = dc.textExtent(text);
                    tm = dc.textMetrics();
                    dc.textOut(at, text);
                }
                painter.end();
                return image;
            };
            const QImage plain = run(false);
            QImage decoration = run(true);
            // Every pixel the decoration did not change is whitened, leaving only the underline or
            // strikeout.
            for (int y = 0; y < decoration.height(); ++y)
                for (int x = 0; x < decoration.width(); ++x)
                    if (decoration.pixel(x, y) == plain.pixel(x, y))
                        decoration.setPixel(x, y, kWhite);
            const Ink line = inkOf(decoration);
            ASSERT_GE(line.left, 0) << "no line drawn";
            // Across the run from its first to its last pixel.
            EXPECT_NEAR(line.left, at.x * zoom, zoom);
            EXPECT_NEAR(line.right, (at.x + extent.cx) * zoom - 1, zoom);
            // Just below the baseline, or through the capitals.
            const int baseline = (at.y + tm.ascent) * zoom;
            // An underline starts no higher than one logical pixel above the baseline and stays
            // within the cell; a strikeout lies below the cell's top two rows and more than two
            // logical pixels above the baseline.
            if (underline) {
                EXPECT_GE(line.top, baseline - zoom);
                EXPECT_LE(line.bottom, (at.y + tm.height) * zoom);
            } else {
                EXPECT_GE(line.top, (at.y + 2) * zoom);
                EXPECT_LT(line.bottom, baseline - 2 * zoom);
            }
            // The line is at most three logical pixels tall, scaled by the zoom.
            EXPECT_LE(line.bottom - line.top, 3 * zoom) << "one thin line";
        }
    }
}
