// Whole TAB files converted twice, as the converter does and as it did
// before it streamed: written while the file loads, page by page, and
// written from the whole loaded document. The input's first byte picks the
// output (.ztv, CSV, smart CSV, HTML a file a page, HTML in one file); the
// two sets of files must be the same, name for name and byte for byte.
// Streaming keeps no page, so it rebuilds what the whole document knows (the
// style numbers, the index, the page size, the contents) from the pages as
// they pass: an input where the two part is a fault in that.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "console/ConsoleDocument.h"
#include "export/ExportPageList.h"

namespace {

enum class Output { Document, Csv, SmartCsv, HtmlPages, HtmlOneFile, Count };

// Every file under folder, by its name relative to it, with its bytes.
std::map<std::string, std::string> filesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        files[std::filesystem::relative(e.path(), folder).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// The output written from the whole loaded document into folder.
void writeWhole(Output output, const std::string& table, const std::string& folder) {
    ConsoleDocument doc;
    if (doc.load(table) == LoadResult::Failed) return;
    ExportPageList pages;
    for (int page = 1; page <= doc.pageCount(); ++page) pages.addPage(page);
    const std::string name = folder + "/out";
    switch (output) {
        case Output::Document:
            doc.writeDocument(name + ".ztv");
            break;
        case Output::Csv:
            doc.exportPages(EF_CSV, pages, name + ".csv", 0);
            break;
        case Output::SmartCsv:
            doc.exportPages(EF_SMART_CSV, pages, name + ".csv", 0);
            break;
        case Output::HtmlPages:
            doc.exportPages(EF_HTML, pages, name + ".htm", 1);
            break;
        case Output::HtmlOneFile:
            doc.exportPages(EF_HTML, pages, name + ".htm", 0);
            break;
        case Output::Count:
            break;
    }
}

// The same output written while the file loads.
void writeStreamed(Output output, const std::string& table, const std::string& folder) {
    ConsoleDocument doc;
    const std::string name = folder + "/out";
    switch (output) {
        case Output::Document:
            doc.streamDocument(name + ".ztv");
            break;
        case Output::Csv:
        case Output::SmartCsv:
            doc.streamCsv(output == Output::SmartCsv, name + ".csv", {});
            break;
        case Output::HtmlPages:
            doc.streamHtmlPages(name + ".htm", {});
            break;
        case Output::HtmlOneFile:
            doc.streamHtmlOneFile(name + ".htm", {});
            break;
        case Output::Count:
            break;
    }
    const LoadResult loaded = doc.load(table);
    doc.finishStream(loaded != LoadResult::Failed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz::Environment& env = fuzz::Environment::get();
    env.clean();
    const auto output = static_cast<Output>(data[0] % static_cast<int>(Output::Count));
    const std::string table = env.write("survey.tab", data + 1, size - 1);
    const std::string whole = env.path("whole"), streamed = env.path("streamed");
    std::filesystem::create_directory(whole);
    std::filesystem::create_directory(streamed);

    writeWhole(output, table, whole);
    writeStreamed(output, table, streamed);

    const auto wholeFiles = filesUnder(whole), streamedFiles = filesUnder(streamed);
    if (wholeFiles != streamedFiles) {
        std::fprintf(stderr, "output %d: the streamed files differ from the whole document's\n",
                     static_cast<int>(output));
        for (const auto& [name, bytes] : wholeFiles) {
            const auto it = streamedFiles.find(name);
            if (it == streamedFiles.end())
                std::fprintf(stderr, "  %s: not streamed\n", name.c_str());
            else if (it->second != bytes)
                std::fprintf(stderr, "  %s: %zu bytes whole, %zu streamed\n", name.c_str(),
                             bytes.size(), it->second.size());
        }
        for (const auto& [name, bytes] : streamedFiles)
            if (!wholeFiles.count(name))
                std::fprintf(stderr, "  %s: only streamed\n", name.c_str());
        std::abort();
    }
    return 0;
}
