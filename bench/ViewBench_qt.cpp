// The table view on a large TAB file, offscreen: how long until the first
// page is painted while the file still loads, and how long one repaint takes
// after a page step and after a scroll step (what the step invalidated, as
// the event loop paints it). Usage: view_bench FILE [STEPS]
#include <QApplication>
#include <QElapsedTimer>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/CTabvane32Doc.h"
#include "engine/paint/ViewSizing.h"
#include "tests/common/ScriptedPrompter.h"
#include "views/document/TableView.h"
#include "windoc/Prompter.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The process's processor time: on a busy machine it says what the wall
// clock would on an idle one, as long as one thread does the work.
double cpuMs() {
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

struct Stats {
    double median = 0, worst = 0;
};
Stats stats(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

// Keeps the last progress line of the load, which names its pass.
struct ProgressWatch : LoadingDialog {
    std::string last;
    void begin(const std::string&) override {}
    void progress(const platform::UserText& text) override { last = text.utf8(); }
    bool cancelled() override { return false; }
    void firstPageReady() override {}
    void end() override {}
};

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
    ProgressWatch watch;
    host.setLoadingDialog(&watch);
    CTabvane32Doc doc;
    TableView view(doc);
    view.resize(1024, 768);
    view.show();
    QApplication::processEvents();

    const auto start = Clock::now();
    const double cpuStart = cpuMs();
    double firstPaint = -1, measuringEnd = -1, firstPageIn = -1;
    double firstPaintCpu = -1, measuringEndCpu = -1;
    int pagesAtFirstPaint = 0;
    const int paintsBefore = view.paints;
    // Where the time to page 1 goes: the measuring pass over the whole file
    // (which fixes the zoom every page is laid out at) ends when the second
    // pass reports its first page; then the first page is handed over and
    // painted. Seen at the pumps, so each figure is late by at most one pump.
    host.onPump = [&] {
        const double now = ms(Clock::now() - start);
        if (measuringEnd < 0 && watch.last.rfind("Pass 2", 0) == 0) {
            measuringEnd = now;
            measuringEndCpu = cpuMs() - cpuStart;
        }
        if (firstPageIn < 0 && doc.pageCount > 0) firstPageIn = now;
        QApplication::processEvents();
        if (firstPaint < 0 && view.paints > paintsBefore && doc.pageList) {
            firstPaint = ms(Clock::now() - start);
            firstPaintCpu = cpuMs() - cpuStart;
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
        std::printf(
            "time to page 1: %.0f ms, %.0f ms processor (painted with %d pages loaded; aim 1000 "
            "ms)\n",
            firstPaint, firstPaintCpu, pagesAtFirstPaint);
    else
        std::printf("time to page 1: not painted before the load ended\n");
    if (measuringEnd >= 0)
        std::printf("  measuring pass over the whole file: %.0f ms, %.0f ms processor\n",
                    measuringEnd, measuringEndCpu);
    if (firstPageIn >= 0) std::printf("  first page handed to the view: %.0f ms\n", firstPageIn);

    std::vector<double> pageSteps, scrollSteps, pageStepsCpu, scrollStepsCpu;
    for (int i = 0; i < steps; ++i) {
        const auto t0 = Clock::now();
        const double c0 = cpuMs();
        if (view.currentIndex() + 1 >= doc.pageCount)
            view.firstTablePage();
        else
            view.nextPage();
        QApplication::processEvents();  // paints what the step invalidated
        pageSteps.push_back(ms(Clock::now() - t0));
        pageStepsCpu.push_back(cpuMs() - c0);
    }
    view.firstTablePage();
    QApplication::processEvents();
    const bool vertical = view.verticalBar()->isEnabled();
    for (int i = 0; i < steps; ++i) {
        const auto t0 = Clock::now();
        const double c0 = cpuMs();
        const int code = (i / 20) % 2 == 0 ? paint::LineDown : paint::LineUp;
        if (vertical)
            view.vScroll(code, 0);
        else
            view.hScroll(code, 0);
        QApplication::processEvents();  // paints the strip that came into view
        scrollSteps.push_back(ms(Clock::now() - t0));
        scrollStepsCpu.push_back(cpuMs() - c0);
    }
    // One notch of the wheel, down for a while then up, as the hand turns it.
    std::vector<double> wheelSteps, wheelStepsCpu;
    view.firstTablePage();
    QApplication::processEvents();
    const QPoint at(view.width() / 2, view.height() / 2);
    for (int i = 0; i < steps; ++i) {
        const auto t0 = Clock::now();
        const double c0 = cpuMs();
        const int delta = (i / 20) % 2 == 0 ? -120 : 120;
        QWheelEvent notch(at, view.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &notch);
        QApplication::processEvents();
        wheelSteps.push_back(ms(Clock::now() - t0));
        wheelStepsCpu.push_back(cpuMs() - c0);
    }
    const Stats w = stats(wheelSteps), wc = stats(wheelStepsCpu);
    const Stats p = stats(pageSteps), s = stats(scrollSteps);
    const Stats pc = stats(pageStepsCpu), sc = stats(scrollStepsCpu);
    std::printf(
        "repaint after a page step: median %.2f ms (%.2f ms processor), worst %.2f ms (aim 16 "
        "ms)\n",
        p.median, pc.median, p.worst);
    std::printf(
        "repaint after a scroll step: median %.2f ms (%.2f ms processor), worst %.2f ms (aim 16 "
        "ms)\n",
        s.median, sc.median, s.worst);
    std::printf(
        "repaint after a wheel notch: median %.2f ms (%.2f ms processor), worst %.2f ms (aim: a "
        "scroll step's)\n",
        w.median, wc.median, w.worst);
    host.setLoadingDialog(nullptr);
    setPrompter(nullptr);
    return 0;
}
