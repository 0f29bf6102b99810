#include "engine/ElementDelete.h"

#include "engine/AnnotationCommands.h"
#include "engine/CTabvane32Doc.h"
#include "engine/PictureCommands.h"
#include "engine/model/ZunaList.h"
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

CommandOutcome deleteElement(CTabvane32Doc& doc, ZunaPage* current, ZunaList* element,
                             platform::Host& host) {
    if (!element) return CommandOutcome::NotRun;
    switch (element->type) {
        case ZI_ATTACHMENT_FILE:
            return deleteAttachment(doc, element, host);
        case ZI_PICTURE:
            return deletePicture(doc, current, element, host);
        case ZI_ANNOTATION:
            return deleteAnnotation(doc, current, element, host);
        default:
            return CommandOutcome::NotRun;
    }
}

std::string attachmentFileToOpen(const ZunaList* fileCell, const std::string& documentPath) {
    if (!fileCell || fileCell->type != ZI_ATTACHMENT_FILE || !*fileCell->textOrEmpty()) return {};
    return platform::resolveStoredPath(fileCell->textOrEmpty(), documentPath);
}
