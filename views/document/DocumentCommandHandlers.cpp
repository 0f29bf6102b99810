/*
 * Runs the table view's document and element commands. A handler checks that the document is free
 * (idle also needs a page list) and, where it asks questions, that a prompter exists. It then gets
 * a file or a dialog answer, runs the engine command inside a WaitCursor scope, and only on
 * success moves to a page that still exists and repaints. install, called from the constructor,
 * binds command ids on the view's target to these methods and makes this object the view's element
 * hooks. Opened pictures and templates and the Save As name are made absolute by madeFull before
 * the engine gets them.
 */
#include "views/document/DocumentCommandHandlers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "baselib/FileName.h"
#include "engine/CTabvane32Doc.h"
#include "engine/ElementDelete.h"
#include "engine/PictureCommands.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "engine/paint/Stacking.h"
#include "platform/Cp1252.h"
#include "platform/OpenLink.h"
#include "platform/Profile.h"
#include "platform/UserText.h"
#include "views/dialogs/CommentDialog.h"
#include "views/document/TableView.h"
#include "windoc/Prompter.h"
#include "windoc/WaitCursor.h"

namespace {

// Filters list every name in "All Files": "*" also matches names without a dot.
constexpr const char* kTemplateFilter = "Template File (*.DFN)|*.DFN||";
constexpr const char* kPictureFilter =
    "All Pictures|*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.ico;*.wmf;*.emf|"
    "Bitmap File (*.bmp)|*.bmp|PNG (*.png)|*.png|JPG (*.jpg)|*.jpg|GIF (*.gif)|*.gif|"
    "TIFF (*.tif, *.tiff)|*.tif;*.tiff|Icon (*.ico)|*.ico|"
    "Image Files (*.wmf, *.emf)|*.wmf;*.emf|All Files (*)|*||";
constexpr const char* kDocumentFilter = "Tabvane File (*.ZTV)|*.ZTV||";

}  // namespace

// Only the patterns of the first filter, "All Pictures", count, and a name with no extension never
// matches. The loop takes each piece between semicolons, the last piece ending at the end of the
// string. It compares the text after "*." without regard to case, so "scan.PNG" matches "*.png".
bool isPictureFileName(const std::string& path) {
    const std::string ext = extensionOf(path);
    if (ext.empty()) return false;
    // The kinds Insert Picture's first filter, "All Pictures", names.
    const std::string patterns = parseFilterString(kPictureFilter).front().pattern;
    for (std::size_t at = 0; at < patterns.size();) {
        std::size_t semi = patterns.find(';', at);
        if (semi == std::string::npos) semi = patterns.size();
        const std::string_view one = std::string_view(patterns).substr(at, semi - at);
        if (one.starts_with("*.") && platform::equalsNoCase(one.substr(2), ext)) return true;
        at = semi + 1;
    }
    return false;
}

