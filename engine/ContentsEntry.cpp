#include "engine/ContentsEntry.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/CTabvane32Doc.h"
#include "engine/model/HeadingText.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "platform/Cp1252.h"
#include "platform/TypedNumber.h"

namespace {

const char* skipToDigit(const char* s) {
    while (*s && !(*s >= '0' && *s <= '9')) ++s;
    return s;
}

// Where the number of a base cell begins: at its first digit, or at a '-' or
// '.' right before it ("-5", ".5", "-.5") when that sign begins the text or
// follows a blank; "Q-5" reads as 5.
const char* numberStart(const char* text) {
    const char* digit = skipToDigit(text);
    if (!*digit) return digit;
    const char* start = digit;
    if (start > text && start[-1] == '.') --start;
    if (start > text && start[-1] == '-') --start;
    while (start < digit && start > text && start[-1] != ' ') ++start;
    return start;
}

void trimTrailingBlanks(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

std::string formatInt(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", v);
    return buf;
}

// The key by which title candidates are ordered: top, then left, each as the
// list's text sort compares "%04x" digits.
std::string candidateKey(std::int32_t top, std::int32_t left) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04x%04x", static_cast<unsigned>(top),
                  static_cast<unsigned>(left));
    return buf;
}

struct Candidate {
    std::string key;
    std::string text;
};

void addCandidate(std::vector<Candidate>& list, const ZunaList* e) {
    list.push_back({candidateKey(e->rect.top, e->rect.left), e->textOrEmpty()});
}

// The candidates top to bottom, then left to right: the first non-empty text,
// then (when join) each further non-empty one after the separator.
std::string joinCandidates(std::vector<Candidate> list, bool join, const char* separator) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
    std::string out;
    for (const Candidate& c : list) {
        if (c.text.empty()) continue;
        if (out.empty())
            out = c.text;
        else if (join) {
            out += separator;
            out += c.text;
        } else {
            break;
        }
    }
    return out;
}

constexpr std::array<const char*, 17> figureStyleNames{
    "TotalPercent", "TotalNormal",   "Percent",    "Normal",      "PercentU",    "NormalU",
    "SubtotNormal", "SubtotPercent", "BaseNormal", "BaseNormalU", "BasePercent", "BasePercentU",
    "SigNormal",    "SigNormalU",    "SigPercent", "SigPercentU", "TotalNormalU"};

// Styles are looked up by name; a name that is no symbol of the table matches
// no element, exactly as a symbol that no element uses.
struct Styles {
    std::array<const ZunaSymbol*, 4> title{};    // K41..K44 (K42..K44 only with K40)
    std::array<const ZunaSymbol*, 4> export_{};  // export title styles 1..4
    const ZunaSymbol* leftBaseTitle = nullptr;
    const ZunaSymbol* base = nullptr;
    const ZunaSymbol* tableTitle = nullptr;
    const ZunaSymbol* pageNumber = nullptr;
    const ZunaSymbol* totalPercent = nullptr;
    std::array<const ZunaSymbol*, 17> figures{};
    std::array<const ZunaSymbol*, 4> significance{};
};

const ZunaSymbol* lookUp(const ZunaTable& symbols, const char* name) {
    if (!name || !*name) return nullptr;
    return symbols.find(name);
}

bool isIn(const ZunaList* e, const ZunaSymbol* style) {
    return style && e->style == style;
}

bool isInAny(const ZunaList* e, const auto& styles) {
    return std::any_of(styles.begin(), styles.end(),
                       [e](const ZunaSymbol* s) { return isIn(e, s); });
}

struct ExportOptions {
    bool wanted = false;  // building the export variant
    std::array<std::string, 4> titleStyles;
    bool joinTitles = false;
};

using EntryTexts = ContentsEntryTexts;

