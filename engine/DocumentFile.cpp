#include "engine/DocumentFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "baselib/CmpFile.h"
#include "baselib/FileBuff.h"
#include "baselib/FileName.h"
#include "baselib/PrinterFontList.h"
#include "baselib/TextFields.h"
#include "engine/CTabvane32Doc.h"
#include "engine/DocumentParking.h"
#include "engine/LoaderWorkers.h"
#include "engine/PageLoop.h"
#include "engine/PageSink.h"
#include "engine/PageStorage.h"
#include "engine/PropertyRecords.h"
#include "engine/RecordLineSource.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/serial/ElementCode.h"
#include "engine/serial/FormatText.h"
#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/SafeSave.h"
#include "platform/TempFolder.h"
#include "platform/TypedNumber.h"

namespace {

constexpr int kStreamBufferSize = CmpFile::kBlockSize;
constexpr unsigned char kEmbeddedFileCode = 0x8C;

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

void setError(platform::UserText* error, const platform::UserText& text) {
    if (error) *error = text;
}

// ---- writing --------------------------------------------------------------

// Writes through the compressed file and remembers the first failure.
class RecordWriter {
public:
    explicit RecordWriter(CmpFile& file) : m_file(file) {}
    void put(const std::string& text) {
        if (m_ok && !text.empty() && m_file.write(text) < 0) m_ok = false;
    }
    void put(const void* data, int n) {
        if (m_ok && n > 0 && m_file.write(data, n) < 0) m_ok = false;
    }
    bool ok() const { return m_ok && !m_file.writeFailed(); }

private:
    CmpFile& m_file;
    bool m_ok = true;
};

std::string lettered(char letter, long long value) {
    return std::string(1, letter) + "=" + std::to_string(value) + "\n";
}

void writeHeadRecords(RecordWriter& out, CTabvane32Doc& doc) {
    std::string text = "@" + recordText(doc.GetPathName()) + "\n";
    appendPatternRecords(text, doc, 'C', "\n");
    text += lettered('I', doc.pageHeight);
    text += lettered('J', doc.pageWidth);
    ListBuilder list;
    for (const std::string& s : doc.substitutions) list.append(s.c_str(), ';');
    text += "M=" + list.text() + "\n";
    text += "C14=" + std::to_string(doc.margins[MarginLeft]) + "," +
            std::to_string(doc.margins[MarginTop]) + "," +
            std::to_string(doc.margins[MarginRight]) + "," +
            std::to_string(doc.margins[MarginBottom]) + "\n";
    text += lettered('A', doc.oemToAnsi);
    text += lettered('B', doc.smartFooters);
    // Four decimals, as documents have always held it; a zoom too small for
    // them (a page that fitted at no scale) is written whole, since opening
    // refuses a zoom of 0 and the document could not be opened again.
    char zoom[64];
    std::snprintf(zoom, sizeof zoom, "C15=%.4f\n", doc.zoom);
    if (doc.zoom > 0 && !(platform::atofC(zoom + 4) > 0))
        std::snprintf(zoom, sizeof zoom, "C15=%.17g\n", doc.zoom);
    text += zoom;
    for (int n : documentPropertyOrder()) appendPropertyRecord(text, doc, 'C', n, "\n");
    text += lettered('D', doc.cellMargin);
    text += lettered('F', static_cast<std::int32_t>(doc.fillColour));
    out.put(text);
}

// One record per style, "G<n>=<name>," and the format codes, with the
// sizes as they were before the document zoom.
std::string styleRecords(const ZunaTable& table, const ElementCodeWriter& writer) {
    std::string out;
    table.forEach([&](BaseSymbol* b) {
        auto* s = static_cast<ZunaSymbol*>(b);
        if (s->type != SY_STYLE_ID || !s->format) return;
        CellFormat unscaled = *s->format;
        unscaled.font.size = unscaled.font.unscaledSize;
        unscaled.pointsAfter = unscaled.unscaledPointsAfter;
        out += "G" + std::to_string(writer.styleNumber(s)) + "=" + s->name + ",";
        writeFormatCode(out, unscaled, nullptr);
        out += '\n';
    });
    return out;
}

// ---- reading --------------------------------------------------------------

void stripLineEnd(std::string& line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
}

// A line that holds nothing but the end code of a page: where every page
// this program writes ends, since each of its elements ends its own line.
bool endsPage(std::string_view line) {
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line.size() == 1 && static_cast<unsigned char>(line[0]) == 0x4E;
}

bool startsWith(const std::string& line, unsigned char code) {
    return !line.empty() && static_cast<unsigned char>(line[0]) == code;
}

// A line only a page holds: an element (an indent, a free cell, a grid), a
// row of a grid or the page's end. Outside a page it is what is left of one
// whose first line is missing; a line not named here would end that page
// early, and the elements after it would count as another page left out.
bool isPageBodyLine(const std::string& line) {
    if (line.empty()) return false;
    const auto b = static_cast<unsigned char>(line[0]);
    return b == 0x07 || (b >= 0x20 && b <= 0x3F) || b == 0x4E || b == 0x4F ||
           (b >= 0x50 && b <= 0x5F);
}

// "page 3", "pages 3 and 5", "pages 3, 5 and 9".
std::string pageNumbersText(const std::vector<int>& pages) {
    std::string text = pages.size() == 1 ? "page " : "pages ";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) text += i + 1 == pages.size() ? " and " : ", ";
        text += std::to_string(pages[i]);
    }
    return text;
}

