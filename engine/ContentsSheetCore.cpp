/*
 * Holds the window-free logic behind the contents property sheet. ContentsColumnsChoice loads the
 * pane's columns into two lists, lets add, remove, up and down move entries between and within
 * them, and writes the result back through apply. It keeps the field table given to load, which
 * remove uses to rebuild the available list. The style refusal, the General page's transfer to and
 * from the document, and font size parsing and lookup stand alone.
 */
#include "engine/ContentsSheetCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/CTabvane32Doc.h"
#include "engine/ContentsEntry.h"
#include "engine/model/ZunaPage.h"
#include "platform/Cp1252.h"
#include "platform/TypedNumber.h"
#include "windoc/FormatChoices.h"

// ---- Columns ------------------------------------------------------------------------

void ContentsColumnsChoice::fillAvailable(const FieldTable& fields) {
    available.clear();
    for (int f = 0; f < fields.argc(); ++f) {
        const BaseField* field = fields.field(f);
        // Fields marked not visible are never offered; a null field entry is still listed by name.
        if (field && !field->visible) continue;
        // Fields already shown are left out, so a field appears in only one of the lists.
        const bool shown = std::any_of(visible.begin(), visible.end(),
                                       [f](const ColumnChoice& c) { return c.field == f; });
        if (!shown) available.emplace_back(fields.argv(f), f);
    }
    // A stable sort keeps field order for names that are equal ignoring case.
    std::stable_sort(available.begin(), available.end(), [](const auto& a, const auto& b) {
        return platform::compareNoCase(a.first, b.first) < 0;
    });
}

void ContentsColumnsChoice::load(const ContentsColumns& contents) {
    // Kept for remove, so the ContentsColumns passed here must outlive this object's edits.
    m_fields = &contents.fields;
    visible.clear();
    const auto& columns = contents.columns.columns;
    for (int c = 0; c < columns.argc(); ++c) {
        const int f = columns[c]->fieldIndex;
        if (f < 0 || f >= contents.fields.argc()) continue;
        // A column whose value is not zero loads as right-justified.
        visible.push_back({contents.fields.argv(f), f, columns[c]->value != 0});
    }
    fillAvailable(contents.fields);
}

std::pair<int, int> ContentsColumnsChoice::add(int a, int v) {
    // An invalid available index leaves both lists and both selections unchanged.
    if (a < 0 || a >= static_cast<int>(available.size())) return {a, v};
    const auto [name, field] = available[static_cast<std::size_t>(a)];
    available.erase(available.begin() + a);
    // The available selection stays at the same index, or moves to the last entry. Example: with 3
    // entries and a = 2, two remain and a becomes 1; with none left, a is 0.
    if (a >= static_cast<int>(available.size())) a = static_cast<int>(available.size()) - 1;
    if (a < 0) a = 0;
    if (v < 0) v = 0;
    // A visible index past the end appends the field and selects the new last entry.
    if (v <= static_cast<int>(visible.size()) - 1) {
        visible.insert(visible.begin() + v, {name, field, false});
    } else {
        visible.push_back({name, field, false});
        v = static_cast<int>(visible.size()) - 1;
    }
    return {a, v};
}

std::pair<int, int> ContentsColumnsChoice::remove(int a, int v) {
    if (v < 0 || v >= static_cast<int>(visible.size())) return {a, v};
    visible.erase(visible.begin() + v);
    if (v >= static_cast<int>(visible.size())) --v;
    if (v < 0) v = 0;
    // Rebuilding the list returns the removed field to its sorted place; without an earlier load,
    // m_fields is null and the field is not put back.
    if (m_fields) fillAvailable(*m_fields);
    return {a, v};
}

int ContentsColumnsChoice::up(int v) {
    // canUp does not check the upper bound, so it is checked here.
    if (!canUp(v) || v >= static_cast<int>(visible.size())) return v;
    std::swap(visible[static_cast<std::size_t>(v)], visible[static_cast<std::size_t>(v - 1)]);
    return v - 1;
}

int ContentsColumnsChoice::down(int v) {
    if (!canDown(v)) return v;
    std::swap(visible[static_cast<std::size_t>(v)], visible[static_cast<std::size_t>(v + 1)]);
    return v + 1;
}

