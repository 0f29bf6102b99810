// Loads a TAB file into a table document the way both programs do (both
// passes, layout, contents entries) and reports pages per second and the
// process's peak memory. Usage: load_bench FILE [RUNS]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/CTabvane32Doc.h"
#include "engine/TabLoader.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;

    double best = 0;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        CTabvane32Doc doc("*");
        const TabLoadStatus status = loadTabFile(doc, path, false, 0);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status.result != TabLoadResult::Loaded) {
            std::fprintf(stderr, "the file did not load whole (%d pages)\n", status.pages);
            return 1;
        }
        pages = status.pages;
        if (run == 0 || seconds < best) best = seconds;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("load: %d pages, best of %d: %.3f s, %.0f pages/s, peak memory %ld MB\n", pages,
                runs, best, pages / best, usage.ru_maxrss / 1024);
    return 0;
}