// The lines of one page as a worker reads them: the first line is the
// page's own, the others come from here, and a read that asks for more than
// there are is no page of these lines.
class PageLines : public LineSource {
public:
    explicit PageLines(const std::vector<std::string>& lines) : m_lines(lines) {}
    bool nextLine(std::string& line) override {
        if (m_next >= m_lines.size()) {
            m_beyond = true;
            return false;
        }
        line = m_lines[m_next++];
        return true;
    }
    int readBytes(void*, int) override { return -1; }
    // The page took every line and no more.
    bool tookAll() const { return m_next == m_lines.size() && !m_beyond; }

private:
    const std::vector<std::string>& m_lines;
    std::size_t m_next = 1;
    bool m_beyond = false;
};

// The lines of a document as the page loop reads them: every record line is
// applied on the way to the next page line (L), embedded files are copied
// out, and a page line is read as byte-code.
//
// With a parking sink each page is built in storage of its own and parked.
// With workers too, the pages are read ahead of the loop on the workers: the
// reading thread takes the lines up to a line that ends a page (endsPage)
// and a worker builds and parks the page from them, while the next lines are
// read. Lines that turn out to be no page of their own, or a page the
// worker cannot build without changing the symbol table, are read again
// here one page at a time, as without workers, with every page queued after
// them. A record line waits until the pages before it are handed over, and
// a page that may become the Attachments page goes alone, so that the loop
// meets pages and records in the order of the file.
class DocumentLines : public RecordLineSource {
public:
    DocumentLines(CTabvane32Doc& doc, FileLineSource& source, int templateOnly,
                  WholePageParkingSink* parking, LoaderWorkers* workers)
        : RecordLineSource(doc, source, templateOnly), parking_(parking), lines_(*this) {
        if (parking && workers) ahead_ = std::make_unique<PagesParkedAhead>(*parking, *workers);
    }

    bool nextPage(PageLoop& loop) override {
        if (!ahead_ || failedGroups_ >= kMostFailedGroups) return nextPageLine(loop);
        return queuePages(loop);
    }

    ZunaPage* buildPage() override {
        if (!ahead_ || ahead_->size() == 0)
            return readPage(parking_ ? &parking_->pageStorage() : nullptr);
        PagesParkedAhead::Parked parked = ahead_->take();
        const std::shared_ptr<const std::vector<std::string>> lines = std::move(groups_.front());
        groups_.pop_front();
        if (!parked.built) return readAgainFrom(*lines);
        texts_ = std::move(parked.texts);
        if (parked.prepared) {
            prepared_ = std::move(parked.prepared);
            return &standIn_.page();
        }
        parking_->adoptPageStorage(std::move(parked.storage));
        return parked.page;
    }
    std::unique_ptr<PreparedPage> takePrepared() override { return std::move(prepared_); }
    std::optional<ContentsEntryTexts> takeContentsTexts() override {
        return std::exchange(texts_, std::nullopt);
    }

