#pragma once
// Pages built by hand for the HTML and reporting-tool export tests: a
// document with properties and contents entries, grids of cell texts with
// styles, row classes and flags, free texts on the page, a private output
// folder, and helpers for golden files.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FakeExportDocument.h"
#include "baselib/BlockHeader.h"
#include "baselib/FreeList.h"
#include "engine/model/DocumentProperties.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "export/ExcelExportOptions.h"
#include "platform/Host.h"
#include "platform/Profile.h"
#include "tests/common/Golden.h"

namespace htmltest {

namespace fs = std::filesystem;

using TestDocument = FakeExportDocument;

using testsupport::readFile;

// Compares a written file with its golden copy under tests/export/data/;
// TABVANE_UPDATE_GOLDEN=1 rewrites the golden copy instead.
inline void expectGolden(const fs::path& written, const std::string& golden) {
    const fs::path goldenPath = fs::path(TABVANE_TEST_DATA) / "export/data" / golden;
    const std::string got = readFile(written);
    if (const char* u = std::getenv("TABVANE_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        fs::create_directories(goldenPath.parent_path());
        std::ofstream(goldenPath, std::ios::binary) << got;
        return;
    }
    ASSERT_TRUE(fs::exists(goldenPath)) << goldenPath;
    EXPECT_EQ(got, readFile(goldenPath)) << golden;
}

// The profile's list separator for the duration of a test.
struct SeparatorScope {
    explicit SeparatorScope(const char* separator) {
        platform::setProfile(std::make_unique<platform::Profile>());
        platform::profile().writeString("Settings", "ListSeparator", separator);
    }
    ~SeparatorScope() { platform::setProfile(std::make_unique<platform::Profile>()); }
};

// The process-wide export settings for the duration of a test.
struct SettingsScope {
    SettingsScope() : saved(excelExportOptions) {}
    ~SettingsScope() { excelExportOptions = saved; }
    ExcelExportOptions saved;
};

// A host that keeps the messages it is shown.
struct RecordingHost : platform::BatchHost {
    int messageBox(const platform::UserText& text, unsigned) override {
        messages.push_back(text.utf8());
        return platform::IDOK;
    }
    std::vector<std::string> messages;
};

// Installs a host for the duration of a test.
struct HostScope {
    explicit HostScope(platform::Host& h) { platform::setHost(&h); }
    ~HostScope() { platform::setHost(nullptr); }
};

// One grid cell as a test describes it.
struct C {
    std::string text;
    const char* style = "Normal";
    std::uint32_t rowClass = 0;
    std::uint32_t flags = 0;
    int width = 1000;  // twips; 0 for a cell collapsed into a span
};

struct PageFixture : ::testing::Test {
    PageFixture() {
        char pattern[] = "/tmp/tabvane-html-test-XXXXXX";
        dir = ::mkdtemp(pattern);
    }
    ~PageFixture() override {
        for (ZunaPage* p : doc.pages) destroyElement(p);
        fs::remove_all(dir);
    }

    ZunaSymbol* style(const char* name) { return doc.table.numbered(doc.table.intern(name)); }

    ZunaPage* newPage() {
        ZunaPage* p = ZunaPage::create(pagePool, ZunaRect{0, 0, 12000, 16000});
        doc.pages.push_back(p);
        return p;
    }

    // A grid at (left, top) whose cells are laid side by side by their
    // widths, each row 240 twips high.
    ZunaCellArray* grid(ZunaPage* p, int left, int top, const std::vector<std::vector<C>>& rows) {
        const int n = static_cast<int>(rows.size());
        const int columns = n ? static_cast<int>(rows[0].size()) : 0;
        int width = 0;
        for (int c = 0; c < columns; ++c) width += rows[0][c].width;
        ZunaCellArray* g =
            ZunaCellArray::create(arrayPool, ZunaRect{left, top, left + width, top + 240 * n}, n,
                                  columns, nullptr, cellPool, strings);
        for (int r = 0; r < n; ++r) {
            int x = 0;
            for (int c = 0; c < columns; ++c) {
                const C& d = rows[r][c];
                ZunaCell* cell = g->cell(r, c);
                cell->setText(d.text.c_str(), strings);
                cell->setStyle(nullptr, style(d.style));
                cell->setRowClass(rowClassFrom(d.rowClass));
                cell->setFlags(elementFlagsFrom(d.flags));
                cell->rect = ZunaRect{x, 240 * r, x + d.width, 240 * (r + 1)};
                x += d.width;
            }
        }
        p->appendItem(g);
        return g;
    }

    ZunaCell* text(ZunaPage* p, int left, int top, int right, const char* content,
                   const char* styleName) {
        ZunaCell* t = ZunaCell::create(cellPool, ZunaRect{left, top, right, top + 200}, strings,
                                       content, ZI_TEXT, style(styleName), nullptr);
        p->appendItem(t);
        return t;
    }

    // A table page of a survey: titles above, a heading over two rows, a base
    // row, labelled rows with percentage rows under them, a label broken over
    // two rows, an empty line, and a footer.
    ZunaPage* surveyPage(const char* tableText, const char* mainTitle) {
        ZunaPage* p = newPage();
        text(p, 600, 200, 3000, tableText, "TableTitle");
        text(p, 9500, 200, 11800, "Page 1", "PageNumber");
        text(p, 600, 500, 6000, mainTitle, "MainTitle");
        text(p, 600, 800, 4000, "Q1. Age", "LeftTitle");
        text(p, 4200, 800, 8000, "Base: All adults", "LeftBaseTitle");
        const std::uint32_t labelled = 0x100 | 0x200 | 4 | 1 | 8;
        const std::uint32_t percent = 0x100 | 0x10;
        grid(p, 600, 1200,
             {
                 {C{"", "Caption", 0, 0x20, 2000}, C{"Total", "TotalCaption", 0x20, 0x20},
                  C{"North-", "TopCaption", 0, 0x20}, C{"South", "TopCaption", 0, 0x20}},
                 {C{"", "Caption", 0, 0x20, 2000}, C{"", "Caption", 0x20, 0x20},
                  C{"ern", "Caption", 0, 0x20}, C{"", "Caption", 0, 0x20}},
                 {C{"Base", "BaseDataHeading", 0x40 | 0x100 | 0x200 | 4, 0, 2000},
                  C{"200", "BaseNormal", 0x20}, C{"120", "BaseNormal"}, C{"80", "BaseNormal"}},
                 {C{"<Under 18>", "LeftHeading", labelled, 0, 2000}, C{"50", "Normal", 0x20},
                  C{"30", "Normal"}, C{"20", "Normal"}},
                 {C{"", "LeftHeading", percent, 0, 2000}, C{"25%", "Percent", 0x20},
                  C{"25.0%", "Percent"}, C{"25.5%", "Percent"}},
                 {C{"18 & over", "LeftBoldHeading", labelled, 0, 2000}, C{"150", "Normal", 0x20},
                  C{"90", "Normal"}, C{"60", "Normal"}},
                 {C{"", "LeftHeading", percent, 0, 2000}, C{"75%", "Percent", 0x20},
                  C{"75.0%", "Percent"}, C{"74.5%", "Percent"}},
                 {C{"", "EmptyLine", 0, 0x2000, 2000}, C{"", "EmptyLine", 0x20, 0x2000},
                  C{"", "EmptyLine", 0, 0x2000}, C{"", "EmptyLine", 0, 0x2000}},
                 {C{"Mean age of", "LeftHeading", 0x100 | 0x200 | 4, 0, 2000},
                  C{"", "Normal", 0x20}, C{"", "Normal"}, C{"", "Normal"}},
                 {C{"respondents", "LeftHeading", 0x100 | 0x200 | 4, 0, 2000},
                  C{"41.2", "Normal", 0x20}, C{"40.7", "Normal"}, C{"42.1 a", "SigNormal"}},
             });
        text(p, 600, 15000, 4000, "Source: survey \"2026\"", "Footer");
        return p;
    }

    FreeList cellPool{290, sizeof(ZunaCell)};
    FreeList arrayPool{64, sizeof(ZunaCellArray)};
    FreeList pagePool{64, sizeof(ZunaPage)};
    ZunaStrings strings;
    TestDocument doc;
    fs::path dir;
};

}  // namespace htmltest
