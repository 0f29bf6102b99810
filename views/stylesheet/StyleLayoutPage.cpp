/*
 * Provides the Layout page: paper margins, logo border, paper size, orientation, stretching and
 * scaling, side text width and no auto first span. Lengths are shown and read in metric or not by
 * the startup setting's useMetric, read afresh at each call. leavePage sends all typed lengths to
 * checkLayout, which either refuses with a message or returns the values and margin texts stored
 * here; okPage copies those texts into the document defaults and passes the record to layoutPageOk
 * with the profile.
 */
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "engine/CTabvane32Doc.h"
#include "engine/StylePageRules.h"
#include "engine/model/StartupSettings.h"
#include "platform/Profile.h"
#include "views/stylesheet/StylePages.h"

CStyleLayout::CStyleLayout(StyleSheetSettings& settings, CTabvane32Doc& document)
    : StylePage(QStringLiteral("Layout"), settings, document),
      useLogoBorder(new QCheckBox(QStringLiteral("Use Logo border:"), this)),
      logoBorder(new QLineEdit(this)),
      paper(new QComboBox(this)),
      orientation(new QButtonGroup(this)),
      stretch(new QCheckBox(QStringLiteral("Stretch tables to page size"), this)),
      noHorizontalStretch(new QCheckBox(QStringLiteral("Don't stretch horizontally"), this)),
      noCaptionStretch(new QCheckBox(QStringLiteral("Don't stretch captions"), this)),
      noScaling(new QCheckBox(QStringLiteral("Don't scale tables to fit page"), this)),
      sideText(new QCheckBox(QStringLiteral("Side text width"), this)),
      sideWidth(new QLineEdit(this)),
      noAutoFirstSpan(new QComboBox(this)) {
    auto* top = new QVBoxLayout(this);
    auto* paperBox = new QGroupBox(QStringLiteral("Paper Settings"), this);
    auto* paperLayout = new QFormLayout(paperBox);
    const char* labels[] = {"&Left:", "&Right:", "&Top:", "&Bottom:"};
    for (std::size_t i = 0; i < 4; ++i) {
        margins[i] = new QLineEdit(paperBox);
        paperLayout->addRow(QString::fromLatin1(labels[i]), margins[i]);
    }
    paperLayout->addRow(useLogoBorder, logoBorder);
    paperLayout->addRow(QStringLiteral("Paper Size:"), paper);
    top->addWidget(paperBox);
    auto* orientationBox = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* orientationLayout = new QHBoxLayout(orientationBox);
    const char* names[] = {"Automatic", "Landscape", "Portrait"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(names[i]), orientationBox);
        orientation->addButton(b, i);
        orientationLayout->addWidget(b);
    }
    top->addWidget(orientationBox);
    for (QCheckBox* c : {stretch, noHorizontalStretch, noCaptionStretch, noScaling})
        top->addWidget(c);
    auto* side = new QHBoxLayout;
    side->addWidget(sideText);
    side->addWidget(sideWidth);
    top->addLayout(side);
    auto* span = new QFormLayout;
    for (const char* n : {"0", "1", "2", "3", "4"})
        noAutoFirstSpan->addItem(QString::fromLatin1(n));
    span->addRow(QStringLiteral("No auto first span:"), noAutoFirstSpan);
    top->addLayout(span);

    // Turning stretch off also clears its two sub-options, so a box that updateControls disables
    // is never left checked.
    connect(stretch, &QCheckBox::clicked, this, [this] {
        if (!stretch->isChecked()) {
            noCaptionStretch->setChecked(false);
            noHorizontalStretch->setChecked(false);
        }
        updateControls();
    });
    connect(useLogoBorder, &QCheckBox::clicked, this, [this] { updateControls(); });
    connect(sideText, &QCheckBox::clicked, this, [this] {
        // Unchecking clears the width; checking with an empty field fills 25.4 when metric, else
        // 1.0.
        if (!sideText->isChecked())
            sideWidth->clear();
        else if (sideWidth->text().isEmpty())
            sideWidth->setText(metric() ? QStringLiteral("25.4") : QStringLiteral("1.0"));
        updateControls();
    });
}

bool CStyleLayout::metric() const {
    return startupSettings().useMetric != 0;
}

