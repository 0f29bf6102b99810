#include "engine/PropertyRecords.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "baselib/ArgcArgv.h"
#include "baselib/TextFields.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/ContentsTable.h"
#include "engine/serial/FormatText.h"
#include "platform/Folders.h"
#include "platform/TempFolder.h"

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
    WholeColour,  // %d, a colour kept whole
    Text,         // %s, cut to the member's size less one
    Real,         // %g
    Special       // handled by its own case
};

std::int32_t low16(std::int32_t v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
}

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

// An int member of the numbered set, or null when n names none.
int* intMember(CTabvane32Doc& d, int n) {
    switch (n) {
        case 16:
            return &d.twoPage;
        case 17:
            return &d.frameBorder;
        case 18:
            return &d.renderBorder;
        case 19:
            return &d.thinLine;
        case 20:
            return &d.thickLine;
        case 21:
            return &d.sideTextFixed;
        case 22:
            return &d.sideTextWidth;
        case 23:
            return &d.stretch;
        case 24:
            return &d.fixedScale;
        case 26:
            return &d.noCaptionStretch;
        case 27:
            return &d.orientation;
        case 30:
            return &d.breakBoxing;
        case 40:
            return &d.concatenateTitles;
        case 45:
            return &d.baseOnlyWithDescription;
        case 47:
            return &d.baseColumn;
        case 48:
            return &d.realPageNumbers;
        case 50:
            return &d.hasAttachments;
        case 51:
            return &d.tableLocked;
        case 70:
            return &d.contentsFont.lfHeight;
        case 72:
            return &d.contentsFont.lfWeight;
        case 79:
            return &d.printContentsWithTables;
        case 80:
            return &d.numberContentsPages;
        case 81:
            return &d.romanPageNumbers;
        case 82:
            return &d.lowerCaseRoman;
        case 83:
            return &d.contentsRowLines;
        case 86:
            return &d.titlesOnSeparateLines;
        case 87:
            return &d.noDuplicates;
        case 100:
            return &d.useRange[0];
        case 101:
            return &d.useRange[1];
        case 102:
            return &d.useRange[2];
        case 103:
            return &d.valueRangesOn;
        case 104:
            return &d.rangesApplyToAbsolutes;
        case 105:
            return &d.excludeBase;
        case 106:
            return &d.excludeTotals;
        case 107:
            return &d.excludeSigs;
        case 108:
            return &d.colourForeground;
        case 109:
            return &d.fullUnderline;
        case 110:
            return &d.columnWidths;
        case 111:
            return &d.logoBorder;
        case 112:
            return &d.showTags;
        case 113:
            return &d.hideBorder;
        case 122:
            return &d.shadePercent;
        case 123:
            return &d.shadeAbsolute;
        case 124:
            return &d.shadeFollowPercent;
        case 125:
            return &d.shadeFollowAbsolute;
        case 200:
            return &d.noHorizontalStretch;
        default:
            return nullptr;
    }
}

std::uint8_t* byteMember(CTabvane32Doc& d, int n) {
    switch (n) {
        case 71:
            return &d.contentsFont.lfCharSet;
        case 73:
            return &d.contentsFont.lfItalic;
        case 74:
            return &d.contentsFont.lfOutPrecision;
        default:
            return nullptr;
    }
}

Kind kindOf(int n, char letter) {
    switch (n) {
        case 21:
        case 23:
        case 24:
        case 26:
        case 27:
        case 200:
            return Kind::Whole;
        case 71:
        case 73:
        case 74:
            return Kind::Low8;
        case 90:
        case 91:
        case 92:
            return Kind::Low24;
        case 120:
        case 121:
            return letter == 'K' ? Kind::Low24 : Kind::WholeColour;
        case 28:
        case 29:
        case 41:
        case 42:
        case 43:
        case 44:
        case 46:
        case 52:
        case 54:
        case 75:
        case 76:
        case 77:
        case 78:
        case 84:
        case 85:
            return Kind::Text;
        case 93:
        case 94:
        case 95:
        case 96:
        case 97:
        case 98:
            return Kind::Real;
        case 25:
        case 49:
        case 53:
            return Kind::Special;
        default:
            return Kind::Low16;
    }
}

// The text a string record stands for when writing, as a view.
std::string textValue(CTabvane32Doc& d, int n) {
    switch (n) {
        case 28:
            return d.unweightedBasePattern;
        case 29:
            return d.weightedBasePattern;
        case 41:
        case 42:
        case 43:
        case 44:
            return d.titleStyles[n - 41];
        case 46:
            return d.baseStyle;
        case 52:
            return d.carriedText;
        case 54:
            return d.templateFolder;
        case 75:
            return d.contentsFont.lfFaceName;
        case 76:
            return d.sharedContentsHeader->str();
        case 77:
            return d.sharedContentsFooter->str();
        case 78:
            return d.sharedContentsDateFormat->str();
        case 84:
            return d.contentsHeader;
        case 85:
            return d.contentsFooter;
        default:
            return {};
    }
}