EntryTexts buildEntry(const DocumentProperties& doc, const ZunaTable& symbols, ZunaPage* page,
                      int index, const ExportOptions& options) {
    const bool concatenate = doc.concatenateTitles != 0;
    Styles st;
    st.title[0] = lookUp(symbols, doc.titleStyles[0].c_str());
    for (int n = 1; n < 4; ++n)
        if (concatenate) st.title[n] = lookUp(symbols, doc.titleStyles[n].c_str());
    if (options.wanted) {
        for (int n = 0; n < 4; ++n)
            if (n == 0 || options.joinTitles)
                st.export_[n] = lookUp(symbols, options.titleStyles[n].c_str());
    }
    st.leftBaseTitle = lookUp(symbols, "LeftBaseTitle");
    st.base = lookUp(symbols, doc.baseStyle.c_str());
    st.tableTitle = lookUp(symbols, "TableTitle");
    st.pageNumber = lookUp(symbols, "PageNumber");
    for (std::size_t i = 0; i < figureStyleNames.size(); ++i)
        st.figures[i] = lookUp(symbols, figureStyleNames[i]);
    st.totalPercent = st.figures[0];
    st.significance = {st.figures[12], st.figures[13], st.figures[14], st.figures[15]};

    EntryTexts out;
    std::vector<Candidate> titles, exportTitles;

    // Pass 1 reads the page marks, the first title style and the base title;
    // passes 2 to 4 the further title styles, pass 4 also the base style, so
    // that the base style wins over LeftBaseTitle.
    for (int pass = 0; pass < 4; ++pass) {
        for (ZunaList* e = page->items(); e; e = e->next()) {
            if (pass == 0 && e->type == ZI_ANNOTATION) {
                out.annotated = 1;
                out.annotation += e->textOrEmpty();
                continue;
            }
            if (e->type != ZI_TEXT) continue;
            const char* text = e->textOrEmpty();
            if (pass == 0) {
                if (isIn(e, st.pageNumber)) {
                    const char* digits = skipToDigit(text);
                    if (*digits) out.pageText = formatInt(std::atoi(digits));
                }
                if (isIn(e, st.leftBaseTitle)) out.baseDescription = text;
                if (isIn(e, st.tableTitle)) {
                    const char* digits = skipToDigit(text);
                    while (*digits == ' ') ++digits;
                    out.table = digits;
                }
            }
            if (pass == 3 && isIn(e, st.base)) out.baseDescription = text;
            if (isIn(e, st.title[pass])) addCandidate(titles, e);
            if (isIn(e, st.export_[pass])) addCandidate(exportTitles, e);
        }
    }
    out.title = joinCandidates(titles, concatenate, doc.titlesOnSeparateLines ? " \n" : " ");
    if (options.wanted) out.exportTitle = joinCandidates(exportTitles, options.joinTitles, " ");

    // No base description among the texts: a grid row headed in the base style
    // gives it (the last such row).
    if (out.baseDescription.empty()) {
        for (ZunaList* e = page->items(); e; e = e->next()) {
            if (e->type != ZI_CELL_ARRAY) continue;
            auto* grid = static_cast<ZunaCellArray*>(e);
            if (grid->columns() < 1) continue;
            for (int r = 0; r < grid->rows(); ++r) {
                ZunaCell* cell = grid->cell(r, 0);
                if (cell && isIn(cell, st.base)) out.baseDescription = cell->textOrEmpty();
            }
        }
    }

    const char* titleJoin = doc.titlesOnSeparateLines ? " /\n" : " ";
    // The joined row labels of the grid's label column, for this entry only
    // (a string for every cell of the grid, most of them never used, cost
    // more than the rest of the entry).
    std::vector<std::string> labels;
    // Which of the figure and significance styles a cell's style is, kept
    // for the last style met: a row's cells mostly share theirs.
    struct FigureClass {
        const ZunaSymbol* style = nullptr;  // no style is none of them
        bool significance = false;
        bool figure = false;
    } classified;
    auto classify = [&st](const ZunaCell* cell) {
        return FigureClass{cell->style, isInAny(cell, st.significance), isInAny(cell, st.figures)};
    };
    for (ZunaList* e = page->items(); e; e = e->next()) {
        if (e->type != ZI_CELL_ARRAY) continue;
        auto* grid = static_cast<ZunaCellArray*>(e);
        const int rows = grid->rows();
        if (grid->columns() < 1) continue;
        labels.assign(static_cast<std::size_t>(rows), std::string());

        // Row headings broken over several rows of one style are joined
        // upwards into the top row's work text, up to the first heading cell.
        for (int r = rows - 1; r >= 0; --r) {
            ZunaCell* cell = grid->cell(r, 0);
            ZunaCell* next = r + 1 < rows ? grid->cell(r + 1, 0) : nullptr;
            if (!cell) continue;
            if (cell->hasFlag(ElementFlag::Heading)) break;
            const char* cellText = cell->textOrEmpty();
            if (cell->nmarks() != 0 || std::strchr(cellText, '\n') || std::strchr(cellText, 0x01))
                continue;
            if (next) {
                const char* nextText = next->textOrEmpty();
                if (next->nmarks() != 0 || std::strchr(nextText, '\n') ||
                    std::strchr(nextText, 0x01))
                    continue;
            }
            if (!isIn(cell, st.totalPercent) && next && !isIn(next, st.totalPercent) &&
                cell->style == next->style) {
                labels[r] = joinHeadingText(cellText, labels[r + 1], 0);
                labels[r + 1].clear();
            } else {
                labels[r] = cellText;
            }
        }

        for (int r = 0; r < rows; ++r) {
            ZunaCell* head = grid->cell(r, 0);
            if (head) {
                std::string text = std::exchange(labels[r], std::string());
                if (!text.empty() && isInAny(head, st.title)) {
                    if (out.title.empty())
                        out.title = text;
                    else if (concatenate) {
                        out.title += titleJoin;
                        out.title += text;
                    }
                }
            }
            for (int c = 1; c < grid->columns(); ++c) {
                ZunaCell* cell = grid->cell(r, c);
                if (!cell) continue;
                if (cell->style != classified.style) classified = classify(cell);
                if (classified.significance) out.significant = 1;
                if (!out.base.empty() || !classified.figure) continue;
                const double x = platform::atofC(numberStart(cell->textOrEmpty()));
                if (x == 0) continue;
                bool take = false;
                switch (doc.baseColumn) {
                    case 0:
                        take = true;
                        break;
                    case 1:
                        take = r == page->baseRow;
                        break;
                    case 2:
                        take = r == page->wtBaseRow;
                        break;
                    case 3:
                        take = r == page->unwBaseRow;
                        break;
                    default:
                        break;
                }
                if (take) {
                    char buf[40];
                    std::snprintf(buf, sizeof buf, "%.12g", x);
                    out.base = buf;
                }
            }
        }
    }

    out.numberedByIndex = out.pageText.empty() || doc.realPageNumbers;
    if (out.numberedByIndex) out.pageText = formatInt(index + 1);
    if (out.baseDescription.empty() && doc.baseOnlyWithDescription) out.base.clear();
    for (std::string* field : {&out.pageText, &out.table, &out.title, &out.baseDescription,
                               &out.base, &out.annotation, &out.exportTitle})
        trimTrailingBlanks(*field);
    return out;
}

