#pragma once
// The check of document text on a line edit (or an editable combo box):
// a typed character Windows-1252 lacks is refused with a beep, pasted text
// with one is refused with a message; maxBytes counts Windows-1252 bytes.

#include <QValidator>

class QLineEdit;

class DocumentTextValidator : public QValidator {
    Q_OBJECT
public:
    DocumentTextValidator(int maxBytes, QObject* parent);
    State validate(QString& input, int& pos) const override;

    // Installs a validator on the edit; 0: no limit.
    static DocumentTextValidator* install(QLineEdit* edit, int maxBytes = 0);

private:
    void remember(const QString& text) const { m_last = text; }
    int m_maxBytes;
    mutable QString m_last;
};
