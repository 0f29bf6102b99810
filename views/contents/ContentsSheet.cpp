/*
 * Builds the Contents Properties sheet for a ContentsView with four pages: Columns, Styles,
 * General and Font. Each page copies document values into its controls in initPage and writes them
 * back in okPage. Styles and General rebuild the contents, and set rebuilt, only when a stored
 * value changed. Columns edits its lists through the choice model, whose add, remove, up and down
 * return the rows to select, and it enables the sheet's OK button only while that model can be
 * accepted. After the pages' OK, applySheet saves the column headings to the user path and
 * refreshes the pane.
 */
#include "views/contents/ContentsSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "engine/CTabvane32Doc.h"
#include "engine/ContentsEntry.h"
#include "engine/model/TitleStyleChoices.h"
#include "platform/Cp1252.h"
#include "platform/PrinterFonts.h"
#include "platform/Profile.h"
#include "platform/SystemColours.h"
#include "views/contents/ContentsView.h"
#include "views/controls/CMemDCButton.h"
#include "views/qt/QPainterDC.h"
#include "windoc/CommandRegistry.h"
#include "windoc/FormatChoices.h"
#include "windoc/QtText_qt.h"
#include "windoc/TextValidator_qt.h"
#include "windoc/WaitCursor.h"

namespace {

// The Base style combo lists these names in this order; initPage picks the document's entry by
// prefix through startingWith.
const char* const kBaseStyles[] = {
    "BaseDataHeading", "BaseTextHeading", "LeftBaseTitle", "SubTitle", "UserDef1",
    "UserDef2",        "UserDef3",        "UserDef4",      "UserDef5", "UserDef6"};
// Four entries, which is why initPage clamps the document's baseColumn to 0..3.
const char* const kBaseColumns[] = {"First value on table", "First value in Base row",
                                    "First value in Weighted Base row",
                                    "First value in Unweighted Base row"};

// The first entry that begins with the name, ignoring case; 0 when none.
int startingWith(const QComboBox* box, const std::string& name) {
    // Compares on the entry's CP1252 text: "Sub" matches "SubTitle" because the first name.size()
    // characters match, ignoring case.
    for (int i = 0; i < box->count(); ++i) {
        const std::string entry = qtToCp1252(box->itemText(i));
        if (entry.size() >= name.size() &&
            platform::compareNoCase(entry.substr(0, name.size()), name) == 0)
            return i;
    }
    // The same 0 as a match on the first entry, so an unknown name selects the first item.
    return 0;
}

}  // namespace

// ---- Columns ----------------------------------------------------------------------

