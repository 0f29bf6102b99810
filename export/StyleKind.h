#pragma once
// The export kind of a style: what the writers make of the elements in it.

#include <array>

class ZunaList;
class ZunaSymbol;
class ZunaTable;

enum StyleKindValue : int {
    SK_EMPTY_LINE = -1,
    SK_BODY = 1,     // data and body styles, and every style not in the table
    SK_CAPTION = 2,  // captions, titles, footers
    SK_MAIN_TITLE = 3,
};

struct StyleKindRow {
    const char* name;
    int kind;
};
// The 62 rows, searched in this order.
extern const std::array<StyleKindRow, 62> styleKindTable;

// The kind of a style symbol of the table: the rows' names are interned (and
// numbered when new) in the table, and the first whose symbol is `style`
// gives the kind; a style not in the table, and no style, give 1.
int styleKind(ZunaTable& table, const ZunaSymbol* style);
// The kind of an element's style (null element: 1).
int styleKind(ZunaTable& table, const ZunaList* element);
