/*
 * Settings page for colouring values by up to three ranges: activatePage copies the ranges,
 * colours and exclusion switches from the settings into the controls, and leavePage parses the six
 * bounds, has checkValueRanges vet them and only then writes everything back. Colour picks are
 * kept in m_colours as the combos change. A range's bound and colour fields are usable only while
 * both its own switch and the master switch are on.
 */
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

#include <cstdio>

#include "engine/CTabvane32Doc.h"
#include "engine/StylePageRules.h"
#include "views/stylesheet/StylePages.h"
#include "windoc/FormatChoices.h"

namespace {
// %g keeps six significant digits and drops trailing zeros: 2.50 shows as 2.5 and 1234567 as
// 1.23457e+06.
QString numberText(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return QString::fromLatin1(buf);
}
}  // namespace

CStyleValues::CStyleValues(StyleSheetSettings& settings, CTabvane32Doc& document)
    : StylePage(QStringLiteral("Values"), settings, document),
      enable(new QCheckBox(QStringLiteral("Enable value ranges"), this)),
      excludeBase(new QCheckBox(QStringLiteral("Exclude Base row"), this)),
      excludeTotals(new QCheckBox(QStringLiteral("Exclude Total column"), this)),
      excludeSigs(new QCheckBox(QStringLiteral("Exclude significance items"), this)),
      foregroundColours(new QCheckBox(QStringLiteral("Apply colours to foreground"), this)),
      absolutes(new QRadioButton(QStringLiteral("Absolutes"), this)),
      percentages(new QRadioButton(QStringLiteral("Percentages"), this)) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(enable, 0, 0, 1, 2);
    grid->addWidget(excludeTotals, 0, 2, 1, 2);
    grid->addWidget(excludeBase, 1, 0, 1, 2);
    grid->addWidget(excludeSigs, 1, 2, 1, 2);
    for (std::size_t i = 0; i < 3; ++i) {
        const int row = 2 + static_cast<int>(i);
        use[i] = new QCheckBox(QStringLiteral("Use this range"), this);
        // Range i owns bounds 2i (from) and 2i+1 (to) and sits on grid row 2 + i.
        bounds[2 * i] = new QLineEdit(this);
        bounds[2 * i + 1] = new QLineEdit(this);
        colours[i] = new ColorCombo(this);
        grid->addWidget(use[i], row, 0);
        grid->addWidget(new QLabel(QStringLiteral("From:"), this), row, 1);
        grid->addWidget(bounds[2 * i], row, 2);
        grid->addWidget(new QLabel(QStringLiteral("to"), this), row, 3);
        grid->addWidget(bounds[2 * i + 1], row, 4);
        grid->addWidget(new QLabel(QStringLiteral("Colour:"), this), row, 5);
        grid->addWidget(colours[i], row, 6);
        connect(use[i], &QCheckBox::clicked, this, &CStyleValues::updateRangeControls);
        // Each handler captures its index i to update the matching m_colours entry.
        connect(colours[i], &QComboBox::currentIndexChanged, this,
                [this, i](int index) { colours[i]->choose(index, m_colours[i]); });
    }
    grid->addWidget(foregroundColours, 5, 0, 1, 3);
    auto* applyBox = new QGroupBox(QStringLiteral("Ranges apply to:"), this);
    auto* applyLayout = new QHBoxLayout(applyBox);
    // Moved into the group box so the two radio buttons sit together there; activatePage checks
    // one of them.
    absolutes->setParent(applyBox);
    percentages->setParent(applyBox);
    applyLayout->addWidget(absolutes);
    applyLayout->addWidget(percentages);
    grid->addWidget(applyBox, 6, 0, 1, 4);
    connect(enable, &QCheckBox::clicked, this, &CStyleValues::updateRangeControls);
}

void CStyleValues::activatePage() {
    for (std::size_t i = 0; i < 3; ++i) {
        m_colours[i] = s.rangeColours[i];
        colours[i]->fill(foregroundColourNames(), kForegroundOtherIndex, m_colours[i]);
        use[i]->setChecked(s.useRange[i]);
    }
    for (std::size_t i = 0; i < 6; ++i) bounds[i]->setText(numberText(s.rangeBounds[i]));
    enable->setChecked(s.valueRangesOn);
    (s.rangesApplyToAbsolutes ? absolutes : percentages)->setChecked(true);
    excludeBase->setChecked(s.excludeBase);
    excludeTotals->setChecked(s.excludeTotals);
    excludeSigs->setChecked(s.excludeSigs);
    foregroundColours->setChecked(s.colourForeground);
    updateRangeControls();
}

void CStyleValues::updateRangeControls() {
    for (std::size_t i = 0; i < 3; ++i) {
        // The use switches themselves stay enabled whatever the master switch says.
        const bool on = use[i]->isChecked() && enable->isChecked();
        bounds[2 * i]->setEnabled(on);
        bounds[2 * i + 1]->setEnabled(on);
        colours[i]->setEnabled(on);
    }
}

bool CStyleValues::leavePage() {
    std::array<double, 6> b{};
    // Each field is read by leadingNumber, so only its leading number counts.
    for (std::size_t i = 0; i < 6; ++i) b[i] = leadingNumber(bounds[i]->text().toStdString());
    std::array<int, 3> used{};
    for (std::size_t i = 0; i < 3; ++i) used[i] = use[i]->isChecked();
    // A message from checkValueRanges goes to refuse and the page returns before anything is
    // stored, so the settings keep their old values.
    if (const auto message = checkValueRanges(b, used, enable->isChecked()))
        return refuse(platform::UserText::systemText(*message));  // words and numbers
    s.rangeBounds = b;
    for (std::size_t i = 0; i < 3; ++i) s.rangeColours[i] = m_colours[i];
    s.useRange = used;
    s.valueRangesOn = enable->isChecked();
    // Stored as 1 or 0, the form activatePage tests.
    s.rangesApplyToAbsolutes = absolutes->isChecked() ? 1 : 0;
    s.excludeBase = excludeBase->isChecked();
    s.excludeTotals = excludeTotals->isChecked();
    s.excludeSigs = excludeSigs->isChecked();
    s.colourForeground = foregroundColours->isChecked();
    return true;
}
