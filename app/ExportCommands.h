#pragma once
// The table view's Export and Add Attachment commands. Export shows the
// export dialog and, on OK, runs the chosen driver under the wait cursor;
// with "Open file when exported" on, what it wrote is handed to the desktop
// to open (never run). An export that waits for another run writing into
// its folder may be cancelled in the wait dialog: it then writes nothing and
// says so. Add Attachment is enabled while the Attachments page
// has a free row, and enters the chosen file and comment there.

#include <functional>

class CTabvane32Doc;
class QDialog;
class TableView;
struct ExportChoices;
struct ExportDialogOutcome;
struct ExportResult;

void addExportCommands(TableView& view);

// Runs the chosen driver over the document and opens its result when the
// settings ask for it.
ExportResult exportChosen(CTabvane32Doc& doc, const ExportChoices& choices,
                          const ExportDialogOutcome& outcome);

// How the commands show their dialogs: the dialog's result code. Tests
// drive the dialog through its widgets here; null shows it modally.
using ModalRunner = std::function<int(QDialog&)>;
void setModalRunner(ModalRunner runner);
