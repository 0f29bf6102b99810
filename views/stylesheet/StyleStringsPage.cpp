/*
 * Settings page for named strings, character substitution pairs and OEM conversion with a chosen
 * mapping table. The editable patterns list forwards each cell edit through onEditChange to
 * setPatternValue, which writes the value into the settings at once and redisplays it as stored.
 * The pair buttons edit s.substitutions and s.pairTexts in step, and every change ends in
 * refillPairs, which rebuilds the table from pairTexts. leavePage stores only the OEM switch;
 * okPage passes the chosen mapping file name to stringsPageOk.
 */
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdio>

#include "engine/CTabvane32Doc.h"
#include "engine/StylePageRules.h"
#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/UserText.h"
#include "views/stylesheet/CReplaceDialog.h"
#include "views/stylesheet/StylePages.h"
#include "windoc/Prompter.h"
#include "windoc/QtText_qt.h"

CStylesStringList::CStylesStringList(CStylesString* page) : CSuperList(page), m_page(page) {
    setEditable(true);
}

// The edit applies to the current row; the return value is always 0.
int CStylesStringList::onEditChange(const std::string& text) {
    m_page->setPatternValue(text, currentItem());
    return 0;
}

CStylesString::CStylesString(StyleSheetSettings& settings, CTabvane32Doc& document)
    : StylePage(QStringLiteral("Strings"), settings, document),
      patterns(new CStylesStringList(this)),
      pairs(new CSuperList(this)),
      newButton(new QPushButton(QStringLiteral("N&ew"), this)),
      editButton(new QPushButton(QStringLiteral("Ed&it"), this)),
      deleteButton(new QPushButton(QStringLiteral("&Delete"), this)),
      oem(new QCheckBox(QStringLiteral("Convert &OEM chars to ANSI"), this)),
      mapping(new QComboBox(this)) {
    // pickPair runs the replace dialog seeded with the given pair; it returns false on cancel and
    // then leaves from and to untouched. newPair and editPair call it only when it is set.
    pickPair = [this](char& from, char& to) {
        CReplaceDialog dialog(from, to, this);
        if (dialog.exec() != QDialog::Accepted) return false;
        from = dialog.replaceChar();
        to = dialog.withChar();
        return true;
    };
    auto* top = new QVBoxLayout(this);
    top->addWidget(patterns);
    auto* pairRow = new QHBoxLayout;
    pairRow->addWidget(pairs);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {newButton, editButton, deleteButton}) buttons->addWidget(b);
    buttons->addStretch();
    pairRow->addLayout(buttons);
    top->addLayout(pairRow);
    top->addWidget(oem);
    auto* mapRow = new QHBoxLayout;
    mapRow->addWidget(new QLabel(QStringLiteral("Mapping:"), this));
    mapRow->addWidget(mapping);
    top->addLayout(mapRow);
    connect(oem, &QCheckBox::clicked, this, [this] { mapping->setEnabled(oem->isChecked()); });
    connect(newButton, &QPushButton::clicked, this, &CStylesString::newPair);
    connect(editButton, &QPushButton::clicked, this, &CStylesString::editPair);
    connect(deleteButton, &QPushButton::clicked, this, &CStylesString::deletePair);
    connect(pairs, &QTableWidget::cellDoubleClicked, this, [this] { editPair(); });
}

void CStylesString::initPage() {
    oem->setChecked(s.oemToAnsi);
    // Each column gets half the viewport less a scrollbar, but never under 60 pixels; the pairs
    // table reuses this width.
    const int half = std::max(
        60, (patterns->viewport()->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent)) / 2);
    patterns->insertColumn(QStringLiteral("String Name"), half);
    patterns->insertColumn(QStringLiteral("Value"), half);
    for (int row = 0; row < static_cast<int>(patternRows.size()); ++row)
        patterns->addRow({QString::fromLatin1(patternRows[static_cast<std::size_t>(row)].label),
                          cp1252ToQt(patternValue(s, row))});
    pairs->insertColumn(QStringLiteral("Char"), half);
    pairs->insertColumn(QStringLiteral("Replace"), half);
    refillPairs(0);
    mapping->setEnabled(s.oemToAnsi);
    mapping->clear();
    // [General] Mapping holds a .trn file's name as the program folder has
    // it, bytes that need not be UTF-8, as the recent files do: each entry
    // shows as user text and keeps its bytes for OK, since the text shown
    // may not turn back into them.
    for (const std::string& name : mappingChoices(platform::programFolder()))
        mapping->addItem(utf8ToQt(name), QByteArray::fromStdString(name));
    m_oldMapping = platform::profile().getString("General", "Mapping", "<default>");
    // With no entry starting with the stored name the index is -1, which okPage treats as keeping
    // m_oldMapping.
    mapping->setCurrentIndex(mapping->findText(utf8ToQt(m_oldMapping), Qt::MatchStartsWith));
}

