/*
 * Turns a document's template settings into CR LF text lines and reads such lines back into a
 * document. writeTemplate builds the whole text in memory with templateText, then writes it
 * through SafeSave, so a failed write leaves the old file alone. readTemplate checks the header
 * line, then hands the rest to a PageLoop through TemplateLines. TemplateLines' takeLine applies
 * each setting line to the document at once and passes only page lines on to buildPage. Both
 * report trouble through the optional error string, but writeTemplate returns 1 on success while
 * readTemplate returns 0.
 */
#include "engine/TemplateFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "baselib/FileBuff.h"
#include "baselib/PrinterFontList.h"
#include "baselib/TextFields.h"
#include "engine/CTabvane32Doc.h"
#include "engine/PageLoop.h"
#include "engine/PageSink.h"
#include "engine/PropertyRecords.h"
#include "engine/RecordLineSource.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/serial/ElementText.h"
#include "engine/serial/FormatCode.h"
#include "engine/serial/FormatText.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/SafeSave.h"

namespace {

// Every line written ends with CR LF; the reader strips CR and LF alike, so LF-only files read the
// same.
constexpr const char* kEol = "\r\n";

// A null error pointer means the caller wants no reason, so the text is dropped.
void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

void line(std::string& out, const std::string& text) {
    out += text;
    out += kEol;
}

std::string num(long long v) {
    return std::to_string(v);
}

void appendStyleLines(std::string& out, ZunaTable* table) {
    if (!table) return;
    table->forEach([&](BaseSymbol* b) {
        auto* s = static_cast<ZunaSymbol*>(b);
        if (s->type != SY_STYLE_ID || !s->format) return;
        // Styles are stored before the document zoom.
        CellFormat unscaled = *s->format;
        unscaled.font.size = unscaled.font.unscaledSize;
        unscaled.pointsAfter = unscaled.unscaledPointsAfter;
        // Each style gives one line: "S", its number, "=", its name, then its format as text
        // ending the line.
        out += "S" + num(s->number) + "=" + s->name;
        writeFormatTextLine(out, unscaled, kEol);
    });
}

void appendPictureLines(std::string& out, CTabvane32Doc& doc, int picturesFromList) {
    // Nonzero writes each stored picture line again; zero rebuilds the lines from the first page's
    // items.
    if (picturesFromList) {
        if (doc.pictureList)
            for (int i = 0; i < doc.pictureList->argc(); ++i)
                line(out, "I=" + recordText(doc.pictureList->argv(i)));
        return;
    }
    const ZunaPage* first = doc.pageList;
    if (!first) return;
    auto write = [&](const ZunaList* e) {
        line(out,
             "I=" + recordText(templatePictureLine(doc, e->rect.left, e->rect.top, e->rect.right,
                                                   e->rect.bottom, e->textOrEmpty())));
    };
    // Only when no item carries the all-pages flag is the one-page fallback below taken.
    bool any = false;
    for (const ZunaList* e = first->items(); e; e = e->next())
        if (e->hasFlag(ElementFlag::PictureOnAllPages)) {
            write(e);
            any = true;
        }
    // A one-page document's pictures all count as template pictures.
    if (!any && doc.pageCount == 1)
        for (const ZunaList* e = first->items(); e; e = e->next())
            if (e->type == ZI_PICTURE) write(e);
}

std::string templateText(CTabvane32Doc& doc, int picturesFromList, CTabvane32Doc* styleSource) {
    std::string out;
    line(out, ";Tabrine Template");
    // H always holds the larger side and W the smaller, so a template describes the page as
    // landscape whatever its orientation; templatePictureLine uses the same frame.
    line(out, "H=" + num(std::max(doc.pageHeight, doc.pageWidth)));
    line(out, "W=" + num(std::min(doc.pageHeight, doc.pageWidth)));
    ListBuilder list;
    // All substitutions are joined with ';' into the one U line.
    for (const std::string& s : doc.substitutions) list.append(s.c_str(), ';');
    line(out, "U=" + list.text());
    line(out, "M" + num(doc.margins[MarginLeft]) + "," + num(doc.margins[MarginTop]) + "," +
                  num(doc.margins[MarginRight]) + "," + num(doc.margins[MarginBottom]));
    line(out, "O=" + num(doc.oemToAnsi));
    line(out, "A=" + num(doc.smartFooters));
    appendPatternRecords(out, doc, 'K', kEol);
    line(out, "p=" + num(doc.paperSize));
    for (int n : templatePropertyOrder()) appendPropertyRecord(out, doc, 'K', n, kEol);
    line(out, "L1=" + num(doc.thinLine));
    line(out, "L2=" + num(doc.thickLine));
    line(out, "G=" + num(doc.cellMargin));
    line(out, "C=" + num(static_cast<std::int32_t>(doc.fillColour)));
    line(out, "B=" + num(doc.renderBorder));
    line(out, "F=" + num(doc.frameBorder));
    line(out, "2=" + num(doc.twoPage));
    appendStyleLines(out, (styleSource ? styleSource : &doc)->symbolTable.get());
    appendPictureLines(out, doc, picturesFromList);
    return out;
}

// The lines of a template as the page loop reads them: every setting line
// is applied on the way to the next page line (P), which is read as text.
class TemplateLines : public RecordLineSource {
public:
    using RecordLineSource::RecordLineSource;

