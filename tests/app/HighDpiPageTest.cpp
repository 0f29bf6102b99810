// The page on a high-DPI screen: Qt scales the whole window, the page is
// laid out in logical pixels, so at the same window size a screen of twice
// the pixel ratio shows every ruler mark at twice the screen pixels, drawn
// at the screen's own resolution, and a click lands on the same cell.
//
// The test programs run at scale 1; the test runs itself again as a child
// program at QT_SCALE_FACTOR=2, which does the same steps, checks its click
// and its sharpness and reports its ruler marks for the parent to compare.

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/paint/PagePainter.h"
#include "tests/app/TestApp.h"
#include "tests/common/Artefacts_qt.h"
#include "tests/common/Golden.h"
#include "tests/views/PrivateUserFolder.h"
#include "views/document/TableView.h"

namespace fs = std::filesystem;

namespace {

// Set in the child program: where it writes what it measured.
constexpr const char* kReportVariable = "TABVANE_HIGH_DPI_REPORT";

// What one run measured: the view's logical size, the screen's pixel ratio
// and the screen-pixel columns of the top ruler's long marks.
struct Measured {
    int width = 0;
    int height = 0;
    double ratio = 0;
    std::vector<int> marks;

    std::string text() const {
        std::ostringstream out;
        out << width << ' ' << height << ' ' << ratio;
        for (int x : marks) out << ' ' << x;
        return out.str();
    }
    static Measured parse(const std::string& text) {
        Measured m;
        std::istringstream in(text);
        in >> m.width >> m.height >> m.ratio;
        for (int x; in >> x;) m.marks.push_back(x);
        return m;
    }
};

bool isRulerColour(QRgb p) {
    const platform::Colour c = paint::PagePainter::kRulerColour;
    return qRed(p) == static_cast<int>(c & 0xFF) &&
           qGreen(p) == static_cast<int>((c >> 8) & 0xFF) &&
           qBlue(p) == static_cast<int>((c >> 16) & 0xFF);
}

// The screen-pixel columns where the top ruler has a half-inch mark: a line
// one logical pixel wide of the ruler's colour, six logical pixels high,
// standing alone (the eighths are two high, the digits are no such line).
std::vector<int> longMarks(const QImage& shot, double ratio, int rulerWidth, int rulerHeight) {
    const int r = static_cast<int>(ratio);
    const int bandBottom = (rulerHeight - 2) * r;  // above the band's own edge lines
    std::vector<int> counts(static_cast<size_t>(shot.width()), 0);
    for (int x = rulerWidth * r; x < shot.width(); ++x)
        for (int y = 0; y < bandBottom; ++y)
            counts[static_cast<size_t>(x)] += isRulerColour(shot.pixel(x, y));
    std::vector<int> marks;
    for (int x = rulerWidth * r; x + r < shot.width(); ++x) {
        bool line =
            counts[static_cast<size_t>(x - 1)] == 0 && counts[static_cast<size_t>(x + r)] == 0;
        for (int i = 0; i < r; ++i) line = line && counts[static_cast<size_t>(x + i)] == 6 * r;
        if (line) marks.push_back(x);
    }
    return marks;
}

// Whether the area is drawn at the screen's own resolution and not drawn at
// one screen pixel a logical pixel and then enlarged: an enlargement without
// smoothing has every square of 2 x 2 screen pixels of one colour, one with
// smoothing greys the grid's one-pixel rules, which drawn at the screen's
// resolution are rows of pure black across the grid.
bool drawnAtScreenResolution(const QImage& shot, const QRect& area) {
    int finer = 0;
    for (int y = area.top() & ~1; y + 1 <= area.bottom(); y += 2)
        for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
            const QRgb p = shot.pixel(x, y);
            finer += shot.pixel(x + 1, y) != p || shot.pixel(x, y + 1) != p ||
                     shot.pixel(x + 1, y + 1) != p;
        }
    int blackRows = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int black = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            black += (shot.pixel(x, y) & 0xFFFFFF) == 0;
        blackRows += black >= area.width() / 2;
    }
    return finer > 100 && blackRows >= 2;
}

class HighDpiPage : public AppTest {
protected:
    PrivateUserFolder user;
    ChildFrame* frame = nullptr;
    TableView* view = nullptr;

