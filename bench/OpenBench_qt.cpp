// Tabvane5's open path, offscreen: the application started as the program
// starts it, then one file opened as File Open opens it (document window,
// table view and contents pane, the loading dialog, the pumps between
// pages). Prints one line of figures for bench/open_bench.sh:
//   first=<ms to page 1 painted> last=<ms until every page is in>
//   pages=<table pages> peak=<peak resident MB> held=<MB held by the document>
//   codes=<MB of the parked pages' codes>
// Time to page 1 is seen at the pumps, so it is late by at most one pump.
// After the file:
//   commands FOLDER [NAME...]  the whole-document commands (or those named)
//       run on the open document one after the other, writing into FOLDER,
//       each printing its time and how far its peak resident memory rose
//       above what was resident before it: command=<name> seconds=<s> over=<MB>
//   png PATH  the document window once the file is in, as a picture, to
//       compare what two builds show.
// Run it with XDG_* folders of its own (the script does): the program reads
// and writes its settings there.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/ChildFrame.h"
#include "app/TabvaneApp.h"
#include "bench/ResidentMemory.h"
#include "engine/CTabvane32Doc.h"
#include "engine/DocumentFile.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "export/ExportPageList.h"
#include "export/RunExport.h"
#include "export/TableDocumentExport.h"
#include "platform/MemoryReuse.h"
#include "platform/TempFolder.h"
#include "tests/common/ScriptedPrompter.h"
#include "views/document/TableView.h"
#include "windoc/CommandRegistry.h"
#include "windoc/Prompter.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The process's peak resident memory from now on: the kernel's mark put
// back to what is resident.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
long long peakBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kb = 0;
    while (status >> key)
        if (key == "VmHWM:" && status >> kb) return kb * 1024;
    return -1;
}

// The table view of the document being opened, once its window exists.
TableView* openingView(const TabvaneApp& app) {
    if (app.documents().empty()) return nullptr;
    const OpenDocument& d = *app.documents().back();
    if (d.frames.empty()) return nullptr;
    return dynamic_cast<TableView*>(d.frames.front()->view());
}

// Print to PDF, every export, Save As, a Find that meets no match on any
// page, and a style applied again to every page.
void runCommands(TableView& view, ScriptedPrompter& host, const std::string& folder,
                 const std::vector<std::string>& only) {
    CTabvane32Doc& doc = view.document();
    const auto timed = [&](const char* name, const std::function<void()>& command) {
        if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) return;
        QCoreApplication::processEvents();
        const long long before = residentBytes();
        resetPeak();
        const auto start = Clock::now();
        command();
        const double seconds = msSince(start) / 1000;
        // The peak is read after a reset that can land below the resident
        // figure taken just before it, so a command that added nothing reads 0.
        std::printf("command=%s seconds=%.1f over=%.0f\n", name, seconds,
                    std::max(0.0, (peakBytes() - before) / 1e6));
        std::fflush(stdout);
    };
    timed("pdf", [&] {
        host.files.push_back(folder + "/all.pdf");
        view.target.run(cmd::PrintPdf);
    });
    const struct {
        const char* name;
        int format;
        const char* file;
        int flag;
    } exports[] = {{"csv", EF_CSV, "all.csv", 0},   {"smart-csv", EF_SMART_CSV, "smart.csv", 0},
                   {"html", EF_HTML, "all.htm", 0}, {"html-pages", EF_HTML, "pages", 1},
                   {"rtf", EF_RTF, "all.rtf", 0},   {"reporting-csv", EF_VANTEL, "tool.csv", 0}};
    for (const auto& e : exports)
        timed(e.name, [&] {
            TableDocumentExport source(doc);
            ExportPageList pages;
            for (int n = 1; n <= doc.pageListSize(); ++n) pages.addPage(n);
            std::string name = folder + "/" + e.file;
            if (e.flag) {
                std::filesystem::create_directories(name);
                name += "/survey";
            }
            runExport(source, e.format, pages, name, e.flag);
        });
    timed("save-as", [&] { writeDocument(doc, folder + "/saved.ztv", 1); });
    timed("find", [&] { view.findText("no such text anywhere", false, false); });
    timed("restyle", [&] { doc.applyStyleToAllPages(doc.symbolTable->findStyle("Normal")); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [commands FOLDER [NAME...] | png PATH]\n", argv[0]);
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
        // Page 1 is painted once a paint runs while the document has a page.
        host.onPump = [&] {
            TableView* view = first < 0 ? openingView(app) : nullptr;
            const bool hadPage = view && view->document().pageList;
            const int paints = view ? view->paints : 0;
            QCoreApplication::processEvents();
            if (hadPage && view->paints > paints) first = msSince(start);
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
            // Of what is held, the parked pages' codes.
            std::size_t codes = 0;
            for (ZunaList* p = view->document().pageList; p; p = p->next())
                codes += static_cast<ZunaPage*>(p)->parkedCode().capacity();
            std::printf("first=%.0f last=%.0f pages=%d peak=%ld held=%.0f codes=%.0f\n", first,
                        last, view->document().pageCount, usage.ru_maxrss / 1024, held / 1e6,
                        codes / 1e6);
        }
        std::fflush(stdout);
        if (code == 0 && argc > 3 && std::string(argv[2]) == "png") {
            // The document window at the size it opened with.
            app.documents().back()->frames.front()->grab().save(QString::fromLocal8Bit(argv[3]));
        }
        if (code == 0 && argc > 3 && std::string(argv[2]) == "commands")
            runCommands(*view, host, argv[3], std::vector<std::string>(argv + 4, argv + argc));
        for (const auto& a : host.asked)
            std::fprintf(stderr, "asked (%s): %s\n", a.kind.c_str(), a.text.c_str());
        std::fflush(stdout);
        // The document is held to the end, as the program holds it; closing
        // it is not part of what is timed.
        platform::removeTempFolder();
        _exit(code);
    }
}
