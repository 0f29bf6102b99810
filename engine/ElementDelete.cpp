#include "engine/ElementDelete.h"

#include "engine/AnnotationCommands.h"
#include "engine/CTabvane32Doc.h"
#include "engine/PictureCommands.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "platform/Folders.h"

std::string deleteMenuText(const ZunaList* selected) {
    if (selected && selected->type == ZI_ANNOTATION) return "&Delete Annotation\tDelete";
    if (selected && selected->type == ZI_ATTACHMENT_FILE && *selected->textOrEmpty())
        return "&Delete Attachment\tDelete";
    return "&Delete Picture\tDelete";
}

CommandOutcome deleteAttachment(CTabvane32Doc& doc, ZunaList* fileCell, platform::Host& host) {
    if (!fileCell || fileCell->type != ZI_ATTACHMENT_FILE) return CommandOutcome::NotRun;
    if (host.messageBox("Are you sure you want to delete this attachment?",
                        platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK)
        return CommandOutcome::Cancelled;
    fileCell->setText(nullptr, *doc.strings);
    if (ZunaList* comment = fileCell->link(); comment && comment->type == ZI_ATTACHMENT_COMMENT) {
        comment->setText(nullptr, *doc.strings);
        comment->editFormat().border = 0;
    }
    doc.SetModifiedFlag(true);
    return CommandOutcome::Done;
}

namespace {

bool pageHolds(const ZunaPage& page, const ZunaList* element) {
    for (const ZunaList* e = page.items(); e; e = e->next())
        if (e == element) return true;
    return false;
}

// The page whose item list holds element: the current page in the usual
// case. A selection outlives a page turn, so Delete may name an element of
// another page; it is taken from its own page, never a look-alike from the
// current one. A page that was parked holds no selected element (a page
// once shown stays whole).
ZunaPage* pageHolding(CTabvane32Doc& doc, ZunaPage* current, const ZunaList* element) {
    if (current && pageHolds(*current, element)) return current;
    for (ZunaList* p = doc.pageList; p; p = p->next()) {
        auto* page = static_cast<ZunaPage*>(p);
        if (!page->parked() && pageHolds(*page, element)) return page;
    }
    return nullptr;
}

}  // namespace

CommandOutcome deleteElement(CTabvane32Doc& doc, ZunaPage* current, ZunaList* element,
                             platform::Host& host) {
    if (!element) return CommandOutcome::NotRun;
    switch (element->type) {
        case ZI_ATTACHMENT_FILE:
            return deleteAttachment(doc, element, host);
        case ZI_PICTURE:
            return deletePicture(doc, pageHolding(doc, current, element), element, host);
        case ZI_ANNOTATION:
            return deleteAnnotation(doc, pageHolding(doc, current, element), element, host);
        default:
            return CommandOutcome::NotRun;
    }
}

std::string attachmentFileToOpen(const ZunaList* fileCell, const std::string& documentPath) {
    if (!fileCell || fileCell->type != ZI_ATTACHMENT_FILE || !*fileCell->textOrEmpty()) return {};
    return platform::resolveStoredPath(fileCell->textOrEmpty(), documentPath);
}
