#include "engine/PropertyRecords.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "baselib/ArgcArgv.h"
#include "baselib/TextFields.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/ContentsTable.h"
#include "engine/serial/FormatText.h"
#include "platform/Folders.h"
#include "platform/TempFolder.h"
#include "platform/TypedNumber.h"

namespace {

std::vector<int> numbersFrom(std::initializer_list<std::pair<int, int>> ranges) {
    std::vector<int> out;
    for (auto [from, to] : ranges)
        for (int n = from; n <= to; ++n) out.push_back(n);
    return out;
}

// The value kinds of the records.
enum class Kind {
    Low16,        // %d, the low 16 bits kept (a signed 16-bit member)
    Whole,        // %d, the whole number
    Low8,         // %d, the low 8 bits (one-byte members)
    Low24,        // %d, colours: the low 24 bits
    WholeColour,  // %d, a colour kept whole by documents, as Low24 by templates
    Text,         // %s, cut to the member's size less one
    Real,         // %g
    Special       // handled by its own step
};

void appendLine(std::string& out, char letter, int n, const std::string& value,
                const char* lineEnd) {
    out += letter;
    out += std::to_string(n);
    out += '=';
    out += recordText(value);
    out += lineEnd;
}

std::string realText(double v, const char* format) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Where a record's value lives. The accessors are plain functions so that
// array elements and font fields stand in the table beside plain members.
using IntAt = int& (*)(DocumentProperties&);
using ByteAt = std::uint8_t& (*)(DocumentProperties&);
using ColourAt = ColourRef& (*)(DocumentProperties&);
using RealAt = double& (*)(DocumentProperties&);
// A text is written from one place and may be read into another; without a
// setter it is written for the record and never read back.
struct TextAt {
    std::string (*get)(const DocumentProperties&);
    void (*set)(DocumentProperties&, const char*);
};

struct Record {
    int n;
    Kind kind;
    std::variant<std::monostate, IntAt, ByteAt, ColourAt, RealAt, TextAt> at;
};

void setFaceField(DocumentProperties& d, const char* text) {
    // The face name is a 32-byte field: at most 31 bytes and the NUL.
    std::size_t len = std::strlen(text);
    if (len > sizeof d.contentsFont.lfFaceName - 1) len = sizeof d.contentsFont.lfFaceName - 1;
    std::memcpy(d.contentsFont.lfFaceName, text, len);
    d.contentsFont.lfFaceName[len] = '\0';
}

// clang-format off
#define AT(place) [](DocumentProperties& d) -> auto& { return place; }
#define GET(place) [](const DocumentProperties& d) -> std::string { return place; }
#define SET(place) [](DocumentProperties& d, const char* text) { place = text; }
#define TEXT(place) TextAt{GET(place), SET(place)}
// clang-format on

// Every numbered record but the patterns and the document's margins and zoom
// in force, in number order.
constexpr Record kRecords[] = {
    {16, Kind::Low16, AT(d.twoPage)},
    {17, Kind::Low16, AT(d.frameBorder)},
    {18, Kind::Low16, AT(d.renderBorder)},
    {19, Kind::Low16, AT(d.thinLine)},
    {20, Kind::Low16, AT(d.thickLine)},
    {21, Kind::Whole, AT(d.sideTextFixed)},
    {22, Kind::Low16, AT(d.sideTextWidth)},
    {23, Kind::Whole, AT(d.stretch)},
    {24, Kind::Whole, AT(d.fixedScale)},
    {25, Kind::Special, {}},  // the style zoom factor, in thousandths
    {26, Kind::Whole, AT(d.noCaptionStretch)},
    {27, Kind::Whole, AT(d.orientation)},
    {28, Kind::Text, TEXT(d.unweightedBasePattern)},
    {29, Kind::Text, TEXT(d.weightedBasePattern)},
    {30, Kind::Low16, AT(d.breakBoxing)},
    {40, Kind::Low16, AT(d.concatenateTitles)},
    {41, Kind::Text, TEXT(d.titleStyles[0])},
    {42, Kind::Text, TEXT(d.titleStyles[1])},
    {43, Kind::Text, TEXT(d.titleStyles[2])},
    {44, Kind::Text, TEXT(d.titleStyles[3])},
    {45, Kind::Low16, AT(d.baseOnlyWithDescription)},
    {46, Kind::Text, TEXT(d.baseStyle)},
    {47, Kind::Low16, AT(d.baseColumn)},
    {48, Kind::Low16, AT(d.realPageNumbers)},
    {49, Kind::Special, {}},  // the contents layout
    {50, Kind::Low16, AT(d.hasAttachments)},
    {51, Kind::Low16, AT(d.tableLocked)},
    {52, Kind::Text, TEXT(d.carriedText)},
    {53, Kind::Special, {}},  // the contents pane's split layout
    {54, Kind::Text, TextAt{GET(d.templateFolder), nullptr}},
    {70, Kind::Low16, AT(d.contentsFont.lfHeight)},
    {71, Kind::Low8, AT(d.contentsFont.lfCharSet)},
    {72, Kind::Low16, AT(d.contentsFont.lfWeight)},
    {73, Kind::Low8, AT(d.contentsFont.lfItalic)},
    {74, Kind::Low8, AT(d.contentsFont.lfOutPrecision)},
    {75, Kind::Text, TextAt{GET(d.contentsFont.lfFaceName), setFaceField}},
    {76, Kind::Text, TEXT(*d.sharedContentsHeader)},
    {77, Kind::Text, TEXT(*d.sharedContentsFooter)},
    // The shared date format is written; a read one is the document's own.
    {78, Kind::Text, TextAt{GET(*d.sharedContentsDateFormat), SET(d.contentsDateFormat)}},
    {79, Kind::Low16, AT(d.printContentsWithTables)},
    {80, Kind::Low16, AT(d.numberContentsPages)},
    {81, Kind::Low16, AT(d.romanPageNumbers)},
    {82, Kind::Low16, AT(d.lowerCaseRoman)},
    {83, Kind::Low16, AT(d.contentsRowLines)},
    {84, Kind::Text, TEXT(d.contentsHeader)},
    {85, Kind::Text, TEXT(d.contentsFooter)},
    {86, Kind::Low16, AT(d.titlesOnSeparateLines)},
    {87, Kind::Low16, AT(d.noDuplicates)},
    {90, Kind::Low24, AT(d.rangeColours[0])},
    {91, Kind::Low24, AT(d.rangeColours[1])},
    {92, Kind::Low24, AT(d.rangeColours[2])},
    {93, Kind::Real, AT(d.rangeBounds[0])},
    {94, Kind::Real, AT(d.rangeBounds[1])},
    {95, Kind::Real, AT(d.rangeBounds[2])},
    {96, Kind::Real, AT(d.rangeBounds[3])},
    {97, Kind::Real, AT(d.rangeBounds[4])},
    {98, Kind::Real, AT(d.rangeBounds[5])},
    {100, Kind::Low16, AT(d.useRange[0])},
    {101, Kind::Low16, AT(d.useRange[1])},
    {102, Kind::Low16, AT(d.useRange[2])},
    {103, Kind::Low16, AT(d.valueRangesOn)},
    {104, Kind::Low16, AT(d.rangesApplyToAbsolutes)},
    {105, Kind::Low16, AT(d.excludeBase)},
    {106, Kind::Low16, AT(d.excludeTotals)},
    {107, Kind::Low16, AT(d.excludeSigs)},
    {108, Kind::Low16, AT(d.colourForeground)},
    {109, Kind::Low16, AT(d.fullUnderline)},
    {110, Kind::Low16, AT(d.columnWidths)},
    {111, Kind::Low16, AT(d.logoBorder)},
    {112, Kind::Low16, AT(d.showTags)},
    {113, Kind::Low16, AT(d.hideBorder)},
    {120, Kind::WholeColour, AT(d.percentShadingColour)},
    {121, Kind::WholeColour, AT(d.absoluteShadingColour)},
    {122, Kind::Low16, AT(d.shadePercent)},
    {123, Kind::Low16, AT(d.shadeAbsolute)},
    {124, Kind::Low16, AT(d.shadeFollowPercent)},
    {125, Kind::Low16, AT(d.shadeFollowAbsolute)},
    {200, Kind::Whole, AT(d.noHorizontalStretch)},
};

#undef TEXT
#undef SET
#undef GET
#undef AT

// The record of number n, or null when n names none.
const Record* recordOf(int n) {
    for (const Record& r : kRecords)
        if (r.n == n) return &r;
    return nullptr;
}

Kind kindOf(const Record& r, char letter) {
    return r.kind == Kind::WholeColour && letter == 'K' ? Kind::Low24 : r.kind;
}

bool carries(char letter, int n) {
    const std::vector<int>& order =
        letter == 'C' ? documentPropertyOrder() : templatePropertyOrder();
    for (int k : order)
        if (k == n) return true;
    return false;
}

ContentsPaneLayout* paneLayout(CTabvane32Doc& d) {
    return dynamic_cast<ContentsPaneLayout*>(d.contentsView);
}

// The value of a record held in a member, as its line carries it.
std::string memberText(const Record& r, CTabvane32Doc& d) {
    switch (r.kind) {
        case Kind::Low16:
        case Kind::Whole:
            return std::to_string(std::get<IntAt>(r.at)(d));
        case Kind::Low8:
            return std::to_string(std::get<ByteAt>(r.at)(d));
        case Kind::Low24:
        case Kind::WholeColour:
            return std::to_string(static_cast<std::int32_t>(std::get<ColourAt>(r.at)(d)));
        case Kind::Text:
            return std::get<TextAt>(r.at).get(d);
        case Kind::Real:
            return realText(std::get<RealAt>(r.at)(d), "%g");
        case Kind::Special:
            break;
    }
    return {};
}

// The records with a rule of their own: the style zoom, the contents layout
// and the split layout, the last two written only when there is one.
void appendSpecialRecord(std::string& out, CTabvane32Doc& d, char letter, int n,
                         const char* lineEnd) {
    if (n == 25) {
        // Thousandths, truncated towards zero; a factor under one (a page
        // that fitted at no scale) is kept as one, since opening refuses 0.
        std::int32_t thousandths = static_cast<std::int32_t>(d.zoomFactor * 1000);
        if (d.zoomFactor > 0 && thousandths < 1) thousandths = 1;
        appendLine(out, letter, n, std::to_string(thousandths), lineEnd);
    } else if (n == 49) {
        const std::string layout = contentsLayoutText(d);
        if (!layout.empty()) appendLine(out, letter, n, layout, lineEnd);
    } else if (n == 53) {
        if (ContentsPaneLayout* pane = paneLayout(d))
            appendLine(out, letter, n, std::to_string(pane->splitOrientation()), lineEnd);
    }
}

void noteBadZoom(std::string* damage) {
    if (damage && damage->empty()) *damage = kBadZoom;
}

// The records only a document carries: its margins and the zoom in force.
void readDocumentOnlyRecord(CTabvane32Doc& d, int n, const char* p, std::string* damage) {
    if (n == 14) {
        readMargins(d, p, true);
    } else if (!readZoom(p, d.zoom)) {
        noteBadZoom(damage);
    }
}

void readIntMember(CTabvane32Doc& d, const Record& r, const char* p) {
    const std::int32_t v = r.kind == Kind::Low16 ? readShortNumber(p) : readNumber(p);
    // An orientation of 0 never overrides one already chosen.
    if (r.n == 27 && v == 0) return;
    std::get<IntAt>(r.at)(d) = v;
    if (r.n == 111 && v != 0) d.logoBorderOn = 1;
}

void readMember(CTabvane32Doc& d, const Record& r, char letter, const char* p) {
    switch (kindOf(r, letter)) {
        case Kind::Low16:
        case Kind::Whole:
            readIntMember(d, r, p);
            return;
        case Kind::Low8:
            std::get<ByteAt>(r.at)(d) = static_cast<std::uint8_t>(readNumber(p) & 0xFF);
            return;
        case Kind::Low24:
            std::get<ColourAt>(r.at)(d) = static_cast<ColourRef>(readNumber(p) & 0xFFFFFF);
            return;
        case Kind::WholeColour:
            std::get<ColourAt>(r.at)(d) = static_cast<ColourRef>(readNumber(p));
            return;
        case Kind::Text:
            if (const TextAt& text = std::get<TextAt>(r.at); text.set) text.set(d, p);
            return;
        case Kind::Real:
            std::get<RealAt>(r.at)(d) = platform::atofC(p);
            return;
        case Kind::Special:
            return;
    }
}

void readSpecialRecord(CTabvane32Doc& d, int n, const char* p, std::string* damage) {
    if (n == 25) {
        const std::int32_t thousandths = readNumber(p);
        if (thousandths <= 0) {
            noteBadZoom(damage);
            return;
        }
        d.zoomFactor = thousandths / 1000.0;
    } else if (n == 49) {
        applyContentsLayout(d, p);
    } else if (n == 53) {
        const int layout = readShortNumber(p);
        if (ContentsPaneLayout* pane = paneLayout(d)) pane->setSplitOrientation(layout);
    }
}

}  // namespace

