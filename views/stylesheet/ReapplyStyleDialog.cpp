/*
 * Builds the Reapply Style question: the style's name and two choices that may both stay
 * unchecked, read back by choice() as 0, 1 or -1.
 */
#include "views/stylesheet/ReapplyStyleDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/Cp1252.h"
#include "views/controls/DialogHelp.h"
#include "windoc/CommandRegistry.h"
#include "windoc/QtText_qt.h"

ReapplyStyleDialog::ReapplyStyleDialog(const std::string& styleName, int choice, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Reapply Style"));
    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Style:"), this));
    // The name is converted from code page 1252 and shown as plain text, so any markup in a style
    // name appears literally.
    m_name = new QLabel(cp1252ToQt(styleName), this);
    m_name->setTextFormat(Qt::PlainText);
    nameRow->addWidget(m_name, 1);
    layout->addLayout(nameRow);
    auto* group = new QGroupBox(QStringLiteral("Do you want to:"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_buttons[0] = new QRadioButton(
        QStringLiteral("&Redefine the style using the selection as an example?"), group);
    m_buttons[1] = new QRadioButton(
        QStringLiteral("Reapply the formatting of the &style to the selection?"), group);
    for (QRadioButton* b : m_buttons) {
        // Exclusivity is kept by the click handlers below instead.
        b->setAutoExclusive(false);
        groupLayout->addWidget(b);
    }
    // One of the two at most, and none until one is chosen.
    for (int i = 0; i < 2; ++i)
        connect(m_buttons[i], &QRadioButton::clicked, this, [this, i] {
            // Clicking the checked button toggles it off before clicked is emitted; setting it
            // again keeps it checked and clears the other.
            m_buttons[i]->setChecked(true);
            m_buttons[1 - i]->setChecked(false);
        });
    // Any other preset, such as -1, leaves both unchecked, so choice() reports -1 until the user
    // clicks one.
    if (choice == 0 || choice == 1) m_buttons[choice]->setChecked(true);
    layout->addWidget(group);
    layout->addWidget(dialogButtons(this, DialogButtons::OkCancelHelp, {}, cmd::Style));
}

int ReapplyStyleDialog::choice() const {
    if (m_buttons[0]->isChecked()) return 0;
    if (m_buttons[1]->isChecked()) return 1;
    return -1;
}
