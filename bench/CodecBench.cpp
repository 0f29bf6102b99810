// Speed and ratio of the implode/explode codec on a large generated TAB-like
// text, compressed the way documents store it: one stream per 16384-byte
// buffer. Writes the text to the file named on the command line so that
// codec_bench.sh can put gzip -6 beside it on the same bytes.
//
// With --document FILE.ztv it times the codec on a written document's own
// blocks instead (the byte-code of real pages, cut where the writer cut it)
// and checks that compressing each block again gives the stored bytes.

#include "platform/Implode.h"

#include "baselib/CmpFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Cross-tabulation print output: page breaks, titles, banners, stub rows with
// counts and percentages in fixed columns, significance letters, footnotes.
std::string tabText(std::size_t size) {
    static const char* stubs[] = {"Total",
                                  "Male",
                                  "Female",
                                  "18-24",
                                  "25-34",
                                  "35-44",
                                  "45-54",
                                  "55-64",
                                  "65+",
                                  "North",
                                  "Midlands",
                                  "South",
                                  "London",
                                  "Very satisfied",
                                  "Fairly satisfied",
                                  "Neither",
                                  "Fairly dissatisfied",
                                  "Very dissatisfied",
                                  "Don't know",
                                  "Net: Satisfied",
                                  "Mean score",
                                  "Standard error"};
    static const char* questions[] = {
        "How satisfied are you with the service overall?",
        "How likely are you to recommend us to a friend or colleague?",
        "Which of these brands have you heard of?",
        "How often do you shop in store rather than online?",
    };
    std::mt19937 rng(2026);
    std::string s;
    s.reserve(size + 4096);
    for (int table = 1; s.size() < size; ++table) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "\fTable %d\r\nQ%d. %s\r\nBase: All respondents aged 16+\r\n\r\n", table,
                      table, questions[rng() % 4]);
        s += line;
        s += "                          Total    Gender        Age                      Region\r\n";
        s += "                                 ------------- -------------------------- "
             "-------------\r\n";
        s += "                                  Male Female  16-34  35-54    55+  North  South\r\n";
        s += "                            (A)    (B)    (C)    (D)    (E)    (F)    (G)    (H)\r\n";
        const unsigned base = 500 + rng() % 2000;
        for (const char* stub : stubs) {
            std::string row = stub;
            row.resize(26, ' ');
            std::string pct(26, ' ');
            for (int c = 0; c < 8; ++c) {
                const unsigned count = rng() % base;
                std::snprintf(line, sizeof line, "%7u", count);
                row += line;
                std::snprintf(line, sizeof line, "%6u%%", count * 100 / base);
                pct += line;
            }
            s += row + "\r\n" + pct + "\r\n";
            if (rng() % 3 == 0) {
                std::string sig(26, ' ');
                for (int c = 0; c < 8; ++c)
                    sig += rng() % 4 == 0 ? std::string("     ") + char('A' + rng() % 8) + ' '
                                          : "       ";
                s += sig + "\r\n";
            }
            s += "\r\n";
        }
        s += "Proportions/Means: Columns Tested (5%): A/B/C - D/E/F - G/H\r\n";
        s += "Overlap formulae used. * small base\r\n";
    }
    s.resize(size);
    return s;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

using Bytes = std::vector<std::uint8_t>;

// A document's blocks as the writer cut them: the data of each, decoded, and
// the stored stream of each (header left off).
bool documentBlocks(const char* path, std::vector<Bytes>& data, std::vector<Bytes>& stored) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    Bytes file;
    unsigned char chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        file.insert(file.end(), chunk, chunk + got);
    std::fclose(f);
    std::size_t p = 0;
    while (p < file.size() && file[p] != '\n') ++p;
    ++p;  // past the plain first line
    Bytes out(CmpFile::kBlockSize);
    while (p + CmpFile::kHeaderSize <= file.size()) {
        const std::size_t length = file[p + 4] | (file[p + 5] << 8);
        if (length < std::size_t(CmpFile::kHeaderSize) || p + length > file.size()) return false;
        stored.emplace_back(file.begin() + long(p) + CmpFile::kHeaderSize,
                            file.begin() + long(p + length));
        const auto r = platform::explode(stored.back(), out);
        if (r.status != platform::ExplodeStatus::Ok) return false;
        data.emplace_back(out.begin(), out.begin() + long(r.size));
        p += length;
    }
    return p == file.size() && !data.empty();
}

