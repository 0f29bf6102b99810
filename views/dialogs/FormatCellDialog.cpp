/*
 * Builds the Format Cell dialog around a FormatCellEdit loaded from the element, view and table,
 * with an example button, two alignment radio groups, four style check boxes and size, colour and
 * face combos. Controls are built, then filled from the edit, and only then are their signals
 * connected. Each user change goes to the edit and redraws the example, but the element is changed
 * only when accept calls the edit's apply. A typed point size is tracked separately so that accept
 * can check it again before applying.
 */
#include "views/dialogs/FormatCellDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "baselib/PrinterFontList.h"
#include "engine/model/StandardColours.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaTable.h"
#include "platform/Cp1252.h"
#include "platform/TypedNumber.h"
#include "views/controls/CMemDCButton.h"
#include "views/controls/ColorCombo.h"
#include "views/controls/DialogHelp.h"
#include "views/controls/EditableCombo.h"
#include "windoc/CommandRegistry.h"
#include "windoc/FormatChoices.h"
#include "windoc/Prompter.h"
#include "windoc/QtText_qt.h"

namespace {

// Button ids follow the order of the texts from 0, so a clicked id can go straight to
// setHorizontal or setVertical, and the edit's alignment values find their button by the same id.
// The group belongs to owner and the new layout is installed on box.
QButtonGroup* radioGroup(QWidget* owner, QGroupBox* box, std::initializer_list<const char*> texts) {
    auto* group = new QButtonGroup(owner);
    auto* layout = new QVBoxLayout(box);
    int id = 0;
    for (const char* t : texts) {
        auto* b = new QRadioButton(QString::fromLatin1(t), box);
        group->addButton(b, id++);
        layout->addWidget(b);
    }
    return group;
}

}  // namespace

