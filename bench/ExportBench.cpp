// Speed of the CSV exports on a large document, exported to one CSV file and
// one smart CSV file, beside the time the document took to make: either a
// TAB file loaded by the engine (bench/export_bench.sh generates a 2,000-page
// one), or generated pages built straight into the document (titles, a
// heading row, counts, percentage rows and a footer).
// Usage: export_bench file.tab | export_bench [pages]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/CTabvane32Doc.h"
#include "engine/TabLoader.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "export/CsvExport.h"
#include "export/ExportPageList.h"
#include "export/TableDocumentExport.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Looks the style up on every call by interning the name in the document's symbol table and
// returning that name's numbered symbol.
ZunaSymbol* style(CTabvane32Doc& doc, const char* name) {
    return doc.symbolTable->numbered(doc.symbolTable->intern(name));
}

void addText(CTabvane32Doc& doc, ZunaPage* page, int left, int top, const std::string& text,
             const char* styleName) {
    // Each text item is a box 4000 wide and 240 high from its top-left corner, so the title at
    // (700, 400) spans to (4700, 640).
    page->appendItem(ZunaCell::create(*doc.cellPool, ZunaRect{left, top, left + 4000, top + 240},
                                      *doc.strings, text.c_str(), ZI_TEXT, style(doc, styleName),
                                      nullptr));
}

// One table of 10 columns: a heading row, a base row and 12 answers, each a
// count row and a percentage row.
void addPage(CTabvane32Doc& doc, int n) {
    // Every generated page gets the same rectangle, whatever its content.
    ZunaPage* page = ZunaPage::create(*doc.pagePool, ZunaRect{0, 0, 16838, 11906});
    addText(doc, page, 700, 400, "Table " + std::to_string(n), "TableTitle");
    addText(doc, page, 700, 700, "Q" + std::to_string(n) + ". How satisfied are you, by region?",
            "MainTitle");
    addText(doc, page, 15000, 400, "Page " + std::to_string(n), "PageNumber");
    // Row 0 is the heading and row 1 the base. The 24 rows from 2 to 25 make the 12 answers: an
    // even row holds counts and the odd row after it holds percentages.
    const int rows = 26, columns = 10;
    ZunaCellArray* grid =
        ZunaCellArray::create(*doc.arrayPool, ZunaRect{700, 1200, 16000, 9800}, rows, columns,
                              nullptr, *doc.cellPool, *doc.strings);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            ZunaCell* cell = grid->cell(r, c);
            std::string text;
            const char* s = "Normal";
            if (r == 0) {
                // The heading row leaves column 0 empty, above the stub labels.
                text = c ? "Region " + std::to_string(c) : "";
                s = "Caption";
                cell->addFlags(ElementFlag::Heading);
            } else if (r == 1) {
                // Base figures vary a little by page: for column 1 of page 1, 1000 + 37 + 1 gives
                // "1038".
                text = c ? std::to_string(1000 + 37 * c + n % 50) : "Base: all respondents";
                s = "BaseNormal";
            } else if (r % 2 == 0) {
                // For row 2, column 1, page 1: (62 + 17 + 1) % 400 gives "80", under the stub
                // "Answer 1".
                text = c ? std::to_string((r * 31 + c * 17 + n) % 400)
                         : "Answer " + std::to_string(r / 2);
                s = c ? "Normal" : "LeftHeading";
            } else {
                // For row 3, column 1, page 1: (21 + 3 + 1) % 100 gives "25%", with an empty stub.
                text = c ? std::to_string((r * 7 + c * 3 + n) % 100) + "%" : "";
                s = c ? "Percent" : "LeftHeading";
            }
            cell->setText(text.c_str(), *doc.strings);
            cell->style = style(doc, s);
            // Column 1 of every row, the heading and base rows included, is marked as the totals
            // column.
            if (c == 1) cell->addRowClass(RowClass::TotalsColumn);
        }
    }
    page->appendItem(grid);
    addText(doc, page, 700, 10200, "Source: generated survey", "Footer");
    doc.appendPage(page);
}

}  // namespace

int main(int argc, char** argv) {
    std::string arg = argc > 1 ? argv[1] : "2000";
    // The suffix test is case-sensitive and needs a name before it. "x.tab" counts as a TAB file,
    // while ".tab" alone or "x.TAB" is read as a page count.
    bool tabFile = arg.size() > 4 && arg.compare(arg.size() - 4, 4, ".tab") == 0;
    char pattern[] = "/tmp/tabvane-export-bench-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so pattern then names the folder it created.
    if (!::mkdtemp(pattern)) return 1;
    std::filesystem::path dir = pattern;

    auto t0 = std::chrono::steady_clock::now();
    CTabvane32Doc doc("*");
    if (tabFile) {
        TabLoadStatus status = loadTabFile(doc, arg, false, 0);
        if (status.result != TabLoadResult::Loaded) {
            std::fprintf(stderr, "%s: not loaded\n", arg.c_str());
            return 1;
        }
    } else {
        // A count that does not parse, or is zero or negative, builds 1 page.
        int count = std::max(1, std::atoi(arg.c_str()));
        for (int n = 1; n <= count; ++n) addPage(doc, n);
        // Built pages are appended one by one, so the count is set here after building; the loader
        // path does not set it in this code.
        doc.pageCount = count;
    }
    double made = secondsSince(t0);
    // Both paths take the page count from the document's page list, and the exports and rates use
    // that figure.
    const int pageCount = doc.pageListSize();

    TableDocumentExport source(doc);
    ExportPageList pages;
    // Export page numbers start at 1.
    for (int n = 1; n <= pageCount; ++n) pages.addPage(n);
    std::printf("%-9s %.3f s, %.0f pages/s (%d pages)\n", tabFile ? "load" : "build", made,
                pageCount / made, pageCount);
    for (bool smart : {false, true}) {
        std::string out = (dir / (smart ? "smart.csv" : "plain.csv")).string();
        t0 = std::chrono::steady_clock::now();
        ExportResult r = smart ? exportSmartCsv(source, pages, out.c_str(), 0)
                               : exportCsv(source, pages, out.c_str(), 0);
        double s = secondsSince(t0);
        if (!r.ok) return 1;
        std::printf("%-9s %.3f s, %.0f pages/s, %lld bytes\n", smart ? "smart CSV" : "CSV", s,
                    pageCount / s, static_cast<long long>(std::filesystem::file_size(out)));
    }
    // Removes both CSV files along with the folder.
    std::filesystem::remove_all(dir);
    return 0;
}
