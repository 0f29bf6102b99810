// Loads a TAB file into a table document the way both programs do (both
// passes, layout, contents entries) and reports pages per second, the
// process's peak memory, and the resident memory while the last document is
// still held, as the windowed program holds it (pages, styles and contents;
// the loader's work storage already gone): every page parked but the first,
// which the view shows. Usage: load_bench FILE [RUNS] [whole]: "whole" holds
// every page whole, as before parking.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/ResidentMemory.h"
#include "engine/CTabvane32Doc.h"
#include "engine/TabLoader.h"
#include "engine/model/ZunaPage.h"
#include "platform/MemoryReuse.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [RUNS]\n", argv[0]);
        return 2;
    }
    // As the windowed program starts.
    platform::keepFreedMemory();
    const std::string path = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    const bool park = !(argc > 3 && std::string(argv[3]) == "whole");

    const long long before = residentBytes();
    double best = 0;
    int pages = 0;
    long long held = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        auto doc = std::make_unique<CTabvane32Doc>("*");
        doc->parkPages = park;
        const TabLoadStatus status = loadTabFile(*doc, path, false, 0);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status.result != TabLoadResult::Loaded) {
            std::fprintf(stderr, "the file did not load whole (%d pages)\n", status.pages);
            return 1;
        }
        pages = status.pages;
        // The view shows the first page.
        if (ZunaPage* first = doc->pageAt(0)) first->items();
        if (run == 0 || seconds < best) best = seconds;
        // Measured with the document still open; the next run starts afresh.
        held = residentBytes() - before;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("load: %d pages, best of %d: %.3f s, %.0f pages/s, peak memory %ld MB\n", pages,
                runs, best, pages / best, usage.ru_maxrss / 1024);
    std::printf("held document: %.0f MB resident (%.0f bytes a page)\n", held / 1e6,
                pages ? static_cast<double>(held) / pages : 0.0);
    return 0;
}
