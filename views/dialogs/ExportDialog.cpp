/*
 * Lets the user choose how a document is exported and checks the choices before closing. The
 * kBoxes table ties each check box to a bool field of ExportChoices through a pointer to member,
 * so showChoices and readControls each copy all the boxes in a single loop. The constructor loads
 * the choices from the profile, builds the controls and then shows the choices in them. Clicking a
 * format runs applyFormat from kFormatRules, and the file-splitting, style and join boxes run
 * updateNameControls. accept reads the controls into m_choices, passes them with facts about the
 * document to acceptExportChoices, and either shows the refusal message and stays open or closes
 * the dialog.
 */
#include "views/dialogs/ExportDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <iterator>

#include "engine/CTabvane32Doc.h"
#include "engine/model/TitleStyleChoices.h"
#include "export/ExcelExportOptions.h"
#include "export/TableDocumentExport.h"
#include "platform/Cp1252.h"
#include "platform/Host.h"
#include "platform/Profile.h"
#include "views/controls/BrowseRow.h"
#include "views/controls/DialogHelp.h"
#include "views/controls/WhiteBackground.h"
#include "windoc/PathField_qt.h"
#include "windoc/QtText_qt.h"

namespace {

// One row of kBoxes: the box index, its label, and the ExportChoices field it shows and sets.
struct BoxSpec {
    ExportDialog::Box box;
    const char* text;
    bool ExportChoices::*member;
};

// Every check box with the choice it shows; the order is the order of
// BoxCount's enumeration.
constexpr BoxSpec kBoxes[] = {
    {ExportDialog::OpenWhenExported, "&Open file when exported",
     &ExportChoices::browseWhenExported},
    {ExportDialog::JoinLeft, "&Join left headings for Excel/HTML export", &ExportChoices::joinLeft},
    {ExportDialog::SuppressPercent, "Suppress % signs in tables", &ExportChoices::suppressPercent},
    {ExportDialog::SuppressSignif, "Suppress sig letters and symbols in tables",
     &ExportChoices::suppressSignif},
    {ExportDialog::ForceNonnumToZero, "Export non-numeric cells as zero",
     &ExportChoices::forceNonnumToZero},
    {ExportDialog::PercentsOnly, "Export percentage rows only", &ExportChoices::percentsOnly},
    {ExportDialog::SuppressPercentages, "Suppress percentages",
     &ExportChoices::suppressPercentages},
    {ExportDialog::ColWidth, "Maintain column width proportions", &ExportChoices::colWidth},
    {ExportDialog::TotalsOnly, "Total columns only", &ExportChoices::totalsOnly},
    {ExportDialog::UsePrevPath, "Use previous export path", &ExportChoices::usePrevPath},
    {ExportDialog::SuppressPage, "Suppress page suffix for single files",
     &ExportChoices::suppressPage},
    {ExportDialog::RtfLogos, "Export Logos", &ExportChoices::rtfLogos},
    {ExportDialog::WordSP3, "Export RTF for Word 2000 SP2 or higher", &ExportChoices::wordSP3},
    {ExportDialog::RtfToc, "Include TOC", &ExportChoices::rtfToc},
    {ExportDialog::RtfCenter, "Center data values", &ExportChoices::rtfCenter},
    {ExportDialog::JoinLiterally, "Join captions literally", &ExportChoices::joinLiterally},
    {ExportDialog::JoinTitles, "Join titles", &ExportChoices::joinTitles},
    {ExportDialog::UseStyles, "Use styles for filenames", &ExportChoices::useStyles},
    {ExportDialog::ShowAnnotated, "Show annotated pages only", &ExportChoices::showAnnotated},
};
// Catches a box added to the enumeration without a row here. Each row is stored under its own box
// value, so lookups never depend on its position in the table.
static_assert(std::size(kBoxes) == ExportDialog::BoxCount);

// The position of each label is the format number used by exportAs, kFormatRules and checkedIndex.
constexpr const char* kFormatTexts[5] = {"&Excel (CSV)", "&Smart Excel (CSV)", "&Word (RTF)",
                                         "&HTML", "&Vantel"};

// What choosing a format does to the format-bound controls.
struct FormatRule {
    bool excelGroup;   // the Excel group and its sig-letters box enabled
    bool excelOthers;  // the Excel group's other four boxes enabled
    bool wordShown;    // the Word 2000 box shown and enabled
    bool colWidthShown;
    bool logosShown;
    bool joinLeftShown;
    bool rtfShown;     // Include TOC and Center data values
    const char* word;  // in the per-page and join-left labels
};

// Indexed by format number. For example, RTF (row 2) disables the Excel group, shows the Word
// 2000, Logos, TOC and Center boxes, hides Join left, and uses "RTF" in the labels.
constexpr FormatRule kFormatRules[5] = {
    {true, true, false, false, false, true, false, "CSV"},    // CSV
    {true, true, false, false, false, true, false, "CSV"},    // smart CSV
    {false, false, true, false, true, false, true, "RTF"},    // RTF
    {false, false, false, true, false, true, false, "HTML"},  // HTML
    {true, false, false, false, false, true, false, "CSV"},   // the reporting tool's CSV
};

// The first item that begins with text, ignoring case, as a Windows list
// selects a string; -1 for none.
int itemStartingWith(const QComboBox* list, const std::string& text) {
    // The item text is converted to a std::string and compared case-insensitively, as a prefix,
    // against the stored title.
    for (int i = 0; i < list->count(); ++i)
        if (platform::startsWithNoCase(list->itemText(i).toStdString(), text)) return i;
    // Returning -1 makes setCurrentIndex leave the list with no selection.
    return -1;
}

int checkedIndex(QRadioButton* const* buttons, int count) {
    for (int i = 0; i < count; ++i)
        if (buttons[i]->isChecked()) return i;
    // When no button is checked, the first option (index 0) is used.
    return 0;
}

}  // namespace

