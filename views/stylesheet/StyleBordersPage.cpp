/*
 * Provides the Borders page of the style sheet and the small table picture that previews a
 * bordering mode. activatePage turns the record's mode and line widths into the form the Format
 * Borders dialog shows and checks the matching button; each mode click repaints the picture and
 * enables Underline completely only for Underline headings. leavePage checks both widths before
 * storing them with the mode, and okPage hands the record and document to bordersPageOk.
 */
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPainter>
#include <QVBoxLayout>

#include "engine/CTabvane32Doc.h"
#include "engine/StylePageRules.h"
#include "engine/model/BorderChoice.h"
#include "views/stylesheet/StylePages.h"

BorderExample::BorderExample(QWidget* parent) : QWidget(parent) {
    setMinimumSize(150, 90);
}

void BorderExample::setMode(int mode) {
    m_mode = mode;
    update();
}

// A small table, a stub column and two column groups (two columns and one)
// under a two-line heading, lined as the mode lines a real one.
void BorderExample::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // At the minimum 150 by 90: right is 143, stub is 6 + 137*2/5 = 60, colW is 83/3 = 27, so
    // columns sit at 60, 87, 114 and 143; bottom is 83, headMid 18, headBottom 32 and rowH max(8,
    // 51/4) = 12.
    const int left = 6, top = 6, right = width() - 7, bottom = height() - 7;
    const int stub = left + (right - left) * 2 / 5;
    const int colW = (right - stub) / 3;
    const int cols[] = {stub, stub + colW, stub + 2 * colW, right};
    const int headMid = top + 12, headBottom = top + 26;
    const int rowH = std::max(8, (bottom - headBottom) / 4);
    p.setPen(QColor(128, 128, 128));
    // Grey bars stand for cell text: one per data cell in four rows, one per column on the
    // heading's second line, and on its first line one across the two-column group plus one for
    // the third column.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            p.fillRect(cols[c] + 4, headBottom + r * rowH + 3, colW - 8, 3, QColor(128, 128, 128));
    for (int c = 0; c < 3; ++c)
        p.fillRect(cols[c] + 4, headMid + 4, colW - 8, 3, QColor(128, 128, 128));
    p.fillRect(cols[0] + 4, top + 4, 2 * colW - 8, 3, QColor(128, 128, 128));
    p.fillRect(cols[2] + 4, top + 4, colW - 8, 3, QColor(128, 128, 128));
    QPen thin(Qt::black, 1);
    QPen thick(Qt::black, 2);
    auto line = [&](int x1, int y1, int x2, int y2, const QPen& pen) {
        p.setPen(pen);
        p.drawLine(x1, y1, x2, y2);
    };
    // Cases follow the radio buttons' ids 0 to 4; any other value draws as underlined headings.
    switch (m_mode) {
        case 0:  // grid
            p.setPen(thin);
            p.drawRect(left, top, right - left, bottom - top);
            for (int x : cols) line(x, top, x, bottom, thin);
            line(stub, headMid, right, headMid, thin);
            for (int r = 0; r <= 4; ++r)
                line(left, headBottom + r * rowH, right, headBottom + r * rowH, thin);
            break;
        case 1:  // box headings and every column
        case 2:  // box headings and column groups
            p.setPen(thick);
            // The thick box runs from the stub's edge round the three data columns, leaving the
            // stub column outside; mode 1 adds thin lines between every column from the heading's
            // middle line down, mode 2 only the line between the groups, from the top.
            p.drawRect(stub, top, right - stub, bottom - top);
            line(stub, headBottom, right, headBottom, thick);
            for (int c = 1; c < 3; ++c)
                if (m_mode == 1 || c == 2)
                    line(cols[c], m_mode == 1 ? headMid : top, cols[c], bottom, thin);
            if (m_mode == 1) line(stub, headMid, right, headMid, thin);
            break;
        case 3:  // box headings
            p.setPen(thick);
            p.drawRect(stub, top, right - stub, headBottom - top);
            break;
        default:  // underline headings
            // Each column heading is underlined just above headBottom, inset 3 pixels per side; on
            // the first heading line the two-column group and the third column get one underline
            // each.
            for (int c = 0; c < 3; ++c)
                line(cols[c] + 3, headBottom - 2, cols[c + 1] - 3, headBottom - 2, thin);
            line(cols[0] + 3, headMid - 2, cols[2] - 3, headMid - 2, thin);
            line(cols[2] + 3, headMid - 2, cols[3] - 3, headMid - 2, thin);
            break;
    }
}