ContentsColumnsPage::ContentsColumnsPage(ContentsView& pane)
    : CZtvPropertyPage("Columns"), m_pane(pane) {
    // Grid columns: 0 holds the available list, 1 the add and remove buttons, 2 the visible list
    // and 3 up and down; row 2 holds the two check boxes.
    auto* grid = new QGridLayout(this);
    availableList = new QListWidget(this);
    visibleList = new QListWidget(this);
    addButton = new QPushButton("&>>", this);
    removeButton = new QPushButton("&<<", this);
    upButton = new QPushButton("&Up", this);
    downButton = new QPushButton("&Down", this);
    showTags = new QCheckBox("Show tags", this);
    rightJustify = new QCheckBox("Right justify column", this);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(addButton);
    middle->addWidget(removeButton);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addStretch();
    right->addWidget(upButton);
    right->addWidget(downButton);
    right->addStretch();
    // With their lists as buddies the '&' marks the key, not a character.
    auto* availableLabel = new QLabel("&Available", this);
    availableLabel->setBuddy(availableList);
    auto* visibleLabel = new QLabel("&Visible", this);
    visibleLabel->setBuddy(visibleList);
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(visibleLabel, 0, 2);
    grid->addWidget(availableList, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(visibleList, 1, 2);
    grid->addLayout(right, 1, 3);
    grid->addWidget(showTags, 2, 0);
    grid->addWidget(rightJustify, 2, 2);
    // Needs a selected available column; it is inserted at the visible list's current row, or at 0
    // when none is selected, and the returned rows are selected.
    connect(addButton, &QPushButton::clicked, this, [this] {
        if (availableList->currentRow() < 0) return;
        auto [a, v] =
            choice.add(availableList->currentRow(), std::max(0, visibleList->currentRow()));
        refresh(a, v);
    });
    connect(availableList, &QListWidget::itemDoubleClicked, addButton, &QPushButton::click);
    // Removal needs a selected visible column; the model returns the rows to select afterwards.
    connect(removeButton, &QPushButton::clicked, this, [this] {
        if (visibleList->currentRow() < 0) return;
        auto [a, v] = choice.remove(availableList->currentRow(), visibleList->currentRow());
        refresh(a, v);
    });
    connect(visibleList, &QListWidget::itemDoubleClicked, removeButton, &QPushButton::click);
    connect(upButton, &QPushButton::clicked, this, [this] {
        if (visibleList->currentRow() < 0) return;
        // up returns the moved column's new row, so the selection follows the column.
        refresh(availableList->currentRow(), choice.up(visibleList->currentRow()));
    });
    connect(downButton, &QPushButton::clicked, this, [this] {
        if (visibleList->currentRow() < 0) return;
        refresh(availableList->currentRow(), choice.down(visibleList->currentRow()));
    });
    // refresh blocks this signal, so it calls updateButtons itself.
    connect(visibleList, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    // The flag is written straight into the selected visible column; without a valid selection the
    // click is not stored.
    connect(rightJustify, &QCheckBox::clicked, this, [this](bool on) {
        const int v = visibleList->currentRow();
        if (v >= 0 && v < static_cast<int>(choice.visible.size()))
            choice.visible[static_cast<std::size_t>(v)].rightJustify = on;
    });
}

void ContentsColumnsPage::initPage() {
    // Any positive showTags counts as checked; okPage stores back 1 or 0.
    showTags->setChecked(m_pane.document().showTags > 0);
    choice.load(m_pane.document().contentsColumns);
    // Fills both lists and selects the first row of each, where it exists.
    refresh(0, 0);
}

void ContentsColumnsPage::refresh(int a, int v) {
    // Signals are off so that clearing and refilling the lists fires no currentRowChanged while
    // they are half built.
    availableList->blockSignals(true);
    visibleList->blockSignals(true);
    availableList->clear();
    for (const auto& [name, field] : choice.available) availableList->addItem(cp1252ToQt(name));
    visibleList->clear();
    for (const ColumnChoice& c : choice.visible) visibleList->addItem(cp1252ToQt(c.name));
    // A row outside the refilled list leaves that list with no selection, for example after the
    // last column moved away.
    if (a >= 0 && a < availableList->count()) availableList->setCurrentRow(a);
    if (v >= 0 && v < visibleList->count()) visibleList->setCurrentRow(v);
    availableList->blockSignals(false);
    visibleList->blockSignals(false);
    updateButtons();
}

void ContentsColumnsPage::updateButtons() {
    const int v = visibleList->currentRow();
    addButton->setEnabled(choice.canAdd());
    removeButton->setEnabled(choice.canRemove());
    upButton->setEnabled(choice.canUp(v));
    downButton->setEnabled(choice.canDown(v));
    rightJustify->setEnabled(choice.canAccept());
    // okButton is null until the sheet sets it; while the choice cannot be accepted, this page
    // disables OK for the whole sheet.
    if (okButton) okButton->setEnabled(choice.canAccept());
    // Shows the selected column's own right-justify flag.
    if (choice.canAccept() && v >= 0 && v < static_cast<int>(choice.visible.size()))
        rightJustify->setChecked(choice.visible[static_cast<std::size_t>(v)].rightJustify);
}

void ContentsColumnsPage::okPage() {
    m_pane.document().showTags = showTags->isChecked() ? 1 : 0;
    // The model writes the visible columns back into the document's contents columns.
    choice.apply(m_pane.document().contentsColumns);
}

// ---- Styles -----------------------------------------------------------------------

ContentsStylesPage::ContentsStylesPage(ContentsView& pane)
    : CZtvPropertyPage("Styles"), m_pane(pane) {
    auto* form = new QGridLayout(this);
    concatenate = new QCheckBox("Concatenate adjacent title lines", this);
    separateLines = new QCheckBox("Put adjacent title styles on separate lines ", this);
    // Each of the four title combos offers the same kTitleStyleChoices list.
    for (QComboBox*& box : titles) {
        box = new QComboBox(this);
        for (const char* name : kTitleStyleChoices) box->addItem(name);
    }
    baseOnlyWithDescription = new QCheckBox("Only show Base if Base Description is present", this);
    base = new QComboBox(this);
    for (const char* name : kBaseStyles) base->addItem(name);
    baseColumn = new QComboBox(this);
    for (const char* name : kBaseColumns) baseColumn->addItem(name);
    actualPageNumbers = new QCheckBox("Use actual page numbers instead of PageNumber style", this);
    int row = 0;
    form->addWidget(new QLabel("First title style:", this), row, 0);
    // row++ runs after the call, so the label and combo share a row and the next widget starts a
    // new one.
    form->addWidget(titles[0], row++, 1);
    form->addWidget(concatenate, row++, 0, 1, 2);
    form->addWidget(separateLines, row++, 0, 1, 2);
    form->addWidget(new QLabel("Additional title styles:", this), row, 0);
    for (int i = 1; i < 4; ++i) form->addWidget(titles[i], row++, 1);
    form->addWidget(baseOnlyWithDescription, row++, 0, 1, 2);
    form->addWidget(new QLabel("Base style:", this), row, 0);
    form->addWidget(base, row++, 1);
    form->addWidget(new QLabel("Base Column value:", this), row, 0);
    form->addWidget(baseColumn, row++, 1);
    form->addWidget(actualPageNumbers, row++, 0, 1, 2);
    // Only the first title is always editable; concatenation controls the additional ones.
    connect(concatenate, &QCheckBox::clicked, this, [this] { applyEnabling(); });
}

void ContentsStylesPage::initPage() {
    const CTabvane32Doc& doc = m_pane.document();
    concatenate->setChecked(doc.concatenateTitles != 0);
    separateLines->setChecked(doc.titlesOnSeparateLines != 0);
    baseOnlyWithDescription->setChecked(doc.baseOnlyWithDescription != 0);
    actualPageNumbers->setChecked(doc.realPageNumbers != 0);
    // A stored value outside 0..3 shows as the nearest end of the list.
    baseColumn->setCurrentIndex(std::clamp(doc.baseColumn, 0, 3));
    for (int i = 0; i < 4; ++i)
        titles[i]->setCurrentIndex(
            startingWith(titles[i], doc.titleStyles[static_cast<std::size_t>(i)].c_str()));
    base->setCurrentIndex(startingWith(base, doc.baseStyle.c_str()));
    applyEnabling();
}

void ContentsStylesPage::applyEnabling() {
    const bool on = concatenate->isChecked();
    for (int i = 1; i < 4; ++i) {
        titles[i]->setEnabled(on);
        // Disabled titles get no selection, so read() gives them empty text, and okPage stores
        // that empty text.
        if (!on) titles[i]->setCurrentIndex(-1);
    }
}

// Gathers the style names and the concatenate flag for leavePage's check and for okPage.
ContentsStylesChoice ContentsStylesPage::read() const {
    ContentsStylesChoice c;
    c.concatenate = concatenate->isChecked();
    for (int i = 0; i < 4; ++i) c.titles[i] = qtToCp1252(titles[i]->currentText());
    c.base = qtToCp1252(base->currentText());
    return c;
}

bool ContentsStylesPage::leavePage() {
    const std::string refusal = read().refusal();
    // An empty refusal lets the page be left; otherwise the page shows the refusal and returns
    // refuse's result.
    return refusal.empty() ? true : refuse(platform::UserText::systemText(refusal));
}

void ContentsStylesPage::okPage() {
    CTabvane32Doc& doc = m_pane.document();
    const ContentsStylesChoice c = read();
    bool changed = false;
    // Names are compared ignoring case, so a change in case alone triggers no rebuild.
    auto differs = [](const std::string& a, const char* b) {
        return platform::compareNoCase(a, b) != 0;
    };
    for (int i = 0; i < 4; ++i)
        changed |= differs(c.titles[i], doc.titleStyles[static_cast<std::size_t>(i)].c_str());
    changed |= differs(c.base, doc.baseStyle.c_str());
    // Each check box gives 0 or 1 and baseColumn its index; each entry lines up with the stored
    // field of the same index below.
    const int ints[5] = {concatenate->isChecked(), baseOnlyWithDescription->isChecked(),
                         baseColumn->currentIndex(), actualPageNumbers->isChecked(),
                         separateLines->isChecked()};
    int* stored[5] = {&doc.concatenateTitles, &doc.baseOnlyWithDescription, &doc.baseColumn,
                      &doc.realPageNumbers, &doc.titlesOnSeparateLines};
    for (int i = 0; i < 5; ++i) {
        // Each field is compared before it is overwritten, so changed reflects the values that
        // were in the document.
        changed |= *stored[i] != ints[i];
        *stored[i] = ints[i];
    }
    // The names are written even when only their case differs, but only a real change rebuilds
    // below.
    for (int i = 0; i < 4; ++i) doc.titleStyles[static_cast<std::size_t>(i)] = c.titles[i];
    doc.baseStyle = c.base;
    // The rebuild runs under a wait cursor and marks the document modified; rebuilt tells the
    // owner that it happened.
    if (changed) {
        WaitCursor wait;
        rebuildContents(doc);
        doc.propertiesChanged = 1;
        doc.SetModifiedFlag(true);
        rebuilt = true;
    }
}

// ---- General ----------------------------------------------------------------------

ContentsGeneralPage::ContentsGeneralPage(ContentsView& pane)
    : CZtvPropertyPage("General"), m_pane(pane) {
    auto* form = new QGridLayout(this);
    printWithTables = new QCheckBox("Print the Table of Contents when tables are printed", this);
    printFirst = new QCheckBox("Print Table of Contents before tables", this);
    pageNumbers = new QCheckBox("Number pages when printed", this);
    roman = new QCheckBox("Use Roman numerals  for page numbers", this);
    uppercase = new QCheckBox("Use uppercase Roman numerals", this);
    header = new QLineEdit(this);
    footer = new QLineEdit(this);
    // The header and footer fields each take up to 255 characters.
    DocumentTextValidator::install(header, 255);
    DocumentTextValidator::install(footer, 255);
    hideDuplicates = new QCheckBox("Hide duplicate tables", this);
    rowLines = new QCheckBox("Draw thin lines between rows", this);
    hideBorder = new QCheckBox("Hide horizontal borders", this);
    int row = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{printWithTables, printFirst, pageNumbers,
                                                      roman, uppercase})
        form->addWidget(w, row++, 0, 1, 2);
    form->addWidget(new QLabel("Header:", this), row, 0);
    form->addWidget(header, row++, 1);
    form->addWidget(new QLabel("Footer:", this), row, 0);
    form->addWidget(footer, row++, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{hideDuplicates, rowLines, hideBorder})
        form->addWidget(w, row++, 0, 1, 2);
    // Unchecking page numbers also clears both Roman options, so none stays checked while
    // disabled.
    connect(pageNumbers, &QCheckBox::clicked, this, [this](bool on) {
        if (!on) {
            roman->setChecked(false);
            uppercase->setChecked(false);
        }
        applyEnabling();
    });
    connect(roman, &QCheckBox::clicked, this, [this](bool on) {
        if (!on) uppercase->setChecked(false);
        applyEnabling();
    });
    connect(printWithTables, &QCheckBox::clicked, this, [this] { applyEnabling(); });
}

void ContentsGeneralPage::initPage() {
    ContentsGeneralChoice c;
    c.loadFrom(m_pane.document());
    printWithTables->setChecked(c.printWithTables);
    // This option is read from the Options profile section, not from the document; when it is
    // missing it defaults to off.
    printFirst->setChecked(platform::profile().getInt("Options", "PrintTOCFirst", 0) != 0);
    pageNumbers->setChecked(c.pageNumbers);
    roman->setChecked(c.roman);
    uppercase->setChecked(c.uppercase);
    header->setText(cp1252ToQt(c.header));
    footer->setText(cp1252ToQt(c.footer));
    hideDuplicates->setChecked(c.hideDuplicates);
    rowLines->setChecked(c.rowLines);
    hideBorder->setChecked(c.hideBorder);
    applyEnabling();
}

// The options form a chain: numbering enables Roman, and Roman enables uppercase.
void ContentsGeneralPage::applyEnabling() {
    printFirst->setEnabled(printWithTables->isChecked());
    roman->setEnabled(pageNumbers->isChecked());
    uppercase->setEnabled(roman->isChecked());
}

void ContentsGeneralPage::okPage() {
    ContentsGeneralChoice c;
    c.printWithTables = printWithTables->isChecked();
    c.pageNumbers = pageNumbers->isChecked();
    c.roman = roman->isChecked();
    c.uppercase = uppercase->isChecked();
    c.header = qtToCp1252(header->text());
    c.footer = qtToCp1252(footer->text());
    c.hideDuplicates = hideDuplicates->isChecked();
    c.rowLines = rowLines->isChecked();
    c.hideBorder = hideBorder->isChecked();
    CTabvane32Doc& doc = m_pane.document();
    // A true result from storeInto triggers the rebuild, the same as the Styles page.
    if (c.storeInto(doc)) {
        WaitCursor wait;
        rebuildContents(doc);
        doc.propertiesChanged = 1;
        doc.SetModifiedFlag(true);
        rebuilt = true;
    }
    // Written to the profile on every OK, whether or not the document changed.
    platform::profile().writeInt("Options", "PrintTOCFirst", printFirst->isChecked() ? 1 : 0);
}

// ---- Font -------------------------------------------------------------------------

ContentsFontPage::ContentsFontPage(ContentsView& pane) : CZtvPropertyPage("Font"), m_pane(pane) {
    auto* grid = new QGridLayout(this);
    faces = new QListWidget(this);
    sizes = new QListWidget(this);
    bold = new QCheckBox("Bold", this);
    italic = new QCheckBox("Italic", this);
    example = new CMemDCButton(this);
    example->setMinimumSize(240, 48);
    // The page filters the example's events so that a resize redraws it.
    example->installEventFilter(this);
    grid->addWidget(new QLabel("Font", this), 0, 0);
    grid->addWidget(new QLabel("Size", this), 0, 1);
    grid->addWidget(faces, 1, 0);
    grid->addWidget(sizes, 1, 1);
    grid->addWidget(bold, 2, 0);
    grid->addWidget(italic, 2, 1);
    grid->addWidget(new QLabel("Example", this), 3, 0);
    grid->addWidget(example, 4, 0, 1, 2);
    connect(sizes, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (text.isEmpty()) return;
        // The list text becomes the height in tenths of a point that drawExample expects.
        working.lfHeight = fontSizeTenths(text.toStdString());
        drawExample();
    });
    connect(faces, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (text.isEmpty()) return;
        working.setFaceName(qtToCp1252(text));
        drawExample();
    });
    connect(bold, &QCheckBox::clicked, this, [this](bool on) {
        // 700 is the weight initPage reads as bold, and 400 is normal.
        working.lfWeight = on ? 700 : 400;
        drawExample();
    });
    connect(italic, &QCheckBox::clicked, this, [this](bool on) {
        working.lfItalic = on ? 1 : 0;
        drawExample();
    });
}

