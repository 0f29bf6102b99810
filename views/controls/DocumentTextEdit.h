#pragma once
// A multi-line edit whose text ends in a document: it checks what is typed
// or pasted as the Find field does (PlainTextValidator), and a paste from a
// clipboard that holds nothing does nothing. Qt 6.4 reads the first format
// of what the clipboard offers without asking whether there is one, and an
// empty clipboard (its owner gone) then ends the program.

#include <QPlainTextEdit>

class QMimeData;

class DocumentTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DocumentTextEdit(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
