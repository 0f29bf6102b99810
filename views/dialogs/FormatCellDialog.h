#pragma once
// "Format Cell": face, point size, bold, italic, underline, strike-out, text
// and background colour and the two alignments of the selection, with a live
// example. OK applies only what the user touched (a selected grid takes it
// cell by cell); strike-out is shown in the example only; a size is picked
// from the list or typed (a typed size out of range is refused on OK with
// a message).
// Colours beyond the list come from the prompter's colour choice, with the
// program's custom colours.

#include <QDialog>

#include "engine/model/FormatCellEdit.h"

class CMemDCButton;
class ColorCombo;
class ElementView;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class ZunaList;
class ZunaTable;

class FormatCellDialog : public QDialog {
    Q_OBJECT
public:
    // zoom: the document's style zoom factor.
    FormatCellDialog(ZunaList& element, ElementView* view, ZunaTable& table, double zoom,
                     QWidget* parent = nullptr);

    const FormatCellEdit& edit() const { return m_edit; }
    // Whether OK applied anything (the caller then updates the other views).
    bool applied() const { return m_applied; }

    ColorCombo* foregroundBox() const { return m_foreground; }
    ColorCombo* backgroundBox() const { return m_background; }
    QComboBox* sizeBox() const { return m_size; }
    QComboBox* fontBox() const { return m_font; }
    QCheckBox* boldBox() const { return m_bold; }
    QCheckBox* italicBox() const { return m_italic; }
    QCheckBox* underlineBox() const { return m_underline; }
    QCheckBox* strikeOutBox() const { return m_strikeOut; }
    QButtonGroup* horizontalGroup() const { return m_horizontal; }
    QButtonGroup* verticalGroup() const { return m_vertical; }
    CMemDCButton* example() const { return m_example; }

    void accept() override;

private:
    void fillControls();
    void drawExample();
    void colourChosen(bool foreground, int index);

    ZunaList& m_element;
    ElementView* m_view;
    ZunaTable& m_table;
    double m_zoom;
    FormatCellEdit m_edit;
    bool m_applied = false;
    bool m_sizeTyped = false;  // the size field holds text the user typed
    int m_lastForeground = -1, m_lastBackground = -1;

    CMemDCButton* m_example;
    ColorCombo* m_foreground;
    ColorCombo* m_background;
    QComboBox* m_size;
    QComboBox* m_font;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QCheckBox* m_underline;
    QCheckBox* m_strikeOut;
    QButtonGroup* m_horizontal;
    QButtonGroup* m_vertical;
};
