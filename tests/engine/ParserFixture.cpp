/*
 * Parses test text or TAB files page by page into one dump string: a line source (memorySource
 * over text, or an opened file) is handed to dumpPages, which calls parseTabPage repeatedly with
 * one shared TabParseContext until a page fails.
 */
#include "ParserFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/tabread/ParsedPage.h"
#include "engine/tabread/TabFile.h"

namespace parsertest {

// pos is captured by reference, so it must outlive the returned source and shows how far reading
// got.
TabLineSource memorySource(std::string_view text, size_t& pos) {
    return [text, &pos](std::string& line) {
        if (pos >= text.size()) return false;
        size_t end = text.find('\n', pos);
        // The LF stays in the line; e.g. "ab\ncd" gives "ab\n", then "cd".
        end = end == std::string_view::npos ? text.size() : end + 1;
        // A longer line arrives as 4095-byte pieces over successive calls.
        if (end - pos > 4095) end = pos + 4095;
        line.assign(text.substr(pos, end - pos));
        pos = end;
        return true;
    };
}

namespace {
// Parses page after page with parse (a call of parseTabPage) and dumps them.
template <class Parse>
std::string dumpPages(Parse parse) {
    std::string out;
    TabParseContext ctx;
    for (int guard = 0; guard < 1000; ++guard) {
        ParsedPage page;
        int r = parse(page, ctx);
        // A nonzero result ends the run; that page's stop reason is written instead of its dump.
        if (r != 0) {
            out += std::string("stop: ") + parseStopText(page.stop) + '\n';
            break;
        }
        out += "=== page " + std::to_string(ctx.pagesSoFar + 1) + '\n' + page.dump();
        // Counting after the dump makes page numbers 1-based and lets the next parse see the pages
        // already read.
        ++ctx.pagesSoFar;
        deleteParserStrings();
    }
    deleteParserStrings();
    return out;
}
}  // namespace

std::string dumpAllPages(std::string_view text, const DocumentProperties& doc) {
    size_t pos = 0;
    TabLineSource src = memorySource(text, pos);
    return dumpPages([&](ParsedPage& page, const TabParseContext& ctx) {
        return parseTabPage(src, page, doc, ctx);
    });
}

std::string dumpFilePages(const std::string& path, const DocumentProperties& doc) {
    std::unique_ptr<FileBuff> file;
    if (openTabFile(file, path) != 0) return "open: 1\n";
    return dumpPages([&](ParsedPage& page, const TabParseContext& ctx) {
        return parseTabPage(*file, page, doc, ctx);
    });
}

void expectGolden(const std::string& name, const std::string& actual) {
    testsupport::expectGoldenFile(std::string(TABVANE_TEST_DATA) + "/engine/data/" + name + ".dump",
                                  actual);
}

}  // namespace parsertest
