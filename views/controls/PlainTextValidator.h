#pragma once
// The document-text check on a multi-line edit: a character Windows-1252
// lacks is refused as it is typed (beep) or pasted (message), and the text
// goes back to what it was with the cursor where the insertion began. The
// line-edit form of the same check is windoc/TextValidator_qt.h.

#include <QObject>
#include <QString>

class QPlainTextEdit;

class PlainTextValidator : public QObject {
    Q_OBJECT
public:
    // Watches edit from now on; the text it holds is the first accepted one.
    static PlainTextValidator* install(QPlainTextEdit* edit);

private:
    explicit PlainTextValidator(QPlainTextEdit* edit);
    void check();

    QPlainTextEdit* m_edit;
    QString m_lastGood;
    bool m_checking = false;
};
