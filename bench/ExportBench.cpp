// Speed of the CSV exports on a large document: 2,000 generated table pages
// (titles, a heading row, counts, percentage rows and footers, laid out as
// the layout engine lays them out) exported to one CSV file and one smart CSV
// file. The time to build the pages is shown beside, where a run over a TAB
// file would show its load time. Usage: export_bench [pages]

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/CTabvane32Doc.h"
#include "engine/ZunaCellArray.h"
#include "engine/ZunaPage.h"
#include "export/CsvExport.h"
#include "export/ExportPageList.h"
#include "export/TableDocumentExport.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

ZunaSymbol* style(CTabvane32Doc& doc, const char* name) {
    return doc.symbolTable->numbered(doc.symbolTable->intern(name));
}

void addText(CTabvane32Doc& doc, ZunaPage* page, int left, int top, const std::string& text,
             const char* styleName) {
    page->appendItem(ZunaCell::create(*doc.cellPool, ZunaRect{left, top, left + 4000, top + 240},
                                      *doc.strings, text.c_str(), ZI_TEXT, style(doc, styleName),
                                      nullptr));
}

// One table of 10 columns: a heading row, a base row and 12 answers, each a
// count row and a percentage row.
void addPage(CTabvane32Doc& doc, int n) {
    ZunaPage* page = ZunaPage::create(*doc.pagePool, ZunaRect{0, 0, 16838, 11906});
    addText(doc, page, 700, 400, "Table " + std::to_string(n), "TableTitle");
    addText(doc, page, 700, 700, "Q" + std::to_string(n) + ". How satisfied are you, by region?",
            "MainTitle");
    addText(doc, page, 15000, 400, "Page " + std::to_string(n), "PageNumber");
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
                text = c ? "Region " + std::to_string(c) : "";
                s = "Caption";
                cell->flags |= 0x20;
            } else if (r == 1) {
                text = c ? std::to_string(1000 + 37 * c + n % 50) : "Base: all respondents";
                s = "BaseNormal";
            } else if (r % 2 == 0) {
                text = c ? std::to_string((r * 31 + c * 17 + n) % 400)
                         : "Answer " + std::to_string(r / 2);
                s = c ? "Normal" : "LeftHeading";
            } else {
                text = c ? std::to_string((r * 7 + c * 3 + n) % 100) + "%" : "";
                s = c ? "Percent" : "LeftHeading";
            }
            cell->setText(text.c_str(), *doc.strings);
            cell->style = style(doc, s);
            if (c == 1) cell->rowClass |= 0x20;
        }
    }
    page->appendItem(grid);
    addText(doc, page, 700, 10200, "Source: generated survey", "Footer");
    doc.appendPage(page);
}

}  // namespace

int main(int argc, char** argv) {
    int pageCount = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (pageCount < 1) pageCount = 1;
    char pattern[] = "/tmp/tabvane-export-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    std::filesystem::path dir = pattern;

    auto t0 = std::chrono::steady_clock::now();
    CTabvane32Doc doc("*");
    for (int n = 1; n <= pageCount; ++n) addPage(doc, n);
    doc.pageCount = pageCount;
    double built = secondsSince(t0);

    TableDocumentExport source(doc);
    ExportPageList pages;
    for (int n = 1; n <= pageCount; ++n) pages.addPage(n);
    std::printf("%d pages built in %.3f s (in place of a TAB load)\n", pageCount, built);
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
    std::filesystem::remove_all(dir);
    return 0;
}