bool ContentsFontPage::eventFilter(QObject* watched, QEvent* event) {
    // The example keeps its centre when the page is laid out again.
    if (watched == example && event->type() == QEvent::Resize) drawExample();
    return CZtvPropertyPage::eventFilter(watched, event);
}

void ContentsFontPage::drawExample() {
    // The box is drawn at its laid-out size; a resize since asks for a new surface.
    const QSize size = example->size();
    // A missing surface, or one of another size, is created again at the button's current size.
    if (example->surface().isNull() || example->surface().deviceIndependentSize().toSize() != size)
        example->createMemDC();
    // The braces end the QPainterDC before painter.end() is called.
    QPainter painter(&example->surface());
    {
        QPainterDC dc(painter);
        const platform::Rect box{0, 0, size.width(), size.height()};
        dc.fillRect(box, {platform::BrushStyle::Solid,
                          platform::systemColour(platform::SystemColour::Window)});
        // The working height is in tenths of a point: a point font at 96
        // pixels an inch.
        platform::LogFont f = working;
        const int tenths = std::max(1, std::abs(f.lfHeight));
        // Rounds to pixels at 96 per inch: 12 pt is 120 tenths, and (11520 + 360) / 720 gives 16;
        // the negative value asks for the character height.
        f.lfHeight = -std::max(1, (tenths * 96 + 360) / 720);
        dc.selectFont(f);
        dc.setTextColour(platform::systemColour(platform::SystemColour::WindowText));
        dc.setBackMode(platform::BackMode::Transparent);
        const std::string text = "Example - " + working.faceName();
        const platform::Size extent = dc.textExtent(text);
        // Centred in the box, then moved 2 pixels right and down.
        dc.textOut({box.left + (box.right - box.left - extent.cx) / 2 + 2,
                    box.top + (box.bottom - box.top - extent.cy) / 2 + 2},
                   text);
    }
    painter.end();
    example->update();
}