const std::vector<int>& documentPropertyOrder() {
    static const std::vector<int> order = numbersFrom(
        {{16, 30}, {40, 48}, {200, 200}, {49, 54}, {70, 87}, {90, 98}, {100, 113}, {120, 125}});
    return order;
}

const std::vector<int>& templatePropertyOrder() {
    static const std::vector<int> order = numbersFrom({{21, 29},
                                                       {200, 200},
                                                       {30, 30},
                                                       {40, 49},
                                                       {52, 54},
                                                       {70, 87},
                                                       {90, 98},
                                                       {100, 113},
                                                       {120, 125}});
    return order;
}

std::string recordText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r') out += c;
    return out;
}

void appendPatternRecords(std::string& out, const CTabvane32Doc& doc, char letter,
                          const char* lineEnd) {
    for (int i = 0; i < PatternCount; ++i)
        appendLine(out, letter, i, doc.patterns[static_cast<std::size_t>(i)].str(), lineEnd);
}

void appendPropertyRecord(std::string& out, CTabvane32Doc& d, char letter, int n,
                          const char* lineEnd) {
    if (!carries(letter, n)) return;
    const Record* r = recordOf(n);
    if (r->kind == Kind::Special)
        appendSpecialRecord(out, d, letter, n, lineEnd);
    else
        appendLine(out, letter, n, memberText(*r, d), lineEnd);
}