std::unique_ptr<ContentsObject> attachmentsEntry() {
    return std::make_unique<ContentsObject>("-1", "", "Attachments", "", "", -1, 0, -1);
}

}  // namespace

namespace {

// What the duplicate check needs of the entry before a page's: its table text
// (as stored, cut to its field) and the marks it takes over.
struct EarlierEntry {
    const char* table;
    int* annotated;
    int* significant;
};

// The entry of page, or null when it repeats the table of the entry before
// it while duplicates are hidden (that entry then takes over its marks).
// earlier(index) finds the last entry of a page before index, if any.
using FindEarlier = std::function<std::optional<EarlierEntry>(int index)>;

// The earlier entry among the document's fixed records...
FindEarlier earlierIn(const ContentsTable& contents) {
    return [&contents](int at) -> std::optional<EarlierEntry> {
        for (int i = contents.argc() - 1; i >= 0; --i) {
            ContentsObject* o = contents.object(i);
            if (o && o->pageIndex < at)
                return EarlierEntry{o->Table, &o->annotated, &o->significant};
        }
        return std::nullopt;
    };
}

// ...and in a converter's packed rows.
FindEarlier earlierIn(ContentsLines& contents) {
    return [&contents](int at) -> std::optional<EarlierEntry> {
        if (const auto earlier = contents.lastBefore(at))
            return EarlierEntry{earlier->table, earlier->annotated, earlier->significant};
        return std::nullopt;
    };
}

// The texts of page's entry, or none when it repeats the table of the entry
// before it while duplicates are hidden (that entry then takes over its
// marks). earlier(index) finds the last entry of a page before index, if any.
std::optional<EntryTexts> checkedTexts(const DocumentProperties& doc, bool anyEntry, EntryTexts e,
                                       int index, const FindEarlier& earlier) {
    if (doc.noDuplicates && anyEntry && !e.table.empty()) {
        const std::optional<EarlierEntry> before = earlier(index);
        // The stored table text is cut to its field: compare what was stored.
        std::string_view table =
            std::string_view(e.table).substr(0, sizeof(ContentsObject::Table) - 1);
        while (!table.empty() && table.back() == ' ') table.remove_suffix(1);
        if (before && platform::equalsNoCase(table, before->table)) {
            if (e.annotated) *before->annotated = 1;
            if (e.significant) *before->significant = 1;
            return std::nullopt;
        }
    }
    return e;
}

std::optional<EntryTexts> entryTexts(const DocumentProperties& doc, const ZunaTable& symbols,
                                     bool anyEntry, ZunaPage* page, int index,
                                     const FindEarlier& earlier) {
    return checkedTexts(doc, anyEntry, buildEntry(doc, symbols, page, index, ExportOptions{}),
                        index, earlier);
}

// The entry of page, or null (see entryTexts).
std::unique_ptr<ContentsObject> makeEntry(const DocumentProperties& doc, const ZunaTable& symbols,
                                          bool anyEntry, ZunaPage* page, int index,
                                          const FindEarlier& earlier) {
    if (index == -1) return attachmentsEntry();
    if (!page) return nullptr;
    const std::optional<EntryTexts> e = entryTexts(doc, symbols, anyEntry, page, index, earlier);
    if (!e) return nullptr;
    return std::make_unique<ContentsObject>(
        e->pageText.c_str(), e->table.c_str(), e->title.c_str(), e->baseDescription.c_str(),
        e->base.c_str(), e->annotated, e->significant, index, nullptr, e->annotation.c_str());
}

// A text as a field of N bytes of the record holds it (ContentsObject's
// copyField): cut at its end or at N - 1 bytes, without the blanks that then
// end it.
template <std::size_t N>
std::string asField(const std::string& text) {
    const char* p = text.c_str();
    std::size_t n = strnlen(p, N - 1);
    while (n > 0 && p[n - 1] == ' ') --n;
    return std::string(p, n);
}

// The entry's row as ContentsLine::of gives it from the record, without
// making the record: every page of a ZTC run makes one, and the record is
// some 16 KB to clear and fill.
ContentsLine lineOf(const EntryTexts& e, int index) {
    return ContentsLine{std::atoi(e.pageText.c_str()),
                        asField<sizeof(ContentsObject::Table)>(e.table),
                        asField<sizeof(ContentsObject::Title)>(e.title),
                        asField<sizeof(ContentsObject::BaseDescription)>(e.baseDescription),
                        asField<sizeof(ContentsObject::Base)>(e.base),
                        e.annotated,
                        e.significant,
                        index};
}

}  // namespace