int documentBench(const char* path) {
    std::vector<Bytes> data, stored;
    if (!documentBlocks(path, data, stored)) {
        std::fprintf(stderr, "%s is not a readable compressed document\n", path);
        return 1;
    }
    using clock = std::chrono::steady_clock;
    std::size_t size = 0, packed = 0;
    bool same = true;
    const int rounds = 5;
    // One imploder for every block, as the document writer keeps one. Each
    // round is timed alone and the quickest counts: the figure is the
    // codec's, not the machine's other work.
    platform::Imploder imploder;
    std::size_t largest = 0;
    for (const Bytes& d : data) largest = std::max(largest, d.size());
    Bytes out(platform::implodeBound(largest));
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = clock::now();
        for (std::size_t i = 0; i < data.size(); ++i) {
            const std::size_t n = imploder.compress(data[i], out.data());
            if (r == 0)
                same = same && n == stored[i].size() &&
                       std::equal(stored[i].begin(), stored[i].end(), out.begin());
        }
        best = std::min(best, seconds(t0, clock::now()));
    }
    for (std::size_t i = 0; i < data.size(); ++i) {
        size += data[i].size();
        packed += stored[i].size() + CmpFile::kHeaderSize;
    }
    const double mb = double(size) / 1e6;
    std::printf("document        %zu bytes of page code in %zu blocks\n", size, data.size());
    std::printf("implode         %.1f MB/s (quickest of %d rounds, %.3f s)\n", mb / best, rounds,
                best);
    std::printf("stored size     %zu bytes (block headers included)\n", packed);
    std::printf("ratio           %.3f (stored / input)\n", double(packed) / double(size));
    std::printf("same blocks     %s\n", same ? "identical" : "DIFFERENT");
    return same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--document") == 0) return documentBench(argv[2]);
    const std::size_t size = argc > 2 ? std::strtoull(argv[2], nullptr, 10) << 20 : 64u << 20;
    const std::size_t block = 16384;
    const std::string text = tabText(size);
    if (argc > 1) {
        std::FILE* f = std::fopen(argv[1], "wb");
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() ||
            std::fclose(f) != 0) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());

    using clock = std::chrono::steady_clock;
    std::vector<std::vector<std::uint8_t>> streams;
    streams.reserve(size / block + 1);
    auto t0 = clock::now();
    for (std::size_t p = 0; p < size; p += block) {
        streams.push_back(platform::implode({data + p, std::min(block, size - p)}));
    }
    auto t1 = clock::now();

    std::vector<std::uint8_t> out(block);
    std::size_t stored = 0;
    bool same = true;
    // Decompression is fast: repeat it so the timing is not noise.
    const int rounds = 5;
    auto t2 = clock::now();
    for (int r = 0; r < rounds; ++r) {
        std::size_t p = 0;
        for (const auto& s : streams) {
            const auto res = platform::explode(s, out);
            if (res.status != platform::ExplodeStatus::Ok) same = false;
            if (r == 0 && std::memcmp(out.data(), data + p, res.size) != 0) same = false;
            p += res.size;
        }
    }
    auto t3 = clock::now();
    for (const auto& s : streams) stored += s.size() + 8;  // each block has an 8-byte header

    const double mb = double(size) / 1e6;
    std::printf("input           %zu bytes of TAB-like text, %zu-byte blocks\n", size, block);
    std::printf("implode         %.1f MB/s\n", mb / seconds(t0, t1));
    std::printf("explode         %.1f MB/s\n", mb * rounds / seconds(t2, t3));
    std::printf("stored size     %zu bytes (block headers included)\n", stored);
    std::printf("ratio           %.3f (stored / input)\n", double(stored) / double(size));
    std::printf("round trip      %s\n", same ? "identical" : "DIFFERENT");
    return same ? 0 : 1;
}