bool readZoom(const char* text, double& zoom) {
    const double value = platform::atofC(text);
    if (!std::isfinite(value) || !(value > 0)) return false;
    zoom = value;
    return true;
}

bool readPropertyRecord(CTabvane32Doc& d, char letter, const char* p, std::string* damage) {
    const int n = static_cast<std::uint16_t>(readNumber(p));
    if (*p) ++p;  // the '=' after the number
    if (n < PatternCount) {
        d.patterns[static_cast<std::size_t>(n)] = p;
        return true;
    }
    if (letter == 'C' && (n == 14 || n == 15)) {
        readDocumentOnlyRecord(d, n, p, damage);
        return true;
    }
    if (!carries(letter, n)) return false;
    const Record& r = *recordOf(n);
    if (r.kind == Kind::Special)
        readSpecialRecord(d, n, p, damage);
    else
        readMember(d, r, letter, p);
    return true;
}

std::string contentsLayoutText(const CTabvane32Doc& doc) {
    const CColumnDoc& columns = doc.contentsColumns.columns;
    const FieldTable* fields = columns.fieldList;
    ArgcArgv lines;
    for (int i = 0; i < columns.columns.argc(); ++i) {
        const CColumnInfo* column = columns.columns.at(i);
        // The object-heading line of the column, as the pane's file holds it.
        if (!column || !fields || column->fieldIndex < 0 || column->fieldIndex >= fields->argc())
            continue;
        std::string line = quoteField(fields->argv(column->fieldIndex), '"', ',', false);
        line += ',';
        line += quoteField(column->heading.c_str(), '"', ',', false);
        line += ',' + std::to_string(column->width) + ',' + std::to_string(column->value);
        lines.add(line);
    }
    if (lines.argc() == 0) return {};
    return lines.join(0, '"', '|');
}

