/*
 * Fills both combo boxes with the same substitutionChoices() codes, each item carrying its code as
 * int data, and selects the characters it was given. pressOk(), which OK runs, reads both codes
 * back into m_replace and m_with before accepting; Cancel leaves the values given to the
 * constructor.
 */
#include "views/stylesheet/CReplaceDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

#include "engine/StylePageRules.h"
#include "platform/Cp1252.h"
#include "views/controls/DialogHelp.h"
#include "windoc/QtText_qt.h"

namespace {
QString entryText(unsigned char c) {
    return cp1252ToQt(charCodeText(c));
}
}  // namespace

CReplaceDialog::CReplaceDialog(char replaceChar, char withChar, QWidget* parent)
    : QDialog(parent),
      m_replaceBox(new QComboBox(this)),
      m_withBox(new QComboBox(this)),
      m_replace(replaceChar),
      m_with(withChar) {
    setWindowTitle(QStringLiteral("Substitution Character"));
    const std::vector<unsigned char> codes = substitutionChoices();
    for (unsigned char c : codes) {
        m_replaceBox->addItem(entryText(c), static_cast<int>(c));
        m_withBox->addItem(entryText(c), static_cast<int>(c));
    }
    auto select = [](QComboBox* box, char c) {
        // Going through unsigned char makes codes above 127 match the stored data: char 0xFC would
        // otherwise become -4 rather than 252. A character not in the list selects the first item.
        const int i = box->findData(static_cast<int>(static_cast<unsigned char>(c)));
        box->setCurrentIndex(i >= 0 ? i : 0);
    };
    select(m_replaceBox, replaceChar);
    select(m_withBox, withChar);
    // The character to replace can be picked only when none was given (0), that is, for a new
    // pair.
    m_replaceBox->setEnabled(replaceChar == 0);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Replace:"), m_replaceBox);
    form->addRow(QStringLiteral("&with:"), m_withBox);
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    form->addRow(buttons);
    // OK goes through pressOk so the choices are stored before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CReplaceDialog::pressOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connectHelp(buttons, kHelpTopic);
}

void CReplaceDialog::pressOk() {
    // The int data narrows back to char with the same bit pattern, so 254 round-trips.
    m_replace = static_cast<char>(m_replaceBox->currentData().toInt());
    m_with = static_cast<char>(m_withBox->currentData().toInt());
    accept();
}