std::unique_ptr<ContentsObject> makeContentsEntry(const DocumentProperties& doc,
                                                  const ZunaTable& symbols,
                                                  const ContentsTable& contents, ZunaPage* page,
                                                  int index) {
    return makeEntry(doc, symbols, contents.argc() > 0, page, index, earlierIn(contents));
}

int addContentsEntry(ContentsLines& contents, const DocumentProperties& doc,
                     const ZunaTable& symbols, ZunaPage* page, int index) {
    if (index == -1) {
        contents.push_back(ContentsLine::of(*attachmentsEntry()));
        return 1;
    }
    if (!page) return 0;
    const std::optional<EntryTexts> e =
        entryTexts(doc, symbols, !contents.empty(), page, index, earlierIn(contents));
    if (!e) return 0;
    contents.push_back(lineOf(*e, index));
    return 1;
}

int addContentsEntry(const DocumentProperties& doc, const ZunaTable& symbols,
                     ContentsTable& contents, ZunaPage* page, int index) {
    std::unique_ptr<ContentsObject> entry = makeContentsEntry(doc, symbols, contents, page, index);
    if (!entry) return 0;
    contents.add(nullptr, entry.release());
    return 1;
}

std::unique_ptr<ContentsObject> makeExportContentsEntry(const DocumentProperties& doc,
                                                        const ZunaTable& symbols, ZunaPage* page,
                                                        int index,
                                                        const platform::Profile& profile) {
    if (index == -1) return attachmentsEntry();
    if (!page) return nullptr;
    ExportOptions options;
    options.wanted = true;
    if (profile.getInt("Options", "ExportUseStyles", 0)) {
        static constexpr std::array<const char*, 4> keys{"ExportTitle1", "ExportTitle2",
                                                         "ExportTitle3", "ExportTitle4"};
        for (int n = 0; n < 4; ++n) options.titleStyles[n] = profile.getString("Options", keys[n]);
        options.joinTitles = profile.getInt("Options", "ExportJoinTitles", 0) != 0;
    }
    EntryTexts e = buildEntry(doc, symbols, page, index, options);
    return std::make_unique<ContentsObject>(e.pageText.c_str(), e.table.c_str(), e.title.c_str(),
                                            e.baseDescription.c_str(), e.base.c_str(), e.annotated,
                                            e.significant, index, e.exportTitle.c_str(),
                                            e.annotation.c_str());
}

