#pragma once
// The print preview of the contents: the contents sheets as they will print
// on the application's printer, in a window of their own beside the document
// window (never modal). Its Print prints the contents, not the tables; it
// closes itself, and the pane becomes the active pane again.

#include <QDialog>
#include <functional>

class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
namespace paint {
class ContentsSheets;
}

class ContentsPreview : public QDialog {
    Q_OBJECT
public:
    ContentsPreview(paint::ContentsSheets& contents, QPrinter& printer, QWidget* parent = nullptr);

    QPrintPreviewWidget* preview() const { return m_preview; }
    QPushButton* printButton() const { return m_print; }
    // Print: the contents on paper (the owner runs the job; the preview
    // closes first, as a finished preview does).
    std::function<void()> onPrint;
    // The preview closed.
    std::function<void()> onClosed;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void paintSheets(QPrinter* printer);

    paint::ContentsSheets& m_contents;
    QPrintPreviewWidget* m_preview;
    QPushButton* m_print;
};
