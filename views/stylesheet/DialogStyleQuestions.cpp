/*
 * Answers the typed Style box's two questions with modal dialogs; each returns false on Cancel,
 * and askReapply copies the dialog's answer into choice only on OK, leaving it untouched
 * otherwise.
 */
#include "views/stylesheet/DialogStyleQuestions.h"

#include "views/stylesheet/ApplyStyleDialog.h"
#include "views/stylesheet/ReapplyStyleDialog.h"

bool DialogStyleQuestions::askReapply(const std::string& styleName, int& choice) {
    ReapplyStyleDialog dialog(styleName, choice, m_parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.choice();
    return true;
}

bool DialogStyleQuestions::askApplyScope(int mode, int& choice) {
    ApplyStyleDialog dialog(&choice, mode, m_parent);
    return dialog.exec() == QDialog::Accepted;
}
