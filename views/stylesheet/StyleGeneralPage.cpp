/*
 * Provides the General page: table fill colour, internal cell margin, smart footer detection, two
 * tables per page and the default File Open folder. activatePage refills the margin list each time
 * and disables fill and footer detection when the record says fromDocumentFile; leavePage refuses
 * a margin it cannot take and otherwise copies every field back; okPage passes the record and
 * document to generalPageOk.
 */
#include <QFormLayout>
#include <QHBoxLayout>

#include <optional>
#include <string>

#include "engine/CTabvane32Doc.h"
#include "engine/StylePageRules.h"
#include "views/controls/BrowseRow.h"
#include "views/stylesheet/StylePages.h"
#include "windoc/FormatChoices.h"
#include "windoc/PathField_qt.h"
#include "windoc/Prompter.h"

CStyleGeneral::CStyleGeneral(StyleSheetSettings& settings, CTabvane32Doc& document)
    : StylePage(QStringLiteral("General"), settings, document),
      fill(new ColorCombo(this)),
      cellMargin(new EditableCombo(this)),
      smartFooters(new QCheckBox(QStringLiteral("Smart f&ooter detection"), this)),
      twoPerPage(new QCheckBox(QStringLiteral("Print two tables per page"), this)) {
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Ta&ble Fill Colour:"), fill);
    form->addRow(QStringLiteral("&Internal cell margin:"), cellMargin);
    form->addRow(smartFooters);
    form->addRow(twoPerPage);
    auto* folderRow =
        BrowseRow::forFolder(this, QStringLiteral("Browse..."), "Browse for File Open folder");
    folder = folderRow->edit();
    browse = folderRow->button();
    form->addRow(QStringLiteral("Default File Open path:"), folderRow);
    connect(fill, &QComboBox::currentIndexChanged, this,
            [this](int i) { fill->choose(i, m_fill); });
}

void CStyleGeneral::activatePage() {
    twoPerPage->setChecked(s.twoPage);
    smartFooters->setChecked(s.smartFooters);
    setPathField(*folder, s.openFolder);
    // Cleared first because activatePage runs each time the page becomes current; without it the
    // choices would be added again on every visit.
    cellMargin->clear();
    for (const char* c : cellMarginChoices) cellMargin->addItem(QString::fromLatin1(c));
    const int index = cellMarginIndex(s.cellMargin);
    // A stored margin with no list entry, such as 7, is shown typed as 7%.
    if (index >= 0)
        cellMargin->setCurrentIndex(index);
    else
        cellMargin->setEditText(QString::number(s.cellMargin) + QLatin1Char('%'));
    m_fill = s.fillColour;
    fill->fill(foregroundColourNames(), kForegroundOtherIndex, m_fill);
    // Both matter only when a TAB file is read.
    fill->setEnabled(!s.fromDocumentFile);
    smartFooters->setEnabled(!s.fromDocumentFile);
}

bool CStyleGeneral::leavePage() {
    // A typed margin is taken as typed or refused, never stored as another.
    // A stored margin that names no entry (written by an older version) stays
    // while its text is left as shown, so the sheet's other pages can be used.
    const std::string typed = cellMargin->currentText().toStdString();
    // With stored 7 and the text still 7%, the stored value is kept without parsing; any other
    // text must pass typedCellMargin or the page is refused.
    const std::optional<int> margin = typed == std::to_string(s.cellMargin) + "%"
                                          ? std::optional<int>(s.cellMargin)
                                          : typedCellMargin(typed);
    // A refused margin returns before any other field is copied, so none of this page's changes
    // reach the record.
    if (!margin) return refuse(platform::UserText::systemText(kCellMarginMessage));
    s.cellMargin = *margin;
    s.twoPage = twoPerPage->isChecked();
    s.smartFooters = smartFooters->isChecked();
    s.fillColour = m_fill;
    s.openFolder = pathFieldText(*folder, QLatin1Char('/'));
    return true;
}

void CStyleGeneral::okPage() {
    generalPageOk(s, doc);
}
