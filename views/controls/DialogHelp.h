#pragma once
// The button row of the small dialogs: OK (or a named default button),
// Cancel, and Help where the dialog has one. Help is not handled by the
// dialog: it asks the program's help for the dialog's topic, the command
// that opens it.

#include <QString>

#include <functional>

class QDialog;
class QDialogButtonBox;

enum class DialogButtons { OkCancel, OkCancelHelp };

// OK and Cancel wired to accept and reject; okText renames OK ("Goto");
// Help shows helpTopic.
QDialogButtonBox* dialogButtons(QDialog* dialog, DialogButtons kind,
                                const QString& okText = QString(), int helpTopic = 0);

// The dialog is made at least as wide as its title needs, so the desktop
// does not cut the title short ("Goto P..."): checked each time it is shown,
// as the title may change after it was built.
void keepTitleWhole(QDialog* dialog);

// Where every Help button's topic goes: the program's help, which the
// application installs. Without one Help does nothing.
void setHelpHandler(std::function<void(int topic)> handler);
void showHelpTopic(int topic);
// A button row's Help shows topic.
void connectHelp(QDialogButtonBox* buttons, int topic);
