#pragma once
// The .ztv document written while a TAB file loads, so that no page is held:
// each page's byte-code goes to a spill file in the private temporary folder
// as soon as the page is laid out, and the page is freed. Its style
// references are left out and noted with their places, since the numbers a
// document gives its styles depend on every page; finish() numbers them,
// then writes the head, the style records and the pages with their
// references put back through the compressor. The file is the one
// writeDocument gives for the whole loaded document:
//  - cells are written as differences from their styles scaled by the zoom
//    of the load, as the document's styles are once it is loaded;
//  - the head, written last, has the page size of the last page built;
//  - the template pictures, which openDocument places on every page after
//    the load (with their messages), are put on each page as it is copied,
//    where placing would have put them, with the same group numbers.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/PageSink.h"
#include "engine/PageSpill.h"
#include "engine/serial/CodeBuffer.h"

class CTabvane32Doc;
class ElementCodeWriter;
class FileBuff;
class CellFormat;
class ZunaSymbol;

class DocumentFileStream : public PageSink {
public:
    // spillMemory: how many bytes of page code are held in memory before the
    // rest goes to the spill file.
    explicit DocumentFileStream(CTabvane32Doc& doc,
                                std::size_t spillMemory = PageSpill::kDefaultMemoryBudget);
    // Removes the spill file.
    ~DocumentFileStream() override;
    DocumentFileStream(const DocumentFileStream&) = delete;
    DocumentFileStream& operator=(const DocumentFileStream&) = delete;

    void takePage(ZunaPage* page, int index) override;
    int pagesHeld() const override { return 0; }
    void endOfPages() override;
    // A page's byte-code made on the worker that laid it out: every style's
    // scaled format is made first, so that the workers only read them.
    void beforePrepare() override;
    std::unique_ptr<PreparedPage> prepare(ZunaPage& page) const override;
    void takePrepared(int index, std::unique_ptr<PreparedPage> prepared) override;

    // Writes the document at path as writeDocument(doc, path, 1, error)
    // writes the loaded document (DocumentWriteResult), through a temporary
    // file: a failure leaves any old file. The spill file is removed.
    int finish(const std::string& path, std::string* error = nullptr);

    // Bytes the spill has taken so far, and of them those in its file.
    std::uint64_t spillBytes() const { return m_spill.bytes(); }
    std::uint64_t spillFileBytes() const { return m_spill.fileBytes(); }

private:
    struct PageCode;
    struct StyleCode;
    void spillPage(const PageCode& page);
    bool copyPage(FileBuff& file, const std::vector<StyleCode>& styleCodes,
                  const std::string& pictures);
    bool copyPages(FileBuff& file, ElementCodeWriter& writer, int& error);
    std::string pictureCode(ElementCodeWriter& writer);

    CTabvane32Doc& m_doc;
    std::unique_ptr<ElementCodeWriter> m_writer;
    // The styles the pages referenced, by the number noted in the spill.
    std::vector<const ZunaSymbol*> m_styles;
    std::unordered_map<const ZunaSymbol*, std::uint32_t> m_styleIds;
    // The styles' formats scaled by the zoom, made as the pages first need them.
    std::unordered_map<const ZunaSymbol*, std::unique_ptr<CellFormat>> m_scaled;
    bool m_allScaled = false;           // every style's is made (beforePrepare)
    std::unique_ptr<PageCode> m_taken;  // the code of the page taken last
    PageSpill m_spill;
    CodeBuffer m_spillHead;  // a page's numbers and references, made anew for each
    // A page read back, and as it is written.
    std::string m_references;
    std::string m_code;
    std::string m_page;
    int m_pages = 0;
    std::int32_t m_firstPictureGroup = 0;
};