void setTextValue(CTabvane32Doc& d, int n, const char* text) {
    switch (n) {
        case 28:
            d.unweightedBasePattern = text;
            break;
        case 29:
            d.weightedBasePattern = text;
            break;
        case 41:
        case 42:
        case 43:
        case 44:
            d.titleStyles[n - 41] = text;
            break;
        case 46:
            d.baseStyle = text;
            break;
        case 52:
            d.carriedText = text;
            break;
        case 75: {
            // The face name is a 32-byte field: at most 31 bytes and the NUL.
            std::size_t len = std::strlen(text);
            if (len > sizeof d.contentsFont.lfFaceName - 1)
                len = sizeof d.contentsFont.lfFaceName - 1;
            std::memcpy(d.contentsFont.lfFaceName, text, len);
            d.contentsFont.lfFaceName[len] = '\0';
            break;
        }
        case 76:
            *d.sharedContentsHeader = text;
            break;
        case 77:
            *d.sharedContentsFooter = text;
            break;
        case 78:
            d.contentsDateFormat = text;
            break;
        case 84:
            d.contentsHeader = text;
            break;
        case 85:
            d.contentsFooter = text;
            break;
        default:
            break;  // K54 is written but never read
    }
}

ColourRef* colourMember(CTabvane32Doc& d, int n) {
    switch (n) {
        case 90:
        case 91:
        case 92:
            return &d.rangeColours[n - 90];
        case 120:
            return &d.percentShadingColour;
        case 121:
            return &d.absoluteShadingColour;
        default:
            return nullptr;
    }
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
    switch (kindOf(n, letter)) {
        case Kind::Low16:
        case Kind::Whole:
            appendLine(out, letter, n, std::to_string(*intMember(d, n)), lineEnd);
            return;
        case Kind::Low8:
            appendLine(out, letter, n, std::to_string(*byteMember(d, n)), lineEnd);
            return;
        case Kind::Low24:
        case Kind::WholeColour:
            appendLine(out, letter, n,
                       std::to_string(static_cast<std::int32_t>(*colourMember(d, n))), lineEnd);
            return;
        case Kind::Text:
            appendLine(out, letter, n, textValue(d, n), lineEnd);
            return;
        case Kind::Real:
            appendLine(out, letter, n,
                       realText(d.rangeBounds[static_cast<std::size_t>(n - 93)], "%g"), lineEnd);
            return;
        case Kind::Special:
            break;
    }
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

bool readZoom(const char* text, double& zoom) {
    const double value = std::atof(text);
    if (!std::isfinite(value) || !(value > 0)) return false;
    zoom = value;
    return true;
}

bool readPropertyRecord(CTabvane32Doc& d, char letter, const char* p, std::string* damage) {
    const auto badZoom = [damage] {
        if (damage && damage->empty()) *damage = kBadZoom;
        return true;
    };
    const int n = static_cast<std::uint16_t>(readNumber(p));
    if (*p) ++p;  // the '=' after the number
    if (letter == 'K' && (n == 50 || n == 51)) return false;
    if (n < PatternCount) {
        d.patterns[static_cast<std::size_t>(n)] = p;
        return true;
    }
    if (n == 14 && letter == 'C') {
        // Margins in file order left, top, right, bottom.
        d.margins[MarginLeft] = low16(readNumber(p));
        d.margins[MarginTop] = low16(readNumber(p));
        d.margins[MarginRight] = low16(readNumber(p));
        d.margins[MarginBottom] = low16(readNumber(p));
        d.logoBorder = d.margins[MarginBottom];
        setPrintAreaFromMargins(d, true);
        return true;
    }
    if (n == 15 && letter == 'C') {
        if (!readZoom(p, d.zoom)) return badZoom();
        return true;
    }
    if (!carries(letter, n)) return false;
    switch (kindOf(n, letter)) {
        case Kind::Low16:
        case Kind::Whole: {
            std::int32_t v = readNumber(p);
            if (kindOf(n, letter) == Kind::Low16) v = low16(v);
            // An orientation of 0 never overrides one already chosen.
            if (n == 27 && v == 0) return true;
            *intMember(d, n) = v;
            if (n == 111 && v != 0) d.logoBorderOn = 1;
            return true;
        }
        case Kind::Low8:
            *byteMember(d, n) = static_cast<std::uint8_t>(readNumber(p) & 0xFF);
            return true;
        case Kind::Low24:
            *colourMember(d, n) = static_cast<ColourRef>(readNumber(p) & 0xFFFFFF);
            return true;
        case Kind::WholeColour:
            *colourMember(d, n) = static_cast<ColourRef>(readNumber(p));
            return true;
        case Kind::Text:
            if (n == 54) return true;  // written for the record, never read back
            setTextValue(d, n, p);
            return true;
        case Kind::Real:
            d.rangeBounds[static_cast<std::size_t>(n - 93)] = std::atof(p);
            return true;
        case Kind::Special:
            break;
    }
    if (n == 25) {
        const std::int32_t thousandths = readNumber(p);
        if (thousandths <= 0) return badZoom();
        d.zoomFactor = thousandths / 1000.0;
    } else if (n == 49) {
        applyContentsLayout(d, p);
    } else if (n == 53) {
        const int layout = low16(readNumber(p));
        if (ContentsPaneLayout* pane = paneLayout(d)) pane->setSplitOrientation(layout);
    }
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
    if (!path.empty() && platform::makeUserFolder() && lines.save(path) == 1) {
        contents.columns.clearColumns();
        contents.columns.load(path, &contents.fields);
        return;
    }
    // Without a writable user folder the columns still change for this
    // document, read from a scratch copy; they are not kept for the next one.
    const std::string scratch = platform::tempFilePath("CONTENTS.HDG");
    if (!scratch.empty() && lines.save(scratch) == 1) {
        contents.columns.clearColumns();
        contents.columns.load(scratch, &contents.fields, path);
    }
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
