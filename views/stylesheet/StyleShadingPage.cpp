/*
 * Settings page for row shading: activatePage copies the odd and even colours and four switches
 * from the shared settings into the controls, the controls edit them, and leavePage writes them
 * back before okPage hands the settings to shadingPageOk. Colour picks land in m_odd and m_even as
 * the combos change, so leavePage stores those members rather than reading the combos.
 */
#include <QFormLayout>

#include "engine/CTabvane32Doc.h"
#include "views/stylesheet/StylePages.h"
#include "windoc/FormatChoices.h"

CStyleShading::CStyleShading(StyleSheetSettings& settings, CTabvane32Doc& document)
    : StylePage(QStringLiteral("Shading"), settings, document),
      enable(new QCheckBox(QStringLiteral("Enable row shading"), this)),
      evenSwitch(new QCheckBox(QStringLiteral("Colour of even lines"), this)),
      followHidden(new QCheckBox(QStringLiteral("Apply to following empty lines"), this)),
      follow(new QCheckBox(QStringLiteral("Apply to following empty lines"), this)),
      odd(new ColorCombo(this)),
      even(new ColorCombo(this)) {
    // evenSwitch and followHidden are never put in the layout; they only carry shadeAbsolute and
    // shadeFollowPercent from activatePage to leavePage unchanged.
    evenSwitch->hide();
    followHidden->hide();
    auto* form = new QFormLayout(this);
    form->addRow(enable);
    form->addRow(QStringLiteral("Colour of odd lines:"), odd);
    form->addRow(QStringLiteral("Colour of even lines:"), even);
    form->addRow(follow);
    connect(enable, &QCheckBox::clicked, this, &CStyleShading::updateShadingControls);
    connect(evenSwitch, &QCheckBox::clicked, this, &CStyleShading::updateShadingControls);
    // choose turns the picked index into the colour kept in m_odd.
    connect(odd, &QComboBox::currentIndexChanged, this, [this](int i) { odd->choose(i, m_odd); });
    connect(even, &QComboBox::currentIndexChanged, this,
            [this](int i) { even->choose(i, m_even); });
}

void CStyleShading::activatePage() {
    m_odd = s.percentShadingColour;
    m_even = s.absoluteShadingColour;
    odd->fill(backgroundColourNames(), kBackgroundOtherIndex, m_odd);
    even->fill(backgroundColourNames(), kBackgroundOtherIndex, m_even);
    enable->setChecked(s.shadePercent);
    evenSwitch->setChecked(s.shadeAbsolute);
    followHidden->setChecked(s.shadeFollowPercent);
    follow->setChecked(s.shadeFollowAbsolute);
    updateShadingControls();
}

void CStyleShading::updateShadingControls() {
    // Only the master switch decides; evenSwitch's own state is not read, so its click just reruns
    // this with the same result.
    const bool on = enable->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{odd, even, followHidden, follow})
        w->setEnabled(on);
}

bool CStyleShading::leavePage() {
    s.percentShadingColour = m_odd;
    s.absoluteShadingColour = m_even;
    s.shadePercent = enable->isChecked();
    s.shadeAbsolute = evenSwitch->isChecked();
    s.shadeFollowPercent = followHidden->isChecked();
    s.shadeFollowAbsolute = follow->isChecked();
    return true;
}

void CStyleShading::okPage() {
    shadingPageOk(s, doc);
}
