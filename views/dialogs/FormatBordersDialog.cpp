/*
 * Edits a table's border settings, starting from a copy of the caller's BorderChoice held in
 * m_result. openBorderForm turns that choice into the values the controls start with. Choosing a
 * bordering mode redraws the example picture and enables or disables the full-underline box.
 * accept parses the two width fields and, only if both are valid, writes the control values into
 * m_result and closes. A rejected width shows a message, moves focus to the bad field and keeps
 * the dialog open.
 */
#include "views/dialogs/FormatBordersDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include "views/controls/DialogHelp.h"
#include "windoc/CommandRegistry.h"
#include "windoc/Prompter.h"

FormatBordersDialog::FormatBordersDialog(const BorderChoice& in, QWidget* parent)
    : QDialog(parent), m_result(in) {
    setWindowTitle(QStringLiteral("Format Borders"));
    const BorderForm form = openBorderForm(in);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    auto* bordering = new QGroupBox(QStringLiteral("Bordering"), this);
    auto* bLayout = new QVBoxLayout(bordering);
    // The button ids 0 to 4 are the mode numbers that mode() returns and examplePicture draws.
    auto* group = new QButtonGroup(this);
    const char* texts[5] = {"Grid", "Box headings and columns (all)",
                            "Box headings and columns (groups)", "Box headings",
                            "Underline headings"};
    for (int i = 0; i < 5; ++i) {
        m_modes[i] = new QRadioButton(QString::fromLatin1(texts[i]), bordering);
        group->addButton(m_modes[i], i);
        bLayout->addWidget(m_modes[i]);
    }
    m_fullUnderline = new QCheckBox(QStringLiteral("Underline completely"), bordering);
    bLayout->addWidget(m_fullUnderline);
    top->addWidget(bordering);

    auto* right = new QVBoxLayout;
    auto* weight = new QGroupBox(QStringLiteral("Border weight"), this);
    auto* wLayout = new QGridLayout(weight);
    m_thin = new QLineEdit(QString::fromStdString(form.thinText), weight);
    m_thick = new QLineEdit(QString::fromStdString(form.thickText), weight);
    wLayout->addWidget(new QLabel(QStringLiteral("Thin:"), weight), 0, 0);
    wLayout->addWidget(m_thin, 0, 1);
    wLayout->addWidget(new QLabel(QStringLiteral("Thick:"), weight), 1, 0);
    wLayout->addWidget(m_thick, 1, 1);
    right->addWidget(weight);
    m_applyAll = new QCheckBox(QStringLiteral("Apply to all pages"), this);
    m_breakBoxing = new QCheckBox(QStringLiteral("Break boxing at long left headings"), this);
    right->addWidget(m_applyAll);
    right->addWidget(m_breakBoxing);
    right->addStretch(1);
    top->addLayout(right);
    layout->addLayout(top);

    layout->addWidget(new QLabel(QStringLiteral("Example"), this));
    m_example = new QLabel(this);
    m_example->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    layout->addWidget(m_example);
    layout->addWidget(dialogButtons(this, DialogButtons::OkCancelHelp, {}, cmd::FormatBorders));

    // form.mode indexes the five mode buttons, so it must be between 0 and 4.
    m_modes[form.mode]->setChecked(true);
    m_fullUnderline->setChecked(form.fullUnderline);
    m_applyAll->setChecked(form.applyToAll);
    // Whether the apply-to-all box can be changed comes from the form, independently of its check
    // state.
    m_applyAll->setEnabled(form.applyToAllEnabled);
    m_breakBoxing->setChecked(form.breakBoxing);
    // idClicked fires only on user clicks; the direct call below draws the example for the
    // starting mode.
    connect(group, &QButtonGroup::idClicked, this, [this](int) { modeChanged(); });
    modeChanged();
}

int FormatBordersDialog::mode() const {
    for (int i = 0; i < 5; ++i)
        if (m_modes[i]->isChecked()) return i;
    // Returns -1 when no mode button is checked.
    return -1;
}