    ~DocumentLines() override {
        ahead_.reset();  // the workers are done with this source before any of it goes
    }

    // The pages left out for a missing first line, numbered as the file
    // holds them.
    const std::vector<int>& pagesLeftOut() const { return leftOut_; }

private:
    static constexpr std::size_t kPagesAhead = 16;
    // Lines gathered for one page beyond this are read one page at a time.
    static constexpr std::size_t kMostPageBytes = 64 << 20;
    static constexpr int kMostFailedGroups = 4;

    // The lines read again first, then the file's.
    class Lines : public LineSource {
    public:
        explicit Lines(DocumentLines& owner) : m_owner(owner) {}
        bool nextLine(std::string& line) override { return m_owner.nextLine(line); }
        int readBytes(void* dst, int n) override { return m_owner.source_.readBytes(dst, n); }

    private:
        DocumentLines& m_owner;
    };

    bool nextLine(std::string& line) {
        if (replay_.empty()) return source_.nextLine(line);
        line = std::move(replay_.front());
        replay_.pop_front();
        return true;
    }

    // Reads on to the next page line, with no pages queued.
    bool nextPageLine(PageLoop& loop) {
        while (failure_.empty() && !loop.stopRequested() && nextLine(line_))
            if (takeLine()) return true;
        return false;
    }

    // Reads on, queuing pages for the workers, up to kPagesAhead or a line
    // that waits for the pages queued before it. True when any is queued.
    bool queuePages(PageLoop& loop) {
        while (ahead_->size() < kPagesAhead) {
            if (ahead_->size() > 0 && (stoppedAtFile_ || mayBeAttachmentsPage(loop))) break;
            stoppedAtFile_ = false;
            if (!held_ && (!failure_.empty() || loop.stopRequested() || !nextLine(line_))) break;
            held_ = ahead_->size() > 0 && !startsPage();
            if (held_) break;
            if (takeLine()) readAhead();
        }
        return ahead_->size() > 0;
    }

    // The lines of the pages queued, from these on, read again one page at a
    // time: the page of these lines here, the others queued anew. A file
    // whose pages keep ending elsewhere than the lines say is read so to its
    // end.
    ZunaPage* readAgainFrom(const std::vector<std::string>& lines) {
        ++failedGroups_;
        ahead_->clear();
        std::deque<std::string> again(lines.begin(), lines.end());
        for (const auto& group : groups_) again.insert(again.end(), group->begin(), group->end());
        groups_.clear();
        // The record read after them waits no more.
        if (std::exchange(held_, false)) again.push_back(std::move(line_));
        again.insert(again.end(), std::make_move_iterator(replay_.begin()),
                     std::make_move_iterator(replay_.end()));
        replay_ = std::move(again);
        nextLine(line_);
        return readPage(&parking_->pageStorage());
    }

    // How a page is read into storage of its own, with this read's styles
    // and faces.
    ElementReadContext contextIn(PageStorage& storage, int hasAttachments) const {
        return {storage.cells,           storage.arrays,       storage.pages,
                storage.strings,         context_.symbolTable, context_.localStyles,
                context_.installedFaces, hasAttachments};
    }

    // The page at line_, built in storage (null: the document's pools).
    ZunaPage* readPage(PageStorage* storage) {
        CodeInput code(line_, &lines_);
        context_.hasAttachments = doc_.hasAttachments;
        ZunaPage* page = nullptr;
        if (storage) {
            ElementReadContext context = contextIn(*storage, context_.hasAttachments);
            page = readPageCode(code, context);
        } else {
            page = readPageCode(code, context_);
        }
        if (!page)
            failure_ = "is damaged (page " + platform::UserText::number(doc_.pageCount + 1) + ": " +
                       (code.error().empty() ? platform::UserText("unreadable")
                                             : platform::UserText::systemText(code.error())) +
                       ")";
        return page;
    }

