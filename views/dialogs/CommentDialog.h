#pragma once
// "Edit Comment": the text of an annotation with the style of its pointer
// line (None, Line, Arrow), or the comment of an attachment (text only).
// The line types (solid, dot, dash, dot-dash) are kept but not shown. The
// text may hold several lines; a character Windows-1252 lacks is refused as
// it is typed (beep) or pasted (message).

#include <QDialog>
#include <QString>
#include <string>

class QPlainTextEdit;
class QGroupBox;
class QRadioButton;

class CommentDialog : public QDialog {
    Q_OBJECT
public:
    enum Kind { Annotation, AttachmentComment };
    // text: Windows-1252 bytes ("\r\n" line ends are shown as line breaks).
    CommentDialog(Kind kind, const std::string& text, QWidget* parent = nullptr);

    // Set before showing; read after OK. -1: none chosen.
    int lineStyle = -1;  // 0 none, 1 line, 2 arrow
    int lineType = -1;   // 0 solid, 1 dot, 2 dash, 3 dot-dash
    // The text after OK, Windows-1252 with "\r\n" line ends.
    std::string text() const { return m_text; }

    QPlainTextEdit* editor() const { return m_edit; }
    QRadioButton* lineStyleButton(int value) const { return m_styles[value]; }
    QGroupBox* lineTypeGroup() const { return m_typeGroup; }
    QRadioButton* lineTypeButton(int value) const { return m_types[value]; }

    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    void chooseStyle(int value);

    Kind m_kind;
    QPlainTextEdit* m_edit;
    QGroupBox* m_typeGroup = nullptr;
    QRadioButton* m_styles[3] = {};
    QRadioButton* m_types[4] = {};
    std::string m_text;
};