void FormatBordersDialog::modeChanged() {
    const int m = mode();
    m_exampleId = borderExampleBitmap(m);
    m_example->setPixmap(examplePicture(m));
    // Disabling the full-underline box keeps its check mark, and accept stores that mark either
    // way.
    m_fullUnderline->setEnabled(fullUnderlineOffered(m));
}

QPixmap FormatBordersDialog::examplePicture(int mode) {
    // Three heading columns over two groups of data columns; the lines drawn
    // are the ones the mode puts around headings and columns.
    constexpr int w = 457, h = 71, rows = 4, columns = 6;
    QPixmap pix(w, h);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setPen(Qt::black);
    // With w = 457 and h = 71, each cell is 456 / 6 = 76 pixels wide and 70 / 4 = 17 pixels high.
    // The grid therefore ends at x = 456 and y = 68, leaving a narrow white strip at the bottom.
    const int cw = (w - 1) / columns, rh = (h - 1) / rows;
    auto hline = [&](int r, int c0, int c1) { p.drawLine(c0 * cw, r * rh, c1 * cw, r * rh); };
    auto vline = [&](int c, int r0, int r1) { p.drawLine(c * cw, r0 * rh, c * cw, r1 * rh); };
    switch (mode) {
        case 0:  // every cell
            for (int r = 0; r <= rows; ++r) hline(r, 0, columns);
            for (int c = 0; c <= columns; ++c) vline(c, 0, rows);
            break;
        case 1:  // headings boxed, every column boxed
            hline(0, 0, columns), hline(1, 0, columns), hline(rows, 0, columns);
            for (int c = 0; c <= columns; ++c) vline(c, 0, rows);
            break;
        case 2:  // headings boxed, column groups boxed
            hline(0, 0, columns), hline(1, 0, columns), hline(rows, 0, columns);
            // Vertical lines at columns 0, 1, 3 and 6 box the first column, then columns 1 to 2,
            // then columns 3 to 5.
            for (int c : {0, 1, 3, 6}) vline(c, 0, rows);
            break;
        case 3:  // headings boxed
            hline(0, 0, columns), hline(1, 0, columns);
            vline(0, 0, 1), vline(columns, 0, 1);
            break;
        // Covers mode 4, and also -1 when no mode is checked.
        default:  // headings underlined
            // The underline starts at column 1, leaving the first column without one.
            hline(1, 1, columns);
            break;
    }
    // Each cell gets a short bar, dark grey in the top row and first column and lighter elsewhere.
    // In a 76 by 17 cell the bar is 38 by 2 pixels, drawn 19 pixels in from the left and 7 pixels
    // down.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            p.fillRect(c * cw + cw / 4, r * rh + rh / 2 - 1, cw / 2, 2,
                       r == 0 || c == 0 ? Qt::darkGray : Qt::gray);
    return pix;
}

void FormatBordersDialog::accept() {
    int thin = 0, thick = 0;
    const BorderWidthError e =
        checkBorderWidths(m_thin->text().toStdString(), m_thick->text().toStdString(), thin, thick);
    if (e != BorderWidthError::None) {
        if (Prompter* p = prompter())
            p->messageBox(borderWidthMessage(e), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        (e == BorderWidthError::Thin ? m_thin : m_thick)->setFocus();
        return;
    }
    // Fields of m_result that the dialog does not show keep the values copied from the caller's
    // choice.
    m_result.mode = mode();
    // The check boxes are stored as 1 or 0 rather than as bool.
    m_result.applyToAll = m_applyAll->isChecked() ? 1 : 0;
    m_result.breakBoxing = m_breakBoxing->isChecked() ? 1 : 0;
    m_result.thinLine = thin;
    m_result.thickLine = thick;
    m_result.fullUnderline = m_fullUnderline->isChecked() ? 1 : 0;
    QDialog::accept();
}
