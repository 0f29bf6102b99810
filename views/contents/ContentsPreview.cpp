/*
 * Previews the contents sheets on the application's printer in a non-modal dialog with a Print
 * button and a Close button. QPrintPreviewWidget asks for a repaint through paintRequested, and
 * paintSheets then paginates and draws every contents sheet. Print closes the dialog first and
 * then calls the owner's onPrint. closeEvent calls onClosed at most once after an accepted close.
 */
#include "views/contents/ContentsPreview.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/paint/ContentsSheets.h"
#include "views/print/PrintJob.h"
#include "views/qt/QPainterDC.h"

ContentsPreview::ContentsPreview(paint::ContentsSheets& contents, QPrinter& printer,
                                 QWidget* parent)
    : QDialog(parent), m_contents(contents) {
    setWindowTitle(QStringLiteral("Print Preview"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QDialogButtonBox(this);
    m_print = buttons->addButton(QStringLiteral("&Print..."), QDialogButtonBox::ActionRole);
    QPushButton* closeButton = buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    // The preview draws through the given printer, so the printer must outlive this dialog.
    m_preview = new QPrintPreviewWidget(&printer, this);
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_preview->fitInView();
    layout->addWidget(m_preview, 1);
    resize(640, 800);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* p) { paintSheets(p); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // onPrint is copied before the close, so the call below does not read this dialog's member
    // after the dialog has closed.
    connect(m_print, &QPushButton::clicked, this, [this] {
        // The job runs after the preview is gone, so its progress window
        // stands over the document window.
        std::function<void()> print = onPrint;
        QDialog::close();
        if (print) print();
    });
}

void ContentsPreview::paintSheets(QPrinter* printer) {
    QPainter painter(printer);
    // If the painter could not start on the printer, nothing is drawn and endContentsPrinting is
    // not called.
    if (!painter.isActive()) return;
    QPainterDC dc(painter);
    const PrintInfo info = printInfoOf(*printer, false);
    // Pagination gives the sheet count; sheets are numbered from 1, and each sheet after the first
    // needs a new page.
    const int sheets = m_contents.paginateContents(dc, info);
    for (int m = 1; m <= sheets; ++m) {
        // A failed newPage stops the loop; the printing is still ended below.
        if (m > 1 && !printer->newPage()) break;
        m_contents.printContentsSheet(m, dc, info);
    }
    m_contents.endContentsPrinting();
}

void ContentsPreview::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // The handler is moved out and cleared before it runs, so it runs only once, and it may safely
    // set a new handler or close again.
    if (event->isAccepted() && onClosed) {
        std::function<void()> closed = std::move(onClosed);
        onClosed = nullptr;
        closed();
    }
}
