/*
 * Builds dialog button rows and holds two pieces of shared wiring. One is a single stored handler
 * that every Help button reaches through showHelpTopic. The other is a per-dialog event filter
 * that widens the dialog on each show so its title fits.
 */
#include "views/controls/DialogHelp.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPushButton>

namespace {
// Room beside the title for the window's icon and its close button, which
// the desktop draws in its own font: the title's width in a bold font, and
// as much again for those.
constexpr int kTitleBarExtra = 110;

class TitleWidthKeeper : public QObject {
public:
    explicit TitleWidthKeeper(QDialog* dialog) : QObject(dialog), m_dialog(dialog) {
        // The name lets keepTitleWhole find an existing keeper, so repeated calls leave one filter
        // per dialog.
        setObjectName(QStringLiteral("titleWidthKeeper"));
        dialog->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_dialog && event->type() == QEvent::Show) {
            QFont bold = m_dialog->font();
            bold.setBold(true);
            const int wanted =
                QFontMetrics(bold).horizontalAdvance(m_dialog->windowTitle()) + kTitleBarExtra;
            // This only widens: a larger minimum is left alone. A 90-pixel bold title asks for
            // 200.
            if (m_dialog->minimumWidth() < wanted) m_dialog->setMinimumWidth(wanted);
        }
        return false;
    }

private:
    QDialog* m_dialog;
};

std::function<void(int)>& helpHandler() {
    static std::function<void(int)> handler;
    return handler;
}
}  // namespace

void keepTitleWhole(QDialog* dialog) {
    if (dialog && !dialog->findChild<QObject*>(QStringLiteral("titleWidthKeeper"),
                                               Qt::FindDirectChildrenOnly))
        new TitleWidthKeeper(dialog);
}

void setHelpHandler(std::function<void(int topic)> handler) {
    helpHandler() = std::move(handler);
}

void showHelpTopic(int topic) {
    // An empty handler makes Help do nothing instead of calling an empty std::function, which
    // would throw.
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
    keepTitleWhole(dialog);
    if (kind == DialogButtons::OkCancelHelp) {
        box->addButton(QDialogButtonBox::Help);
        connectHelp(box, helpTopic);
    }
    return box;
}
