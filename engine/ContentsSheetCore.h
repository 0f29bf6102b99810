#pragma once
// What the contents property sheet decides, window-free: the Columns page's
// two lists and their buttons, the Styles page's refusals, the General
// page's settings and when they rebuild the entries, and the Font page's
// sizes. The Qt sheet (views/ContentsSheet.h) shows these.

#include <string>
#include <utility>
#include <vector>

#include "engine/model/ContentsTable.h"

class CTabvane32Doc;

struct ColumnChoice {
    std::string name;  // the field's name
    int field = 0;     // index in the contents fields
    bool rightJustify = false;
};

class ContentsColumnsChoice {
public:
    // The pane's columns as the visible list; every showable field not shown
    // as the available list, by name ignoring case.
    void load(const ContentsColumns& contents);
    // ">>": the available entry a goes above visible entry v (appended when
    // v is past the end). Returns the new selections (available, visible).
    std::pair<int, int> add(int a, int v);
    // "<<": visible entry v goes back into the available list.
    std::pair<int, int> remove(int a, int v);
    int up(int v);
    int down(int v);

    bool canAdd() const { return !available.empty(); }
    bool canRemove() const { return !visible.empty(); }
    bool canUp(int v) const { return !visible.empty() && v > 0; }
    bool canDown(int v) const { return v >= 0 && v < static_cast<int>(visible.size()) - 1; }
    // OK and "Right justify column" need a visible column.
    bool canAccept() const { return !visible.empty(); }

    // The pane's new columns: a kept column keeps its heading and width, a
    // new one is headed by its field name, 25 pixels wide; every format word
    // is 2 (right-justified) or 0.
    void apply(ContentsColumns& contents) const;

    std::vector<ColumnChoice> visible;
    std::vector<std::pair<std::string, int>> available;

private:
    void fillAvailable(const FieldTable& fields);
    const FieldTable* m_fields = nullptr;
};

// The Styles page's values and its refusal: "" when the page may be left.
struct ContentsStylesChoice {
    bool concatenate = true;
    std::string titles[4];
    std::string base;
    std::string refusal() const;
};

// The General page's values.
struct ContentsGeneralChoice {
    bool printWithTables = false;
    bool printFirst = false;  // [Options] PrintTOCFirst
    bool pageNumbers = true;
    bool roman = true;
    bool uppercase = true;
    std::string header;
    std::string footer;
    bool hideDuplicates = false;
    bool rowLines = false;
    bool hideBorder = false;

    void loadFrom(const CTabvane32Doc& doc);
    // Stores the values into the document (header and footer cut to 255
    // bytes); true when the hidden duplicates changed, so the entries must
    // be built again.
    bool storeInto(CTabvane32Doc& doc) const;
};

// A size list entry in tenths of a point: "10.5" gives 105; 0 for no number.
int fontSizeTenths(const std::string& text);
// The size list entry that shows a height in tenths ("9" for 90, "10.5" for
// 105); the index in the shared size list, or -1.
int fontSizeIndex(int tenths);
