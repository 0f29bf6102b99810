#include "tests/app/DocumentContents.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>

#include <sys/stat.h>

#include "engine/CTabvane32Doc.h"
#include "engine/DocumentFile.h"
#include "engine/PropertyRecords.h"
#include "engine/TemplateFile.h"
#include "engine/model/ElementFlags.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaSymbol.h"
#include "platform/TempFolder.h"

namespace {

std::string hex(std::uint32_t v) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "%x", v);
    return buf;
}

std::string rectText(const ZunaRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

std::string symbolName(const ZunaSymbol* s) {
    return s && s->name ? s->name : "-";
}

// A style's format (style): its record keeps its font size and line height
// before the zoom, which a read scales anew, and no border, and a style
// gives its elements everything but its border. An element's record keeps
// its own border, and one size and one line height, which a read gives as
// those both after and before the zoom: the ones before it are no
// element's to compare.
std::string formatText(const CellFormat& f, bool style = false) {
    return "font " + symbolName(f.font.face) + " " +
           std::to_string(style ? f.font.unscaledSize : f.font.size) + " esc " +
           std::to_string(f.font.escapement) + " flags " + hex(f.font.flags) + " colours " +
           hex(f.textColour.word) + "/" + hex(f.backColour.word) +
           (style ? "" : " border " + hex(f.border)) + " just " +
           hex(static_cast<std::uint32_t>(f.justification)) + " after " +
           std::to_string(style ? f.unscaledPointsAfter : f.pointsAfter);
}

bool carriesFile(int type) {
    return type == ZI_PICTURE || type == ZI_ATTACHMENT_FILE;
}

// Stands around a carried file's path in a line until the whole document
// has been looked at: the name a save stores the file under depends on the
// files met before it (storedFileNames).
constexpr char kCarriedMark = '\x02';

// A carried file as a save stores it: its name (marked, see above), and its
// bytes' length and digest. The same picture is carried by every page and
// looked at after every event, so a digest is kept while the file's size,
// time and file number stay as they were.
std::string carriedText(const std::string& path) {
    const std::string name = kCarriedMark + path + kCarriedMark;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return name + " (no file)";
    const std::string stamp = std::to_string(st.st_size) + " " + std::to_string(st.st_ino) + " " +
                              std::to_string(st.st_mtim.tv_sec) + "." +
                              std::to_string(st.st_mtim.tv_nsec);
    static std::map<std::string, std::pair<std::string, std::string>> digests;
    const auto known = digests.find(path);
    if (known != digests.end() && known->second.first == stamp) return name + known->second.second;
    std::ifstream in(path, std::ios::binary);
    if (!in) return name + " (no file)";
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string digest = " (" + std::to_string(bytes.size()) + " bytes, digest " +
                               hex(static_cast<std::uint32_t>(std::hash<std::string>{}(bytes))) +
                               ")";
    digests[path] = {stamp, digest};
    return name + digest;
}

std::string elementText(const ZunaList& e) {
    const std::string text = e.textOrEmpty();
    return carriesFile(e.type) && !text.empty() ? carriedText(text) : "\"" + text + "\"";
}

// The low 16 bits of the layout's bits are what the element's record keeps.
std::string low16Hex(std::uint32_t bits) {
    return hex(bits & 0xFFFF);
}

std::string elementLine(const std::string& where, const ZunaList& e) {
    return where + " type " + std::to_string(e.type) + " rect " + rectText(e.rect) + " link " +
           hex(static_cast<std::uint32_t>(e.linkFlags())) + " flags " +
           low16Hex(toBits(e.flags())) + " style " + symbolName(e.style) + " " +
           formatText(e.format()) + " text " + elementText(e);
}

void addGrid(const std::string& where, const ZunaCellArray& grid, std::vector<std::string>& out) {
    out.push_back(where + " grid " + std::to_string(grid.rows()) + "x" +
                  std::to_string(grid.columns()));
    // The stub marks as a read gives them: a cell's record carries its own
    // list, and the read gives the last list met, its first 50 marks of 16
    // bits, to the first cell of each row from there on.
    std::string marksRead;
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.columns(); ++c)
            if (const ZunaCell* cell = grid.cell(r, c)) {
                const ZunaCellArray::CellMarks* marks = grid.cellMarks(r, c);
                if (marks && marks->count > 0) {
                    const std::size_t n = std::min<std::size_t>(
                        {static_cast<std::size_t>(marks->count), marks->values.size(), 50});
                    marksRead = " marks " + std::to_string(n) + ":";
                    for (std::size_t i = 0; i < n; ++i)
                        marksRead += " " + std::to_string(marks->values[i] & 0xFFFF);
                }
                out.push_back(
                    elementLine(where + " cell " + std::to_string(r) + "," + std::to_string(c),
                                *cell) +
                    " row class " + low16Hex(toBits(cell->rowClass())) +
                    (c == 0 ? marksRead : std::string()));
            }
}

