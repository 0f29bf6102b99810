/*
 * Settings page that edits the named cell styles: the list picks s.selectedStyle, and
 * loadSelectedStyle copies that style's alignment, font flags, sizes, face and colours into the
 * controls and draws a preview. Each control's handler passes a small edit to changed, which
 * applies it to the selected CellFormat in place and redraws the preview. m_loading is set while
 * code fills the controls, so the signals that filling fires neither change the format nor reload
 * it. activatePage must fill the lists before loadSelectedStyle can match their entries.
 */
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPainter>
#include <QVBoxLayout>

#include "baselib/PrinterFontList.h"
#include "engine/CTabvane32Doc.h"
#include "engine/StylePageRules.h"
#include "engine/model/ZunaTable.h"
#include "platform/Cp1252.h"
#include "platform/SystemColours.h"
#include "views/stylesheet/StylePages.h"
#include "windoc/FormatChoices.h"
#include "windoc/QtText_qt.h"

CStylesSheet::CStylesSheet(StyleSheetSettings& settings, CTabvane32Doc& document)
    : StylePage(QStringLiteral("Style"), settings, document),
      styleList(new QListWidget(this)),
      example(new CMemDCButton(this)),
      exampleLabel(new QLabel(this)),
      horizontal(new QButtonGroup(this)),
      vertical(new QButtonGroup(this)),
      bold(new QCheckBox(QStringLiteral("Bold"), this)),
      italic(new QCheckBox(QStringLiteral("Italic"), this)),
      underline(new QCheckBox(QStringLiteral("Underline"), this)),
      strikeout(new QCheckBox(QStringLiteral("Strikeout"), this)),
      pointSize(new EditableCombo(this)),
      pointsAfter(new EditableCombo(this)),
      font(new QComboBox(this)),
      foreground(new ColorCombo(this)),
      background(new ColorCombo(this)) {
    auto* grid = new QGridLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Styles"), this));
    left->addWidget(styleList);
    left->addWidget(exampleLabel);
    example->setMinimumSize(200, 48);
    left->addWidget(example);
    grid->addLayout(left, 0, 0, 3, 1);

    auto* hBox = new QGroupBox(QStringLiteral("Horizontal"), this);
    auto* hLayout = new QVBoxLayout(hBox);
    // A button's id is the value kept in the low four bits of justification: 0 Left, 1 Center, 2
    // Right1, 3 Right.
    const char* hNames[] = {"Left", "Center", "Right1", "Right"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(hNames[i]), hBox);
        horizontal->addButton(b, i);
        hLayout->addWidget(b);
    }
    auto* vBox = new QGroupBox(QStringLiteral("Vertical"), this);
    auto* vLayout = new QVBoxLayout(vBox);
    // Vertical ids 0 to 2 go into bits 4 to 7 of justification.
    const char* vNames[] = {"Top", "Middle", "Bottom"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(vNames[i]), vBox);
        vertical->addButton(b, i);
        vLayout->addWidget(b);
    }
    grid->addWidget(hBox, 0, 1);
    grid->addWidget(vBox, 0, 2);
    auto* checks = new QVBoxLayout;
    for (QCheckBox* c : {bold, italic, underline, strikeout}) checks->addWidget(c);
    grid->addLayout(checks, 1, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Point Size"), pointSize);
    form->addRow(QStringLiteral("Foreground color"), foreground);
    form->addRow(QStringLiteral("Background color"), background);
    form->addRow(QStringLiteral("Points after"), pointsAfter);
    form->addRow(QStringLiteral("Font"), font);
    grid->addLayout(form, 1, 2, 2, 1);

    connect(styleList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_loading) return;
        // A cleared list gives row -1, which falls back to the first style.
        s.selectedStyle = row < 0 ? 0 : row;
        loadSelectedStyle();
    });
    connect(bold, &QCheckBox::clicked, this, [this](bool on) {
        // Bold writes weight nibble 7 and plain writes 4; loadSelectedStyle shows bold for any
        // nibble above 4, since 5 times 100 exceeds 400.
        changed([on](CellFormat& f) { f.font.setWeightNibble(on ? 7 : 4); });
    });
    auto flag = [this](QCheckBox* box, std::uint32_t bit) {
        connect(box, &QCheckBox::clicked, this, [this, bit](bool on) {
            changed([bit, on](CellFormat& f) { f.font.setFlag(bit, on); });
        });
    };
    flag(italic, CellFont::Italic);
    flag(underline, CellFont::Underline);
    flag(strikeout, CellFont::StrikeOut);
    connect(horizontal, &QButtonGroup::idClicked, this, [this](int id) {
        // Only the horizontal nibble is replaced: justification 0x12 with Right (3) becomes 0x13.
        changed([id](CellFormat& f) { f.justification = (f.justification & ~0xF) | id; });
    });
    connect(vertical, &QButtonGroup::idClicked, this, [this](int id) {
        // Likewise only bits 4 to 7 change: 0x12 with Top (0) becomes 0x02.
        changed([id](CellFormat& f) { f.justification = (f.justification & ~0xF0) | (id << 4); });
    });
    connect(font, &QComboBox::currentTextChanged, this, [this](const QString& face) {
        // Faces are looked up as symbols in the document's table by their CP1252 name; without a
        // table or with an empty face the change is dropped.
        if (m_loading || face.isEmpty() || !doc.symbolTable) return;
        ZunaSymbol* sym = doc.symbolTable->fontFaceSymbol(qtToCp1252(face).c_str());
        changed([sym](CellFormat& f) { f.font.face = sym; });
    });
    connect(pointSize, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        const double zoom = doc.zoom;
        // The text's leading number and the document zoom go to setStyleSize; the edit runs inside
        // changed, before this handler returns.
        changed([&](CellFormat& f) { setStyleSize(f, leadingNumber(text.toStdString()), zoom); });
    });
    connect(pointsAfter, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        const double zoom = doc.zoom;
        changed([&](CellFormat& f) {
            setStylePointsAfter(f, leadingNumber(text.toStdString()), zoom);
        });
    });
    connect(foreground, &QComboBox::currentIndexChanged, this, [this](int index) {
        // When choose reports no colour for the index, the format keeps its old colour; otherwise
        // m_foreColour holds the pick.
        if (m_loading || !foreground->choose(index, m_foreColour)) return;
        const std::uint32_t c = m_foreColour;
        changed([c](CellFormat& f) { f.textColour.setRgb(c); });
    });
    connect(background, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loading || !background->choose(index, m_backColour)) return;
        const std::uint32_t c = m_backColour;
        changed([c](CellFormat& f) { f.backColour.setRgb(c); });
    });
}