    // The lines from the page line in line_ to the line that ends the page,
    // queued for a worker to build and park the page from. Lines are
    // gathered no further than the line of an embedded file, whose bytes
    // follow it raw: the pages go on after the pages before it are handed
    // over.
    void readAhead() {
        auto lines = std::make_shared<std::vector<std::string>>();
        std::size_t bytes = line_.size();
        lines->push_back(std::move(line_));
        std::string line;
        while (!endsPage(lines->back()) && bytes < kMostPageBytes && nextLine(line)) {
            bytes += line.size();
            lines->push_back(std::move(line));
            if (startsWith(lines->back(), kEmbeddedFileCode)) {
                stoppedAtFile_ = true;
                break;
            }
        }
        groups_.push_back(lines);
        const int hasAttachments = doc_.hasAttachments;
        ahead_->add(
            [this, lines, hasAttachments] { return buildOnWorker(*lines, hasAttachments); });
    }

    // The page of these lines, built in storage of its own, and its entry's
    // texts; no page when the lines are not one page.
    PagesParkedAhead::Built buildOnWorker(const std::vector<std::string>& lines,
                                          int hasAttachments) const {
        PagesParkedAhead::Built built;
        built.storage = std::make_unique<PageStorage>();
        PageLines more(lines);
        CodeInput code(lines.front(), &more);
        ElementReadContext context = contextIn(*built.storage, hasAttachments);
        // Others read the symbol table meanwhile: it is only read here.
        context.shareFormats = false;
        context.knownFacesOnly = true;
        built.page = readPageCode(code, context);
        if (built.page && !more.tookAll()) destroyElement(std::exchange(built.page, nullptr));
        if (built.page) built.texts = contentsEntryTexts(doc_, *doc_.symbolTable, *built.page);
        return built;
    }

    bool startsPage() const { return !templateOnly_ && startsWith(line_, 'L'); }
    // The loop takes the next page for the Attachments page: it reads with
    // the record's flag as the loop leaves it, so the pages after it wait.
    bool mayBeAttachmentsPage(const PageLoop& loop) const {
        return doc_.hasAttachments > 0 && doc_.pageCount == 0 && !loop.tookAttachmentsPage();
    }

    bool takeLine() override {
        if (line_.empty()) return false;
        const unsigned char kind = static_cast<unsigned char>(line_[0]);
        if (kind == kEmbeddedFileCode) {
            CodeInput code(line_, &lines_);
            if (!readEmbeddedFile(code, nullptr, &failure_))
                failure_ = "is damaged (a stored file: " + failure_ + ")";
            return false;
        }
        if (!templateOnly_ && isPageBodyLine(line_)) {
            noteLeftOverPageLine();
            return false;
        }
        inLeftOverPage_ = false;
        if (kind == 'L') {
            if (templateOnly_) return false;
            if (firstPageLine_) {
                // Styles are stored unscaled; the pages were laid out with
                // them scaled by the zoom.
                doc_.scaleStyleSizes();
                firstPageLine_ = false;
            }
            return true;
        }
        stripLineEnd(line_);
        if (!line_.empty()) applyRecord(kind, line_.c_str() + 1);
        return false;
    }
    void applyRecord(unsigned char kind, const char* p);

    // The lines of a page whose first line (L) is missing cannot be read
    // without it: the page is left out, and its number kept for the user.
    // Every page before it has met the loop by now, so the count is the
    // page's own.
    void noteLeftOverPageLine() {
        if (!inLeftOverPage_)
            leftOut_.push_back(doc_.pageCount + static_cast<int>(leftOut_.size()) + 1);
        inLeftOverPage_ = !endsPage(line_);
    }

    WholePageParkingSink* parking_;
    std::unique_ptr<PagesParkedAhead> ahead_;
    // The lines of each page queued, for reading them again.
    std::deque<std::shared_ptr<const std::vector<std::string>>> groups_;
    std::deque<std::string> replay_;  // lines to read again before the file's
    Lines lines_;
    int failedGroups_ = 0;        // lines read again one page at a time
    bool held_ = false;           // line_ is a record waiting for the pages before it
    bool stoppedAtFile_ = false;  // the last lines gathered end at an embedded file
    std::unique_ptr<PreparedPage> prepared_;
    std::optional<ContentsEntryTexts> texts_;
    StandInPage standIn_;  // what buildPage gives for a page that was parked on a worker
    bool firstPageLine_ = true;
    std::vector<int> leftOut_;
    bool inLeftOverPage_ = false;  // the lines read last are a page's without its first
};

