/*
 * Runs a page-number prompt filled from a History of earlier entries. On OK it parses the text
 * with leadingInteger and records the parsed number back into that history. A null history falls
 * back to gotoHistory; if that is null too, the box starts empty and nothing is recorded.
 */
#include "views/dialogs/CGotoPage.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cctype>
#include <climits>

#include "baselib/History.h"
#include "platform/Cp1252.h"
#include "views/controls/DialogHelp.h"
#include "views/controls/EditableCombo.h"
#include "windoc/QtText_qt.h"
#include "windoc/TextValidator_qt.h"

int CGotoPage::leadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // For " -42abc", the blank is skipped, the sign is taken, then the digits 4 and 2, giving -42.
    // "+" alone or "abc" gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping at each step keeps value far below long long's limit. "9999999999" gives
        // INT_MAX, and with "-" gives -INT_MAX.
        if (value > INT_MAX) value = INT_MAX;  // a long run of digits stays a number
    }
    return static_cast<int>(negative ? -value : value);
}

CGotoPage::CGotoPage(QWidget* parent, History* history)
    : QDialog(parent), m_history(history ? history : gotoHistory) {
    setWindowTitle(QStringLiteral("Goto Page"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Page Number:"), this));
    m_box = new EditableCombo(this);
    DocumentTextValidator::install(m_box->lineEdit());
    row->addWidget(m_box, 1);
    layout->addLayout(row);
    if (m_history) {
        for (int i = 0; i < m_history->argc(); ++i) m_box->addItem(cp1252ToQt(m_history->argv(i)));
    }
    // The most recent page is offered first, selected, so a typed number
    // replaces it; an empty history leaves the box empty.
    m_box->setCurrentIndex(m_box->count() > 0 ? 0 : -1);
    if (m_box->count() == 0) m_box->setEditText(QString());
    m_box->lineEdit()->selectAll();
    layout->addWidget(dialogButtons(this, DialogButtons::OkCancel, QStringLiteral("Goto")));
}

void CGotoPage::accept() {
    m_page = leadingInteger(m_box->currentText().toStdString());
    // The normalised number is passed, so "007x" is added as "7".
    if (m_history) m_history->add(std::to_string(m_page).c_str());
    QDialog::accept();
}