void ContentsFontPage::initPage() {
    // Filling and selecting the lists fires the handlers that overwrite working, so the document
    // font is kept in start and put back below.
    working = m_pane.document().contentsFont;
    bold->setChecked(working.lfWeight == 700);
    italic->setChecked(working.lfItalic != 0);
    const platform::LogFont start = working;
    faces->clear();
    for (const std::string& face : platform::buildPrinterFontList())
        faces->addItem(cp1252ToQt(face));
    for (int i = 0; i < faces->count(); ++i) {
        const std::string face = qtToCp1252(faces->item(i)->text());
        // Selects the first face whose name starts with the stored face, ignoring case; with no
        // match, no face is selected.
        if (platform::compareNoCase(face.substr(0, start.faceName().size()), start.faceName()) ==
            0) {
            faces->setCurrentRow(i);
            break;
        }
    }
    sizes->clear();
    for (const char* size : fontSizeNames) sizes->addItem(size);
    // The stored height may be negative; its size in the list is found from its magnitude.
    const int height = start.lfHeight < 0 ? -start.lfHeight : start.lfHeight;
    sizes->setCurrentRow(fontSizeIndex(height));
    working = start;
    drawExample();
}

void ContentsFontPage::okPage() {
    // The font is stored as edited, with its height in tenths of a point.
    m_pane.document().contentsFont = working;
}

