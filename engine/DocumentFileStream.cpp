#include "engine/DocumentFileStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "baselib/BlockHeader.h"
#include "baselib/FileBuff.h"
#include "baselib/FreeList.h"
#include "baselib/PackedNumber.h"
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

// A page as the spill holds it: four numbers (where its elements begin,
// the size of its byte-code, how many style references it left out and the
// size of their list), the list, then the byte-code. The list gives each
// reference's offset as a step from the one before, doubled, plus one when
// the style changes, the spill's number for the new style following: most
// neighbouring cells share a style.
DocumentFileStream::DocumentFileStream(CTabvane32Doc& doc, std::size_t spillMemory)
    : m_doc(doc), m_writer(std::make_unique<ElementCodeWriter>()), m_spill(spillMemory) {
    // The writer asks only when the style changes from one cell to the next.
    m_writer->setStyleBase([this](const ZunaSymbol& style) -> const CellFormat* {
        if (!style.format) return nullptr;
        std::unique_ptr<CellFormat>& scaled = m_scaled[&style];
        if (!scaled) {
            scaled = std::make_unique<CellFormat>(*style.format);
            scaleFormatSizes(*scaled, m_doc.zoom);
        }
        return scaled.get();
    });
}

DocumentFileStream::~DocumentFileStream() = default;

// A page's byte-code without its style references, and those references.
struct DocumentFileStream::PageCode : PreparedPage {
    CodeBuffer code;
    std::vector<ElementCodeWriter::StyleReference> references;
    std::size_t itemsOffset = 0;
};

void DocumentFileStream::takePage(ZunaPage* element, int) {
    // One page's code after another in the same buffers, grown once.
    if (!m_taken) m_taken = std::make_unique<PageCode>();
    PageCode& page = *m_taken;
    page.code.clear();
    page.references.clear();
    m_writer->deferredStyles = &page.references;
    writeElementCode(page.code, *element, *m_writer);
    m_writer->deferredStyles = nullptr;
    page.itemsOffset = m_writer->pageItemsOffset;
    destroyElement(element);
    spillPage(page);
}

void DocumentFileStream::beforePrepare() {
    m_doc.symbolTable->forEach(
        [this](BaseSymbol* s) { m_writer->styleBaseOf(*static_cast<const ZunaSymbol*>(s)); });
    m_allScaled = true;
}

std::unique_ptr<PreparedPage> DocumentFileStream::prepare(ZunaPage& page) const {
    if (!m_allScaled) return nullptr;
    auto out = std::make_unique<PageCode>();
    ElementCodeWriter writer(*m_writer);
    writer.setStyleBase([this](const ZunaSymbol& style) -> const CellFormat* {
        const auto it = m_scaled.find(&style);
        return it == m_scaled.end() ? nullptr : it->second.get();
    });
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
    const std::size_t count = page.references.size();
    // The list first, after room for the numbers ahead of it.
    m_spillHead.clear();
    char* const list = m_spillHead.room(4 * kPackedNumberBytes + count * 2 * kPackedNumberBytes) +
                       4 * kPackedNumberBytes;
    char* out = list;
    std::size_t at = 0;
    // The map only sees changes of style.
    const ZunaSymbol* lastStyle = nullptr;
    for (const auto& ref : page.references) {
        const std::uint64_t step = static_cast<std::uint64_t>(ref.offset - at) << 1;
        at = ref.offset;
        if (ref.style == lastStyle && out != list) {
            out = putPackedNumber(out, step);
            continue;
        }
        auto [it, added] = m_styleIds.try_emplace(ref.style, m_styles.size());
        if (added) m_styles.push_back(ref.style);
        lastStyle = ref.style;
        out = putPackedNumber(out, step | 1);
        out = putPackedNumber(out, it->second);
    }
    char numbers[4 * kPackedNumberBytes];
    char* n = numbers;
    n = putPackedNumber(n, page.itemsOffset);
    n = putPackedNumber(n, page.code.size());
    n = putPackedNumber(n, count);
    n = putPackedNumber(n, static_cast<std::uint64_t>(out - list));
    // The numbers go right before the list, so that one write takes both.
    const std::size_t numbersSize = static_cast<std::size_t>(n - numbers);
    char* const start = list - numbersSize;
    std::memcpy(start, numbers, numbersSize);
    if (m_spill.append(start, static_cast<std::size_t>(out - start)))
        m_spill.append(page.code.data(), page.code.size());
}

