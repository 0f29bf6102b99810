/*
 * Builds a modeless Find dialog that fills its search box from the given text or, when that is
 * empty, from the newest history entry. Find Next emits findNext with the current text and
 * direction and leaves the dialog open. addFindHistory records a search in the program-wide
 * history when one exists.
 */
#include "views/dialogs/FindDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "baselib/History.h"
#include "platform/Cp1252.h"
#include "windoc/QtText_qt.h"
#include "windoc/TextValidator_qt.h"

// Does nothing while findHistory is null.
void addFindHistory(const char* text) {
    if (findHistory) findHistory->add(text);
}

FindDialog::FindDialog(const QString& initialText, QWidget* parent, History* history)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    // A history passed by the caller takes precedence over the program-wide one.
    History* recent = history ? history : findHistory;
    QString text = initialText;
    // The newest entry is used only when no text was given and the history has at least one entry;
    // it is converted from Windows-1252.
    if (text.isEmpty() && recent && recent->argc() > 0) text = cp1252ToQt(recent->argv(0));

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    m_text = new QLineEdit(text, this);
    DocumentTextValidator::install(m_text);
    label->setBuddy(m_text);
    row->addWidget(label);
    row->addWidget(m_text, 1);
    left->addLayout(row);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    auto* dirLayout = new QHBoxLayout(direction);
    m_up = new QRadioButton(QStringLiteral("&Up"), direction);
    m_down = new QRadioButton(QStringLiteral("&Down"), direction);
    m_down->setChecked(true);
    dirLayout->addWidget(m_up);
    dirLayout->addWidget(m_down);
    left->addWidget(direction);
    layout->addLayout(left, 1);

    auto* buttons = new QVBoxLayout;
    m_findNext = new QPushButton(QStringLiteral("&Find Next"), this);
    m_findNext->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(m_findNext);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Find Next stays disabled while the box is empty. Calling the check once applies it to the
    // starting text.
    auto enableFind = [this] { m_findNext->setEnabled(!m_text->text().isEmpty()); };
    connect(m_text, &QLineEdit::textChanged, this, enableFind);
    enableFind();
    connect(m_findNext, &QPushButton::clicked, this,
            [this] { emit findNext(m_text->text(), matchCase(), m_down->isChecked()); });
    // close triggers WA_DeleteOnClose, so Cancel deletes the dialog.
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}
