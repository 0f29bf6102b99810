#include "views/controls/DialogHelp.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "windoc/CommandRegistry.h"

QDialogButtonBox* dialogButtons(QDialog* dialog, DialogButtons kind, const QString& okText) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    if (!okText.isEmpty()) box->button(QDialogButtonBox::Ok)->setText(okText);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    if (kind == DialogButtons::OkCancelHelp) {
        QPushButton* help = box->addButton(QDialogButtonBox::Help);
        help->setProperty("commandId", cmd::Help);
    }
    return box;
}
