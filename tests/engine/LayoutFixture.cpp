/*
 * Builds hand-made parsed pages for the layout tests and turns laid-out pages into text.
 * PageBuilder fills a ParsedPage: columns sizes the per-column vectors, while headingLevel and
 * body link item chains into the group lists and count the groups. SyntheticLayout sets up a
 * fixed-width measurer, default styles and page properties, lays pages out through layoutPage, and
 * on teardown destroys every page it kept and frees the style metrics. dumpPage and dumpElement
 * write one line per element, and expectGolden compares that text with a dump file under the test
 * data directory.
 */
#include "LayoutFixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/layout/LayoutText.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"

namespace layouttest {

namespace {

// Builds a singly linked list of new ItemHeaders in the order of items, all on the given row; tail
// always points at the link to fill next, so appending needs no walk, and an empty vector gives
// null.
ItemHeader* makeChain(const std::vector<Item>& items, int row) {
    ItemHeader* head = nullptr;
    ItemHeader** tail = &head;
    for (const Item& i : items) {
        auto* it = new ItemHeader;
        it->col = i.col;
        it->row = row;
        it->text = i.text;
        it->style = i.style;
        it->kind = i.kind;
        it->flags = i.flags;
        it->indent = i.indent;
        *tail = it;
        tail = &it->next;
    }
    return head;
}

// Walks to the end of the group list before appending, so groups stay in call order; an empty list
// (null head) gets the group as its head.
void appendGroup(ItemHeadHeader*& head, ItemHeader* items) {
    auto* g = new ItemHeadHeader;
    g->items = items;
    ItemHeadHeader** p = &head;
    while (*p) p = &(*p)->next;
    *p = g;
}

}  // namespace

PageBuilder::PageBuilder(int maxlen, int pagelines) {
    page.maxlen = maxlen;
    page.pagelines = pagelines;
}

PageBuilder& PageBuilder::columns(std::vector<int> colstart) {
    page.ncols = static_cast<int>(colstart.size()) - 1;
    page.colstart = std::move(colstart);
    // The saved, font and frame vectors get one zeroed entry per column start, matching colstart's
    // size.
    page.colsaved.assign(page.colstart.size(), 0);
    page.colfont.assign(page.colstart.size(), 0);
    page.colframe.assign(page.colstart.size(), 0);
    return *this;
}

PageBuilder& PageBuilder::headingLevel(std::vector<std::vector<Item>> lines) {
    HeadRow level;
    for (const auto& line : lines) {
        // Every line adds a text entry and counts as a group even without items, so the row given
        // to the chain is that line's group number: the first level's lines get rows 0, 1, and so
        // on.
        level.texts.add("text", 0);
        if (!line.empty()) appendGroup(level.groups, makeChain(line, page.ngroups));
        ++page.ngroups;
    }
    page.headrows.push_back(std::move(level));
    page.nheadrows = static_cast<int>(page.headrows.size());
    return *this;
}

PageBuilder& PageBuilder::body(std::vector<Item> items) {
    // Body items take pagelines as their row, whatever number of body groups came before.
    appendGroup(page.groups, makeChain(items, page.pagelines));
    ++page.ngroups;
    return *this;
}

PageBuilder& PageBuilder::title(const char* text, std::uint32_t word) {
    page.titlelines.add(text, word);
    return *this;
}

PageBuilder& PageBuilder::footer(const char* text, std::uint32_t word) {
    page.notelines.add(text, word);
    return *this;
}

SyntheticLayout::SyntheticLayout() {
    // The blank is set to 50 twips apart from the measurer's 100 for other characters, and ascent
    // 160 plus descent 40 gives 200-high lines.
    dc.setWidth(' ', 50);
    dc.setAscentDescent(160, 40);
    createDefaultStyles(dc, table);
    resetLayoutTextState();
    props.paperSize = 1;  // Letter, 12240 x 15840
    props.margins = {720, 720, 720, 720};
    props.renderBorder = 2;
}

SyntheticLayout::~SyntheticLayout() {
    for (ZunaPage* p : pages) destroyElement(p);
    freeStyleMetrics();
}

ZunaPage* SyntheticLayout::layout(ParsedPage& page, double* scale, int trial, int* orientation) {
    ZunaPage* p =
        layoutPage(page, doc, cellPool, pagePool, arrayPool, strings, scale, trial, orientation);
    // Only non-null pages are kept, so the destructor frees each returned page once.
    if (p) pages.push_back(p);
    return p;
}

ZunaPage* SyntheticLayout::layoutReal(ParsedPage& page, double scale, int orientation) {
    // Passes the addresses of its own copies, so any scale or orientation the engine writes back
    // stays inside this call.
    return layout(page, &scale, 0, &orientation);
}

namespace {

std::string hex(std::uint32_t v) {
    char b[16];
    // The alternate form prefixes 0x to non-zero values, so 0x2000 prints as "0x2000" while zero
    // prints as "0".
    std::snprintf(b, sizeof b, "%#x", v);
    return b;
}

std::string rect(const ZunaRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

std::string printable(const char* s) {
    std::string out;
    for (; s && *s; ++s) {
        auto c = static_cast<unsigned char>(*s);
        // Control characters and backslashes become \xNN, so "7\r" dumps as "7\x0D" and each
        // element stays on one line; a null string gives an empty result.
        if (c < 0x20 || c == '\\') {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string cellLine(const ZunaList* e) {
    const CellFormat f = e->format();
    std::string s = rect(e->rect);
    s += " " + std::string(e->style ? e->style->name : "-");
    if (toBits(e->flags())) s += " flags=" + hex(toBits(e->flags()));
    if (toBits(e->rowClass())) s += " class=" + hex(toBits(e->rowClass()));
    if (f.border) {
        s += " border=";
        for (int i = 0; i < 4; ++i) s += std::to_string(BorderSpec::side(f.border, i));
    }
    s += " just=" + std::to_string(f.justification);
    s += " size=" + std::to_string(-f.font.size);
    // A weight nibble of 7 or more is dumped as bold.
    if (f.font.weightNibble() >= 7) s += " bold";
    if (f.font.isItalic()) s += " italic";
    if (f.font.isUnderline()) s += " underline";
    // A background of -1 is left out of the dump.
    if (f.backColour.rgb() != -1)
        s += " back=" + hex(static_cast<std::uint32_t>(f.backColour.rgb()));
    if (e->type == ZI_TEXT || e->type == ZI_FRAME) {
        auto* c = static_cast<const ZunaCell*>(e);
        if (c->indentWord) s += " indent=" + hex(static_cast<std::uint32_t>(c->indentWord));
        if (c->nmarks()) s += " marks=" + std::to_string(c->nmarks());
    }
    if (e->hasText()) s += " \"" + printable(e->textOrEmpty()) + "\"";
    return s;
}

}  // namespace

std::string dumpElement(const ZunaList* e) {
    static const char* const types[] = {"text", "picture", "grid", "page", "frame"};
    // Types 0 to 4 are named from the table; any other type prints as "type" with its number.
    std::string out =
        (e->type >= 0 && e->type <= 4) ? types[e->type] : "type" + std::to_string(e->type);
    if (e->type == ZI_CELL_ARRAY) {
        auto* g = static_cast<const ZunaCellArray*>(e);
        out += " " + rect(e->rect) + " " + std::to_string(g->rows()) + "x" +
               std::to_string(g->columns());
        if (e->format().border) out += " border=" + hex(e->format().border);
        out += "\n";
        // Grid cells follow row by row, each indented two blanks under its grid line with its
        // [row,column] pair.
        for (int r = 0; r < g->rows(); ++r)
            for (int c = 0; c < g->columns(); ++c)
                out += "  [" + std::to_string(r) + "," + std::to_string(c) + "] " +
                       cellLine(g->cell(r, c)) + "\n";
        return out;
    }
    return out + " " + cellLine(e) + "\n";
}

std::string dumpPage(const ZunaPage* page) {
    std::string out = "page " + rect(page->rect) + " base=" + std::to_string(page->baseRow) + "," +
                      std::to_string(page->wtBaseRow) + "," + std::to_string(page->unwBaseRow);
    if (page->format().border) out += " border=" + hex(page->format().border);
    if (page->shrinkStopped) out += " shrinkStopped";
    out += "\n";
    // Elements are dumped in the order of the next() chain from items().
    for (const ZunaList* e = page->items(); e; e = e->next()) out += dumpElement(e);
    return out;
}

void expectGolden(const std::string& name, const std::string& actual) {
    testsupport::expectGoldenFile(
        std::string(TABVANE_TEST_DATA) + "/engine/data/layout/" + name + ".dump", actual);
}

}  // namespace layouttest
