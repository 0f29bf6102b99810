#pragma once
// "Format Borders": how the tables are boxed (five modes with an example),
// the thin and thick line widths in points, breaking the boxing at long left
// headings, full underlines, and whether to apply to all pages. OK checks
// the widths (a refused width keeps the dialog open with its message and
// changes nothing); Cancel writes nothing.

#include <QDialog>
#include <QPixmap>

#include "engine/model/BorderChoice.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class FormatBordersDialog : public QDialog {
    Q_OBJECT
public:
    FormatBordersDialog(const BorderChoice& in, QWidget* parent = nullptr);

    // The values after OK (the input until then).
    const BorderChoice& result() const { return m_result; }

    int mode() const;
    int exampleBitmap() const { return m_exampleId; }
    QRadioButton* modeButton(int mode) const { return m_modes[mode]; }
    QLineEdit* thinEdit() const { return m_thin; }
    QLineEdit* thickEdit() const { return m_thick; }
    QCheckBox* applyToAllBox() const { return m_applyAll; }
    QCheckBox* breakBoxingBox() const { return m_breakBoxing; }
    QCheckBox* fullUnderlineBox() const { return m_fullUnderline; }
    QLabel* example() const { return m_example; }

    // The example picture of a mode, drawn rather than loaded: a small table
    // whose lines show the bordering.
    static QPixmap examplePicture(int mode);

    void accept() override;

private:
    void modeChanged();

    BorderChoice m_result;
    QRadioButton* m_modes[5] = {};
    QLineEdit* m_thin;
    QLineEdit* m_thick;
    QCheckBox* m_applyAll;
    QCheckBox* m_breakBoxing;
    QCheckBox* m_fullUnderline;
    QLabel* m_example;
    int m_exampleId = 0;
};