void CStylesString::setPatternValue(const std::string& text, int row) {
    // Rows outside 0 to 16 are ignored. Column 1 is then redrawn from patternValue, so the cell
    // shows the value as the settings keep it rather than the raw edit.
    if (row < 0 || row > 16) return;
    ::setPatternValue(s, row, text);
    patterns->setCellText(row, 1, cp1252ToQt(patternValue(s, row)));
}

void CStylesString::refillPairs(int select) {
    pairs->setRowCount(0);
    for (const std::string& line : s.pairTexts) {
        const std::size_t tab = line.find('\t');
        pairs->addRow({cp1252ToQt(line.substr(0, tab)),
                       tab == std::string::npos ? QString() : cp1252ToQt(line.substr(tab + 1))});
    }
    // The buttons follow substitutions while the rows come from pairTexts; the pair methods keep
    // both vectors the same length.
    const bool any = !s.substitutions.empty();
    editButton->setEnabled(any);
    deleteButton->setEnabled(any);
    if (any) {
        // select is clamped to the last row, so a too-large index picks the final pair.
        const int row = std::clamp(select, 0, static_cast<int>(s.substitutions.size()) - 1);
        pairs->selectRow(row);
        pairs->setCurrentItem(row);
    }
}

void CStylesString::replacePair(int index, char from, char to) {
    const std::string pair{from, to};
    s.substitutions[static_cast<std::size_t>(index)] = pair;
    s.pairTexts[static_cast<std::size_t>(index)] = pairText(pair);
    refillPairs(index);
}

void CStylesString::newPair() {
    char from = 0, to = 0;
    // A cancelled dialog, a missing picker or a pair mapping a character to itself adds nothing.
    if (!pickPair || !pickPair(from, to) || from == to) return;
    const int existing = conflictingPair(s.substitutions, from, to);
    // When conflictingPair finds an entry, the user is asked, with No as default, whether to
    // replace it; the question names the new source character, the character it maps to now, and
    // the new target. With no prompter or a No answer nothing changes, and no second entry is
    // added either way.
    if (existing >= 0) {
        const char current = s.substitutions[static_cast<std::size_t>(existing)][1];
        char question[512];
        std::snprintf(question, sizeof question, kPairQuestion, from, current, to);
        Prompter* p = prompter();
        if (p &&
            p->askYesNo(platform::documentTextForUser(question), platform::IDNO) == platform::IDYES)
            replacePair(existing, from, to);
        return;
    }
    const std::string pair{from, to};
    s.substitutions.push_back(pair);
    s.pairTexts.push_back(pairText(pair));
    refillPairs(static_cast<int>(s.substitutions.size()) - 1);
}

void CStylesString::editPair() {
    const int row = pairs->currentItem();
    if (row < 0 || row >= static_cast<int>(s.substitutions.size())) return;
    const std::string& old = s.substitutions[static_cast<std::size_t>(row)];
    // A one-character entry edits as mapping to character 0.
    char from = old[0], to = old.size() > 1 ? old[1] : 0;
    if (!pickPair || !pickPair(from, to) || from == to) return;
    replacePair(row, from, to);
}

void CStylesString::deletePair() {
    const int row = pairs->currentItem();
    if (row < 0 || row >= static_cast<int>(s.substitutions.size())) return;
    s.substitutions.erase(s.substitutions.begin() + row);
    s.pairTexts.erase(s.pairTexts.begin() + row);
    // Removing the last row selects the one above it; removing the only row leaves the edit and
    // delete buttons disabled.
    refillPairs(row >= static_cast<int>(s.substitutions.size()) ? row - 1 : row);
}

bool CStylesString::leavePage() {
    // Pattern and pair edits were already written into s as they happened.
    s.oemToAnsi = oem->isChecked();
    return true;
}

void CStylesString::okPage() {
    // A table no longer in the program folder keeps its setting.
    const std::string chosen = mapping->currentIndex() >= 0
                                   ? mapping->currentData().toByteArray().toStdString()
                                   : m_oldMapping;
    stringsPageOk(s, doc, platform::profile(), chosen);
}
