// Speed of a screen paint: a page of 3,000 cells (100 rows of 30 columns,
// grid lines, a count, percentage or label in every cell) painted at 100%
// into the off-screen image NoFlicker uses, then copied to a window-sized
// image, as the table view does for every paint of a full page.
// Reports the median and best time of a paint; the aim is 16 ms.
// Usage: paint_bench [paints] [device-pixel ratio]

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "baselib/FreeList.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/paint/PagePainter.h"
#include "engine/paint/PaintView.h"
#include "views/qt/OffscreenImage.h"
#include "views/qt/QPainterDC.h"

namespace {

constexpr int kRows = 100;
constexpr int kColumns = 30;
constexpr int kCellWidth = 500;   // twips: 33 pixels at 100%
constexpr int kCellHeight = 220;  // twips: 14 pixels

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int paints = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const double ratio = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 1.0;

    FreeList cellPool{4096, sizeof(ZunaCell)};
    FreeList arrayPool{4, sizeof(ZunaCellArray)};
    FreeList pagePool{4, sizeof(ZunaPage)};
    ZunaStrings strings;
    const int width = 720 + kColumns * kCellWidth + 720, height = 720 + kRows * kCellHeight + 720;
    ZunaPage* page = ZunaPage::create(pagePool, ZunaRect{0, 0, width, height});
    ZunaCellArray* grid = ZunaCellArray::create(
        arrayPool, ZunaRect{720, 720, 720 + kColumns * kCellWidth, 720 + kRows * kCellHeight},
        kRows, kColumns, nullptr, cellPool, strings);
    grid->editFormat().border = 0;
    const char* texts[] = {"1234", "56%",   "12.5%",          "AB",   "*",
                           "-",    "Total", "Net: Satisfied", "100%", "2718"};
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            grid->cell(r, c)->setText(c == 0 ? "Very satisfied" : texts[(r * 7 + c) % 10], strings);
    page->appendItem(grid);

    ModelPaintView view;
    view.props.thinLine = 150;
    view.props.thickLine = 250;
    paint::PageList doc;
    doc.pages = {page};
    doc.tablePages = 1;
    doc.paper = {0, 0, width, height};
    doc.content = {720, 720, width - 720, height - 720};
    // The whole page in the window, rulers included.
    const platform::Rect client{0, 0, view.geometry.toDeviceX(width) + 20,
                                view.geometry.toDeviceY(height) + 20};

    QImage window(qRound(client.right * ratio), qRound(client.bottom * ratio),
                  QImage::Format_RGB32);
    window.setDevicePixelRatio(ratio);
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(paints));
    std::clock_t cpu0 = 0;
    for (int i = 0; i < paints + 3; ++i) {
        if (i == 3) cpu0 = std::clock();
        const auto t0 = std::chrono::steady_clock::now();
        {
            QPainter painter(&window);
            QPainterDC dc(painter);
            OffscreenImage offscreen(painter, ratio);
            paint::PagePainter(view, doc).paint(dc, client, client, &offscreen);
        }
        const double t =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        if (i >= 3) ms.push_back(t);  // the first paints load the fonts
    }
    // Processor time is the steadier figure on a busy machine.
    const double cpu = (std::clock() - cpu0) * 1000.0 / CLOCKS_PER_SEC / paints;
    std::sort(ms.begin(), ms.end());
    std::printf(
        "page of %d cells, client %dx%d at ratio %.1f: median %.2f ms, best %.2f ms, worst %.2f ms "
        "over %d paints; processor %.2f ms a paint (aim: 16 ms)\n",
        kRows * kColumns, client.right, client.bottom, ratio, ms[ms.size() / 2], ms.front(),
        ms.back(), paints, cpu);
    window.save("paint_bench.png");
    destroyElement(page);
    return 0;
}