void CStylesSheet::initPage() {
    // The preview's memory surface is made here; drawExample also makes it if it is still null.
    example->createMemDC();
}

CellFormat* CStylesSheet::selected() {
    // Null when selectedStyle is outside styles, which makes changed, loadSelectedStyle and
    // drawExample do nothing.
    if (s.selectedStyle < 0 || s.selectedStyle >= static_cast<int>(s.styles.size())) return nullptr;
    return s.styles[static_cast<std::size_t>(s.selectedStyle)].format.get();
}

void CStylesSheet::changed(const std::function<void(CellFormat&)>& change) {
    if (m_loading) return;
    CellFormat* f = selected();
    if (!f) return;
    change(*f);
    drawExample();
}

void CStylesSheet::activatePage() {
    m_loading = true;
    styleList->clear();
    for (const StyleEntry& e : s.styles) styleList->addItem(cp1252ToQt(e.name));
    // Set while m_loading is true, so the row handler does not reload the style before the font
    // and size lists are filled.
    styleList->setCurrentRow(s.selectedStyle);
    font->clear();
    if (printerFontList)
        for (int i = 0; i < printerFontList->argc(); ++i)
            font->addItem(cp1252ToQt(printerFontList->argv(i)));
    pointSize->clear();
    pointsAfter->clear();
    // Points after starts with an empty choice; point size has none.
    pointsAfter->addItem(QString());
    for (const char* size : fontSizeNames) {
        pointSize->addItem(QString::fromLatin1(size));
        pointsAfter->addItem(QString::fromLatin1(size));
    }
    m_loading = false;
    loadSelectedStyle();
}

