/*
 * Connects the table view's Export and Add Attachment commands to handlers that show their dialog
 * through a replaceable modal runner and act only when it is accepted. Export runs the chosen
 * driver under a wait cursor inside a prompter job scope and tells the user when that job was
 * stopped. Add Attachment enters the file and comment, then moves the view to the Attachments page
 * if the add created it. The runner is a single function-local static, so setModalRunner changes
 * how every later dialog is shown.
 */
#include "app/ExportCommands.h"

#include <utility>

#include "engine/Attachments.h"
#include "engine/CTabvane32Doc.h"
#include "export/ExcelExportOptions.h"
#include "export/ExportChoices.h"
#include "export/TableDocumentExport.h"
#include "platform/OpenLink.h"
#include "views/dialogs/AddAttachmentDialog.h"
#include "views/dialogs/ExportDialog.h"
#include "views/document/TableView.h"
#include "windoc/CommandRegistry.h"
#include "windoc/Prompter.h"
#include "windoc/WaitCursor.h"

namespace {

constexpr char kExportStopped[] = "The export was cancelled; nothing was written.";

// A function-local static exists before any command runs and is shared by all dialogs; it stays
// empty until setModalRunner stores a runner.
ModalRunner& modalRunner() {
    static ModalRunner runner;
    return runner;
}

bool runModal(QDialog& dialog) {
    // An empty std::function tests false, so without a runner the dialog runs through its own
    // exec.
    const int code = modalRunner() ? modalRunner()(dialog) : dialog.exec();
    return code == QDialog::Accepted;
}

void exportCommand(TableView& view) {
    ExportDialog dialog(view.document(), view.currentIndex() + 1, &view);
    if (!runModal(dialog)) return;
    // A wait for another run writing into the folder may be cancelled: the
    // export then stops before it writes anything, and says so.
    Prompter::JobScope job;
    exportChosen(view.document(), dialog.choices(), dialog.outcome());
    // The message depends only on the job being stopped and a prompter existing; the export's
    // returned result is not looked at here.
    if (job.stopped() && prompter())
        prompter()->messageBox(kExportStopped, platform::MB_OK | platform::MB_ICONINFORMATION);
}

void addAttachmentCommand(TableView& view) {
    AddAttachmentDialog dialog(&view);
    if (!runModal(dialog)) return;
    CTabvane32Doc& doc = view.document();
    // Read before the add: true only when the document had no Attachments page, so the view jumps
    // only when this add made the page.
    const bool pageMade = !doc.hasAttachments;
    addAttachment(doc, dialog.path().c_str(), dialog.comment().c_str());
    // The contents pane highlights the new Attachments page: the view shows
    // it too, so the user sees the row just filled.
    if (pageMade && doc.hasAttachments) view.gotoPage(0);
}

}  // namespace

void setModalRunner(ModalRunner runner) {
    modalRunner() = std::move(runner);
}

ExportResult exportChosen(CTabvane32Doc& doc, const ExportChoices& choices,
                          const ExportDialogOutcome& outcome) {
    WaitCursor wait;
    TableDocumentExport source(doc);
    // The callback hands each written path to the desktop through openHyperlink with its second
    // argument false.
    return runChosenExport(source, choices, outcome, excelExportOptions,
                           [](const std::string& path) { platform::openHyperlink(path, false); });
}

void addExportCommands(TableView& view) {
    view.target.onCommand(cmd::Export, [&view] { exportCommand(view); });
    // Export is enabled in every state.
    view.target.onUpdate(cmd::Export, [](CommandUpdate& u) { u.enable(); });
    view.target.onCommand(cmd::AddAttachment, [&view] { addAttachmentCommand(view); });
    view.target.onUpdate(cmd::AddAttachment, [&view](CommandUpdate& u) {
        // Disabled while the document is busy or when canAddAttachment refuses.
        u.enable(!view.documentBusy() && canAddAttachment(view.document()));
    });
}