// What a parked page held at the last look, by page: while its code is the
// same its elements are (the code carries every field of every element), so
// the lines are not made again. A session's checks look after every event.
struct ParkedLook {
    int index = -1;
    std::string code;
    std::vector<std::string> lines;
};
std::map<const ZunaPage*, ParkedLook>& parkedLooks() {
    static std::map<const ZunaPage*, ParkedLook> looks;
    return looks;
}

void addPageLines(int index, const ZunaPage& page, std::vector<std::string>& out);

void addPage(int index, const ZunaPage& page, std::vector<std::string>& out) {
    if (!page.parked()) {
        addPageLines(index, page, out);
        return;
    }
    ParkedLook& look = parkedLooks()[&page];
    if (look.index != index || look.code != page.parkedCode()) {
        look.index = index;
        look.code = page.parkedCode();
        look.lines.clear();
        addPageLines(index, page, look.lines);
    }
    out.insert(out.end(), look.lines.begin(), look.lines.end());
}

void addPageLines(int index, const ZunaPage& page, std::vector<std::string>& out) {
    const std::string name = "page " + std::to_string(index);
    out.push_back(name + " rect " + rectText(page.rect));
    // Read for the look; a parked page is parked again after it.
    PageVisit visit(const_cast<ZunaPage*>(&page));
    int i = 0;
    for (const ZunaList* e = page.heldItems(); e; e = e->next(), ++i) {
        const std::string where = name + " item " + std::to_string(i);
        out.push_back(elementLine(where, *e));
        if (e->type == ZI_CELL_ARRAY) addGrid(where, static_cast<const ZunaCellArray&>(*e), out);
        if (e->type == ZI_ATTACHMENT_FILE && e->link())
            out.push_back(elementLine(where + " comment", *e->link()));
    }
}

// ---- the head records --------------------------------------------------

// A number as a record the reader keeps the low 16 bits of gives it back.
std::string short16(int v) {
    return std::to_string(static_cast<std::int16_t>(v));
}

