#pragma once
// "Add Attachment": the file to attach and an optional comment. OK is
// enabled while the path is not empty and accepted only for an existing
// file (not a folder): otherwise "Can't find file '%s'" and the dialog
// stays open. The comment may hold several lines; a character
// Windows-1252 lacks is refused as it is typed or pasted. The path is a
// file name and stays as typed.

#include <QDialog>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class AddAttachmentDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddAttachmentDialog(QWidget* parent = nullptr);

    // After OK: the file (UTF-8, as chosen or typed) and the comment
    // (Windows-1252, "\r\n" line ends).
    const std::string& path() const { return m_path; }
    const std::string& comment() const { return m_comment; }

    QLineEdit* pathEdit() const { return m_pathEdit; }
    QPlainTextEdit* commentEdit() const { return m_commentEdit; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* browseButton() const { return m_browse; }

    void accept() override;

private:
    QLineEdit* m_pathEdit;
    QPlainTextEdit* m_commentEdit;
    QPushButton* m_ok = nullptr;
    QPushButton* m_browse;
    std::string m_path;
    std::string m_comment;
};