CStylesBorder::CStylesBorder(StyleSheetSettings& settings, CTabvane32Doc& document)
    : StylePage(QStringLiteral("Borders"), settings, document),
      mode(new QButtonGroup(this)),
      underlineCompletely(new QCheckBox(QStringLiteral("Underline completely"), this)),
      thin(new QLineEdit(this)),
      thick(new QLineEdit(this)),
      framePages(new QCheckBox(QStringLiteral("Frame pages with a thin border"), this)),
      breakBoxing(new QCheckBox(QStringLiteral("Break boxing at long left headings"), this)),
      applyToAll(new QCheckBox(QStringLiteral("Apply to all pages"), this)),
      picture(new BorderExample(this)) {
    auto* grid = new QGridLayout(this);
    auto* modes = new QGroupBox(QStringLiteral("Bordering"), this);
    auto* modeLayout = new QVBoxLayout(modes);
    const char* names[] = {"Grid", "Box headings and columns (all)",
                           "Box headings and columns (groups)", "Box headings",
                           "Underline headings"};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(names[i]), modes);
        mode->addButton(b, i);
        modeLayout->addWidget(b);
    }
    underlineCompletely->setParent(modes);
    modeLayout->addWidget(underlineCompletely);
    grid->addWidget(modes, 0, 0, 2, 1);
    auto* weights = new QGroupBox(QStringLiteral("Border weight"), this);
    auto* weightForm = new QFormLayout(weights);
    weightForm->addRow(QStringLiteral("Thin:"), thin);
    weightForm->addRow(QStringLiteral("Thick:"), thick);
    grid->addWidget(weights, 0, 1);
    auto* exampleBox = new QGroupBox(QStringLiteral("Example"), this);
    auto* exampleLayout = new QVBoxLayout(exampleBox);
    picture->setParent(exampleBox);
    exampleLayout->addWidget(picture);
    grid->addWidget(exampleBox, 1, 1);
    grid->addWidget(framePages, 2, 0, 1, 2);
    grid->addWidget(breakBoxing, 3, 0, 1, 2);
    grid->addWidget(applyToAll, 4, 0, 1, 2);
    connect(mode, &QButtonGroup::idClicked, this, [this] { modeChanged(); });
}

void CStylesBorder::modeChanged() {
    // checkedId is -1 while no button is checked; the picture then shows the grid.
    const int m = std::max(0, mode->checkedId());
    picture->setMode(m);
    underlineCompletely->setEnabled(m == 4);
}

void CStylesBorder::activatePage() {
    framePages->setChecked(s.frameBorder);
    breakBoxing->setChecked(s.breakBoxing);
    // Shown as the Format Borders dialog shows them: one rule for both.
    BorderChoice stored;
    stored.mode = s.renderBorder;
    stored.thinLine = s.thinLine;
    stored.thickLine = s.thickLine;
    const BorderForm form = openBorderForm(stored);
    mode->button(form.mode)->setChecked(true);
    underlineCompletely->setChecked(s.fullUnderline);
    thin->setText(QString::fromStdString(form.thinText));
    thick->setText(QString::fromStdString(form.thickText));
    applyToAll->setChecked(s.applyToAllPages);
    modeChanged();
}

bool CStylesBorder::leavePage() {
    s.breakBoxing = breakBoxing->isChecked();
    s.fullUnderline = underlineCompletely->isChecked();
    // Widths are checked before any border field is stored, so a refused width leaves mode, widths
    // and the frame and apply flags as they were, while breakBoxing and fullUnderline, copied
    // above, are kept.
    int thinLine = 0, thickLine = 0;
    const BorderWidthError refused = checkBorderWidths(
        thin->text().toStdString(), thick->text().toStdString(), thinLine, thickLine);
    if (refused != BorderWidthError::None) return refuse(borderWidthMessage(refused));
    // No checked button stores mode 0, the grid.
    s.renderBorder = std::max(0, mode->checkedId());
    s.thinLine = thinLine;
    s.thickLine = thickLine;
    s.frameBorder = framePages->isChecked();
    s.applyToAllPages = applyToAll->isChecked();
    return true;
}

void CStylesBorder::okPage() {
    bordersPageOk(s, doc);
}
