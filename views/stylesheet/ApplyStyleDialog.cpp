/*
 * Builds the question label and three radio buttons, keeps the choice in m_choice as buttons are
 * clicked, and writes it to the caller's int only in accept(), so Cancel leaves the preset
 * untouched. The buttons are not auto-exclusive; choose() checks the clicked one and unchecks the
 * others itself.
 */
#include "views/stylesheet/ApplyStyleDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "views/controls/DialogHelp.h"
#include "windoc/CommandRegistry.h"

QString ApplyStyleDialog::questionText(int mode) {
    // Below 0 the text mentions the reload; only the text for 0 starts with a line break.
    if (mode < 0)
        return QStringLiteral(
            "You made changes to one or more styles. You also made changes to properties which "
            "apply to the whole document, and some of those changes require the document to be "
            "reloaded. Do you want to apply the style changes to:");
    if (mode == 0)
        return QStringLiteral(
            "\nYou made changes to one or more styles. Do you want to apply the style changes "
            "to:");
    return QStringLiteral(
        "You made changes to one or more styles. You also made changes to properties which "
        "apply to the whole document. Do you want to apply the style changes to:");
}

ApplyStyleDialog::ApplyStyleDialog(int* result, int mode, QWidget* parent)
    : QDialog(parent), m_result(result), m_choice(result ? *result : -1) {
    setWindowTitle(QStringLiteral("Apply Style Changes"));
    auto* layout = new QVBoxLayout(this);
    m_question = new QLabel(questionText(mode), this);
    m_question->setWordWrap(true);
    layout->addWidget(m_question);
    const char* texts[3] = {"The &current page of the document",
                            "All pages, and then reload the document",
                            "&All pages of the document"};
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QRadioButton(QString::fromLatin1(texts[i]), this);
        // Exclusivity is kept by choose() rather than by Qt's grouping of sibling radio buttons.
        m_buttons[i]->setAutoExclusive(false);
        connect(m_buttons[i], &QRadioButton::clicked, this, [this, i] { choose(i); });
        layout->addWidget(m_buttons[i]);
    }
    // Reloading is offered only when properties that need it changed.
    if (mode >= 0) m_buttons[1]->setVisible(false);
    // A preset outside 0..2 leaves every button unchecked, and OK then passes that value back
    // unchanged.
    if (m_choice >= 0 && m_choice < 3) m_buttons[m_choice]->setChecked(true);
    layout->addWidget(
        dialogButtons(this, DialogButtons::OkCancelHelp, {}, cmd::DocumentProperties));
}

void ApplyStyleDialog::choose(int value) {
    m_choice = value;
    for (int i = 0; i < 3; ++i) m_buttons[i]->setChecked(i == value);
}

void ApplyStyleDialog::accept() {
    // With a null result the choice is only readable through choice().
    if (m_result) *m_result = m_choice;
    QDialog::accept();
}
