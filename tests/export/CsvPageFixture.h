#pragma once
// Pages built by hand for the CSV writer tests: grids of cell texts and
// styles, and free texts placed on the page, in a document's pools.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeExportDocument.h"
#include "baselib/BlockHeader.h"
#include "baselib/FreeList.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"

struct CsvPageFixture : ::testing::Test {
    ~CsvPageFixture() override {
        for (ZunaPage* p : doc.pages) destroyElement(p);
    }

    ZunaSymbol* style(const char* name) { return doc.table.numbered(doc.table.intern(name)); }

    ZunaPage* newPage() {
        ZunaPage* p = ZunaPage::create(pagePool, ZunaRect{0, 0, 12000, 16000});
        doc.pages.push_back(p);
        return p;
    }

    // A grid of rows x columns at rect; every cell gets its text from texts
    // (row by row) and the style `rowStyles[r]` in column 0 and
    // `dataStyle` elsewhere, unless changed afterwards.
    ZunaCellArray* grid(ZunaPage* p, ZunaRect rect,
                        const std::vector<std::vector<std::string>>& texts,
                        const std::vector<std::string>& rowStyles,
                        const char* dataStyle = "Normal") {
        int rows = static_cast<int>(texts.size());
        int columns = rows ? static_cast<int>(texts[0].size()) : 0;
        ZunaCellArray* g =
            ZunaCellArray::create(arrayPool, rect, rows, columns, nullptr, cellPool, strings);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                ZunaCell* cell = g->cell(r, c);
                cell->setText(texts[r][c].c_str(), strings);
                cell->style = style(c == 0 ? rowStyles[r].c_str() : dataStyle);
            }
        }
        p->appendItem(g);
        return g;
    }

    ZunaCell* text(ZunaPage* p, int left, int top, const char* content, const char* styleName) {
        ZunaCell* t =
            ZunaCell::create(cellPool, ZunaRect{left, top, left + 2000, top + 200}, strings,
                             content, ZI_TEXT, styleName ? style(styleName) : nullptr, nullptr);
        p->appendItem(t);
        return t;
    }

    FreeList cellPool{290, sizeof(ZunaCell)};
    FreeList arrayPool{64, sizeof(ZunaCellArray)};
    FreeList pagePool{64, sizeof(ZunaPage)};
    ZunaStrings strings;
    FakeExportDocument doc;
};
