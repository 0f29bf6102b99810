/*
 * Draws a colour combo box whose popup rows and closed field share one routine, drawEntry. A
 * private delegate calls it for each popup row, and paintEvent calls it for the current entry
 * after the style has drawn the frame. swatchRule chooses each entry's swatch from the index, the
 * count, the custom index and colour, and the enabled state, so it can be checked without a
 * widget. fill loads the names quietly and selects the index matching a colour; choose turns a
 * selected index back into a colour.
 */
#include "views/controls/ColorCombo.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "engine/model/StandardColours.h"
#include "windoc/Prompter.h"

// The low byte is red, the next green, the third blue, and the top byte is ignored: 0x0000FF00
// gives green 255 with red and blue 0.
QColor colourFromRef(std::uint32_t ref) {
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

namespace {
// The popup's entries, drawn by the box's own rule.
class ColourDelegate : public QStyledItemDelegate {
public:
    // Parented to the box, so it never outlives the box it draws through.
    explicit ColourDelegate(ColorCombo* box) : QStyledItemDelegate(box), m_box(box) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Only the row and its selected state are passed on; focus and hover are not drawn.
        m_box->drawEntry(*p, option.rect, index.row(), option.state & QStyle::State_Selected);
    }

private:
    ColorCombo* m_box;
};
}  // namespace

ColorCombo::ColorCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setItemDelegate(new ColourDelegate(this));
}

void ColorCombo::setCustomColour(std::uint32_t colour) {
    m_customColour = colour;
    // Repaints the closed field, which may be showing the custom entry.
    update();
}

std::optional<std::uint32_t> ColorCombo::swatchRule(int item, int count, int customIndex,
                                                    std::uint32_t custom, bool disabled) {
    // A disabled box, or an index outside 0..count-1, gets no swatch and is drawn in the Base
    // colour.
    if (disabled || item < 0 || item >= count) return std::nullopt;
    if (item < 16)
        return static_cast<std::uint32_t>(standardColours[static_cast<std::size_t>(item)]);
    // Tested after the standard range, so a custom index below 16 still shows the standard colour.
    if (item == customIndex) return custom;
    return std::nullopt;
}

std::optional<std::uint32_t> ColorCombo::swatchOf(int item) const {
    return swatchRule(item, count(), m_customIndex, m_customColour, !isEnabled());
}

void ColorCombo::drawEntry(QPainter& p, const QRect& rect, int item, bool selected) const {
    // An empty box has currentIndex -1, so paintEvent then draws nothing over the frame.
    if (item < 0 || item >= count()) return;
    const QPalette& pal = palette();
    const bool disabled = !isEnabled();
    p.save();
    p.setFont(font());
    p.fillRect(rect, pal.color(QPalette::Active, QPalette::Base));
    const QFontMetrics fm(font());
    const std::optional<std::uint32_t> swatch = swatchOf(item);
    const QColor swatchColour =
        swatch ? colourFromRef(*swatch) : pal.color(QPalette::Active, QPalette::Base);
    // The swatch is three spaces wide in the box's font and spans the full row height.
    p.fillRect(
        QRect(rect.left(), rect.top(), fm.horizontalAdvance(QStringLiteral("   ")), rect.height()),
        swatchColour);
    const QString text = QLatin1Char(' ') + itemText(item);
    const QRect textRect(rect.left() + 10, rect.top(), fm.horizontalAdvance(text), rect.height());
    const QColor textColour = disabled   ? pal.color(QPalette::Disabled, QPalette::Text)
                              : selected ? pal.color(QPalette::Active, QPalette::HighlightedText)
                                         : pal.color(QPalette::Active, QPalette::Text);
    // The highlight covers only the text's width, clipped to the row, not the whole row.
    p.fillRect(textRect.intersected(rect), selected && !disabled
                                               ? pal.color(QPalette::Active, QPalette::Highlight)
                                               : pal.color(QPalette::Active, QPalette::Base));
    p.setPen(textColour);
    p.drawText(textRect.intersected(rect), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               text);
    p.restore();
}

QRect ColorCombo::fieldRect() const {
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
}

void ColorCombo::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Text and icon are cleared so the style draws only the frame and arrow; drawEntry fills the
    // field.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    drawEntry(p, fieldRect(), currentIndex(), false);
}

void ColorCombo::fill(const std::vector<std::string>& names, int customIndex,
                      std::uint32_t colour) {
    // Clearing and refilling would otherwise report selection changes to the owner.
    const QSignalBlocker quiet(this);
    clear();
    for (const std::string& n : names) addItem(QString::fromStdString(n));
    m_customIndex = customIndex;
    m_customColour = colour;
    // With customIndex 17 and a colour equal to standard entry 4, entry 4 is selected. A colour
    // matching none selects 17. The first match wins.
    int index = customIndex;
    for (int i = 0; i < customIndex && i < static_cast<int>(standardColours.size()); ++i)
        if (static_cast<std::uint32_t>(standardColours[static_cast<std::size_t>(i)]) == colour) {
            index = i;
            break;
        }
    setCurrentIndex(index);
}

bool ColorCombo::choose(int index, std::uint32_t& current) {
    // -1 comes from an emptied box and changes nothing.
    if (index < 0) return false;
    if (index == m_customIndex) {
        Prompter* p = prompter();
        std::uint32_t chosen = current;
        // With no prompter, or on Cancel, both current and the custom swatch stay as they were.
        if (!p || !p->chooseColour(current, chosen)) return false;
        current = chosen;
        setCustomColour(chosen);
        return true;
    }
    // Any other entry past the standard colours returns false and leaves current unchanged.
    if (index >= static_cast<int>(standardColours.size())) return false;
    current = static_cast<std::uint32_t>(standardColours[static_cast<std::size_t>(index)]);
    return true;
}