std::string real(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::string colour24(ColourRef c) {
    return hex(static_cast<std::uint32_t>(c) & 0xFFFFFF);
}

// The contents pane's split layout, -1 without a pane: a document without
// one writes none, and a read without one applies none.
int splitLayout(const CTabvane32Doc& doc) {
    const auto* pane = dynamic_cast<const ContentsPaneLayout*>(doc.contentsView);
    return pane ? pane->splitOrientation() : -1;
}

// The columns of the contents pane, by field name, heading, width and value.
std::string contentsColumnsText(const CTabvane32Doc& doc) {
    const CColumnDoc& columns = doc.contentsColumns.columns;
    std::string out;
    for (int i = 0; i < columns.columns.argc(); ++i) {
        const CColumnInfo* column = columns.columns.at(i);
        if (!column) continue;
        const FieldTable* fields = columns.fieldList;
        const bool named = fields && column->fieldIndex >= 0 && column->fieldIndex < fields->argc();
        out += std::string(" [") + (named ? fields->argv(column->fieldIndex) : "?") + "|" +
               column->heading + "|" + std::to_string(column->width) + "|" +
               std::to_string(column->value) + "]";
    }
    return out;
}

// Every property the head records keep, as the reader keeps it; with
// forTemplate, what a template's lines keep of them.
void addHeadLines(const CTabvane32Doc& doc, std::vector<std::string>& out, bool forTemplate) {
    auto add = [&out](const char* name, const std::string& value) {
        out.push_back(std::string("head ") + name + " " + value);
    };
    for (std::size_t i = 0; i < doc.patterns.size(); ++i)
        out.push_back("head pattern " + std::to_string(i) + " " + doc.patterns[i].str());
    // A template keeps the page's size, not its orientation: the larger side
    // as the height.
    if (forTemplate)
        add("page sides", short16(std::max(doc.pageHeight, doc.pageWidth)) + "," +
                              short16(std::min(doc.pageHeight, doc.pageWidth)));
    else
        add("page height, width", short16(doc.pageHeight) + "," + short16(doc.pageWidth));
    std::string substitutions;
    for (const std::string& s : doc.substitutions) substitutions += "[" + s + "]";
    add("substitutions", substitutions);
    add("margins left, top, right, bottom",
        short16(doc.margins[MarginLeft]) + "," + short16(doc.margins[MarginTop]) + "," +
            short16(doc.margins[MarginRight]) + "," + short16(doc.margins[MarginBottom]));
    add("OEM to ANSI", short16(doc.oemToAnsi));
    add("smart footers", short16(doc.smartFooters));
    // Four decimals are kept; a template keeps no zoom in force (its zoom
    // line is never written): the style zoom below is what it carries.
    if (!forTemplate) add("zoom in force", real("%.4f", doc.zoom));
    add("two tables a page", short16(doc.twoPage));
    add("frame border", short16(doc.frameBorder));
    add("bordering style", short16(doc.renderBorder));
    add("thin line", short16(doc.thinLine));
    add("thick line", short16(doc.thickLine));
    add("side text fixed", std::to_string(doc.sideTextFixed));
    add("side text width", short16(doc.sideTextWidth));
    add("stretch", std::to_string(doc.stretch));
    add("fixed scale", std::to_string(doc.fixedScale));
    // Thousandths, truncated, and never under one; the nudge keeps a factor
    // a read made of thousandths at its own thousandth.
    const auto thousandths = static_cast<std::int32_t>(doc.zoomFactor * 1000 + 1e-6);
    add("style zoom thousandths",
        std::to_string(doc.zoomFactor > 0 && thousandths < 1 ? 1 : thousandths));
    add("no caption stretch", std::to_string(doc.noCaptionStretch));
    add("orientation", std::to_string(doc.orientation));
    add("unweighted base pattern", doc.unweightedBasePattern.str());
    add("weighted base pattern", doc.weightedBasePattern.str());
    add("break boxing", short16(doc.breakBoxing));
    add("concatenate titles", short16(doc.concatenateTitles));
    for (const auto& style : doc.titleStyles) add("title style", style.str());
    add("base only with description", short16(doc.baseOnlyWithDescription));
    add("base style", doc.baseStyle.str());
    add("base column", short16(doc.baseColumn));
    add("real page numbers", short16(doc.realPageNumbers));
    add("contents columns", contentsColumnsText(doc));
    // The Attachments page and Lock Table are the document's own, no
    // template's.
    if (!forTemplate) {
        add("has attachments", short16(doc.hasAttachments));
        add("Lock Table", short16(doc.tableLocked));
    }
    add("carried text", doc.carriedText.str());
    add("contents pane layout", std::to_string(splitLayout(doc)));
    const platform::LogFont& font = doc.contentsFont;
    add("contents font", short16(font.lfHeight) + " charset " + std::to_string(font.lfCharSet) +
                             " weight " + short16(font.lfWeight) + " italic " +
                             std::to_string(font.lfItalic) + " precision " +
                             std::to_string(font.lfOutPrecision) + " face " + font.faceName());
    // The process-wide texts a document's records carry and a read replaces.
    add("contents header in force", doc.sharedContentsHeader->str());
    add("contents footer in force", doc.sharedContentsFooter->str());
    add("contents date format in force", doc.sharedContentsDateFormat->str());
    add("print contents with tables", short16(doc.printContentsWithTables));
    add("number contents pages", short16(doc.numberContentsPages));
    add("Roman page numbers", short16(doc.romanPageNumbers));
    add("lower-case Roman", short16(doc.lowerCaseRoman));
    add("contents row lines", short16(doc.contentsRowLines));
    add("contents header", doc.contentsHeader.str());
    add("contents footer", doc.contentsFooter.str());
    add("titles on separate lines", short16(doc.titlesOnSeparateLines));
    add("no duplicates", short16(doc.noDuplicates));
    for (ColourRef c : doc.rangeColours) add("range colour", colour24(c));
    for (double b : doc.rangeBounds) add("range bound", real("%g", b));
    for (int u : doc.useRange) add("use range", short16(u));
    add("value ranges on", short16(doc.valueRangesOn));
    add("ranges apply to absolutes", short16(doc.rangesApplyToAbsolutes));
    add("exclude base, totals, sigs", short16(doc.excludeBase) + "," + short16(doc.excludeTotals) +
                                          "," + short16(doc.excludeSigs));
    add("colour foreground", short16(doc.colourForeground));
    add("full underline", short16(doc.fullUnderline));
    add("column widths", short16(doc.columnWidths));
    add("logo border", short16(doc.logoBorder));
    add("show tags", short16(doc.showTags));
    add("hide border", short16(doc.hideBorder));
    // Whole in a document; a template's reader keeps their low 24 bits.
    auto shading = [forTemplate](ColourRef c) {
        return forTemplate ? colour24(c) : hex(static_cast<std::uint32_t>(c));
    };
    add("percent shading colour", shading(doc.percentShadingColour));
    add("absolute shading colour", shading(doc.absoluteShadingColour));
    add("shade percent, absolute", short16(doc.shadePercent) + "," + short16(doc.shadeAbsolute));
    add("shading follows percent, absolute",
        short16(doc.shadeFollowPercent) + "," + short16(doc.shadeFollowAbsolute));
    add("no horizontal stretch", std::to_string(doc.noHorizontalStretch));
    add("cell margin", std::to_string(doc.cellMargin));
    add("fill colour", hex(static_cast<std::uint32_t>(doc.fillColour)));
    add("paper size", short16(doc.paperSize));
}

// Every style, used or not, by name: a file keeps each one's format with
// its sizes before the zoom, which a document's read scales again and a
// template's does not (unscaledOnly).
void addStyleLines(const CTabvane32Doc& doc, std::vector<std::string>& out, bool unscaledOnly) {
    if (!doc.symbolTable) return;
    std::vector<std::string> styles;
    doc.symbolTable->forEach([&styles, unscaledOnly](BaseSymbol* b) {
        const auto* s = static_cast<const ZunaSymbol*>(b);
        if (s->type != SY_STYLE_ID || !s->format) return;
        CellFormat f = *s->format;
        if (unscaledOnly) {
            f.font.size = f.font.unscaledSize;
            f.pointsAfter = f.unscaledPointsAfter;
        }
        styles.push_back("style " + symbolName(s) + " " + formatText(f, true));
    });
    std::sort(styles.begin(), styles.end());
    out.insert(out.end(), styles.begin(), styles.end());
}

// ---- a document to read a saved file into --------------------------------

// The contents pane a read gives its split layout to; -1 until one is given.
class PaneLayoutStandIn : public DocumentObserver, public ContentsPaneLayout {
public:
    void documentChanged(DocumentChange, int) override {}
    int splitOrientation() const override { return m_layout; }
    void setSplitOrientation(int layout) override { m_layout = layout; }

private:
    int m_layout = -1;
};

int readsNoTemplate(CTabvane32Doc&, const std::string&, void*, int, int) {
    return 1;
}

// Every property a document file keeps at a value no session gives it, so
// that one the file leaves out shows. Where a file cannot say a value over
// another, the start is that value: an orientation of 0 never overrides one
// chosen, and an empty substitution list changes none.
DocumentProperties propertiesNoFileGives() {
    constexpr int odd = 7777;
    constexpr std::uint8_t oddByte = 77;
    constexpr double oddReal = 0.777;
    const ColourRef oddColour = platform::rgb(1, 2, 3);
    const char* oddText = "~";
    DocumentProperties d;
    for (auto& p : d.patterns) p = oddText;
    d.unweightedBasePattern = d.weightedBasePattern = oddText;
    d.paperSize = d.frameBorder = d.cellMargin = d.renderBorder = d.oemToAnsi = d.smartFooters =
        odd;
    d.fillColour = oddColour;
    d.substitutions.clear();
    d.twoPage = d.thinLine = d.thickLine = odd;
    d.margins = {odd, odd + 1, odd + 2, odd + 3};
    d.sideTextFixed = d.sideTextWidth = d.stretch = d.noHorizontalStretch = d.noCaptionStretch =
        odd;
    d.orientation = 0;
    d.fixedScale = d.breakBoxing = odd;
    d.zoomFactor = d.zoom = oddReal;
    d.concatenateTitles = d.baseOnlyWithDescription = d.baseColumn = d.realPageNumbers = odd;
    for (auto& t : d.titleStyles) t = oddText;
    d.baseStyle = oddText;
    d.titlesOnSeparateLines = odd;
    d.contentsFont.lfHeight = d.contentsFont.lfWeight = odd;
    d.contentsFont.lfCharSet = d.contentsFont.lfItalic = d.contentsFont.lfOutPrecision = oddByte;
    std::snprintf(d.contentsFont.lfFaceName, sizeof d.contentsFont.lfFaceName, "%s", oddText);
    d.contentsHeader = d.contentsFooter = d.contentsDateFormat = oddText;
    d.printContentsWithTables = d.numberContentsPages = d.romanPageNumbers = odd;
    d.lowerCaseRoman = d.contentsRowLines = d.showTags = d.noDuplicates = d.hideBorder = odd;
    d.logoBorder = odd;
    d.rangeColours.fill(oddColour);
    d.rangeBounds.fill(oddReal);
    d.useRange.fill(odd);
    d.valueRangesOn = d.rangesApplyToAbsolutes = d.excludeBase = d.excludeTotals = odd;
    d.excludeSigs = d.colourForeground = d.fullUnderline = d.columnWidths = odd;
    d.percentShadingColour = d.absoluteShadingColour = oddColour;
    d.shadePercent = d.shadeAbsolute = d.shadeFollowPercent = d.shadeFollowAbsolute = odd;
    d.carriedText = oddText;
    d.hasAttachments = d.tableLocked = odd;
    return d;
}

// A document to read a file into, with what no file gives (above), for as
// long as it lives: the process-wide contents texts a read replaces are put
// back after.
class ReadingStart {
public:
    ReadingStart() : m_inForce(contentsPrintTexts()) {
        setTemplateReader(&readsNoTemplate);
        doc = std::make_unique<CTabvane32Doc>();
        setTemplateReader(nullptr);
        static_cast<DocumentProperties&>(*doc) = propertiesNoFileGives();
        doc->pageWidth = 7777;
        doc->pageHeight = 7778;
        doc->contentsColumns.columns.clearColumns();
        doc->contentsView = &m_pane;
        contentsPrintTexts().header = "~";
        contentsPrintTexts().footer = "~";
    }
    ~ReadingStart() {
        doc->contentsView = nullptr;
        contentsPrintTexts() = m_inForce;
    }
    ReadingStart(const ReadingStart&) = delete;
    ReadingStart& operator=(const ReadingStart&) = delete;

    // A read puts the date format the file carries into the document's own
    // copy: for the look it stands where the saved one was taken from.
    void lookAtDateFormatRead() { contentsPrintTexts().dateFormat = doc->contentsDateFormat.str(); }

    std::unique_ptr<CTabvane32Doc> doc;

private:
    PaneLayoutStandIn m_pane;
    const ContentsPrintTexts m_inForce;
};

}  // namespace