void DocumentLines::applyRecord(unsigned char kind, const char* p) {
    CTabvane32Doc& doc = doc_;
    switch (kind) {
        case 'A':
            doc.oemToAnsi = readShortNumber(p);
            break;
        case 'B':
            doc.smartFooters = readShortNumber(p);
            break;
        case 'D':
            doc.cellMargin = readNumber(p);
            break;
        case 'E':
            readNumber(p);
            break;
        case 'F':
            doc.fillColour = static_cast<ColourRef>(readNumber(p));
            break;
        case 'H':
            doc.paperSize = readShortNumber(p);
            break;
        case 'I':
            doc.pageHeight = readShortNumber(p);
            break;
        case 'J':
            doc.pageWidth = readShortNumber(p);
            break;
        case 'C': {
            std::string damage;
            readPropertyRecord(doc, 'C', p, &damage);
            if (!damage.empty()) failure_ = damagedBecause(damage);
            break;
        }
        case 'G': {
            const int n = readNumber(p);
            if (*p) ++p;  // the '='
            std::vector<char> record(p, p + std::strlen(p) + 1);
            char* cursor = record.data();
            BaseSymbol* style = nullptr;
            defineStyle(&cursor, &style, doc.symbolTable.get());
            if (style)
                localStyles_.define(StyleNumbers::codeName(n), static_cast<ZunaSymbol*>(style));
            break;
        }
        case 'M':
            if (*p) readSubstitutionList(doc, p + 1);
            break;
        case 'K':
            if (templateOnly_) doc.pictureList->add(line_.size() > 2 ? line_.c_str() + 2 : "");
            break;
        default:
            break;
    }
}

}  // namespace

bool readEmbeddedFile(CodeInput& in, std::string* extracted, platform::UserText* error) {
    if (extracted) extracted->clear();
    LineSource* source = in.source();
    if (in.get() != kEmbeddedFileCode || !source) {
        setError(error, "an embedded file without its code");
        return false;
    }
    const std::string name = readCodeString(in, true);
    const int lead = in.get();
    if (in.failed() || lead < 0xF0) {
        setError(error, "an embedded file without its size");
        return false;
    }
    std::uint16_t low = 0;
    std::uint16_t high = 0;
    readCodePair(in, low, high, lead & 15);
    if (in.failed()) {
        setError(error, "an embedded file without its size");
        return false;
    }
    std::uint64_t left = (static_cast<std::uint64_t>(high) << 16) | low;

    // Only the last component of the stored name, inside our own folder.
    const std::string path = platform::tempFilePath(platform::textToFileName(name));
    std::FILE* out = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    bool written = out != nullptr;
    std::vector<char> buf(kStreamBufferSize);
    while (left > 0) {
        const int want = static_cast<int>(left < buf.size() ? left : buf.size());
        const int got = source->readBytes(buf.data(), want);
        if (got <= 0) break;
        if (out && std::fwrite(buf.data(), 1, static_cast<std::size_t>(got), out) !=
                       static_cast<std::size_t>(got))
            written = false;
        left -= static_cast<std::uint64_t>(got);
    }
    if (out && std::fclose(out) != 0) written = false;
    if (left > 0) {
        // A cut copy is worse than none: the cell then finds no file.
        if (out) std::remove(path.c_str());
        setError(error, "the stored copy of " + platform::storedNameForUser(name) + " ends early");
        return false;
    }
    if (out && !written) std::remove(path.c_str());
    if (extracted && out && written) *extracted = path;
    return true;
}

int writeDocument(CTabvane32Doc& doc, const std::string& path, int noPrompt, std::string* error) {
    ElementCodeWriter writer;
    DocumentPagesWriter pages;
    pages.numberStyles = [&doc](ElementCodeWriter& w) {
        return !doc.symbolTable || w.numberStyles(*doc.symbolTable, doc.pageList);
    };
    pages.write = [&doc](FileBuff& file, ElementCodeWriter& w, int&) {
        for (ZunaList* page = doc.pageList; page; page = page->next()) {
            PageVisit visit(static_cast<ZunaPage*>(page));
            if (writeElementCode(file, *page, w) != 1) return false;
        }
        return true;
    };
    return writeDocumentWith(doc, path, noPrompt, writer, pages, error);
}

