// Speed of text measurement as a TAB load uses it: building the default styles'
// width tables from the installed fonts (once per load), then measuring the
// text of every cell of many pages. Usage: measure_bench [cells in millions]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/model/ZunaTable.h"
#include "platform/TextMeasure.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    double millions = argc > 1 ? std::atof(argv[1]) : 10.0;
    auto cells = static_cast<long long>(millions * 1e6);

    auto t0 = std::chrono::steady_clock::now();
    platform::FreeTypeTextMeasurer measurer;
    ZunaTable table(64);
    createDefaultStyles(measurer, table);
    double cold = secondsSince(t0);

    t0 = std::chrono::steady_clock::now();
    const int loads = 100;
    for (int i = 0; i < loads; ++i) {
        ZunaTable again(64);
        createDefaultStyles(measurer, again);
    }
    double warm = secondsSince(t0) / loads;

    // Cell texts of a typical table: counts, percentages, significance
    // letters, stub labels.
    const std::vector<std::string> texts = {"1234",  "56%", "12.5%",          "AB",
                                            "*",     "-",   "Very satisfied", "Net: Satisfied",
                                            "Total", "",    "100%",           "2718\t31%"};
    const char* styles[] = {"Normal", "Percent", "LeftHeading", "Caption"};
    long long sink = 0;
    t0 = std::chrono::steady_clock::now();
    for (long long i = 0; i < cells; ++i) {
        int h = 0, w = 0;
        measureText(texts[i % texts.size()], &h, &w, styles[i % 4], 1.0);
        sink += w + h;
    }
    double per = secondsSince(t0);

    std::printf("default styles, fonts not yet loaded  %.1f ms\n", cold * 1e3);
    std::printf("default styles, faces cached          %.3f ms per load\n", warm * 1e3);
    std::printf("measureText                           %.1f ns per cell (%lld cells)\n",
                per / cells * 1e9, cells);
    std::printf("(checksum %lld)\n", sink);
    freeStyleMetrics();
    return 0;
}
