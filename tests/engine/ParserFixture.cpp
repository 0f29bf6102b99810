#include "ParserFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/ParsedPage.h"
#include "engine/TabFile.h"

namespace parsertest {

TabLineSource memorySource(std::string_view text, size_t& pos) {
    return [text, &pos](std::string& line) {
        if (pos >= text.size()) return false;
        size_t end = text.find('\n', pos);
        end = end == std::string_view::npos ? text.size() : end + 1;
        if (end - pos > 4095) end = pos + 4095;
        line.assign(text.substr(pos, end - pos));
        pos = end;
        return true;
    };
}

namespace {
std::string dumpPages(const TabLineSource& src, const DocumentProperties& doc) {
    std::string out;
    TabParseContext ctx;
    for (int guard = 0; guard < 1000; ++guard) {
        ParsedPage page;
        int r = parseTabPage(src, page, doc, ctx);
        if (r != 0) {
            out += std::string("stop: ") + parseStopText(page.stop) + '\n';
            break;
        }
        out += "=== page " + std::to_string(ctx.pagesSoFar + 1) + '\n' + page.dump();
        ++ctx.pagesSoFar;
        deleteParserStrings();
    }
    deleteParserStrings();
    return out;
}
}  // namespace

std::string dumpAllPages(std::string_view text, const DocumentProperties& doc) {
    size_t pos = 0;
    return dumpPages(memorySource(text, pos), doc);
}

std::string dumpFilePages(const std::string& path, const DocumentProperties& doc) {
    std::unique_ptr<FileBuff> file;
    if (openTabFile(file, path) != 0) return "open: 1\n";
    TabLineSource src = [&file](std::string& line) {
        return file->readLine(line, 4096, true, false);
    };
    return dumpPages(src, doc);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void expectGolden(const std::string& name, const std::string& actual) {
    std::string path = std::string(TABVANE_TEST_DATA) + "/engine/data/" + name + ".dump";
    if (std::getenv("TABVANE_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::string expected = readFile(path);
    EXPECT_EQ(expected, actual) << "golden " << path;
}

}  // namespace parsertest