namespace {

// Asks before an existing document is replaced: the old one is kept as the
// backup. False when the user declines.
bool mayReplace(const std::string& target, const std::string& backup) {
    using platform::UserText;
    const UserText question = "There is already a file named " + UserText::path(target) +
                              ".\r\rIf you continue it will be renamed as " +
                              UserText::path(backup) +
                              ", and any existing file of that name will be deleted.\r\rDo you "
                              "want to save the file?";
    return platform::host().askYesNo(question, platform::IDNO) == platform::IDYES;
}

// Everything the file holds: its header bytes, the head records, the styles,
// the pages and the embedded copies, then the file closed. False when
// anything failed; `failure` then says why unless the reason is the file's
// own, or the page writer's (pagesError).
bool writeDocumentBody(CmpFile& file, CTabvane32Doc& doc, ElementCodeWriter& writer,
                       const DocumentPagesWriter& pages, int& pagesError, std::string& failure) {
    // The blocks are compressed on the cores the process may use; the
    // bytes are those of one thread.
    file.setCompressionThreads(loaderWorkerCount());
    bool ok = file.rawWrite(kCompressedDocumentHeader.data(),
                            static_cast<int>(kCompressedDocumentHeader.size())) ==
              static_cast<int>(kCompressedDocumentHeader.size());
    RecordWriter out(file);
    if (ok) {
        writeHeadRecords(out, doc);
        if (doc.symbolTable) out.put(styleRecords(*doc.symbolTable, writer));
        out.put(lettered('H', doc.paperSize));
    }
    ok = ok && out.ok();
    ok = ok && pages.write(file, writer, pagesError);
    for (const EmbeddedFile& f : writer.filesToEmbed.files()) {
        if (!ok) break;
        if (!writeEmbeddedFile(file, f)) {
            failure = "cannot store a copy of " + f.path;
            ok = false;
        }
    }
    if (writer.styleOverflow) {
        failure = "the pages use more styles than a document can name";
        ok = false;
    }
    if (file.close() != 0) ok = false;
    return ok;
}

// The document now is the file it was saved as.
void markSavedAs(CTabvane32Doc& doc, const std::string& target) {
    doc.propertiesChanged = 0;
    doc.stylesChanged = 0;
    doc.stylesRedefined = 0;
    // Every save, as the framework's does, puts the file at the top of the
    // recent-file list: the name there is the one the user's work is in.
    doc.SetPathName(target, true);
    doc.SetModifiedFlag(false);
    doc.fromDocumentFile = 1;
}

}  // namespace

int writeDocumentWith(CTabvane32Doc& doc, const std::string& path, int noPrompt,
                      ElementCodeWriter& writer, const DocumentPagesWriter& pages,
                      std::string* error) {
    doc.opening = 1;
    struct Done {
        CTabvane32Doc& d;
        ~Done() { d.opening = 0; }
    } done{doc};

    const std::string backup = platform::forceExtension(path, "zb1");
    const std::string target = platform::forceExtension(path, "ztv");
    const bool keepBackup = fileExists(target) && !noPrompt;
    if (keepBackup && !mayReplace(target, backup)) return DocumentWriteDeclined;

    // Styles get the numbers their references can carry before anything is
    // written; too many referenced styles fail the save here.
    writer.documentPath = doc.GetPathName();
    if (!pages.numberStyles(writer)) {
        setError(error, "the pages use more styles than a document can name");
        return DocumentWriteFailed;
    }
    ElementCodeWriter::Use use(writer);

    platform::SafeSave save(target);
    if (!save.create()) {
        setError(error, save.error());
        return DocumentWriteFailed;
    }
    std::string failure;
    {
        errno = 0;
        CmpFile file(save.tempPath(), "wb");
        if (!file.isOpen()) {
            save.writeFailed(errno);
            setError(error, save.error());
            return DocumentWriteFailed;
        }
        int pagesError = 0;
        if (!writeDocumentBody(file, doc, writer, pages, pagesError, failure) && failure.empty()) {
            save.writeFailed(pagesError ? pagesError : file.writeError());
            failure = save.error();
        }
    }
    if (!failure.empty()) {
        setError(error, failure);
        return DocumentWriteFailed;
    }
    if (!save.commit(keepBackup ? backup : std::string())) {
        setError(error, save.error());
        return DocumentWriteFailed;
    }
    platform::host().pumpMessages();
    markSavedAs(doc, target);
    return DocumentWritten;
}