std::string readSavedDocument(const std::string& file, std::vector<std::string>& contents) {
    ReadingStart start;
    CTabvane32Doc& doc = *start.doc;
    platform::UserText error;
    doc.readingPath = file.c_str();
    const bool read = readDocument(doc, file, nullptr, 0, &error);
    doc.readingPath = nullptr;
    if (!read) return "it " + error.utf8();
    start.lookAtDateFormatRead();
    contents = documentContents(doc);
    return {};
}

std::vector<std::string> templateContents(const CTabvane32Doc& doc) {
    std::vector<std::string> out;
    addHeadLines(doc, out, true);
    addStyleLines(doc, out, true);
    return out;
}

std::vector<std::vector<std::string>> templatePictureChoices(const CTabvane32Doc& doc) {
    std::vector<std::string> fromList;
    if (doc.pictureList)
        for (int i = 0; i < doc.pictureList->argc(); ++i)
            fromList.push_back(doc.pictureList->argv(i));
    std::vector<std::string> placed, pictures;
    if (const ZunaPage* first = doc.pageList) {
        PageVisit visit(const_cast<ZunaPage*>(first));
        for (const ZunaList* e = first->heldItems(); e; e = e->next()) {
            const std::string line = pictureSize(e->rect.right - e->rect.left,
                                                 e->rect.bottom - e->rect.top, e->textOrEmpty());
            if (e->hasFlag(ElementFlag::PictureOnAllPages)) placed.push_back(line);
            if (e->type == ZI_PICTURE) pictures.push_back(line);
        }
    }
    // A one-page document's pictures all count as placed on all pages.
    if (placed.empty() && doc.pageCount == 1) placed = pictures;
    return {fromList, placed};
}