void ContentsColumnsChoice::apply(ContentsColumns& contents) const {
    auto& columns = contents.columns.columns;
    std::vector<CColumnInfo*> made;
    for (const ColumnChoice& choice : visible) {
        const int format = choice.rightJustify ? 2 : 0;
        CColumnInfo* kept = nullptr;
        // A field already in the pane matches its first column by field index.
        for (int c = 0; c < columns.argc() && !kept; ++c)
            if (columns[c]->fieldIndex == choice.field) kept = columns[c];
        // Each column is built anew, copying the kept heading and width before clearColumns
        // empties the list.
        CColumnInfo* column = kept ? new CColumnInfo(kept->heading, kept->width, choice.field)
                                   : new CColumnInfo(choice.name, 25, choice.field);
        column->value = format;
        made.push_back(column);
    }
    contents.columns.clearColumns();
    for (CColumnInfo* column : made) columns.add(column);
}

// ---- Styles -------------------------------------------------------------------------

std::string ContentsStylesChoice::refusal() const {
    // Title 0 is non-empty, so it may not equal any other title, empty or not.
    if (titles[0].empty()) return "The Title style may not be empty.";
    for (int i = 1; i < 4; ++i)
        if (titles[0] == titles[i]) return "Duplicate Title styles are not allowed.";
    // When concatenating, non-empty titles 1 to 3 must also differ from one another; empty ones
    // may repeat.
    if (concatenate) {
        if ((!titles[1].empty() && (titles[1] == titles[2] || titles[1] == titles[3])) ||
            (!titles[2].empty() && titles[2] == titles[3]))
            return "Duplicate Title styles are not allowed.";
    }
    if (base.empty()) return "The Base style may not be empty.";
    return {};
}

// ---- General ------------------------------------------------------------------------

void ContentsGeneralChoice::loadFrom(const CTabvane32Doc& doc) {
    printWithTables = doc.printContentsWithTables != 0;
    pageNumbers = doc.numberContentsPages != 0;
    // Roman numerals apply only with page numbers, and uppercase only with roman numerals.
    roman = pageNumbers && doc.romanPageNumbers != 0;
    uppercase = roman && doc.lowerCaseRoman == 0;
    header = doc.contentsHeader.c_str();
    footer = doc.contentsFooter.c_str();
    hideDuplicates = doc.noDuplicates != 0;
    rowLines = doc.contentsRowLines != 0;
    hideBorder = doc.hideBorder != 0;
}

bool ContentsGeneralChoice::storeInto(CTabvane32Doc& doc) const {
    doc.printContentsWithTables = printWithTables;
    doc.contentsHeader = header.substr(0, 255).c_str();
    doc.contentsFooter = footer.substr(0, 255).c_str();
    doc.numberContentsPages = pageNumbers;
    doc.romanPageNumbers = roman;
    doc.lowerCaseRoman = !uppercase;
    doc.contentsRowLines = rowLines;
    doc.hideBorder = hideBorder;
    // It returns true only when the hidden-duplicates setting actually changed; the other settings
    // are stored either way.
    if ((doc.noDuplicates != 0) == hideDuplicates) return false;
    doc.noDuplicates = hideDuplicates;
    return true;
}

// ---- Font ---------------------------------------------------------------------------

int fontSizeTenths(const std::string& text) {
    const double v = platform::atofC(text);
    // The small 1e-9 keeps a product like 10.5 * 10 from truncating to 104 if it lands just below
    // 105. Example: "9.96" gives 99.
    return static_cast<int>(std::trunc(v * 10 + 1e-9));
}

int fontSizeIndex(int tenths) {
    char text[32];
    // %g drops trailing zeros, so 90 gives "9" and 105 gives "10.5"; the first size name beginning
    // with that text wins.
    std::snprintf(text, sizeof text, "%g", tenths / 10.0);
    for (std::size_t i = 0; i < fontSizeNames.size(); ++i)
        if (std::string(fontSizeNames[i]).rfind(text, 0) == 0) return static_cast<int>(i);
    return -1;
}