void applyContentsLayout(CTabvane32Doc& doc, std::string_view text) {
    if (text.empty()) return;
    ArgcArgv lines;
    const std::string value(text);
    lines.split(value.c_str(), '"', '|', false);
    ContentsColumns& contents = doc.contentsColumns;
    const std::string path = contentsHeadingWritePath();
    std::string file;
    for (int i = 0; i < lines.argc(); ++i) file += std::string(lines.argv(i)) + "\r\n";
    if (CColumnDoc::writeHeadingFile(path, file)) {
        contents.columns.clearColumns();
        contents.columns.load(path, &contents.fields);
        return;
    }
    // Without a writable user folder, or with a CONTENTS.HDG this run
    // refused, the columns still change for this document, read from a
    // scratch copy; they are not kept for the next one.
    const std::string scratch = platform::tempFilePath("CONTENTS.HDG");
    if (!scratch.empty() && lines.save(scratch) == 1) {
        contents.columns.clearColumns();
        contents.columns.load(scratch, &contents.fields, path);
    }
}

void readMargins(CTabvane32Doc& d, const char* p, bool turnWithPaper) {
    d.margins[MarginLeft] = readShortNumber(p);
    d.margins[MarginTop] = readShortNumber(p);
    d.margins[MarginRight] = readShortNumber(p);
    d.margins[MarginBottom] = readShortNumber(p);
    d.logoBorder = d.margins[MarginBottom];
    setPrintAreaFromMargins(d, turnWithPaper);
}

void setPrintAreaFromMargins(CTabvane32Doc& d, bool turnWithPaper) {
    const int left = d.margins[MarginLeft];
    const int top = d.margins[MarginTop];
    const int right = d.margins[MarginRight];
    const int bottom = d.margins[MarginBottom];
    if (!turnWithPaper || d.pageHeight >= d.pageWidth) {
        d.printArea = {left, top, d.pageWidth - right, d.pageHeight - bottom};
    } else {
        d.printArea = {top, right, d.pageWidth - bottom, d.pageHeight - left};
    }
}

void readSubstitutionList(CTabvane32Doc& doc, const char* p) {
    if (!*p) return;
    doc.substitutions.clear();
    std::string token;
    while (*p) {
        nextToken(p, token, ";");
        doc.substitutions.push_back(token);
    }
}
