#pragma once
// The button row of the small dialogs: OK (or a named default button),
// Cancel, and Help where the dialog has one. Help is not handled by the
// dialog: it asks the program's help for its topic (the command id 57670
// goes on to the application).

#include <QString>

class QDialog;
class QDialogButtonBox;

enum class DialogButtons { OkCancel, OkCancelHelp };

// OK and Cancel wired to accept and reject; okText renames OK ("Goto").
QDialogButtonBox* dialogButtons(QDialog* dialog, DialogButtons kind,
                                const QString& okText = QString());
