#include "views/controls/DialogHelp.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {
std::function<void(int)>& helpHandler() {
    static std::function<void(int)> handler;
    return handler;
}
}  // namespace

void setHelpHandler(std::function<void(int topic)> handler) {
    helpHandler() = std::move(handler);
}

void showHelpTopic(int topic) {
    if (helpHandler()) helpHandler()(topic);
}

void connectHelp(QDialogButtonBox* buttons, int topic) {
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, buttons,
                     [topic] { showHelpTopic(topic); });
}

QDialogButtonBox* dialogButtons(QDialog* dialog, DialogButtons kind, const QString& okText,
                                int helpTopic) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    if (!okText.isEmpty()) box->button(QDialogButtonBox::Ok)->setText(okText);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    if (kind == DialogButtons::OkCancelHelp) {
        box->addButton(QDialogButtonBox::Help);
        connectHelp(box, helpTopic);
    }
    return box;
}
