#pragma once
// Hand-built pages for the contents and attachments tests: the document's
// pools and arena, styles interned by name, and text elements and grids
// placed where a test wants them.

#include <initializer_list>
#include <string>
#include <vector>

#include "baselib/BlockHeader.h"
#include "baselib/FreeList.h"
#include "engine/model/ContentsTable.h"
#include "engine/model/DocumentProperties.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"

struct LoaderPages {
    LoaderPages() = default;
    LoaderPages(const LoaderPages&) = delete;
    ~LoaderPages() {
        for (ZunaList* e : owned) destroyElement(e);
    }

    // The style of that name (any name can be one: only the symbol counts).
    ZunaSymbol* style(const char* name) {
        ZunaSymbol* s = table.intern(name);
        s->type = SY_STYLE_ID;
        return s;
    }

    ZunaPage* page(int baseRow = -1, int wtBaseRow = -1, int unwBaseRow = -1) {
        ZunaPage* p = ZunaPage::create(pagePool, ZunaRect{0, 0, 12240, 15840}, baseRow, wtBaseRow,
                                       unwBaseRow);
        owned.push_back(p);
        return p;
    }

    ZunaCell* text(ZunaPage* p, const char* styleName, const char* text, int top = 0, int left = 0,
                   int type = ZI_TEXT) {
        ZunaCell* c =
            ZunaCell::create(cellPool, ZunaRect{left, top, left + 1000, top + 200}, strings, text,
                             type, styleName ? style(styleName) : nullptr, nullptr);
        p->appendItem(c);
        return c;
    }

    // A grid of rows given as {style, text} pairs per column; a style name
    // starting with '!' marks a heading cell (flags 0x20).
    struct Cell {
        const char* style;
        const char* text;
    };
    ZunaCellArray* grid(ZunaPage* p, std::initializer_list<std::vector<Cell>> rows) {
        const int r = static_cast<int>(rows.size());
        const int c = r ? static_cast<int>(rows.begin()->size()) : 0;
        ZunaCellArray* g = ZunaCellArray::create(arrayPool, ZunaRect{500, 3000, 11000, 9000}, r, c,
                                                 nullptr, cellPool, strings);
        int i = 0;
        for (const std::vector<Cell>& row : rows) {
            for (int j = 0; j < c && j < static_cast<int>(row.size()); ++j) {
                ZunaCell* cell = g->cell(i, j);
                const char* name = row[j].style;
                if (name && *name == '!') {
                    cell->addFlags(elementFlagsFrom(0x20));
                    ++name;
                }
                cell->style = name && *name ? style(name) : nullptr;
                cell->setText(row[j].text, strings);
            }
            ++i;
        }
        p->appendItem(g);
        return g;
    }

    FreeList cellPool{290, sizeof(ZunaCell)};
    FreeList arrayPool{64, sizeof(ZunaCellArray)};
    FreeList pagePool{64, sizeof(ZunaPage)};
    ZunaStrings strings;
    ZunaTable table{64};
    DocumentProperties doc;
    ContentsTable contents;
    std::vector<ZunaList*> owned;
};