    // Builds a page from the current page line, the page reader going on through the source. A
    // null page leaves a reason in failure_: the reader's own error text, or a generic one when it
    // gave none.
    ZunaPage* buildPage() override {
        TextInput page(line_, &source_);
        ZunaPage* read = readPageText(page, context_);
        if (!read)
            failure_ = page.error().empty() ? platform::UserText("a page is damaged")
                                            : platform::UserText::systemText(page.error());
        return read;
    }

private:
    // True only for a page line that should become a page; every other line is applied here or
    // ignored.
    bool takeLine() override {
        while (!line_.empty() && (line_.back() == '\n' || line_.back() == '\r')) line_.pop_back();
        // Empty lines and lines whose first character lies outside '2' to 'p' are skipped.
        // Characters inside that range that no case names reach the default and are ignored too.
        if (line_.empty() || line_[0] < '2' || line_[0] > 'p') return false;
        // With templateOnly_ set, page lines are skipped as well, so only settings and pictures
        // are taken.
        if (line_[0] == 'P') return !templateOnly_;
        applySetting(line_[0], line_.c_str() + 1);
        return false;
    }
    void applySetting(char kind, const char* p);
};

void TemplateLines::applySetting(char kind, const char* p) {
    CTabvane32Doc& doc = doc_;
    switch (kind) {
        case 'M':
            readMargins(doc, p, false);
            break;
        case 'K': {
            std::string damage;
            readPropertyRecord(doc, 'K', p, &damage);
            if (!damage.empty()) failure_ = damagedBecause(damage);
            break;
        }
        case 'S': {
            const int n = readNumber(p);
            if (*p == '=') ++p;
            ZunaSymbol* style = nullptr;
            readStyleText(p, &style, *doc.symbolTable, templateOnly_, printerFontListForReading());
            if (style) localStyles_.define("S" + num(n), style);
            break;
        }
        case 'I':
            // The picture text starts after "I="; a line of two characters or fewer adds an empty
            // entry. A full read leaves picture lines out.
            if (templateOnly_) doc.pictureList->add(line_.size() > 2 ? line_.c_str() + 2 : "");
            break;
        case 'R':
            // A zoom is read only after '='. One that fails to read marks the template damaged,
            // but reading goes on.
            if (*p == '=' && !readZoom(p + 1, doc.zoom)) failure_ = damagedBecause(kBadZoom);
            break;
        case 'U':
            if (*p) readSubstitutionList(doc, p + 1);
            break;
        case 'D':
            readNumber(p);
            break;
        case 'H':
            doc.pageHeight = readShortNumber(p);
            break;
        case 'W':
            doc.pageWidth = readShortNumber(p);
            break;
        case 'O':
            doc.oemToAnsi = readShortNumber(p);
            break;
        case 'A':
            doc.smartFooters = readShortNumber(p);
            break;
        case 'p':
            doc.paperSize = readShortNumber(p);
            break;
        case 'L':
            if (*p == '1') {
                ++p;
                doc.thinLine = readShortNumber(p);
            } else {
                // Anything after L other than '1' sets the thick line, its next character skipped.
                if (*p) ++p;
                doc.thickLine = readShortNumber(p);
            }
            break;
        case 'G':
            doc.cellMargin = readNumber(p);
            break;
        case 'C':
            doc.fillColour = static_cast<ColourRef>(readNumber(p));
            break;
        case 'B':
            doc.renderBorder = readShortNumber(p);
            break;
        case 'F':
            doc.frameBorder = readShortNumber(p);
            break;
        case '2':
            doc.twoPage = readShortNumber(p);
            break;
        default:
            break;
    }
}

}  // namespace

