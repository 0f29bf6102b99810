/*
 * Builds the tabbed dialog shared by the program's property sheets and passes every user move to
 * PropertySheetCore, which decides whether a page may be left and runs the pages at OK. begin
 * starts the core once, on the start page, whether showEvent, selectPage or pressOk calls it
 * first. Tab changes made by code set m_switching so onTabChanged ignores them, while a user's tab
 * click goes through selectPage. OK accepts only when both the core and applySheet agree.
 */
#include "views/stylesheet/PropertySheet.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "views/controls/DialogHelp.h"
#include "windoc/CommandRegistry.h"
#include "windoc/Prompter.h"
#include "windoc/QtText_qt.h"

CZtvPropertyPage::CZtvPropertyPage(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(title) {}

void CZtvPropertyPage::setChildFonts() {
    if (m_fontsSet) return;
    const QFont font = QApplication::font();
    for (QWidget* child : findChildren<QWidget*>()) child->setFont(font);
    m_fontsSet = true;
}

bool CZtvPropertyPage::refuse(const platform::UserText& message) {
    if (Prompter* p = prompter())
        p->messageBox(message, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
}

PropertySheet::PropertySheet(const platform::UserText& caption, QWidget* parent)
    : QDialog(parent),
      m_tabs(new QTabWidget(this)),
      m_buttons(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this)) {
    setWindowTitle(utf8ToQt(caption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
    connect(m_tabs, &QTabWidget::currentChanged, this, &PropertySheet::onTabChanged);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] { pressOk(); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, [this] { pressCancel(); });
    connect(m_buttons, &QDialogButtonBox::helpRequested, this, [this] {
        emit helpRequested();
        showHelpTopic(m_helpTopic);
    });
}

void PropertySheet::addPage(CZtvPropertyPage* page) {
    m_core.addPage(page);
    // addTab makes the first page added current and emits currentChanged; the flag keeps
    // onTabChanged from acting on it before the sheet has begun.
    m_switching = true;
    m_tabs->addTab(page, page->title());
    m_switching = false;
}

CZtvPropertyPage* PropertySheet::page(int index) const {
    return qobject_cast<CZtvPropertyPage*>(m_tabs->widget(index));
}

void PropertySheet::begin() {
    if (m_begun || m_core.pageCount() == 0) return;
    m_begun = true;
    // A start page out of range, such as 7 on a six-page sheet, falls back to page 0.
    const int first = m_startPage >= 0 && m_startPage < m_core.pageCount() ? m_startPage : 0;
    m_switching = true;
    m_tabs->setCurrentIndex(first);
    m_switching = false;
    page(first)->setChildFonts();
    m_core.start(first);
}

void PropertySheet::showEvent(QShowEvent* event) {
    begin();
    QDialog::showEvent(event);
}

bool PropertySheet::selectPage(int index) {
    begin();
    if (index < 0 || index >= m_core.pageCount()) return false;
    if (index == m_core.current()) return true;
    const int from = m_core.current();
    // The new page gets its font before its values, as the page base does
    // when it becomes active.
    if (!m_core.select(index)) {
        // The core kept the old page, as it does for a refused value; when a tab click brought us
        // here the widget already shows the clicked tab, so it is moved back.
        m_switching = true;
        m_tabs->setCurrentIndex(from);
        m_switching = false;
        return false;
    }
    page(index)->setChildFonts();
    m_switching = true;
    m_tabs->setCurrentIndex(index);
    m_switching = false;
    return true;
}

void PropertySheet::onTabChanged(int index) {
    if (m_switching || !m_begun) return;
    selectPage(index);
}

bool PropertySheet::pressOk() {
    begin();
    // The pages may refuse at OK, and applySheet may refuse afterwards; either way the dialog
    // stays open with nothing accepted.
    if (!m_core.ok()) return false;
    if (!applySheet()) return false;
    accept();
    return true;
}

void PropertySheet::pressCancel() {
    reject();
}
