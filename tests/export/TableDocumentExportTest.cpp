/*
 * Tests TableDocumentExport, the adapter that hands a CTabvane32Doc's pages, titles, paper size
 * and path to the export drivers. The first test builds two pages by hand, each a text cell and a
 * one-row grid, gives a title callback, and drives CSV export and file naming through the adapter.
 * The second checks where the RTF contents table comes from, with and without a provider. The
 * profile is replaced at the start and end, so its separator does not leak into other tests.
 */
#include "export/TableDocumentExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "baselib/ArgcArgv.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "export/CsvExport.h"
#include "export/ExportFileNames.h"
#include "export/ExportPageList.h"
#include "export/RTFGen.h"
#include "export/RtfExport.h"
#include "platform/Profile.h"

namespace fs = std::filesystem;

TEST(TableDocumentExport, TheDocumentsPagesStylesAndPathReachTheDrivers) {
    CTabvane32Doc doc("*");
    char pattern[] = "/tmp/tabvane-docexport-XXXXXX";
    fs::path dir = ::mkdtemp(pattern);
    doc.SetPathName((dir / "survey.tab").string());
    for (const char* title : {"Table 1", "Table 2"}) {
        ZunaPage* page = ZunaPage::create(*doc.pagePool, ZunaRect{0, 0, 12000, 16000});
        ZunaCell* text = ZunaCell::create(*doc.cellPool, ZunaRect{500, 100, 4000, 300},
                                          *doc.strings, title, ZI_TEXT, nullptr, nullptr);
        page->appendItem(text);
        ZunaCellArray* grid = ZunaCellArray::create(*doc.arrayPool, ZunaRect{500, 1000, 8500, 2000},
                                                    1, 2, nullptr, *doc.cellPool, *doc.strings);
        grid->cell(0, 0)->setText("Yes", *doc.strings);
        grid->cell(0, 1)->setText("42", *doc.strings);
        page->appendItem(grid);
        doc.appendPage(page);
    }
    // The callback gets the page and its zero-based index, so page 1 is titled "Table 2 second".
    TableDocumentExport source(doc, [](ZunaPage* page, int index) {
        return std::string(page->items()->textOrEmpty()) + (index ? " second" : "");
    });
    EXPECT_EQ(source.pageListSize(), 2);
    // Indexes out of range are not refused: -1 gives doc.pageList and 7 the same page as
    // doc.pageAt(1), while exportTitle(2) below gives "".
    EXPECT_EQ(source.pageAt(-1), doc.pageList);
    EXPECT_EQ(source.pageAt(7), doc.pageAt(1));
    EXPECT_EQ(source.exportTitle(1), "Table 2 second");
    EXPECT_EQ(source.exportTitle(2), "");

    platform::setProfile(std::make_unique<platform::Profile>());
    platform::profile().writeString("Settings", "ListSeparator", ",");
    ExportPageList pages;
    pages.addPage(1);
    pages.addPage(2);
    // With an empty name the driver takes the document's path and swaps its extension, giving
    // survey.csv.
    ExportResult r = exportCsv(source, pages, "", 0);  // no name: the document's own
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, (dir / "survey.csv").string());
    std::ifstream in(r.path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Pages are parted by a form-feed line and lines end in CRLF; the text cells come out quoted
    // with a leading blank, and the figure 42 unquoted after one.
    EXPECT_EQ(bytes.str(),
              "\" Table 1\"\r\n\r\n\" Yes\", 42\r\n\r\n\f\r\n\" Table 2\"\r\n\r\n\" Yes\", "
              "42\r\n\r\n");

    ArgcArgv names;
    // ExportNameOptions{true, false} makes one name a page from its export title; argv(1), the
    // second page, uses the callback's title.
    makeExportFileNames(source, nullptr, "htm", pages, names, ExportNameOptions{true, false});
    ASSERT_EQ(names.argc(), 2);
    EXPECT_EQ(std::string(names.argv(1)), (dir / "Table 2 second.htm").string());
    platform::setProfile(std::make_unique<platform::Profile>());
    fs::remove_all(dir);
}

TEST(TableDocumentExport, TheRtfContentsTableComesFromItsProvider) {
    CTabvane32Doc doc("*");
    doc.SetPathName("/docs/survey.tab");
    doc.printArea = {720, 720, 11186, 16118};
    doc.pageWidth = 11906;
    doc.pageHeight = 16838;
    TableDocumentExport plain(doc);
    EXPECT_EQ(plain.rtfContents().documentPath, "/docs/survey.tab");  // the pane's own
    EXPECT_EQ(plain.paper().printArea, doc.printArea);
    EXPECT_EQ(plain.paper().height, 16838);

    // The empty first argument leaves the title callback out; the third supplies the contents
    // table used in place of the document's own.
    TableDocumentExport pane(doc, {}, [] {
        RtfContentsTable table;
        table.columns.push_back({"Title", 300, 0});
        table.rows.push_back({{"Chosen in the pane"}, false, false, 1});
        return table;
    });
    RTFGen gen;
    RowGroupState groups;
    RtfSettings settings;
    // RtfTOC set makes writeRtfPage emit the contents table, so the provider's row text must reach
    // the generated lines.
    settings.RtfTOC = 1;
    writeRtfPage(pane, gen, 0, 1, 0, settings, groups);
    std::string all;
    for (const std::string& line : gen.lines()) all += line;
    EXPECT_NE(all.find("Chosen in the pane"), std::string::npos);
}
