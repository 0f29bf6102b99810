#pragma once
// The colour drop-down list of the toolbar, the style sheet, the Options
// dialog and the Format Cell dialog: each entry starts with a swatch (entries
// 0-15 the standard colours, the custom entry its custom colour, any other
// entry the window colour), then its name. The owner fills the names and sets
// the custom index and colour; the closed box draws its current entry the
// same way.

#include <QComboBox>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ColorCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ColorCombo(QWidget* parent = nullptr);

    int customIndex() const { return m_customIndex; }
    void setCustomIndex(int index) { m_customIndex = index; }
    // 0x00BBGGRR
    std::uint32_t customColour() const { return m_customColour; }
    void setCustomColour(std::uint32_t colour);

    // The swatch of an entry as 0x00BBGGRR; none means the window colour.
    std::optional<std::uint32_t> swatchOf(int item) const;
    static std::optional<std::uint32_t> swatchRule(int item, int count, int customIndex,
                                                   std::uint32_t custom, bool disabled);

    // Where the closed box draws the current entry (widget coordinates), for
    // pixel probes.
    QRect fieldRect() const;

    // Fills the names, sets the custom index and selects colour: its index
    // among the entries before the custom one (16 in a list with
    // Transparent), else the custom entry holding colour.
    void fill(const std::vector<std::string>& names, int customIndex, std::uint32_t colour);
    // A selection change: the custom entry asks the prompter for a colour
    // starting at current (Cancel changes nothing), any other entry takes
    // its standard colour (16 in a list with Transparent: none, -1). True
    // when current changed.
    bool choose(int index, std::uint32_t& current);

    // Draws entry item into rect: swatch, then " name" moved 10 pixels right.
    void drawEntry(QPainter& p, const QRect& rect, int item, bool selected) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_customIndex = -1;
    std::uint32_t m_customColour = 0;
};

// 0x00BBGGRR as a QColor.
QColor colourFromRef(std::uint32_t ref);