// Each dependent control is enabled only while the box it hangs on is checked.
void CStyleLayout::updateControls() {
    sideWidth->setEnabled(sideText->isChecked());
    noCaptionStretch->setEnabled(stretch->isChecked());
    noHorizontalStretch->setEnabled(stretch->isChecked());
    logoBorder->setEnabled(useLogoBorder->isChecked());
}

void CStyleLayout::activatePage() {
    const bool m = metric();
    // Stored values outside 0 to 4, such as 9, show as 4, the last of the five entries.
    noAutoFirstSpan->setCurrentIndex(std::clamp(s.noAutoFirstSpan, 0, 4));
    for (std::size_t i = 0; i < 4; ++i)
        margins[i]->setText(QString::fromStdString(lengthText(shownMargin(s.margins[i]), m)));
    useLogoBorder->setChecked(s.logoBorderOn);
    // With the logo border off, its field shows the bottom margin as a starting value.
    logoBorder->setText(QString::fromStdString(
        lengthText(shownMargin(s.logoBorderOn ? s.logoBorder : s.margins[MarginBottom]), m)));
    sideWidth->setText(QString::fromStdString(lengthText(shownSideWidth(s.sideTextWidth), m)));
    // Cleared and refilled at each activation, each paper carrying its code as item data, which
    // leavePage stores.
    paper->clear();
    for (const PaperChoice& p : layoutPapers()) paper->addItem(QString::fromLatin1(p.name), p.code);
    paper->setCurrentIndex(paperChoiceIndex(s.paperSize));
    sideText->setChecked(s.sideTextFixed);
    // An orientation with no button, such as 5, leaves the buttons as they were.
    if (QAbstractButton* b = orientation->button(s.orientation)) b->setChecked(true);
    stretch->setChecked(s.stretch);
    noScaling->setChecked(s.fixedScale);
    noCaptionStretch->setChecked(s.noCaptionStretch);
    noHorizontalStretch->setChecked(s.noHorizontalStretch);
    // Normalises what the record may hold: no width shown without side text, no caption stretch
    // without stretch.
    if (!sideText->isChecked()) sideWidth->clear();
    if (!stretch->isChecked()) noCaptionStretch->setChecked(false);
    updateControls();
}

bool CStyleLayout::leavePage() {
    LayoutTexts texts;
    for (std::size_t i = 0; i < 4; ++i) texts.margins[i] = margins[i]->text().toStdString();
    texts.logoBorder = logoBorder->text().toStdString();
    texts.logoBorderOn = useLogoBorder->isChecked();
    texts.sideText = sideText->isChecked();
    texts.sideWidth = sideWidth->text().toStdString();
    LayoutValues values;
    // Nothing is stored unless checkLayout accepts every text, so a refused length leaves the
    // record unchanged.
    if (const auto message = checkLayout(texts, metric(), values))
        return refuse(platform::UserText::systemText(*message));  // words and numbers
    s.margins = values.margins;
    m_marginTexts = values.marginTexts;
    // Marks that m_marginTexts holds checked texts, so okPage copies them only after leavePage has
    // succeeded at least once.
    m_marginsChecked = true;
    s.logoBorder = values.logoBorder;
    // With side text off, the stored side width stays as it was.
    if (texts.sideText) s.sideTextWidth = values.sideTextWidth;
    s.logoBorderOn = texts.logoBorderOn;
    s.sideTextFixed = texts.sideText;
    // No checked orientation stores 0, Automatic.
    s.orientation = std::max(0, orientation->checkedId());
    s.stretch = stretch->isChecked();
    s.fixedScale = noScaling->isChecked();
    s.noCaptionStretch = noCaptionStretch->isChecked();
    s.noHorizontalStretch = noHorizontalStretch->isChecked();
    // An index of -1 means no paper is selected, and the stored size stays.
    if (paper->currentIndex() >= 0) s.paperSize = paper->currentData().toInt();
    s.noAutoFirstSpan = std::max(0, noAutoFirstSpan->currentIndex());
    return true;
}

void CStyleLayout::okPage() {
    // Documents made later in this run start from the margins the user
    // settled on; they are kept only when the sheet is confirmed.
    if (m_marginsChecked)
        for (std::size_t i = 0; i < 4; ++i) documentDefaults().marginTexts[i] = m_marginTexts[i];
    layoutPageOk(s, doc, platform::profile());
}