FormatCellDialog::FormatCellDialog(ZunaList& element, ElementView* view, ZunaTable& table,
                                   double zoom, QWidget* parent)
    : QDialog(parent), m_element(element), m_view(view), m_table(table), m_zoom(zoom) {
    setWindowTitle(QStringLiteral("Format Cell"));
    // The edit must be loaded before fillControls, which reads every initial value from it.
    m_edit.load(element, view, table);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Example of cell"), this));
    m_example = new CMemDCButton(this);
    m_example->setMinimumSize(320, 60);
    layout->addWidget(m_example);

    auto* middle = new QHBoxLayout;
    auto* hBox = new QGroupBox(QStringLiteral("Horizontal"), this);
    // Ids 0 to 3 stand for Left, Center, Right1 and Right, in that order.
    m_horizontal = radioGroup(this, hBox, {"Left", "Center", "Right1", "Right"});
    auto* vBox = new QGroupBox(QStringLiteral("Vertical"), this);
    m_vertical = radioGroup(this, vBox, {"Top", "Middle", "Bottom"});
    middle->addWidget(hBox);
    middle->addWidget(vBox);
    auto* checks = new QVBoxLayout;
    m_bold = new QCheckBox(QStringLiteral("Bold"), this);
    m_italic = new QCheckBox(QStringLiteral("Italic"), this);
    m_underline = new QCheckBox(QStringLiteral("Underline"), this);
    m_strikeOut = new QCheckBox(QStringLiteral("Strikeout"), this);
    for (QCheckBox* c : {m_bold, m_italic, m_underline, m_strikeOut}) checks->addWidget(c);
    middle->addLayout(checks);
    layout->addLayout(middle);

    auto* grid = new QGridLayout;
    m_size = new EditableCombo(this);
    m_foreground = new ColorCombo(this);
    m_background = new ColorCombo(this);
    m_font = new QComboBox(this);
    grid->addWidget(new QLabel(QStringLiteral("Point Size"), this), 0, 0);
    grid->addWidget(m_size, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Foreground color"), this), 1, 0);
    grid->addWidget(m_foreground, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Background color"), this), 2, 0);
    grid->addWidget(m_background, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Font"), this), 3, 0);
    grid->addWidget(m_font, 3, 1);
    layout->addLayout(grid);
    layout->addWidget(dialogButtons(this, DialogButtons::OkCancelHelp, {}, cmd::FormatCell));

    // Filling comes before the connects, so the check states and current indexes set while filling
    // do not reach the edit.
    fillControls();

    connect(m_bold, &QCheckBox::toggled, this,
            [this](bool on) { m_edit.setBold(on), drawExample(); });
    connect(m_italic, &QCheckBox::toggled, this,
            [this](bool on) { m_edit.setItalic(on), drawExample(); });
    connect(m_underline, &QCheckBox::toggled, this,
            [this](bool on) { m_edit.setUnderline(on), drawExample(); });
    connect(m_strikeOut, &QCheckBox::toggled, this,
            [this](bool on) { m_edit.setStrikeOut(on), drawExample(); });
    connect(m_horizontal, &QButtonGroup::idClicked, this,
            [this](int id) { m_edit.setHorizontal(id), drawExample(); });
    connect(m_vertical, &QButtonGroup::idClicked, this,
            [this](int id) { m_edit.setVertical(id), drawExample(); });
    // activated fires only for a user's pick, not for setCurrentIndex. The face is converted to
    // Cp1252 text, the encoding the edit takes it in.
    connect(m_font, &QComboBox::activated, this, [this](int index) {
        const std::string face = qtToCp1252(m_font->itemText(index));
        m_edit.setFace(face.c_str(), m_table);
        drawExample();
    });
    // A size picked from the list counts at once; a typed one shows in the
    // example as it is typed and is checked on OK.
    connect(m_size, &QComboBox::activated, this, [this](int index) {
        m_sizeTyped = false;
        // A list entry that is not read as a number leaves the size unchanged, but the example is
        // still redrawn.
        if (const auto points = platform::typedNumber(m_size->itemText(index).toStdString()))
            m_edit.chooseSize(*points, m_zoom);
        drawExample();
    });
    connect(m_size->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        m_sizeTyped = true;
        // While the typed text is not taken by typeSize the example keeps its last look, and
        // m_sizeTyped stays set so accept checks the text again.
        if (m_edit.typeSize(text.toStdString(), m_zoom)) drawExample();
    });
    connect(m_foreground, &QComboBox::activated, this, [this](int i) { colourChosen(true, i); });
    connect(m_background, &QComboBox::activated, this, [this](int i) { colourChosen(false, i); });
}

void FormatCellDialog::fillControls() {
    // The blockers keep these setChecked calls from emitting toggled.
    const QSignalBlocker b1(m_bold), b2(m_italic), b3(m_underline), b4(m_strikeOut);
    const CellFont& font = m_edit.format().font;
    m_bold->setChecked(m_edit.bold());
    m_italic->setChecked(font.isItalic());
    m_underline->setChecked(font.isUnderline());
    m_strikeOut->setChecked(font.isStrikeOut());
    // If the edit's alignment has no matching id, no button in that group is checked.
    if (QAbstractButton* b = m_horizontal->button(m_edit.horizontal())) b->setChecked(true);
    if (QAbstractButton* b = m_vertical->button(m_edit.vertical())) b->setChecked(true);

    // With no printer font list the face combo stays empty and no face is selected.
    if (printerFontList)
        for (int i = 0; i < printerFontList->argc(); ++i)
            m_font->addItem(cp1252ToQt(printerFontList->argv(i)));
    // The first face that begins with the format's face name.
    const QString face = cp1252ToQt(m_edit.faceName());
    // The match is on a prefix, so the first listed entry that starts with the face name is
    // chosen, even if a longer name comes before an exact one.
    for (int i = 0; i < m_font->count(); ++i)
        if (m_font->itemText(i).startsWith(face)) {
            m_font->setCurrentIndex(i);
            break;
        }

    for (const char* s : fontSizeNames) m_size->addItem(QString::fromLatin1(s));
    // Index -1 selects no list entry, so the edit text shows the edit's own size text even when it
    // is not one of the listed sizes.
    m_size->setCurrentIndex(-1);
    m_size->setEditText(QString::fromStdString(m_edit.sizeText()));

    for (const std::string& n : foregroundColourNames())
        m_foreground->addItem(QString::fromStdString(n));
    for (const std::string& n : backgroundColourNames())
        m_background->addItem(QString::fromStdString(n));
    // The custom entry is given the current colours, so the colour prompt starts from them.
    m_foreground->setCustomIndex(kForegroundOtherIndex);
    m_background->setCustomIndex(kBackgroundOtherIndex);
    m_foreground->setCustomColour(m_edit.textRgb());
    m_background->setCustomColour(m_edit.backRgb());
    // The shown indexes are kept so that a cancelled colour prompt can put the combo back.
    m_lastForeground = m_edit.foregroundIndex();
    m_lastBackground = m_edit.backgroundIndex();
    m_foreground->setCurrentIndex(m_lastForeground);
    m_background->setCurrentIndex(m_lastBackground);
    drawExample();
}

// Picking the custom entry prompts for a colour, while an index below it takes the matching
// standard colour. Any other index, such as -1, is ignored. In both accepted cases the chosen
// colour is stored as the combo's custom colour first, so customColour() always holds what goes to
// the edit.
void FormatCellDialog::colourChosen(bool foreground, int index) {
    ColorCombo* box = foreground ? m_foreground : m_background;
    const int other = foreground ? kForegroundOtherIndex : kBackgroundOtherIndex;
    int& last = foreground ? m_lastForeground : m_lastBackground;
    if (index == other) {
        std::uint32_t chosen = 0;
        Prompter* p = prompter();
        // Having no prompter counts as a cancel.
        if (!p || !p->chooseColour(box->customColour(), chosen)) {
            // Cancelled: the list shows what it showed, and nothing changes.
            box->setCurrentIndex(last);
            return;
        }
        box->setCustomColour(chosen);
    } else if (index >= 0 && index < other) {
        box->setCustomColour(static_cast<std::uint32_t>(standardColours[index]));
    } else {
        return;
    }
    last = index;
    if (foreground)
        m_edit.setTextColour(box->customColour());
    else
        m_edit.setBackColour(box->customColour());
    drawExample();
}

void FormatCellDialog::drawExample() {
    // The memory surface is created on first use, and if it still cannot be made the example is
    // not drawn.
    if (m_example->surface().isNull()) m_example->createMemDC();
    QImage& image = m_example->surface();
    if (image.isNull()) return;
    const qreal ratio = image.devicePixelRatio();
    // The box is in device-independent pixels, so a high-density surface still gets the whole
    // example.
    const QRect box(0, 0, qRound(image.width() / ratio), qRound(image.height() / ratio));
    QPainter p(&image);
    const std::int32_t back = m_edit.format().backColour.rgb();
    // A negative background value draws white.
    p.fillRect(box, back < 0 ? QColor(Qt::white) : colourFromRef(static_cast<std::uint32_t>(back)));
    const CellFont& font = m_edit.format().font;
    QFont f(cp1252ToQt(m_edit.faceName()));
    // The size is treated as tenths of a point and turned into pixels at 96 per inch, so a size of
    // 100 gives 100*96/720 = 13 pixels. abs accepts a negative size, and the size never goes below
    // 1.
    f.setPixelSize(std::max(1, std::abs(font.size) * 96 / 720));
    f.setBold(m_edit.bold());
    f.setItalic(font.isItalic());
    f.setUnderline(font.isUnderline());
    f.setStrikeOut(font.isStrikeOut());
    p.setFont(f);
    p.setPen(colourFromRef(m_edit.textRgb()));
    const QString text = QStringLiteral("Example - %1").arg(cp1252ToQt(m_edit.faceName()));
    const QFontMetrics metrics(f);
    // The box goes in with exclusive right and bottom edges. The returned point is the text's
    // top-left corner, so the ascent is added to reach the baseline drawText needs.
    const platform::Point at = FormatCellEdit::examplePosition(
        {box.left(), box.top(), box.right() + 1, box.bottom() + 1}, metrics.horizontalAdvance(text),
        metrics.height(), m_edit.format().justification);
    p.drawText(at.x, at.y + metrics.ascent(), text);
    // Painting is ended before update, so the button shows a finished image.
    p.end();
    m_example->update();
}

void FormatCellDialog::accept() {
    // Only a size the user typed is checked again. If it is refused, the dialog stays open with
    // the size text selected, with a message only when a prompter exists.
    if (m_sizeTyped && !m_edit.typeSize(m_size->currentText().toStdString(), m_zoom)) {
        if (Prompter* p = prompter())
            p->messageBox(FormatCellEdit::typedSizeMessage(),
                          platform::MB_OK | platform::MB_ICONEXCLAMATION);
        m_size->setFocus();
        m_size->lineEdit()->selectAll();
        return;
    }
    m_applied = m_edit.apply(m_element, m_view, m_zoom);
    QDialog::accept();
}