namespace {

// A relative path is resolved against the current folder and its "." and ".." parts are folded
// away, so "pics/../a.png" becomes "a.png" in the current folder. If the system call fails, the
// path comes back unchanged.
std::string madeFull(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

// The program's own dialogs, window-modal over the view.
class QtElementDialogs : public ElementDialogs {
public:
    explicit QtElementDialogs(QWidget* parent) : m_parent(parent) {}
    // The dialog starts from the given choice. On OK the text is always taken, while a negative
    // line style or type from the dialog keeps the value the choice already had. On Cancel the
    // choice is left as it was.
    bool askAnnotation(AnnotationChoice& choice) override {
        CommentDialog dialog(CommentDialog::Annotation, choice.text, m_parent);
        dialog.lineStyle = choice.lineStyle;
        dialog.lineType = choice.lineType;
        if (dialog.exec() != QDialog::Accepted) return false;
        choice.text = dialog.text();
        if (dialog.lineStyle >= 0) choice.lineStyle = dialog.lineStyle;
        if (dialog.lineType >= 0) choice.lineType = dialog.lineType;
        return true;
    }
    bool askComment(std::string& text) override {
        CommentDialog dialog(CommentDialog::AttachmentComment, text, m_parent);
        if (dialog.exec() != QDialog::Accepted) return false;
        text = dialog.text();
        return true;
    }

private:
    QWidget* m_parent;
};

}  // namespace

DocumentCommandHandlers::DocumentCommandHandlers(TableView& view)
    : QObject(&view), m_view(view), m_dialogs(nullptr) {
    install();
}

void DocumentCommandHandlers::setDialogs(ElementDialogs* dialogs) {
    m_dialogs = dialogs;
}

// Several commands, such as Save and Delete, check only that the document is not busy, without
// needing a page list.
bool DocumentCommandHandlers::idle() const {
    return !m_view.documentBusy() && m_view.document().pageList != nullptr;
}

// The folder the file dialogs open in. It is empty for a document with no path yet, or when the
// document's folder is not an existing directory.
std::string DocumentCommandHandlers::documentFolder() const {
    const std::string path = m_view.document().GetPathName();
    if (path.empty()) return {};
    const std::string folder = folderOf(madeFull(path));
    std::error_code ec;
    return std::filesystem::is_directory(folder, ec) ? folder : std::string();
}

void DocumentCommandHandlers::repaint() {
    m_view.update();
    m_view.updateStatus();
}

// ---- whole-document commands -----------------------------------------------------

void DocumentCommandHandlers::setOrientation(PageOrientation orientation) {
    if (!idle() || !prompter()) return;
    CommandOutcome outcome;
    {
        WaitCursor wait;
        outcome = changeOrientation(m_view.document(), orientation, *prompter());
    }
    if (outcome != CommandOutcome::Done) return;
    // The pages were laid out again: the one shown may be gone.
    m_view.gotoPage(std::clamp(m_view.currentIndex(), 0, std::max(m_view.pageListSize() - 1, 0)));
    if (TableView::autoFreeze()) m_view.computeFreezePoint();
    m_view.layoutView();
    repaint();
}

void DocumentCommandHandlers::applyTemplate() {
    if (!idle() || !prompter()) return;
    CTabvane32Doc& doc = m_view.document();
    // The confirmation comes before the file dialog, so refusing it shows no chooser. The engine's
    // result is not checked, and the view is always moved back to a page that exists.
    if (!confirmApplyTemplate(doc, *prompter())) return;
    OpenFileRequest request{"Apply Template", parseFilterString(kTemplateFilter), documentFolder()};
    std::string path;
    if (!prompter()->chooseOpenFile(request, path)) return;
    {
        WaitCursor wait;
        ::applyTemplate(doc, madeFull(path), *prompter());
    }
    m_view.gotoPage(std::clamp(m_view.currentIndex(), 0, std::max(m_view.pageListSize() - 1, 0)));
    repaint();
}

void DocumentCommandHandlers::saveTemplate() {
    if (!idle() || !prompter()) return;
    platform::SaveFileRequest request;
    request.title = "Save Template As";
    request.defaultExtension = "DFN";
    request.filter = kTemplateFilter;
    request.initialName = "TABVANE.DFN";
    request.initialFolder = documentFolder();
    std::string chosen;
    // An empty name counts as Cancel; the chosen path goes to the engine as the dialog gave it.
    if (!prompter()->chooseSaveFile(request, chosen) || chosen.empty()) return;
    WaitCursor wait;
    saveTemplateAs(m_view.document(), chosen, *prompter());
}

void DocumentCommandHandlers::save() {
    // Save needs no prompter and no page list, only a document that is not busy.
    if (m_view.documentBusy()) return;
    WaitCursor wait;
    m_view.document().DoFileSave();
}

void DocumentCommandHandlers::saveAs() {
    if (m_view.documentBusy() || !prompter()) return;
    CTabvane32Doc& doc = m_view.document();
    platform::SaveFileRequest request;
    request.title = "Save As";
    request.defaultExtension = "ztv";
    request.filter = kDocumentFilter;
    // An untitled document proposes its title turned into a file name, and a saved one its current
    // path; either goes through saveAsProposal.
    request.initialName = saveAsProposal(
        doc.GetPathName().empty() ? platform::textToFileName(doc.GetTitle()) : doc.GetPathName());
    request.initialFolder = documentFolder();
    std::string chosen;
    if (!prompter()->chooseSaveFile(request, chosen) || chosen.empty()) return;
    // The writer forces "ztv" and asks about the name it really writes.
    WaitCursor wait;
    doc.DoSave(madeFull(chosen), false);
}

// ---- pictures, annotations, attachments --------------------------------------------

bool DocumentCommandHandlers::insertPicture(int) {
    if (m_view.documentBusy() || !prompter()) return false;
    OpenFileRequest request{"Open Picture", parseFilterString(kPictureFilter), documentFolder()};
    std::string path;
    if (!prompter()->chooseOpenFile(request, path)) return false;
    return placePicture(madeFull(path));
}

bool DocumentCommandHandlers::placePicture(const std::string& path) {
    if (!idle() || !prompter()) return false;
    if (::placePicture(m_view.document(), m_view.shownPage(), path, *prompter()) !=
        CommandOutcome::Done)
        return false;
    repaint();
    return true;
}

void DocumentCommandHandlers::insertAnnotation() {
    if (!idle()) return;
    ZunaPage* page = m_view.shownPage();
    if (!page) return;
    CCoolOleDoc::InUse held(m_view.document());  // the page the annotation goes on
    // The dialog opens with the last annotation choice stored in the profile. own is built even
    // when m_dialogs is set, and it stays on the stack for as long as the reference uses it.
    AnnotationChoice choice = lastAnnotationChoice(platform::profile());
    QtElementDialogs own(&m_view);
    ElementDialogs& dialogs = m_dialogs ? *m_dialogs : own;
    if (!dialogs.askAnnotation(choice)) return;
    {
        WaitCursor wait;  // the contents are built again
        ::insertAnnotation(m_view.document(), page, choice, platform::profile());
    }
    repaint();
}

bool DocumentCommandHandlers::deleteElement(ZunaList* element) {
    // A null element, a busy document or a missing prompter returns false without asking anything.
    if (!element || m_view.documentBusy() || !prompter()) return false;
    CommandOutcome outcome;
    {
        WaitCursor wait;  // an annotation's page entry is built again
        outcome = ::deleteElement(m_view.document(), m_view.shownPage(), element, *prompter());
    }
    if (outcome != CommandOutcome::Done) return false;
    repaint();
    return true;
}

void DocumentCommandHandlers::sendToBack() {
    ZunaList* selected = m_view.selectedItem();
    ZunaPage* page = m_view.shownPage();
    if (!selected || !page || m_view.documentBusy()) return;
    // When the engine reports false, nothing is marked modified, cleared or redrawn.
    if (!paint::sendToBack(*page, selected)) return;
    // The stacking order is saved with the page. The element sent back is
    // no longer the one on top: it is let go, and the boxes with it. Every
    // window showing the page draws the new order.
    m_view.document().SetModifiedFlag(true);
    m_view.clearSelection(true);
    m_view.document().observers.notifyMoved(page);
    repaint();
}

void DocumentCommandHandlers::toggleTableLock() {
    if (m_view.documentBusy()) return;
    CTabvane32Doc& doc = m_view.document();
    // Any nonzero value becomes 0 and zero becomes 1. Nothing is repainted here; the menu check
    // comes from the update handler in install.
    doc.tableLocked = doc.tableLocked ? 0 : 1;
    doc.SetModifiedFlag(true);
}

void DocumentCommandHandlers::openElement(ZunaList* element) {
    if (!element || m_view.documentBusy()) return;
    CTabvane32Doc& doc = m_view.document();
    CCoolOleDoc::InUse held(doc);  // the element its dialog edits
    QtElementDialogs own(&m_view);
    ElementDialogs& dialogs = m_dialogs ? *m_dialogs : own;
    // Other element types are ignored, and a file attachment with an empty name does nothing. For
    // annotations and comments, Cancel returns before anything is edited, and repaint follows only
    // when the edit reports true.
    switch (element->type) {
        case ZI_ATTACHMENT_FILE:
            if (*element->textOrEmpty()) openAttachment(element);
            break;
        case ZI_ANNOTATION: {
            AnnotationChoice choice = annotationChoiceOf(element);
            if (!dialogs.askAnnotation(choice)) return;
            if (editAnnotation(doc, element, choice, platform::profile())) repaint();
            break;
        }
        case ZI_ATTACHMENT_COMMENT: {
            // The stored comment goes through withLineFeeds before the dialog edits it.
            std::string text = withLineFeeds(element->textOrEmpty());
            if (!dialogs.askComment(text)) return;
            if (editComment(doc, element, text)) repaint();
            break;
        }
        default:
            break;
    }
}

void DocumentCommandHandlers::openAttachment(ZunaList* fileCell) {
    const std::string file = attachmentFileToOpen(fileCell, m_view.document().GetPathName());
    // Opened by the desktop's application for its type, never run; a file
    // it cannot open is named as it is on disk.
    if (!file.empty()) return platform::openFileWithApplication(file);
    if (prompter())
        prompter()->messageBox(
            platform::noApplicationText(platform::storedNameForUser(fileCell->textOrEmpty())),
            platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// ---- the handlers on the view's route ------------------------------------------------

void DocumentCommandHandlers::install() {
    m_view.hooks.elements = this;
    CommandTarget& t = m_view.target;
    const struct {
        int id;
        PageOrientation orientation;
    } orientations[] = {{cmd::AutoOrientation, PageOrientation::Automatic},
                        {cmd::Landscape, PageOrientation::Landscape},
                        {cmd::Portrait, PageOrientation::Portrait}};
    for (const auto& o : orientations)
        t.onCommand(o.id, [this, o] { setOrientation(o.orientation); });
    t.onCommand(cmd::ApplyTemplate, [this] { applyTemplate(); });
    // These commands are always enabled by their update handlers; the busy and idle checks happen
    // when they run.
    t.onUpdate(cmd::ApplyTemplate, [](CommandUpdate& u) { u.enable(); });
    t.onCommand(cmd::SaveTemplate, [this] { saveTemplate(); });
    t.onUpdate(cmd::SaveTemplate, [](CommandUpdate& u) { u.enable(); });
    t.onCommand(cmd::FileSave, [this] { save(); });
    t.onUpdate(cmd::FileSave, [](CommandUpdate& u) { u.enable(); });
    t.onCommand(cmd::FileSaveAs, [this] { saveAs(); });
    t.onUpdate(cmd::FileSaveAs, [](CommandUpdate& u) { u.enable(); });
    t.onCommand(cmd::InsertAnnotation, [this] { insertAnnotation(); });
    t.onUpdate(cmd::InsertAnnotation, [](CommandUpdate& u) { u.enable(); });
    t.onCommand(cmd::LockTable, [this] { toggleTableLock(); });
    // Lock Table is disabled while the document is busy and checked while tableLocked is nonzero.
    t.onUpdate(cmd::LockTable, [this](CommandUpdate& u) {
        u.enable(!m_view.documentBusy());
        u.check(m_view.document().tableLocked != 0);
    });
    t.onCommand(cmd::SendToBack, [this] { sendToBack(); });
    t.onUpdate(cmd::SendToBack,
               [this](CommandUpdate& u) { u.enable(m_view.selectedItem() != nullptr); });
    // Delete names what it removes.
    t.onUpdate(cmd::DeletePicture, [this](CommandUpdate& u) {
        const ZunaList* s = m_view.selectedItem();
        u.setText(deleteMenuText(s));
        u.enable(s && (s->type == ZI_PICTURE || s->type == ZI_ANNOTATION ||
                       (s->type == ZI_ATTACHMENT_FILE && *s->textOrEmpty())));
    });
}
