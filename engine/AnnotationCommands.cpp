/*
 * Edits annotations and attachment comments in a document's pages. An annotation is a box item
 * whose link is a ZI_ANNOTATION_LINE item, and the line sits directly before the box in the page's
 * singly linked item list. The line's indentWord packs the line type into its low two bits and the
 * style into the next two. insertAnnotation and deleteAnnotation keep this pairing, rebuild the
 * contents and mark the document modified. The edit functions return false when nothing changed,
 * and the last type and style are kept in the profile's Settings section as the next defaults.
 */
#include "engine/AnnotationCommands.h"

#include <utility>

#include "baselib/FreeList.h"
#include "engine/CTabvane32Doc.h"
#include "engine/ContentsEntry.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "platform/Profile.h"

namespace {

constexpr const char* kSettings = "Settings";
constexpr std::uint16_t kThinFrame = 0x1111;

ZunaSymbol* annotationStyle(CTabvane32Doc& doc) {
    ZunaSymbol* style = doc.symbolTable ? doc.symbolTable->findStyle("Annotation") : nullptr;
    // With no symbol table or no style named "Annotation", the box gets a null style.
    return style ? doc.symbolTable->numbered(style) : nullptr;
}

// Unlinks element from the page's item list; false when it is not there.
bool unlinkItem(ZunaPage* page, ZunaList* element) {
    ZunaList* before = nullptr;
    // The previous element is kept so that removal splices around the element, or moves the list
    // head when the element comes first.
    for (ZunaList* e = page->items(); e; before = e, e = e->next()) {
        if (e != element) continue;
        if (before)
            before->setNext(e->next());
        else
            page->setItems(e->next());
        // The removed element keeps no pointer into the page's list.
        e->setNext(nullptr);
        return true;
    }
    return false;
}

}  // namespace

std::string withLineFeeds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // A lone '\r' gets a '\n' after it, while "\r\n" stays as it is: "a\rb\r\nc" becomes
        // "a\r\nb\r\nc".
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) out += '\n';
    }
    return out;
}

AnnotationChoice annotationChoiceOf(const ZunaList* box) {
    AnnotationChoice c;
    if (!box) return c;
    c.text = withLineFeeds(box->textOrEmpty());
    if (const auto* line = dynamic_cast<const ZunaCell*>(box->link());
        line && line->type == ZI_ANNOTATION_LINE) {
        // indentWord 9 (binary 1001) gives lineType 1 and lineStyle 2.
        c.lineType = line->indentWord & 3;
        c.lineStyle = (line->indentWord >> 2) & 3;
    }
    return c;
}

bool editAnnotation(CTabvane32Doc& doc, ZunaList* box, const AnnotationChoice& choice,
                    platform::Profile& profile) {
    if (!box || box->type != ZI_ANNOTATION) return false;
    const AnnotationChoice before = annotationChoiceOf(box);
    // An unchanged choice leaves the text, the line, the profile and the modified flag as they
    // were.
    if (before.text == choice.text && before.lineType == choice.lineType &&
        before.lineStyle == choice.lineStyle)
        return false;
    box->setText(choice.text.c_str(), *doc.strings);
    keepAnnotationChoice(profile, choice);
    if (auto* line = dynamic_cast<ZunaCell*>(box->link()); line && line->type == ZI_ANNOTATION_LINE)
        line->indentWord = annotationLineWord(choice);
    doc.SetModifiedFlag(true);
    return true;
}

bool editComment(CTabvane32Doc& doc, ZunaList* comment, const std::string& text) {
    if (!comment || comment->type != ZI_ATTACHMENT_COMMENT) return false;
    // Only the stored text is normalized before the comparison; the text argument is compared as
    // given.
    if (withLineFeeds(comment->textOrEmpty()) == text) return false;
    comment->setText(text.c_str(), *doc.strings);
    doc.SetModifiedFlag(true);
    return true;
}

int annotationLineWord(const AnnotationChoice& choice) {
    // This reverses the unpacking in annotationChoiceOf: style 2 with type 1 gives 2*4+1 = 9.
    return (choice.lineStyle & 3) * 4 + (choice.lineType & 3);
}

AnnotationChoice lastAnnotationChoice(const platform::Profile& profile) {
    AnnotationChoice c;
    c.lineType = profile.getInt(kSettings, "LineType", 0) & 3;
    c.lineStyle = profile.getInt(kSettings, "LineStyle", 2);
    // LineType is masked to 0..3, while a LineStyle outside 0..2 falls back to the default of 2.
    if (c.lineStyle < 0 || c.lineStyle > 2) c.lineStyle = 2;
    return c;
}

void keepAnnotationChoice(platform::Profile& profile, const AnnotationChoice& choice) {
    profile.writeInt(kSettings, "LineType", choice.lineType);
    profile.writeInt(kSettings, "LineStyle", choice.lineStyle);
}

ZunaList* insertAnnotation(CTabvane32Doc& doc, ZunaPage* page, const AnnotationChoice& choice,
                           platform::Profile& profile) {
    if (!page) return nullptr;
    const int l = doc.printArea.left, t = doc.printArea.top;
    ZunaCell* box =
        ZunaCell::create(*doc.cellPool, ZunaRect{l, t, l + 1440, t + 720}, *doc.strings,
                         choice.text.c_str(), ZI_ANNOTATION, annotationStyle(doc), nullptr);
    if (!box) return nullptr;
    ZunaCell* line = ZunaCell::create(*doc.cellPool, ZunaRect{l, t, l + 720, t + 360}, *doc.strings,
                                      nullptr, ZI_ANNOTATION_LINE, nullptr, nullptr);
    if (!line) {
        // The box is freed so that no half-built annotation is left in the pool.
        doc.freeElement(box);
        return nullptr;
    }
    box->editFormat().border = kThinFrame;
    line->indentWord = annotationLineWord(choice);
    keepAnnotationChoice(profile, choice);
    // The line first and the box right after it: the box's link is its line,
    // as a document read links them.
    box->setLink(line);
    // The pair goes at the head of the list: the line, then the box, then the former first item.
    box->setNext(page->items());
    line->setNext(box);
    page->setItems(line);
    rebuildContents(doc);
    doc.SetModifiedFlag(true);
    return box;
}

CommandOutcome deleteAnnotation(CTabvane32Doc& doc, ZunaPage* page, ZunaList* box,
                                platform::Host& host) {
    if (!page || !box || box->type != ZI_ANNOTATION) return CommandOutcome::NotRun;
    if (host.messageBox("Are you sure you want to delete this annotation?",
                        platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK)
        return CommandOutcome::Cancelled;
    ZunaList* line = box->link();
    // A box that is not in this page's list is left unfreed. The line was read before the
    // unlinking and is freed only when it is an annotation line found in the same list.
    if (!unlinkItem(page, box)) return CommandOutcome::Failed;
    if (line && line->type == ZI_ANNOTATION_LINE && unlinkItem(page, line)) doc.freeElement(line);
    doc.freeElement(box);
    rebuildContents(doc);
    doc.SetModifiedFlag(true);
    return CommandOutcome::Done;
}
