#pragma once
// The one kind of editable combo box of the program: it takes exactly what
// the user typed. Qt's own editable box completes typed text inline from
// its list, may add typed text to the list, and when the field is left
// (Enter, Tab, a click elsewhere) reports the entry equal to the text as
// chosen; here a list entry is chosen only by choosing it (the list, the
// arrow keys). Every editable box is made this way.

#include <QComboBox>

class EditableCombo : public QComboBox {
    Q_OBJECT
public:
    explicit EditableCombo(QWidget* parent = nullptr);
};