bool readDocument(CTabvane32Doc& doc, const std::string& path, DocumentObserver* parentView,
                  int templateOnly, platform::UserText* error) {
    (void)parentView;
    if (doc.pictureList)
        doc.pictureList->clear();
    else
        doc.pictureList = std::make_unique<ArgcArgv>();

    std::unique_ptr<FileBuff> in = std::make_unique<FileBuff>(path, "rb", 4096);
    if (!in->isOpen()) {
        setError(error, "cannot be opened");
        return false;
    }
    std::string line;
    if (!in->readLine(line, 8192, true, false)) {
        setError(error, "is empty");
        return false;
    }
    if (line == "ZTV COMPRESSED: 1\r\n" || line == "ZTV COMPRESSED: 1\n") {
        in = std::make_unique<CmpFile>(path, "rb");
        std::string skip(line.size(), '\0');
        if (!in->isOpen() || in->rawRead(skip.data(), static_cast<int>(skip.size())) !=
                                 static_cast<int>(skip.size())) {
            setError(error, "cannot be opened");
            return false;
        }
    } else if (line.empty() || line.back() != '\n') {
        // A first line longer than the buffer: skip the rest of it too.
        std::string rest;
        while (in->readLine(rest, 8192, true, false) && !rest.empty() && rest.back() != '\n') {
        }
    }
    FileLineSource source(*in);

    if (!templateOnly) platform::host().pumpMessages();

    doc.pageCount = 0;
    doc.logoBorder = doc.margins[MarginBottom];
    doc.logoBorderOn = 0;
    // A document held parked gets its pages parked as they come, as a TAB
    // load parks its own.
    DocumentPageSink documentSink(doc);
    WholePageParkingSink parkingSink(doc);
    const bool park = doc.parkPages && !templateOnly;
    // Parked pages are made on workers while the next ones are read.
    const int threads = park ? loaderWorkerCount() : 1;
    std::unique_ptr<LoaderWorkers> workers =
        threads > 1 ? std::make_unique<LoaderWorkers>(threads) : nullptr;
    DocumentLines lines(doc, source, templateOnly, park ? &parkingSink : nullptr, workers.get());
    PageLoopStyle style = readingLoopStyle(doc, !templateOnly);
    style.attachmentsFirst = true;
    PageLoop loop(doc, park ? static_cast<PageSink&>(parkingSink) : documentSink, std::move(style));
    loop.run(lines);
    if (!lines.pagesLeftOut().empty()) {
        const std::vector<int>& left = lines.pagesLeftOut();
        platform::host().messageBox(
            "The document " +
                platform::UserText::path(doc.readingPath ? doc.readingPath : path.c_str()) +
                " is damaged: " + platform::UserText::systemText(pageNumbersText(left)) +
                (left.size() == 1
                     ? platform::UserText(" was left out (its first line is missing).")
                     : platform::UserText(" were left out (their first lines are missing).")),
            platform::MB_OK);
    }
    platform::UserText failure = lines.failure();
    // A stream that stopped on a bad block reads as -1 from here on; the end
    // of the data reads as 0.
    char probe;
    if (failure.empty() && in->read(&probe, 1) < 0) failure = "is damaged";
    in->close();
    // The head page was taken for the Attachments page when it arrived; a C50
    // record that came only after the pages, whatever its value, names a
    // page already read one way and must not turn it into the other on save.
    doc.hasAttachments = loop.tookAttachmentsPage() ? 1 : 0;
    if (!failure.empty()) {
        setError(error, failure);
        return false;
    }
    return true;
}