void DocumentFileStream::endOfPages() {
    // Placing the template pictures after the load numbers them from here.
    m_firstPictureGroup = pictureSequenceNumber();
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

// A style reference's bytes in the file: one or two.
struct DocumentFileStream::StyleCode {
    std::uint8_t size = 0;
    char bytes[2] = {};
};

namespace {

// The pieces of code between style references this long or shorter are
// copied as this many bytes.
constexpr std::size_t kShortPiece = 16;

}  // namespace

// Reads the next page back from the spill and writes it with its style
// references and the template pictures put in: false when the spill cannot
// be read or is not what was written, or the file fails.
bool DocumentFileStream::copyPage(FileBuff& file, const std::vector<StyleCode>& styleCodes,
                                  const std::string& pictures) {
    std::uint64_t items = 0, size = 0, count = 0, listSize = 0;
    if (!m_spill.readNumber(items) || !m_spill.readNumber(size) || !m_spill.readNumber(count) ||
        !m_spill.readNumber(listSize))
        return false;
    // Every reference takes at least a byte of the list.
    if (items > size || count > listSize) return false;
    // The list is short; the code is used where the spill holds it when it
    // lies together there, not copied out first.
    if (!m_spill.read(m_references, listSize)) return false;
    const char* const code = m_spill.view(size, m_code);
    if (!code) return false;

    // Room for the pieces' copies of a fixed kShortPiece bytes beyond the end.
    const std::size_t most = size + pictures.size() + 2 * count + kShortPiece;
    if (m_page.size() < most) m_page.resize(most);
    char* out = m_page.data();
    std::memcpy(out, code, items);
    out += items;
    std::memcpy(out, pictures.data(), pictures.size());
    out += pictures.size();

    const char* p = m_references.data();
    const char* const end = p + m_references.size();
    std::uint64_t at = 0;  // the offset of the last reference
    std::uint64_t copied = items;
    const StyleCode* style = nullptr;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t step = 0;
        if (!(p = getPackedNumber(p, end, step))) return false;
        if (step & 1) {
            std::uint64_t id = 0;
            if (!(p = getPackedNumber(p, end, id)) || id >= styleCodes.size()) return false;
            style = &styleCodes[id];
        }
        at += step >> 1;
        if (!style || at < copied || at > size) return false;
        // The code between two references is mostly a cell's few bytes:
        // copied as a whole kShortPiece where the code goes on that far.
        const std::uint64_t piece = at - copied;
        if (piece <= kShortPiece && copied + kShortPiece <= size)
            std::memcpy(out, code + copied, kShortPiece);
        else
            std::memcpy(out, code + copied, piece);
        out += piece;
        copied = at;
        out[0] = style->bytes[0];
        out[1] = style->bytes[1];
        out += style->size;
    }
    if (p != end) return false;
    std::memcpy(out, code + copied, size - copied);
    out += size - copied;
    const int length = static_cast<int>(out - m_page.data());
    return file.write(m_page.data(), length) == length;
}

bool DocumentFileStream::copyPages(FileBuff& file, ElementCodeWriter& writer, int& error) {
    // A spill that could not be written or read back is a write of the
    // document that failed, with its reason.
    if (m_spill.error() != 0) {
        error = m_spill.error();
        return false;
    }
    if (m_pages == 0) return true;
    // The references' numbers, now that every style is known.
    std::vector<StyleCode> styleCodes(m_styles.size());
    for (std::size_t i = 0; i < m_styles.size(); ++i) {
        const int n = writer.styleNumber(m_styles[i]);
        if (n >= 1 && n <= 127) {
            std::string bytes;
            writeStyleCode(bytes, n);
            styleCodes[i].size = static_cast<std::uint8_t>(bytes.size());
            std::memcpy(styleCodes[i].bytes, bytes.data(), bytes.size());
        } else {
            writer.styleOverflow = true;
        }
    }
    if (!m_spill.rewind()) {
        error = m_spill.error();
        return false;
    }
    const std::string pictures = pictureCode(writer);
    for (int i = 0; i < m_pages; ++i) {
        if (!copyPage(file, styleCodes, pictures)) {
            // A file that failed tells its own reason.
            if (m_spill.error() != 0)
                error = m_spill.error();
            else if (file.writeError() == 0)
                error = EIO;
            return false;
        }
    }
    return true;
}

int DocumentFileStream::finish(const std::string& path, std::string* error) {
    m_writer->setStyleBase(nullptr);  // the document's styles are scaled by now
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
    m_spill.drop();
    return result;
}
