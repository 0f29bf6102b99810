// The table view on a large TAB file, offscreen: how long until the first
// page is painted while the file still loads, and how long one repaint takes
// after a page step and after a scroll step (what the step invalidated, as
// the event loop paints it). Usage: view_bench FILE [STEPS]
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/CTabvane32Doc.h"
#include "engine/paint/ViewSizing.h"
#include "tests/common/ScriptedPrompter.h"
#include "views/TableView.h"
#include "windoc/Prompter.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Stats {
    double median = 0, worst = 0;
};
Stats stats(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [STEPS]\n", argv[0]);
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const std::string path = argv[1];
    const int steps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;

    // The windowed program pumps events between pages; so does this host.
    ScriptedPrompter host;
    setPrompter(&host);
    CTabvane32Doc doc;
    TableView view(doc);
    view.resize(1024, 768);
    view.show();
    QApplication::processEvents();

    const auto start = Clock::now();
    double firstPaint = -1;
    int pagesAtFirstPaint = 0;
    const int paintsBefore = view.paints;
    host.onPump = [&] {
        QApplication::processEvents();
        if (firstPaint < 0 && view.paints > paintsBefore && doc.pageList) {
            firstPaint = ms(Clock::now() - start);
            pagesAtFirstPaint = doc.pageCount;
        }
    };
    if (!doc.OnOpenDocument(path)) {
        std::fprintf(stderr, "the file did not open\n");
        return 1;
    }
    const double loaded = ms(Clock::now() - start);
    host.onPump = nullptr;
    view.layoutView();
    QApplication::processEvents();
    std::printf("load: %d pages in %.0f ms\n", doc.pageCount, loaded);
    if (firstPaint >= 0)
        std::printf("time to page 1: %.0f ms (painted with %d pages loaded; aim 1000 ms)\n", firstPaint,
                    pagesAtFirstPaint);
    else
        std::printf("time to page 1: not painted before the load ended\n");

    std::vector<double> pageSteps, scrollSteps;
    for (int i = 0; i < steps; ++i) {
        const auto t0 = Clock::now();
        if (view.currentIndex() + 1 >= doc.pageCount)
            view.firstTablePage();
        else
            view.nextPage();
        QApplication::processEvents();  // paints what the step invalidated
        pageSteps.push_back(ms(Clock::now() - t0));
    }
    view.firstTablePage();
    QApplication::processEvents();
    const bool vertical = view.verticalBar()->isEnabled();
    for (int i = 0; i < steps; ++i) {
        const auto t0 = Clock::now();
        const int code = (i / 20) % 2 == 0 ? paint::LineDown : paint::LineUp;
        if (vertical)
            view.vScroll(code, 0);
        else
            view.hScroll(code, 0);
        QApplication::processEvents();  // paints the strip that came into view
        scrollSteps.push_back(ms(Clock::now() - t0));
    }
    const Stats p = stats(pageSteps), s = stats(scrollSteps);
    std::printf("repaint after a page step: median %.2f ms, worst %.2f ms (aim 16 ms)\n", p.median, p.worst);
    std::printf("repaint after a scroll step: median %.2f ms, worst %.2f ms (aim 16 ms)\n", s.median, s.worst);
    setPrompter(nullptr);
    return 0;
}
