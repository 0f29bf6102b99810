#pragma once
// The window a print job shows while it runs: the document, where the sheets
// go (the printer's name, or "to" and the file), "Page %u" for the sheet
// being printed, and Cancel, which stops the job after that sheet. Modal to
// its window only; the job shows it and pumps events, it never runs exec().

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

class PrintProgressDialog : public QDialog {
    Q_OBJECT
public:
    // title: the document's title (Windows-1252), cut to 31 characters.
    // destination: the printer's name, or the file written (UTF-8), shown "to <file>".
    PrintProgressDialog(QWidget* parent, const std::string& title, const std::string& printer,
                        const std::string& outputFile);

    void setSheet(unsigned sheet);
    bool cancelled() const { return m_cancelled; }

    QString documentText() const;
    QString destinationText() const;
    QString pageText() const;
    QPushButton* cancelButton() const { return m_cancel; }

    static constexpr int kTitleLength = 31;

protected:
    // Escape and the close button cancel as Cancel does; the job closes it.
    void reject() override;

private:
    QLabel* m_document;
    QLabel* m_destination;
    QLabel* m_page;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};