    // The program on a copy of SAMPLE.TAB, its main window at one logical
    // size at every scale, the document window maximised, at 100 %.
    void startOnSample() {
        const std::string tab = folder.write("SAMPLE.TAB", testsupport::readSample("SAMPLE.TAB"));
        app = std::make_unique<TestApp>();
        app->profilePath = folder.file("Tabvane5.INI");
        const char* argv[] = {"Tabvane5", tab.c_str()};
        app->start(2, argv);
        app->mainFrame()->resize(1000, 760);
        app->mainFrame()->show();
        app->mainFrame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainFrame()));
        settle();
        ASSERT_FALSE(app->documents().empty());
        frame = app->documents().back()->frames.front();
        frame->showMaximized();
        settle();
        view = frame->tableView();
        ASSERT_NE(view, nullptr);
        frame->setZoom(100);
        settle();
    }

    ZunaCellArray* grid() {
        for (ZunaList* e = view->shownPage()->items(); e; e = e->next())
            if (e->type == ZI_CELL_ARRAY) return static_cast<ZunaCellArray*>(e);
        return nullptr;
    }

    // The page as drawn on this screen, its ruler marks measured; clicks
    // and drags must land on the cells under the mouse.
    Measured measure(const char* name) {
        Measured m;
        const QImage shot = view->grab().toImage();
        shot.save(artefactPath(QString("high-dpi-%1.png").arg(name)));
        m.width = view->width();
        m.height = view->height();
        m.ratio = view->devicePixelRatioF();
        m.marks = longMarks(shot, m.ratio, view->geometry.rulerWidth, view->geometry.rulerHeight);

        ZunaCellArray* g = grid();
        EXPECT_NE(g, nullptr);
        if (!g) return m;
        // A click on a cell well inside the grid selects that cell; a drag
        // from it to the cell below and right selects the four.
        const int row = g->rows() / 2, column = g->columns() / 2;
        auto centreOf = [&](int r, int c) {
            platform::Rect d;
            const platform::Point origin{g->rect.left, g->rect.top};
            g->cell(r, c)->deviceRect(view, d, &origin);
            return QPoint((d.left + d.right) / 2, (d.top + d.bottom) / 2);
        };
        struct Gesture {
            int toRow, toColumn;
        };
        for (const Gesture& gesture : {Gesture{row, column}, Gesture{row + 1, column + 1}}) {
            SCOPED_TRACE(gesture.toRow == row ? "click" : "drag");
            const QPoint from = centreOf(row, column),
                         to = centreOf(gesture.toRow, gesture.toColumn);
            QTest::mouseMove(view, from);
            QTest::mousePress(view, Qt::LeftButton, {}, from);
            if (to != from) QTest::mouseMove(view, to);
            QTest::mouseRelease(view, Qt::LeftButton, {}, to);
            settle();
            EXPECT_EQ(view->selectedItem(), g);
            const GridSelection s = view->cellSelection();
            EXPECT_EQ(s.firstRow, row);
            EXPECT_EQ(s.lastRow, gesture.toRow);
            EXPECT_EQ(s.firstColumn, column);
            EXPECT_EQ(s.lastColumn, gesture.toColumn);
        }

        if (m.ratio >= 2) {
            // The grid drawn at the screen's resolution, not enlarged.
            platform::Rect gr;
            const platform::Point pageOrigin{view->shownPage()->rect.left,
                                             view->shownPage()->rect.top};
            g->deviceRect(view, gr, &pageOrigin);
            // Where the grid shows, the scroll bars left aside.
            const QRect shown = QRect(gr.left, gr.top, gr.right - gr.left, gr.bottom - gr.top)
                                    .intersected(view->clientRect());
            const QRect area(shown.topLeft() * m.ratio, shown.size() * m.ratio);
            EXPECT_TRUE(drawnAtScreenResolution(shot, area)) << "the page is an enlargement";
        }
        return m;
    }
};

}  // namespace

TEST_F(HighDpiPage, AtTwiceThePixelRatioTheRulersInchTakesTwiceTheScreenPixels) {
    startOnSample();
    const Measured here = measure(qEnvironmentVariableIsSet(kReportVariable) ? "2" : "1");
    if (const QByteArray report = qgetenv(kReportVariable); !report.isEmpty()) {
        // The child: its figures go to the parent.
        std::ofstream(report.toStdString()) << here.text();
        return;
    }
    ASSERT_EQ(here.ratio, 1.0);
    ASSERT_GE(here.marks.size(), 4u) << here.text();

    const std::string report = folder.file("scale-2.txt");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", "2");
    env.insert(kReportVariable, QString::fromStdString(report));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString filter =
        QStringLiteral("--gtest_filter=%1.%2")
            .arg(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name(),
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    child.start(QCoreApplication::applicationFilePath(), {filter});
    ASSERT_TRUE(child.waitForStarted(60000));
    // No deadline a slow machine reaches: CTest's own limit ends a hang.
    ASSERT_TRUE(child.waitForFinished(-1));
    const std::string output = child.readAll().toStdString();
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    ASSERT_TRUE(fs::exists(report)) << output;
    const Measured there = Measured::parse(testsupport::readFile(report));

    ASSERT_EQ(there.ratio, 2.0) << there.text();
    ASSERT_EQ(there.width, here.width) << "the view's logical size differs between the runs";
    ASSERT_EQ(there.height, here.height) << "the view's logical size differs between the runs";
    std::vector<int> doubled;
    for (int x : here.marks) doubled.push_back(2 * x);
    EXPECT_EQ(there.marks, doubled) << "scale 1: " << here.text() << "\nscale 2: " << there.text();
}