std::string templatePictureLine(const CTabvane32Doc& doc, int l, int t, int r, int b,
                                const std::string& path) {
    int left;
    int top;
    // Landscape page: the printable area's left edge is the top margin and its top edge is the
    // right margin.
    if (doc.pageHeight < doc.pageWidth) {
        // Landscape already: offsets from the margins as they lie.
        left = l - doc.margins[MarginTop];
        top = t - doc.margins[MarginRight];
        return num(left) + "," + num(top) + "," + num(r - doc.margins[MarginTop]) + "," +
               num(b - doc.margins[MarginRight]) + "," + path;
    }
    // Portrait: positions are mapped into the landscape frame by the ratio of the sides, while
    // width and height keep their own sizes. Example: height 16000 and width 12000 give x of about
    // 1.333. Then l 2000 with a left margin of 1000 gives left 1333, and t 3000 with a top margin
    // of 1000 gives top 1500. A zero width takes the ratio as 1.
    const double x = doc.pageWidth ? static_cast<double>(doc.pageHeight) / doc.pageWidth : 1.0;
    left = static_cast<int>((l - doc.margins[MarginLeft]) * x);
    top = static_cast<int>((t - doc.margins[MarginTop]) / x);
    return num(left) + "," + num(top) + "," + num(left + (r - l)) + "," + num(top + (b - t)) + "," +
           path;
}

int writeTemplate(CTabvane32Doc& doc, const std::string& path, int picturesFromList,
                  CTabvane32Doc* styleSource, std::string* error) {
    const std::string backup = platform::forceExtension(path, "DBK");
    const std::string target = platform::forceExtension(path, "DFN");
    const std::string text = templateText(doc, picturesFromList, styleSource);

    platform::SafeSave save(target);
    if (!save.create()) {
        setError(error, save.error());
        return 0;
    }
    // Cleared so that the errno read after a failed open belongs to that open.
    errno = 0;
    FileBuff file(save.tempPath(), "wb", 4096);
    const int openError = file.isOpen() ? 0 : errno;
    // A short write fails like a failed open, and a failing close fails the save as well.
    bool ok = file.isOpen() && file.write(text) == static_cast<int>(text.size());
    if (file.close() != 0) ok = false;
    if (!ok) {
        // The open's errno is reported when there is one; otherwise the buffer's own write error
        // is reported.
        save.writeFailed(openError ? openError : file.writeError());
        setError(error, save.error());
        return 0;
    }
    // Only here does the old template become the backup and the new file take its name.
    if (!save.commit(backup)) {
        setError(error, save.error());
        return 0;
    }
    platform::host().pumpMessages();
    return 1;
}

int readTemplate(CTabvane32Doc& doc, const std::string& path, void* parent, int templateOnly,
                 int isGlobal, std::string* error) {
    (void)parent;
    (void)isGlobal;
    // The picture list is emptied first, so it is empty even when the file proves not to be a
    // template.
    if (doc.pictureList)
        doc.pictureList->clear();
    else
        doc.pictureList = std::make_unique<ArgcArgv>();

    FileBuff in(path, "rb", 4096);
    std::string text;
    // The first line must be exactly the header, with either ending. A file that cannot be opened,
    // a line that cannot be read or any other text all give "not a template".
    if (!in.isOpen() || !in.readLine(text, 8192, true, false) ||
        (text != ";Tabrine Template\n" && text != ";Tabrine Template\r\n")) {
        setError(error, "not a template");
        return 1;
    }
    if (!templateOnly) platform::host().pumpMessages();

    // Sized from the bottom margin but switched off before any setting line is read.
    doc.logoBorder = doc.margins[MarginBottom];
    doc.logoBorderOn = 0;
    FileLineSource source(in);
    TemplateLines lines(doc, source, templateOnly);
    DocumentPageSink sink(doc);
    PageLoop loop(doc, sink, readingLoopStyle(doc, !templateOnly));
    loop.run(lines);
    const platform::UserText& failure = lines.failure();
    // A damaged page, property record or zoom leaves its reason here, since the loop's run gives
    // no status of its own.
    if (!failure.empty()) {
        setError(error, failure.utf8());
        return 1;
    }
    return 0;
}
