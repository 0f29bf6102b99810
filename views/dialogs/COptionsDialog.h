#pragma once
// Options: cell outlines on screen and their colour, lengths in millimetres,
// and the redraw-flicker switch (kept, not shown). OK puts them into the
// program's settings and the profile; Cancel changes nothing. Tests press
// OK without exec().

#include <QDialog>
#include <cstdint>

class QCheckBox;
class ColorCombo;

class COptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit COptionsDialog(QWidget* parent = nullptr);

    QCheckBox* showOutlines() const { return m_showOutlines; }
    ColorCombo* outlineColour() const { return m_colour; }
    QCheckBox* useMetric() const { return m_metric; }
    QCheckBox* noFlicker() const { return m_noFlicker; }

    void pressOk();

private:
    QCheckBox* m_showOutlines;
    ColorCombo* m_colour;
    QCheckBox* m_metric;
    QCheckBox* m_noFlicker;
    std::uint32_t m_custom = 0;
};

// The Options command: the dialog, modally; true on OK.
bool runOptions(QWidget* parent);