// ---- the sheet ----------------------------------------------------------------------

ContentsSheet::ContentsSheet(ContentsView& pane, QWidget* parent)
    : PropertySheet("Contents Properties", parent), m_pane(pane) {
    setHelpTopic(cmd::FormatContents);
    columns = new ContentsColumnsPage(pane);
    styles = new ContentsStylesPage(pane);
    general = new ContentsGeneralPage(pane);
    font = new ContentsFontPage(pane);
    // The pages show in this order: Columns, Styles, General, Font.
    addPage(columns);
    addPage(styles);
    addPage(general);
    addPage(font);
    // Gives the Columns page the sheet's OK button, so updateButtons can disable it.
    columns->okButton = buttons()->button(QDialogButtonBox::Ok);
}

// Always succeeds: it saves the column headings, marks the properties changed, and has the pane
// apply its settings and redraw the contents.
bool ContentsSheet::applySheet() {
    CTabvane32Doc& doc = m_pane.document();
    // The columns are the user's: written to the user folder, never the
    // program folder.
    CColumnDoc& heading = doc.contentsColumns.columns;
    heading.fileName = contentsHeadingWritePath();
    heading.saveSummary();
    doc.propertiesChanged = 1;
    m_pane.applySettings();
    m_pane.refreshContents();
    return true;
}
