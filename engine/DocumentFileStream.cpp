#include "engine/DocumentFileStream.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "baselib/BlockHeader.h"
#include "baselib/FileBuff.h"
#include "baselib/FreeList.h"
#include "engine/CTabvane32Doc.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentOpenSave.h"
#include "engine/StyleSizes.h"
#include "engine/model/CellFormat.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/serial/ElementCode.h"
#include "engine/serial/FormatCode.h"
#include "platform/TempFolder.h"

namespace {

constexpr std::size_t kSpillBuffer = 1 << 20;

// Numbers in the spill: 7 bits a byte, low bits first, the top bit set on
// every byte but the last.
void putNumber(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>(0x80 | (v & 0x7F)));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

}  // namespace

// The spill read back in large pieces: a record is taken number by number.
class SpillInput {
public:
    explicit SpillInput(std::FILE* file) : m_file(file), m_buffer(kSpillBuffer) {}

    bool number(std::uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_pos == m_end && !refill()) return false;
            const unsigned char c = m_buffer[m_pos++];
            v |= static_cast<std::uint64_t>(c & 0x7F) << shift;
            if (!(c & 0x80)) return true;
        }
        return false;
    }

    bool bytes(std::string& out, std::size_t n) {
        out.resize(n);
        std::size_t done = 0;
        while (done < n) {
            if (m_pos == m_end && !refill()) return false;
            const std::size_t take = std::min(n - done, m_end - m_pos);
            std::memcpy(out.data() + done, m_buffer.data() + m_pos, take);
            m_pos += take;
            done += take;
        }
        return true;
    }

    bool failed() const { return std::ferror(m_file) != 0; }

private:
    bool refill() {
        m_pos = 0;
        m_end = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
        return m_end > 0;
    }

    std::FILE* m_file;
    std::vector<unsigned char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
};

namespace {

std::string spillName() {
    static std::atomic<int> serial{0};
    return platform::makeTempFolder() + "/document-pages-" + std::to_string(++serial) + ".spill";
}

}  // namespace

// One page as the spill holds it: its byte-code without style references,
// where its elements begin, and each reference left out (its offset in the
// bytes and the number the spill gave its style).
struct DocumentFileStream::PageRecord {
    std::size_t itemsOffset = 0;
    std::vector<std::pair<std::size_t, std::uint32_t>> references;
    std::string bytes;
};

DocumentFileStream::DocumentFileStream(CTabvane32Doc& doc)
    : m_doc(doc), m_writer(std::make_unique<ElementCodeWriter>()) {
    m_writer->styleBase = [this](const ZunaSymbol& style) -> const CellFormat* {
        if (!style.format) return nullptr;
        std::unique_ptr<CellFormat>& scaled = m_scaled[&style];
        if (!scaled) {
            scaled = std::make_unique<CellFormat>(*style.format);
            scaleFormatSizes(*scaled, m_doc.zoom);
        }
        return scaled.get();
    };
}

DocumentFileStream::~DocumentFileStream() {
    removeSpill();
}

void DocumentFileStream::removeSpill() {
    if (m_spill) std::fclose(m_spill);
    m_spill = nullptr;
    if (!m_spillPath.empty()) std::remove(m_spillPath.c_str());
    m_spillPath.clear();
}

bool DocumentFileStream::spill(const std::string& bytes) {
    if (m_spillError != 0) return false;
    if (!m_spill) {
        m_spillPath = spillName();
        m_spill = std::fopen(m_spillPath.c_str(), "w+b");
        if (!m_spill) {
            m_spillError = errno ? errno : EIO;
            return false;
        }
        std::setvbuf(m_spill, nullptr, _IOFBF, kSpillBuffer);
    }
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_spill) != bytes.size()) {
        m_spillError = errno ? errno : EIO;
        return false;
    }
    m_spillBytes += bytes.size();
    return true;
}

// A page's byte-code without its style references, and those references.
struct DocumentFileStream::PageCode : PreparedPage {
    std::string code;
    std::vector<ElementCodeWriter::StyleReference> references;
    std::size_t itemsOffset = 0;
};

void DocumentFileStream::takePage(ZunaPage* element, int) {
    PageCode page;
    m_writer->deferredStyles = &page.references;
    writeElementCode(page.code, *element, *m_writer);
    m_writer->deferredStyles = nullptr;
    page.itemsOffset = m_writer->pageItemsOffset;
    destroyElement(element);
    spillPage(page);
}

void DocumentFileStream::beforePrepare() {
    m_doc.symbolTable->forEach([this](BaseSymbol* s) {
        m_writer->styleBase(*static_cast<const ZunaSymbol*>(s));
    });
    m_allScaled = true;
}

std::unique_ptr<PreparedPage> DocumentFileStream::prepare(ZunaPage& page) const {
    if (!m_allScaled) return nullptr;
    auto out = std::make_unique<PageCode>();
    ElementCodeWriter writer(*m_writer);
    // Neighbouring cells mostly share a style: the last one is looked up
    // without the map.
    writer.styleBase = [this, last = static_cast<const ZunaSymbol*>(nullptr),
                        lastBase = static_cast<const CellFormat*>(nullptr)](
                           const ZunaSymbol& style) mutable -> const CellFormat* {
        if (&style != last) {
            const auto it = m_scaled.find(&style);
            last = &style;
            lastBase = it == m_scaled.end() ? nullptr : it->second.get();
        }
        return lastBase;
    };
    writer.deferredStyles = &out->references;
    const std::size_t embedded = writer.filesToEmbed.files().size();
    writeElementCode(out->code, page, writer);
    // A page with new files to embed is written whole, by the document's
    // writer, which keeps the list.
    if (writer.filesToEmbed.files().size() != embedded) return nullptr;
    out->itemsOffset = writer.pageItemsOffset;
    return out;
}

