/*
 * Builds and fills the Attachments page of a document. The first addAttachment call makes the
 * page, puts it at the head of the page list and its contents entry at the head of the table of
 * contents, and sets hasAttachments so the page is made only once. Each row is a file-name cell
 * followed by its linked comment cell. Later calls and canAddAttachment both scan the head page's
 * items for a file-name cell that is still free.
 */
#include "engine/Attachments.h"

#include <cstdint>
#include <memory>

#include "baselib/BlockHeader.h"
#include "baselib/FreeList.h"
#include "engine/CTabvane32Doc.h"
#include "engine/ContentsEntry.h"
#include "engine/model/PaperSize.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "platform/Cp1252.h"

namespace {

constexpr std::uint16_t kUsedRowBorder = 0x1111;  // thin line on all four sides

ZunaCell* makeCell(CTabvane32Doc& doc, const ZunaRect& r, const char* text, std::int32_t type,
                   std::uint32_t points10, std::int32_t weight) {
    // The cell lives in the document's cell pool and its text in the document's string arena, so
    // it is freed with the document.
    ZunaCell* cell = ZunaCell::create(*doc.cellPool, r, *doc.strings, text, type, nullptr, nullptr);
    cell->editFormat().font.setFont(points10, weight, 0);
    return cell;
}

// The rectangle of the new page: that of the page at the head of the list.
// A document without pages takes its page size, or the portrait size of its
// paper when it has none yet.
ZunaRect attachmentsPageRect(const CTabvane32Doc& doc) {
    if (doc.pageList) return doc.pageList->rect;
    if (doc.pageWidth > 0 && doc.pageHeight > 0)
        return ZunaRect{0, 0, doc.pageWidth, doc.pageHeight};
    const PaperTwips paper = paperSizeTwips(doc.paperSize);
    return ZunaRect{0, 0, paper.width, paper.height};
}

void createAttachmentsPage(CTabvane32Doc& doc) {
    ZunaPage* page = ZunaPage::create(*doc.pagePool, attachmentsPageRect(doc), -1, -1, -1);
    // Linked at the head so that pageList->items() in addAttachment reaches this page; lastPage_
    // keeps the tail unchanged.
    page->setNext(doc.pageList);
    doc.pageList = page;

    ZunaCell* title =
        makeCell(doc, ZunaRect{1900, 360, 10900, 1080}, "Attachments", ZI_TEXT, 140, 700);
    title->editFormat().justification = JUSTIFY_CENTER;
    page->appendItem(title);
    // y takes the values 2160, 2880, … 11520, which gives fourteen rows of 720 twips each, the
    // first spanning 1440 to 2160.
    for (int y = 2160; y < 12240; y += 720) {
        ZunaCell* name =
            makeCell(doc, ZunaRect{820, y - 720, 4060, y}, nullptr, ZI_ATTACHMENT_FILE, 100, 700);
        ZunaCell* comment = makeCell(doc, ZunaRect{4420, y - 720, 10900, y}, nullptr,
                                     ZI_ATTACHMENT_COMMENT, 100, 400);
        // The name goes in before the comment, so the comment is name->next(), which addAttachment
        // depends on.
        page->appendItem(name);
        page->appendItem(comment);
        name->setLink(comment);
    }
    doc.hasAttachments = 1;
    std::unique_ptr<ContentsObject> entry = makeContentsEntry(doc, page, -1);
    // Position 0 matches the page's place at the head of the list.
    doc.contents.insert(nullptr, 0, entry.release());
    // Every page moved down by one: the views keep showing the table page
    // they showed.
    doc.refreshContents(1);
    doc.observers.notify(DocumentChange::AttachmentsPageAdded);
    doc.observers.notify(DocumentChange::Everything);
}

}  // namespace

int addAttachment(CTabvane32Doc& doc, const char* fileName, const char* comment) {
    if (!doc.hasAttachments) createAttachmentsPage(doc);
    doc.SetModifiedFlag(true);

    // The head page is taken to be the Attachments page.
    ZunaList* name = doc.pageList ? doc.pageList->items() : nullptr;
    while (name && !(name->type == ZI_ATTACHMENT_FILE && !name->hasText())) name = name->next();
    // All fourteen rows are used; the document is still marked modified.
    if (!name) return 1;
    if (ZunaList* commentCell = name->next()) {
        commentCell->editFormat().border = kUsedRowBorder;
        commentCell->setText(comment, *doc.strings);
    }
    // Only a non-empty name is converted from a file-system name to document text.
    if (fileName && *fileName)
        name->setText(platform::fileNameToText(fileName).c_str(), *doc.strings);
    else
        name->setText(fileName, *doc.strings);
    doc.observers.notify(DocumentChange::Contents);
    doc.observers.notify(DocumentChange::Page, 0);
    return 0;
}

bool canAddAttachment(const CTabvane32Doc& doc) {
    // Without a page, the next add creates one with every row free.
    if (!doc.hasAttachments || !doc.pageList) return true;
    for (const ZunaList* e = doc.pageList->items(); e; e = e->next())
        if (e->type == ZI_ATTACHMENT_FILE && (!e->hasText() || *e->textOrEmpty() == '\0'))
            return true;
    return false;
}