std::string pictureSize(int width, int height, const std::string& path) {
    return "size " + std::to_string(width) + "x" + std::to_string(height) + " " + path;
}

std::vector<std::string> templatePictureSizes(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        int v[4] = {};
        std::size_t at = 0;
        bool whole = true;
        for (int& n : v) {
            const std::size_t comma = line.find(',', at);
            if (comma == std::string::npos) {
                whole = false;
                break;
            }
            n = std::atoi(line.substr(at, comma - at).c_str());
            at = comma + 1;
        }
        out.push_back(whole ? pictureSize(v[2] - v[0], v[3] - v[1], line.substr(at)) : line);
    }
    return out;
}

std::string readSavedTemplate(const std::string& file, std::vector<std::string>& contents,
                              std::vector<std::string>& pictures) {
    ReadingStart start;
    CTabvane32Doc& doc = *start.doc;
    if (readTemplate(doc, file, nullptr, 1, 0) != 0) return "it is no template";
    start.lookAtDateFormatRead();
    contents = templateContents(doc);
    pictures.clear();
    if (doc.pictureList)
        for (int i = 0; i < doc.pictureList->argc(); ++i)
            pictures.push_back(doc.pictureList->argv(i));
    return {};
}

std::string storedFileName(const std::string& path) {
    std::string name = platform::documentLeafName(path);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

namespace {

// The marked paths of the lines become the names a save stores the files
// under, given in the order the lines (and a save) meet the files.
void nameCarriedFiles(std::vector<std::string>& lines, CarriedFiles* carried) {
    std::map<std::string, std::string> names;
    std::set<std::string> taken;
    for (std::string& line : lines) {
        for (std::size_t at = line.find(kCarriedMark); at != std::string::npos;
             at = line.find(kCarriedMark, at)) {
            const std::size_t end = line.find(kCarriedMark, at + 1);
            if (end == std::string::npos) break;
            const std::string path = line.substr(at + 1, end - at - 1);
            auto known = names.find(path);
            if (known == names.end())
                known = names.emplace(path, storedFileName(path, taken)).first;
            line.replace(at, end + 1 - at, known->second);
            at += known->second.size();
        }
    }
    if (carried)
        for (auto& [path, name] : names)
            if (!name.empty()) carried->emplace(path, name);
}

}  // namespace

std::string storedFileName(const std::string& path, std::set<std::string>& taken) {
    std::string name = storedFileName(path);
    if (name.empty()) return name;
    if (taken.count(name)) {
        const std::size_t dot = name.rfind('.');
        const bool hasExtension = dot != std::string::npos && dot != 0;
        const std::string base = hasExtension ? name.substr(0, dot) : name;
        const std::string ext = hasExtension ? name.substr(dot) : std::string();
        for (int n = 2; taken.count(name); ++n) name = base + "~" + std::to_string(n) + ext;
    }
    taken.insert(name);
    return name;
}

std::vector<std::string> documentContents(const CTabvane32Doc& doc, CarriedFiles* carried) {
    std::vector<std::string> out;
    out.push_back("pages " + std::to_string(doc.pageListSize()) + ", attachments " +
                  (doc.hasAttachments ? "yes" : "no"));
    addHeadLines(doc, out, false);
    addStyleLines(doc, out, false);
    for (int p = 0; p < doc.pageListSize(); ++p)
        if (const ZunaPage* page = doc.pageAt(p)) addPage(p, *page, out);
    nameCarriedFiles(out, carried);
    return out;
}

std::string contentsDifference(const std::vector<std::string>& was,
                               const std::vector<std::string>& now, const std::string& wasName,
                               const std::string& nowName) {
    if (was == now) return {};
    std::size_t i = 0;
    while (i < was.size() && i < now.size() && was[i] == now[i]) ++i;
    auto at = [i](const std::vector<std::string>& lines) {
        return i < lines.size() ? lines[i] : std::string("(nothing more)");
    };
    return wasName + " holds " + std::to_string(was.size()) + " lines, " + nowName + " " +
           std::to_string(now.size()) + "; the first that differs:\n      " + wasName + ": " +
           at(was) + "\n      " + nowName + ": " + at(now);
}
