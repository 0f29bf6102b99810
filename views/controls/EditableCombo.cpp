#include "views/controls/EditableCombo.h"

#include <QLineEdit>

EditableCombo::EditableCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // The box's own reaction to the end of an edit selects the entry equal
    // to the text and reports it as activated: the text stays what it is.
    QObject::disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
}