ContentsEntryTexts contentsEntryTexts(const DocumentProperties& doc, const ZunaTable& symbols,
                                      ZunaPage& page) {
    return buildEntry(doc, symbols, &page, 0, ExportOptions{});
}

namespace {

// The texts were made before the page's place was known.
ContentsEntryTexts numbered(ContentsEntryTexts texts, int index) {
    if (texts.numberedByIndex) texts.pageText = formatInt(index + 1);
    return texts;
}

}  // namespace

int addContentsEntry(const DocumentProperties& doc, ContentsTable& contents,
                     ContentsEntryTexts texts, int index) {
    const std::optional<EntryTexts> e = checkedTexts(
        doc, contents.argc() > 0, numbered(std::move(texts), index), index, earlierIn(contents));
    if (!e) return 0;
    contents.add(nullptr,
                 new ContentsObject(e->pageText.c_str(), e->table.c_str(), e->title.c_str(),
                                    e->baseDescription.c_str(), e->base.c_str(), e->annotated,
                                    e->significant, index, nullptr, e->annotation.c_str()));
    return 1;
}

int addContentsEntry(ContentsLines& contents, const DocumentProperties& doc,
                     ContentsEntryTexts texts, int index) {
    const std::optional<EntryTexts> e = checkedTexts(
        doc, !contents.empty(), numbered(std::move(texts), index), index, earlierIn(contents));
    if (!e) return 0;
    contents.push_back(lineOf(*e, index));
    return 1;
}

int addContentsEntry(CTabvane32Doc& doc, ContentsEntryTexts texts, int index) {
    if (doc.compactContents)
        return addContentsEntry(doc.contentsLines, doc, std::move(texts), index);
    return addContentsEntry(doc, doc.contents, std::move(texts), index);
}

std::unique_ptr<ContentsObject> makeContentsEntry(CTabvane32Doc& doc, ZunaPage* page, int index) {
    return makeContentsEntry(doc, *doc.symbolTable, doc.contents, page, index);
}

int addContentsEntry(CTabvane32Doc& doc, ZunaPage* page, int index) {
    if (doc.compactContents)
        return addContentsEntry(doc.contentsLines, doc, *doc.symbolTable, page, index);
    return addContentsEntry(doc, *doc.symbolTable, doc.contents, page, index);
}

std::unique_ptr<ContentsObject> makeExportContentsEntry(CTabvane32Doc& doc, ZunaPage* page,
                                                        int index,
                                                        const platform::Profile& profile) {
    return makeExportContentsEntry(doc, *doc.symbolTable, page, index, profile);
}

int rebuildContents(CTabvane32Doc& doc) {
    doc.contents.clear();
    int index = 0;
    for (ZunaList* p = doc.pageList; p; p = p->next()) {
        auto* page = dynamic_cast<ZunaPage*>(p);
        if (!page) continue;
        PageVisit visit(page);
        if (p == doc.pageList && doc.hasAttachments)
            addContentsEntry(doc, page, -1);
        else
            addContentsEntry(doc, page, index++);
    }
    doc.refreshContents(0);
    return doc.contents.argc();
}