void CStylesSheet::loadSelectedStyle() {
    const CellFormat* f = selected();
    if (!f) return;
    m_loading = true;
    const std::string& name = s.styles[static_cast<std::size_t>(s.selectedStyle)].name;
    // Styles accepted by hasFixedJustification show every alignment button disabled and unchecked.
    const bool fixed = hasFixedJustification(name);
    for (QButtonGroup* group : {horizontal, vertical}) {
        // An exclusive group will not let its checked button be unchecked, so exclusivity is
        // lifted while all buttons are cleared.
        group->setExclusive(false);
        for (QAbstractButton* b : group->buttons()) {
            b->setChecked(false);
            b->setEnabled(!fixed);
        }
        group->setExclusive(true);
    }
    if (!fixed) {
        if (QAbstractButton* b = horizontal->button(f->justification & 0xF)) b->setChecked(true);
        if (QAbstractButton* b = vertical->button((f->justification >> 4) & 0xF))
            b->setChecked(true);
    }
    bold->setChecked(f->font.weightNibble() * 100 > 400);
    italic->setChecked(f->font.isItalic());
    underline->setChecked(f->font.isUnderline());
    strikeout->setChecked(f->font.isStrikeOut());
    pointSize->setEditText(QString::fromStdString(styleSizeText(*f)));
    pointsAfter->setEditText(QString::fromStdString(pointsAfterText(*f)));
    // A face missing from the printer fonts gives index -1 and an empty combo; m_loading keeps
    // that from reaching the format.
    font->setCurrentIndex(font->findText(cp1252ToQt(f->font.faceName()), Qt::MatchStartsWith));
    m_foreColour = static_cast<std::uint32_t>(f->textColour.rgb());
    foreground->fill(foregroundColourNames(), kForegroundOtherIndex, m_foreColour);
    m_backColour = static_cast<std::uint32_t>(f->backColour.rgb());
    background->fill(backgroundColourNames(), kBackgroundOtherIndex, m_backColour);
    exampleLabel->setText(QStringLiteral("Example of ") + cp1252ToQt(name));
    m_loading = false;
    drawExample();
}

void CStylesSheet::drawExample() {
    const CellFormat* f = selected();
    if (!f) return;
    if (example->surface().isNull()) example->createMemDC();
    QImage& surface = example->surface();
    const QRect r(QPoint(0, 0), example->size());
    const std::int32_t back = f->backColour.rgb();
    // A background of -1 previews as light grey.
    const QColor background =
        back == -1 ? QColor(192, 192, 192) : colourFromRef(static_cast<std::uint32_t>(back));
    QPainter p(&surface);
    p.fillRect(r, background);
    QFont qf(cp1252ToQt(f->font.faceName()));
    // The negated size, read as tenths of a point, is scaled to pixels at 96 per inch and rounded:
    // size -120 is 12 points, 16 pixels. At least 1 pixel is used.
    qf.setPixelSize(std::max(1, static_cast<int>(-f->font.size / 10.0 * 96 / 72 + 0.5)));
    qf.setBold(f->font.weightNibble() * 100 > 400);
    qf.setItalic(f->font.isItalic());
    qf.setUnderline(f->font.isUnderline());
    qf.setStrikeOut(f->font.isStrikeOut());
    p.setFont(qf);
    const QString text = QStringLiteral("Example - ") + cp1252ToQt(f->font.faceName());
    const QFontMetrics fm(qf);
    const int w = fm.horizontalAdvance(text), h = fm.height();
    int x = r.left() + 2, y = r.top() + 2;
    // With a 200-pixel preview and 80-pixel text: 0 keeps x at 2, 1 centres to 62, 2 puts the
    // right edge 2 pixels in at 118, and 3 leaves 40 pixels at 80.
    switch (f->justification & 0xF) {
        case 1:
            x += (r.right() + 1 - w - r.left()) / 2;
            break;
        case 2:
            x = r.right() + 1 - w - 2;
            break;
        case 3:
            x = r.right() + 1 - w - 40;
            break;
        default:
            break;
    }
    // Vertical placement works the same way: 1 centres, 2 sits 2 pixels above the bottom, and 0 or
    // any value from 3 up stays at the top.
    switch ((f->justification >> 4) & 0xF) {
        case 1:
            y += (r.bottom() + 1 - h - r.top()) / 2;
            break;
        case 2:
            y = r.bottom() + 1 - h - 2;
            break;
        default:
            break;
    }
    p.setPen(colourFromRef(static_cast<std::uint32_t>(f->textColour.rgb())));
    p.drawText(QRect(x, y, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    p.end();
    // The surface is painted off screen, so the button needs update to show it.
    example->update();
}
