// Tabvane5's open path, offscreen: the application started as the program
// starts it, then one file opened as File Open opens it (document window,
// table view and contents pane, the loading dialog, the pumps between
// pages). Prints one line of figures for bench/open_bench.sh:
//   first=<ms to page 1 painted> last=<ms until every page is in>
//   pages=<table pages> peak=<peak resident MB> held=<MB held by the document>
// Time to page 1 is seen at the pumps, so it is late by at most one pump.
// Usage: open_bench FILE. Run it with XDG_* folders of its own (the script
// does): the program reads and writes its settings there.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/ChildFrame.h"
#include "app/TabvaneApp.h"
#include "engine/CTabvane32Doc.h"
#include "platform/MemoryReuse.h"
#include "platform/TempFolder.h"
#include "tests/common/ScriptedPrompter.h"
#include "views/TableView.h"
#include "windoc/Prompter.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return -1;
    return resident * sysconf(_SC_PAGESIZE);
}

// The table view of the document being opened, once its window exists.
TableView* openingView(const TabvaneApp& app) {
    if (app.documents().empty()) return nullptr;
    const OpenDocument& d = *app.documents().back();
    if (d.frames.empty()) return nullptr;
    return dynamic_cast<TableView*>(d.frames.front()->view());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    platform::keepFreedMemory();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    // Questions are answered as a closed box would answer them, and pumps
    // run the event loop as the program's own prompter does.
    ScriptedPrompter host;
    host.onPump = [] { QCoreApplication::processEvents(); };
    setPrompter(&host);
    int code = 0;
    {
        TabvaneApp app;
        app.instanceSocket.clear();
        const char* startArgs[] = {argv[0]};
        if (!app.start(1, startArgs)) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        QCoreApplication::processEvents();
        const long long before = residentBytes();

        const auto start = Clock::now();
        double first = -1;
        host.onPump = [&] {
            QCoreApplication::processEvents();
            if (first >= 0) return;
            TableView* view = openingView(app);
            if (view && view->paints > 0 && view->document().pageCount > 0) first = msSince(start);
        };
        const bool opened = app.OpenDocumentFile(argv[1]);
        const double last = msSince(start);
        host.onPump = [] { QCoreApplication::processEvents(); };
        QCoreApplication::processEvents();
        TableView* view = openingView(app);
        if (first < 0 && view && view->paints > 0) first = last;  // painted only at the end
        const long long held = residentBytes() - before;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        if (!opened || !view) {
            std::fprintf(stderr, "the file did not open\n");
            code = 1;
        } else {
            std::printf("first=%.0f last=%.0f pages=%d peak=%ld held=%.0f\n", first, last,
                        view->document().pageCount, usage.ru_maxrss / 1024, held / 1e6);
        }
        for (const auto& a : host.asked)
            std::fprintf(stderr, "asked (%s): %s\n", a.kind.c_str(), a.text.c_str());
        std::fflush(stdout);
        // The document is held to the end, as the program holds it; closing
        // it is not part of what is timed.
        platform::removeTempFolder();
        _exit(code);
    }
}
