#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "windoc/GridModel.h"

namespace {

struct Rec {
    char name[200];
    int num;
};

class Records : public RecordSource {
public:
    std::vector<Rec> recs;
    int recordCount() const override { return static_cast<int>(recs.size()); }
    const void* object(int i) const override { return &recs[static_cast<std::size_t>(i)]; }
    void add(const char* name, int num) {
        Rec r{};
        std::strncpy(r.name, name, sizeof r.name - 1);
        r.num = num;
        recs.push_back(r);
    }
};

// Every byte is 10 pixels wide in the tenfold space: a column of width w
// holds (w - 14) / 10 bytes a line.
int byteWidth(std::string_view s) {
    return static_cast<int>(s.size()) * 100;
}

struct Grid {
    Records records;
    FieldTable fields;
    CColumnDoc columns;
    std::unique_ptr<GridModel> model;

    explicit Grid(std::vector<std::pair<const char*, int>> rows, int nameWidth = 1000) {
        fields.loadText("Name: string[200]\nNum: int\n");
        columns.fieldList = &fields;
        columns.columns.add(new CColumnInfo("Name", nameWidth, 0));
        columns.columns.add(new CColumnInfo("Num", 100, 1));
        for (auto& [n, v] : rows) records.add(n, v);
        model = std::make_unique<GridModel>(columns, fields, records);
        model->rows().setMaxLines(24);
        model->resetRows();
        model->measureRows(byteWidth);
    }
    GridModel& m() { return *model; }
    std::string order() {
        std::string out;
        for (int i = 0; i < m().rowCount(); ++i)
            out += records.recs[m().rows().recordIndex(i)].name[0];
        return out;
    }
};

TEST(GridModel, RowsWrapInTheirColumnAndCapAtTheLineLimit) {
    // Width 54: four bytes a line. "aaaa bbbb cccc" takes three lines.
    Grid g({{"aaaa", 1}, {"aaaa bbbb cccc", 2}, {"x", 3}}, 54);
    EXPECT_EQ(g.m().lineCount(), 5);
    int lines = 0;
    EXPECT_EQ(g.m().rowStartLine(1, &lines), 1);
    EXPECT_EQ(lines, 3);
    struct {
        int line, row, offset;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {3, 1, 2}, {4, 2, 0}};
    for (auto c : cases) {
        int offset = -1;
        EXPECT_EQ(g.m().lineToRow(c.line, &offset), c.row) << c.line;
        EXPECT_EQ(offset, c.offset) << c.line;
    }
    EXPECT_EQ(g.m().lineToRow(5), -1);
    EXPECT_EQ(g.m().rowStartLine(99), 4);  // past the end: the last row
    EXPECT_EQ(g.m().rowStartLine(-1), 0);

    // Thirty words of one byte each in a column of one byte a line: 24 lines.
    std::string thirty;
    for (int i = 0; i < 30; ++i) thirty += i ? " ww" : "ww";
    Grid capped({{thirty.c_str(), 1}}, 24);
    EXPECT_EQ(capped.m().lineCount(), 24);
}

TEST(GridModel, EmptyTableHasNoRowsAndPagingBeeps) {
    Grid g({});
    EXPECT_EQ(g.m().lineToRow(0), -1);
    const GridKeyResult r = g.m().onKey(0x100 | 33);  // Page Up
    EXPECT_FALSE(r.handled);
    EXPECT_TRUE(r.beep);
    EXPECT_EQ(g.m().findRow("x", true), -1);
}

TEST(GridModel, StartLinesPassSixteenBits) {
    std::string long24;
    for (int i = 0; i < 24; ++i) long24 += i ? " ww" : "ww";
    std::vector<std::pair<const char*, int>> rows(2000, {long24.c_str(), 1});
    Grid g(rows, 24);
    EXPECT_EQ(g.m().lineCount(), 48000);
    int offset = 0;
    EXPECT_EQ(g.m().lineToRow(40001, &offset), 1666);
    EXPECT_EQ(offset, 40001 - 1666 * 24);
    EXPECT_EQ(g.m().rowStartLine(1999), 1999 * 24);
}

TEST(GridModel, KeysMoveTheSelectionByRow) {
    Grid g({{"a", 1}, {"aaaa bbbb cccc", 2}, {"c", 3}}, 54);
    GridModel& m = g.m();
    m.linesPerPage = 10;
    // Up on line 0: a beep and not handled.
    GridKeyResult r = m.onKey(0x100 | 38);
    EXPECT_FALSE(r.handled);
    EXPECT_TRUE(r.beep);
    // Down into the three-line row, then Down again leaves it at once.
    EXPECT_TRUE(m.onKey(0x100 | 40).rowChanged);
    EXPECT_EQ(m.currentRow, 1);
    EXPECT_EQ(m.caretLine, 1);
    EXPECT_TRUE(m.onKey(0x100 | 40).rowChanged);
    EXPECT_EQ(m.currentRow, 2);
    EXPECT_EQ(m.caretLine, 4);
    // Down on the last line: handled, nothing changes.
    r = m.onKey(0x100 | 40);
    EXPECT_TRUE(r.handled);
    EXPECT_FALSE(r.rowChanged);
    EXPECT_EQ(m.currentRow, 2);
    // Ctrl+Home and Ctrl+End.
    m.onKey(0x100 | 36 | 0x400);
    EXPECT_EQ(m.currentRow, 0);
    m.onKey(0x100 | 35 | 0x400);
    EXPECT_EQ(m.currentRow, 2);
    // Enter is the caller's: reported handled, nothing moves.
    EXPECT_TRUE(m.onKey(13).handled);
    EXPECT_FALSE(m.onKey('q').handled);
    EXPECT_EQ(m.statusText(), "Object 5 of 5 objects");
}

TEST(GridModel, KeysScrollTheCaretIntoView) {
    std::vector<std::pair<const char*, int>> rows(100, {"r", 1});
    Grid g(rows);
    GridModel& m = g.m();
    m.linesPerPage = 10;
    for (int i = 0; i < 12; ++i) m.onKey(0x100 | 40);
    EXPECT_EQ(m.caretLine, 12);
    EXPECT_EQ(m.firstLine, 3);
    m.onKey(0x100 | 35 | 0x400);  // Ctrl+End: far away, centred
    EXPECT_EQ(m.caretLine, 99);
    EXPECT_EQ(m.firstLine, 94);
}

TEST(GridModel, HeadingClicksSortAndTheSelectionFollowsItsRecord) {
    Grid g({{"b", 2}, {"C", 1}, {"a", 3}});
    GridModel& m = g.m();
    m.selectRow(1);  // "C"
    m.sortBy(0, 0);
    EXPECT_EQ(g.order(), "abC");
    EXPECT_FALSE(m.sortDescending);
    EXPECT_EQ(m.currentRow, 2);
    m.sortBy(0, 0);  // same column again: descending
    EXPECT_EQ(g.order(), "Cba");
    EXPECT_TRUE(m.sortDescending);
    m.sortBy(1, 0);  // another column: ascending
    EXPECT_EQ(g.order(), "Cba");
    m.sortBy(1, 1);
    EXPECT_EQ(g.order(), "abC");
    // Rows before `from` keep their place.
    m.sortBy(0, 1, 1);
    EXPECT_EQ(g.order(), "aCb");
}

TEST(GridModel, FindIgnoresCaseStaysInsideCellsAndWraps) {
    Grid g({{"alpha one", 1}, {"beta", 2}, {"Gamma ONE", 3}});
    GridModel& m = g.m();
    m.currentRow = 2;
    EXPECT_EQ(m.findRow("one", true), 0);  // wraps past the end
    m.currentRow = 0;
    EXPECT_EQ(m.findRow("ONE", true), 2);
    EXPECT_EQ(m.findRow("one", false), 2);    // upwards wraps to the last row
    EXPECT_EQ(m.findRow("alpha", true), 0);   // ends on the current row itself
    EXPECT_EQ(m.findRow("beta2", true), -1);  // never across two cells
    EXPECT_EQ(m.findRow("", true), 1);
    EXPECT_EQ(m.rowText(1), std::string("beta\xFF") + "2");
}

TEST(GridModel, PagesCountEachRowWithOneLineMore) {
    std::vector<std::pair<const char*, int>> rows(60, {"r", 1});
    Grid g(rows);
    auto pages = g.m().paginate(50);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].firstRow, 0);
    EXPECT_EQ(pages[0].lastRow, 24);
    EXPECT_EQ(pages[0].height, 50);
    EXPECT_EQ(pages[2].firstRow, 50);
    EXPECT_EQ(pages[2].lastRow, 59);

    // A row of 60 lines closes the page before it and has a page of its own;
    // no empty page comes before it when it is first.
    std::string sixty;
    for (int i = 0; i < 60; ++i) sixty += i ? " ww" : "ww";
    Grid tall({{"a", 1}, {sixty.c_str(), 2}, {"c", 3}}, 24);
    tall.m().rows().setMaxLines(60);
    tall.m().measureRows(byteWidth);
    pages = tall.m().paginate(50);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].firstRow, 1);
    EXPECT_EQ(pages[1].lastRow, 1);
    EXPECT_EQ(pages[1].height, 61);
    Grid first({{sixty.c_str(), 2}}, 24);
    first.m().rows().setMaxLines(60);
    first.m().measureRows(byteWidth);
    EXPECT_EQ(first.m().paginate(50).size(), 1u);
}

TEST(FieldTableSortKeys, CompositeKeysJoinWithTheOrderSeparator) {
    Grid g({{"b", 2}});
    const void* rec = g.records.object(0);
    const std::string name = g.fields.sortKey(0, rec, false);
    const std::string num = g.fields.sortKey(1, rec, false);
    EXPECT_EQ(g.fields.compositeSortKey(rec, false, {0, 1}), name + '\x01' + num);
    EXPECT_EQ(g.fields.compositeSortKey(rec, true, {0, 1}),
              g.fields.sortKey(0, rec, true) + '\xFE' + g.fields.sortKey(1, rec, true));
    EXPECT_EQ(g.fields.compositeSortKey(rec, false, {-1, 1}), num);  // a leading empty key
    EXPECT_EQ(g.fields.compositeSortKey(rec, false, {}), name);
}

}  // namespace