void DocumentFileStream::takePrepared(int, std::unique_ptr<PreparedPage> prepared) {
    spillPage(static_cast<const PageCode&>(*prepared));
}

void DocumentFileStream::spillPage(const PageCode& page) {
    ++m_pages;
    std::string head;
    putNumber(head, page.itemsOffset);
    putNumber(head, page.code.size());
    putNumber(head, page.references.size());
    std::size_t at = 0;
    // Neighbouring cells mostly share a style: the map only sees changes.
    const ZunaSymbol* lastStyle = nullptr;
    std::uint32_t lastId = 0;
    for (const auto& ref : page.references) {
        if (ref.style != lastStyle) {
            auto [it, added] = m_styleIds.try_emplace(ref.style, m_styles.size());
            if (added) m_styles.push_back(ref.style);
            lastStyle = ref.style;
            lastId = it->second;
        }
        putNumber(head, ref.offset - at);
        putNumber(head, lastId);
        at = ref.offset;
    }
    if (spill(head)) spill(page.code);
}

void DocumentFileStream::endOfPages() {
    // Placing the template pictures after the load numbers them from here.
    m_firstPictureGroup = pictureSequenceNumber();
}

bool DocumentFileStream::readRecord(SpillInput& in, PageRecord& record) {
    std::uint64_t items = 0, size = 0, count = 0;
    if (!in.number(items) || !in.number(size) || !in.number(count)) return false;
    if (items > size) return false;
    record.itemsOffset = items;
    record.references.clear();
    std::uint64_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t step = 0, id = 0;
        if (!in.number(step) || !in.number(id)) return false;
        at += step;
        if (at < items || at > size || id >= m_styles.size()) return false;
        record.references.emplace_back(at, static_cast<std::uint32_t>(id));
    }
    return in.bytes(record.bytes, size);
}

// The code of the template pictures a fresh page gets, in the order placing
// leaves them at the head of the page's elements (the last placed first).
std::string DocumentFileStream::pictureCode(ElementCodeWriter& writer) {
    std::string code;
    const std::vector<TemplatePicturePlacement> pictures =
        freshPageTemplatePictures(m_doc, m_firstPictureGroup);
    if (pictures.empty()) return code;
    FreeList cells{pictures.size(), sizeof(ZunaCell)};
    ZunaStrings strings{CTabvane32Doc::StringBlockBytes};
    for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
        ZunaCell* cell = ZunaCell::create(cells, it->rect, strings, it->file.c_str(), ZI_PICTURE,
                                          nullptr, nullptr);
        if (!cell) continue;
        cell->addFlags(ElementFlag::PictureOnAllPages);
        cell->editFormat().justification = it->group;
        writeElementCode(code, *cell, writer);
        destroyElement(cell);
    }
    return code;
}

bool DocumentFileStream::copyPages(FileBuff& file, ElementCodeWriter& writer, int& error) {
    // A spill that could not be written or read back is a write of the
    // document that failed, with its reason.
    if (m_spillError != 0) {
        error = m_spillError;
        return false;
    }
    if (m_pages == 0) return true;
    // The references' numbers, now that every style is known.
    std::vector<std::string> styleCodes(m_styles.size());
    for (std::size_t i = 0; i < m_styles.size(); ++i) {
        const int n = writer.styleNumber(m_styles[i]);
        if (n >= 1 && n <= 127)
            writeStyleCode(styleCodes[i], n);
        else
            writer.styleOverflow = true;
    }
    if (std::fflush(m_spill) != 0 || std::fseek(m_spill, 0, SEEK_SET) != 0) {
        error = errno ? errno : EIO;
        return false;
    }
    const std::string pictures = pictureCode(writer);
    SpillInput in(m_spill);
    PageRecord record;
    std::string page;
    for (int i = 0; i < m_pages; ++i) {
        if (!readRecord(in, record)) {
            error = in.failed() && errno ? errno : EIO;
            return false;
        }
        page.clear();
        page.append(record.bytes, 0, record.itemsOffset);
        page += pictures;
        std::size_t at = record.itemsOffset;
        for (const auto& [offset, id] : record.references) {
            page.append(record.bytes, at, offset - at);
            page += styleCodes[id];
            at = offset;
        }
        page.append(record.bytes, at, std::string::npos);
        if (file.write(page) != static_cast<int>(page.size())) return false;
    }
    return true;
}

int DocumentFileStream::finish(const std::string& path, std::string* error) {
    m_writer->styleBase = nullptr;  // the document's styles are scaled by now
    DocumentPagesWriter pages;
    pages.numberStyles = [this](ElementCodeWriter& writer) {
        if (!m_doc.symbolTable) return true;
        const std::set<const ZunaSymbol*> used(m_styles.begin(), m_styles.end());
        return writer.numberStyles(*m_doc.symbolTable, used);
    };
    pages.write = [this](FileBuff& file, ElementCodeWriter& writer, int& error) {
        return copyPages(file, writer, error);
    };
    const int result = writeDocumentWith(m_doc, path, 1, *m_writer, pages, error);
    removeSpill();
    return result;
}