ExportDialog::ExportDialog(CTabvane32Doc& doc, int currentPage, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_currentPage(currentPage), m_documentPath(doc.GetPathName()) {
    setWindowTitle(QStringLiteral("Export"));
    setWhiteBackground(this);

    // The loaded choices depend on the profile, the Excel export options and the document's path.
    m_choices = loadExportChoices(platform::profile(), excelExportOptions, m_documentPath);
    // The controls must exist before showChoices puts values into them.
    buildControls();
    showChoices();
}

void ExportDialog::buildControls() {
    // Every box is created up front; the code below places each one into a layout by its index.
    for (const BoxSpec& s : kBoxes)
        m_boxes[s.box] = new QCheckBox(QString::fromLatin1(s.text), this);

    auto* formats = new QGroupBox(QStringLiteral("Export as"), this);
    auto* formatLayout = new QVBoxLayout(formats);
    auto* formatGroup = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        m_formats[i] = new QRadioButton(QString::fromLatin1(kFormatTexts[i]), formats);
        // The button ids equal the format numbers, and the group keeps exactly one format checked.
        formatGroup->addButton(m_formats[i], i);
        formatLayout->addWidget(m_formats[i]);
        // clicked fires only on user action, which is why showChoices calls applyFormat itself for
        // the loaded format.
        connect(m_formats[i], &QRadioButton::clicked, this, [this, i] { applyFormat(i); });
    }

    auto* pages = new QGroupBox(QStringLiteral("Pages"), this);
    auto* pageLayout = new QGridLayout(pages);
    auto* rangeGroup = new QButtonGroup(this);
    const char* rangeTexts[3] = {"&All", "&Current page", "&Pages:"};
    m_pageList = new QLineEdit(pages);
    // Room for sixteen '0' digits in the current font.
    m_pageList->setMinimumWidth(m_pageList->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
    for (int i = 0; i < 3; ++i) {
        m_ranges[i] = new QRadioButton(QString::fromLatin1(rangeTexts[i]), pages);
        rangeGroup->addButton(m_ranges[i], i);
        pageLayout->addWidget(m_ranges[i], i, 0);
        connect(m_ranges[i], &QRadioButton::clicked, this,
                [this, i] { m_pageList->setEnabled(i == 2); });
    }
    pageLayout->addWidget(m_pageList, 2, 1);
    auto* hint = new QLabel(
        QStringLiteral(
            "Enter page numbers and/or page ranges separated by commas. For example 1,3,5-12"),
        pages);
    hint->setWordWrap(true);
    // The hint spans both grid columns on row 3, under the page list.
    pageLayout->addWidget(hint, 3, 0, 1, 2);

    auto* files = new QGroupBox(QStringLiteral("Files"), this);
    auto* fileLayout = new QVBoxLayout(files);
    auto* howGroup = new QButtonGroup(this);
    m_how[0] = new QRadioButton(QStringLiteral("Output pages to a &single file"), files);
    // applyFormat later rewrites this label with the word for the chosen format.
    m_how[1] = new QRadioButton(QStringLiteral("Output o&ne HTML file per page"), files);
    for (int i = 0; i < 2; ++i) {
        howGroup->addButton(m_how[i], i);
        fileLayout->addWidget(m_how[i]);
        connect(m_how[i], &QRadioButton::clicked, this, [this] { updateNameControls(); });
    }
    fileLayout->addWidget(m_boxes[UseStyles]);
    auto* titleLayout = new QFormLayout;
    for (int i = 0; i < 4; ++i) {
        m_titles[i] = new QComboBox(files);
        for (const char* style : kTitleStyleChoices)
            m_titles[i]->addItem(QString::fromLatin1(style));
        titleLayout->addRow(
            i == 0 ? QStringLiteral("First style:") : QStringLiteral("Additional style:"),
            m_titles[i]);
        // The join-titles box sits between the first style list and the three additional style
        // lists, which it controls.
        if (i == 0) titleLayout->addRow(m_boxes[JoinTitles]);
    }
    fileLayout->addLayout(titleLayout);
    auto* nameLayout = new QFormLayout;
    m_prefix = new QLineEdit(files);
    auto* pathRow = BrowseRow::forFolder(files, QStringLiteral("&Browse"), "Browse for folder");
    m_path = pathRow->edit();
    m_browse = pathRow->button();
    nameLayout->addRow(QStringLiteral("&Filename prefix:"), m_prefix);
    auto* pathLabel = new QLabel(QStringLiteral("E&xport path:"), files);
    pathLabel->setBuddy(m_path);
    nameLayout->addRow(pathLabel, pathRow);
    fileLayout->addLayout(nameLayout);
    fileLayout->addWidget(m_boxes[UsePrevPath]);
    fileLayout->addWidget(m_boxes[SuppressPage]);
    connect(m_boxes[UseStyles], &QCheckBox::clicked, this, [this] { updateNameControls(); });
    connect(m_boxes[JoinTitles], &QCheckBox::clicked, this, [this] { updateNameControls(); });
    connect(m_boxes[UsePrevPath], &QCheckBox::clicked, this, [this] { usePreviousPathClicked(); });

    auto* excel = new QGroupBox(QStringLiteral("Export To Excel"), this);
    // The name lets applyFormat find the group with findChild rather than through a member.
    excel->setObjectName(QStringLiteral("excelGroup"));
    auto* excelLayout = new QVBoxLayout(excel);
    for (Box b :
         {SuppressSignif, SuppressPercent, SuppressPercentages, ForceNonnumToZero, PercentsOnly})
        excelLayout->addWidget(m_boxes[b]);

    auto* options = new QVBoxLayout;
    for (Box b : {OpenWhenExported, JoinLeft, TotalsOnly, ColWidth, ShowAnnotated, RtfLogos, RtfToc,
                  RtfCenter, WordSP3, JoinLiterally})
        options->addWidget(m_boxes[b]);
    options->addWidget(excel);
    options->addStretch(1);
    // Kept for the setting it carries; never offered.
    m_boxes[JoinLiterally]->setVisible(false);
    // Writes to the profile at once, whether the dialog then ends with OK or Cancel.
    connect(m_boxes[WordSP3], &QCheckBox::clicked, this,
            [](bool on) { writeWordSP3(platform::profile(), on); });

    auto* left = new QVBoxLayout;
    left->addWidget(formats);
    left->addWidget(pages);
    left->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(files);
    columns->addLayout(options);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(dialogButtons(this, DialogButtons::OkCancel));
}

void ExportDialog::showChoices() {
    const ExportChoices& c = m_choices;
    // Each box is checked from its ExportChoices field through the pointer to member.
    for (const BoxSpec& s : kBoxes) m_boxes[s.box]->setChecked(c.*s.member);
    // exportAs, exportHow and pageRange index arrays of five, two and three buttons, so the loaded
    // values must fall in those ranges.
    m_formats[c.exportAs]->setChecked(true);
    m_how[c.exportHow]->setChecked(true);
    m_ranges[c.pageRange]->setChecked(true);
    m_pageList->setText(utf8ToQt(platform::UserText::typed(c.pageListText)));
    setPathField(*m_prefix, c.filenamePrefix);
    setPathField(*m_path, c.exportPath);
    // setChecked does not emit clicked, so the format rules are applied here directly.
    applyFormat(c.exportAs);
    m_pageList->setEnabled(c.pageRange == 2);
    for (int i = 0; i < 4; ++i)
        m_titles[i]->setCurrentIndex(itemStartingWith(m_titles[i], c.exportTitles[i]));
    // Runs last so it sees the checked boxes. When join-titles is unchecked, it also clears title
    // lists 1 to 3 that were just filled.
    updateNameControls();
}

void ExportDialog::applyFormat(int format) {
    const FormatRule& r = kFormatRules[format];
    // Disabling the group also disables the boxes inside it. Enabling it still lets the lines
    // below keep some of its boxes disabled.
    findChild<QGroupBox*>(QStringLiteral("excelGroup"))->setEnabled(r.excelGroup);
    m_boxes[SuppressSignif]->setEnabled(r.excelGroup);
    // For the reporting tool's CSV (format 4), the group is enabled but only the sig-letters box
    // can be used, because excelOthers is false.
    for (Box b : {SuppressPercent, ForceNonnumToZero, SuppressPercentages, PercentsOnly})
        m_boxes[b]->setEnabled(r.excelOthers);
    m_boxes[WordSP3]->setEnabled(r.wordShown);
    // The Word 2000 box is both hidden and disabled for every format except RTF.
    m_boxes[WordSP3]->setVisible(r.wordShown);
    m_boxes[ColWidth]->setVisible(r.colWidthShown);
    m_boxes[RtfLogos]->setVisible(r.logosShown);
    m_boxes[JoinLeft]->setVisible(r.joinLeftShown);
    m_boxes[RtfToc]->setVisible(r.rtfShown);
    m_boxes[RtfCenter]->setVisible(r.rtfShown);
    const QString word = QString::fromLatin1(r.word);
    // For example, HTML gives "Output one HTML file per page".
    m_how[1]->setText(QStringLiteral("Output one %1 file per page").arg(word));
    m_boxes[JoinLeft]->setText(QStringLiteral("Join left headings for %1 export").arg(word));
}

void ExportDialog::updateNameControls() {
    // The controls are enabled as a chain: per-page output enables use-styles, which enables the
    // first style list and join-titles, which enables the additional lists. Choosing a single file
    // disables all of them but leaves their check marks in place.
    const bool perPage = m_how[1]->isChecked();
    const bool useStyles = perPage && m_boxes[UseStyles]->isChecked();
    const bool join = useStyles && m_boxes[JoinTitles]->isChecked();
    m_boxes[UseStyles]->setEnabled(perPage);
    m_boxes[JoinTitles]->setEnabled(useStyles);
    m_titles[0]->setEnabled(useStyles);
    for (int i = 1; i < 4; ++i) m_titles[i]->setEnabled(join);
    // The result depends on join-titles being checked, not on it being enabled. Unchecking it
    // empties lists 1 to 3, which readControls then stores as empty titles.
    if (!m_boxes[JoinTitles]->isChecked())
        for (int i = 1; i < 4; ++i) m_titles[i]->setCurrentIndex(-1);
}

void ExportDialog::usePreviousPathClicked() {
    // Whatever path the user typed is replaced by the folder chosen from the profile for the box's
    // new state and the document path.
    setPathField(*m_path, exportFolderFor(platform::profile(), m_boxes[UsePrevPath]->isChecked(),
                                          m_documentPath));
}

ExportChoices ExportDialog::readControls() const {
    // Starts from the loaded choices, so fields that have no control keep their loaded values.
    ExportChoices c = m_choices;
    for (const BoxSpec& s : kBoxes) c.*s.member = m_boxes[s.box]->isChecked();
    // If no button in a set is checked, the value falls back to index 0.
    c.exportAs = checkedIndex(m_formats, 5);
    c.exportHow = checkedIndex(m_how, 2);
    c.pageRange = checkedIndex(m_ranges, 3);
    c.pageListText = qtToCp1252(m_pageList->text());
    // A list with no selection gives an empty title.
    for (int i = 0; i < 4; ++i) c.exportTitles[i] = m_titles[i]->currentText().toStdString();
    c.filenamePrefix = pathFieldText(*m_prefix);
    // The path is read with '/' passed as the extra argument; the prefix is read without one.
    c.exportPath = pathFieldText(*m_path, QLatin1Char('/'));
    return c;
}

void ExportDialog::accept() {
    // m_choices takes the controls' values before the check, so choices() reflects the edits even
    // when OK is refused.
    m_choices = readControls();
    ExportDocumentFacts facts;
    facts.currentPage = m_currentPage;
    facts.pageCount = m_doc.pageCount;
    facts.hasAttachments = m_doc.hasAttachments != 0;
    // The contents are computed only if acceptExportChoices calls this function.
    facts.contents = [this] { return exportContentsOf(m_doc); };
    m_outcome = std::make_unique<ExportDialogOutcome>(
        acceptExportChoices(m_choices, facts, platform::profile(), excelExportOptions));
    if (!m_outcome->accepted()) {
        // The check's own words, with the names and numbers it was given.
        platform::host().messageBox(platform::UserText::systemText(m_outcome->message),
                                    platform::MB_OK);
        // Returning without calling QDialog::accept keeps the dialog open for correction.
        return;
    }
    QDialog::accept();
}
