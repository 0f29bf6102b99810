/*
 * Shows four fields of the shared startup settings in an Options dialog and writes them back only
 * from pressOk, so Cancel leaves the settings as they were. The outline colour list can only be
 * used while the outline box is ticked. m_custom holds the colour that pressOk stores, and each
 * selection in the list goes through the combo's choose call together with m_custom. runOptions
 * shows the dialog window-modal and reports whether OK closed it.
 */
#include "views/dialogs/COptionsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>

#include "engine/model/StartupSettings.h"
#include "views/controls/ColorCombo.h"
#include "views/controls/DialogHelp.h"
#include "windoc/CommandRegistry.h"
#include "windoc/FormatChoices.h"

COptionsDialog::COptionsDialog(QWidget* parent)
    : QDialog(parent),
      m_showOutlines(new QCheckBox(QStringLiteral("&Show outline around all cells"), this)),
      m_colour(new ColorCombo(this)),
      m_metric(new QCheckBox(QStringLiteral("Use metric measurements"), this)),
      m_noFlicker(new QCheckBox(QStringLiteral("Prevent redraw flicker"), this)) {
    setWindowTitle(QStringLiteral("Options"));
    const StartupSettings& settings = startupSettings();
    m_showOutlines->setChecked(settings.showBorder);
    m_noFlicker->setChecked(settings.noFlicker);
    // Hidden, but it still takes its value from the settings here and gives it back in pressOk, so
    // the stored flag survives a round trip unchanged.
    m_noFlicker->hide();
    m_metric->setChecked(settings.useMetric);
    m_custom = settings.cellColour;
    m_colour->fill(foregroundColourNames(), kForegroundOtherIndex, m_custom);
    // Sets the starting state directly, because the clicked connection below reacts only to user
    // clicks and not to setChecked.
    m_colour->setEnabled(m_showOutlines->isChecked());
    auto* form = new QFormLayout(this);
    form->addRow(m_showOutlines);
    form->addRow(QStringLiteral("Cell O&utline Colour:"), m_colour);
    form->addRow(m_metric);
    form->addRow(m_noFlicker);
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    form->addRow(buttons);
    connect(m_showOutlines, &QCheckBox::clicked, this,
            [this](bool on) { m_colour->setEnabled(on); });
    connect(m_colour, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_colour->choose(i, m_custom); });
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionsDialog::pressOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connectHelp(buttons, cmd::Options);
}

void COptionsDialog::pressOk() {
    StartupSettings& settings = startupSettings();
    settings.noFlicker = m_noFlicker->isChecked();
    settings.useMetric = m_metric->isChecked();
    settings.showBorder = m_showOutlines->isChecked();
    // The colour is taken from m_custom rather than from the combo's current index.
    settings.cellColour = m_custom;
    // The settings are written when the main window closes.
    accept();
}

bool runOptions(QWidget* parent) {
    COptionsDialog dialog(parent);
    // WindowModal blocks input only to the parent's window, not to the whole application.
    dialog.setWindowModality(Qt::WindowModal);
    return dialog.exec() == QDialog::Accepted;
}
