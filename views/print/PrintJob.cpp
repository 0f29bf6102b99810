/*
 * Runs one print or PDF job for a PrintableView. run picks the print mode from the command and
 * plans the sheets. It then readies the device: for PDF, a QPdfWriter on a SafeSave's temporary
 * file; for paper, the given printer after the orientation rule and, in dialog mode, the print
 * dialog. It checks that the document fits the device before printSheets paints the chosen range
 * of table and contents sheets. A progress dialog can cancel between sheets. A PDF is committed to
 * its path only when every sheet printed, and the job keeps the committed path and the sheet
 * count.
 */
#include "views/print/PrintJob.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <memory>
#include <optional>

#include "baselib/FileName.h"
#include "engine/DocumentCommands.h"
#include "engine/paint/PaintView.h"
#include "engine/paint/PrintScale.h"
#include "engine/paint/TablePrinter.h"
#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/Profile.h"
#include "platform/SafeSave.h"
#include "views/print/AppPrinter.h"
#include "views/print/PrintableView.h"
#include "views/qt/QPainterDC.h"
#include "windoc/PrinterSetup_qt.h"
#include "windoc/Prompter.h"
#include "windoc/QtText_qt.h"

namespace {

// The PDF writer's dots per inch, so its device pixels are 600 per inch.
constexpr int kPdfResolution = 600;

void cannotStart() {
    platform::host().messageBox(PrintJob::kCannotStart,
                                platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The paper the document was laid out on, portrait-wise, matched to a
// standard size where one is close enough.
QPageSize documentPaper(const paint::PageList& pages) {
    // Takes the shorter side as the width so the size is portrait, and divides the page list's
    // paper by 1440 to get inches. FuzzyMatch lets QPageSize snap to a nearby standard size.
    const int w = pages.paper.right - pages.paper.left;
    const int h = pages.paper.bottom - pages.paper.top;
    const QSizeF inches(std::min(w, h) / 1440.0, std::max(w, h) / 1440.0);
    return QPageSize(inches, QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
}

// What the painters and the print scaling read of a device.
PrintInfo infoOf(QPagedPaintDevice& device, bool pdf) {
    PrintInfo info;
    const QPageLayout layout = device.pageLayout();
    const QPageSize size = layout.pageSize();
    // The Windows paper code of the page size; width and length follow in tenths of a millimetre,
    // rounded.
    info.paperCode = size.windowsId();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    info.paperWidth = static_cast<int>(mm.width() * 10 + 0.5);
    info.paperLength = static_cast<int>(mm.height() * 10 + 0.5);
    info.orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    info.logPixelsX = device.logicalDpiX();
    info.logPixelsY = device.logicalDpiY();
    info.pdf = pdf;
    // A PDF page has no unprintable margin, so only a printer fills the offsets, which are the
    // paint rect's distance in device pixels from the paper's corner.
    if (!pdf) {
        const QRect full = layout.fullRectPixels(info.logPixelsX);
        const QRect paint = layout.paintRectPixels(info.logPixelsX);
        info.offsetX = paint.left() - full.left();
        info.offsetY = paint.top() - full.top();
    }
    info.deviceWidth = device.width();
    info.deviceHeight = device.height();
    return info;
}

// A device that reports no paper or no printable area, or a document that
// cannot be fitted on it, cannot print.
bool printable(const PrintInfo& info, const paint::PageList& pages) {
    if (info.paperWidth <= 0 || info.paperLength <= 0 || info.deviceWidth <= 0 ||
        info.deviceHeight <= 0)
        return false;
    // For two tables per page, the paper and content rects are checked with x and y swapped.
    // Either way, the document is printable only when printScale finds a scale.
    if (pages.twoTablesPerPage) {
        const platform::Rect paper{0, 0, pages.paper.bottom, pages.paper.right};
        const platform::Rect content{pages.content.top, pages.content.left, pages.content.bottom,
                                     pages.content.right};
        return paint::printScale(info, paper, content).has_value();
    }
    return paint::printScale(info, pages.paper, pages.content).has_value();
}

// The contents sheets on a printer's paper, counted before its job starts
// (for the print dialog's range): measured on a scratch picture, which
// measures text as the printer does.
int contentsSheetsOn(QPagedPaintDevice& device, paint::ContentsSheets& contents) {
    // The 1x1 image only gives the painter a device, while the page sizes come from the printer's
    // PrintInfo. endContentsPrinting closes this count, and printSheets lays the contents out
    // again on the job's device.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    QPainterDC dc(painter);
    const int sheets = contents.paginateContents(dc, infoOf(device, false));
    contents.endContentsPrinting();
    return sheets;
}

// A paper job needs a printer, or a file the printer writes to.
bool hasPrinter(const QPrinter& printer) {
    // A printer set to PDF output needs only a file name; any other printer must be valid and
    // named.
    if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
    return printer.isValid() && !printer.printerName().isEmpty();
}

}  // namespace

PrintInfo printInfoOf(QPagedPaintDevice& device, bool pdf) {
    return infoOf(device, pdf);
}

// What one job prints on. paint is the device drawn to, either pdf or printer. save holds the
// PDF's temporary file until commit. printerName and outputFile go to the progress dialog.
struct PrintJob::Device {
    QPagedPaintDevice* paint = nullptr;
    QPrinter* printer = nullptr;
    std::unique_ptr<platform::SafeSave> save;
    std::unique_ptr<QPdfWriter> pdf;
    std::string printerName;
    std::string outputFile;
    PrintInfo info;
};

PrintJob::PrintJob(PrintableView& view, QPrinter& printer) : m_view(view), m_printer(printer) {}

// Proposes the document's file leaf, or for an unsaved document a file name made from the title,
// in the document's folder. The last extension is cut unless its dot starts the name. The chosen
// name is forced to .pdf and made absolute against that folder.
bool PrintJob::choosePdfPath(std::string& path) {
    const std::string document = m_view.printDocumentPath();
    std::string stem =
        document.empty() ? platform::textToFileName(m_view.printTitle()) : leafOf(document);
    if (const std::size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0)
        stem.resize(dot);
    platform::SaveFileRequest request;
    request.title = "Print to PDF";
    request.defaultExtension = "pdf";
    request.filter = "PDF files (*.pdf)|*.pdf|All Files (*)|*||";
    request.initialName = stem + ".pdf";
    request.initialFolder = document.empty() ? std::string() : folderOf(document);
    std::string chosen;
    if (!platform::host().chooseSaveFile(request, chosen) || chosen.empty()) return false;
    FileName full;
    full.make(platform::forceExtension(chosen, "pdf").c_str(),
              request.initialFolder.empty() ? nullptr : request.initialFolder.c_str(), nullptr);
    full.makeFull();
    path = full.path;
    // The chooser never confirms: the question names the file really written.
    return mayReplaceFile(path, platform::host());
}

// Returns true only when the sheets printed with no error or cancel and, for PDF, the file was
// committed.
bool PrintJob::run(PrintCommand command) {
    m_sheetsPrinted = 0;
    m_pdfPath.clear();
    const paint::PageList pages = m_view.printPages();
    PaintView& view = m_view.printView();
    // Print This Page prints the view's current page, Print All Pages and File Print show the
    // dialog, and every other command prints with no dialog.
    const int mode = command == PrintCommand::ThisPage
                         ? paint::printmode::thisPage(view.currentPage)
                     : command == PrintCommand::AllPages ? paint::printmode::kDialog
                                                         : paint::printmode::kNoDialog;
    paint::SheetPlanInput plan;
    const bool contentsOnly = m_view.printsContentsOnly();
    // A contents-only job plans no table pages. Contents print only when asked and when the view
    // has a contents source.
    plan.pageCount = contentsOnly ? 0 : static_cast<int>(pages.pages.size());
    plan.hasAttachmentsPage = pages.hasAttachments;
    plan.twoUp = pages.twoTablesPerPage;
    plan.printMode = mode;
    plan.printContents =
        (contentsOnly || m_view.printContentsWithTables()) && m_view.contentsSheets() != nullptr;
    // The profile's Options/PrintTOCFirst setting puts the contents before the tables.
    plan.contentsFirst = platform::profile().getInt("Options", "PrintTOCFirst", 0) != 0;
    // Nothing to print: no table sheet and no contents to print on its own.
    if (paint::planSheets(plan).empty() && !plan.printContents) return false;

    Device device;
    std::optional<PrintRequest> range;
    if (command == PrintCommand::Pdf) {
        std::string path;
        if (!choosePdfPath(path)) return false;
        // The writer goes to SafeSave's temporary path, and the target file is replaced only at
        // commit.
        device.save = std::make_unique<platform::SafeSave>(path);
        if (!device.save->create()) {
            cannotStart();
            return false;
        }
        device.pdf = std::make_unique<QPdfWriter>(pathToQt(device.save->tempPath()));
        device.pdf->setResolution(kPdfResolution);
        device.pdf->setCreator(QStringLiteral("Tabvane 5"));
        device.pdf->setTitle(fileNameTextToQt(m_view.printTitle()));
        // Starts the writer on the document's paper in portrait with no margins, so the
        // orientation rule can then turn it.
        device.pdf->setPageLayout(
            QPageLayout(documentPaper(pages), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        applyOrientationRule(*device.pdf, pages);
        device.paint = device.pdf.get();
        device.outputFile = path;
    } else {
        // The orientation the document wants goes into the printer settings
        // before the dialog shows them, and again after the user's choice.
        applyOrientationRule(m_printer, pages);
        if (mode == paint::printmode::kDialog) {
            Prompter* ask = prompter();
            PrintRequest request;
            request.printer = printerSetupOf(m_printer);
            // The dialog's page range needs the contents sheet count, so the contents are measured
            // on this printer before it shows; at least one sheet is offered.
            if (plan.printContents)
                plan.contentsSheets = contentsSheetsOn(m_printer, *m_view.contentsSheets());
            request.maxPage = std::max<int>(1, static_cast<int>(paint::planSheets(plan).size()));
            // No prompter counts as a cancel.
            if (!ask || !ask->choosePrint(request)) return false;
            applyPrinterSetup(m_printer, request.printer);
            applyOrientationRule(m_printer, pages);
            range = request;
        }
        if (!hasPrinter(m_printer)) {
            cannotStart();
            return false;
        }
        device.printer = &m_printer;
        device.paint = &m_printer;
        device.printerName = m_printer.printerName().toStdString();
        device.outputFile = m_printer.outputFileName().toStdString();
    }
    // Read after the last orientation change, so the fit check sees the paper as it will print.
    device.info = infoOf(*device.paint, command == PrintCommand::Pdf);
    if (!printable(device.info, pages)) {
        cannotStart();
        return false;
    }
    const bool printed = printSheets(device, pages, plan, range ? &*range : nullptr);
    if (device.save) {
        if (!printed) return false;  // the save abandons itself: the old file stays
        device.pdf.reset();          // closes the file
        // A failed commit shows the save's system error text and fails the job.
        if (!device.save->commit()) {
            platform::host().messageBox(platform::UserText::systemText(device.save->error()),
                                        platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return false;
        }
        // Set only for a PDF that was committed.
        m_pdfPath = device.save->target();
    }
    return printed;
}

// Takes plan by value because the contents sheet count is filled in here. The inner scope destroys
// the DC and the TablePrinter before painter.end and any abort run.
bool PrintJob::printSheets(Device& device, const paint::PageList& pages, paint::SheetPlanInput plan,
                           const PrintRequest* range) {
    QPainter painter;
    // A device that cannot begin painting fails the job before the view enters printing mode.
    if (!painter.begin(device.paint)) {
        cannotStart();
        return false;
    }
    PaintView& view = m_view.printView();
    paint::ContentsSheets* contents = m_view.contentsSheets();
    bool ok = true;
    bool cancelled = false;
    bool printedPage = false;
    {
        QPainterDC dc(painter);
        paint::TablePrinter printer(view, pages);
        m_view.beginPrinting();
        printer.begin(dc);

        // The contents are laid out on this job's own paper.
        if (plan.printContents && !paint::printmode::isThisPage(plan.printMode))
            plan.contentsSheets = contents->paginateContents(dc, device.info);
        const std::vector<paint::Sheet> sheets = paint::planSheets(plan);

        // The range is 1-based and inclusive, and a fromPage of 0 means every sheet. Example: 5
        // sheets with a range of 2 to 9 print 2 to 5. A toPage below fromPage is raised to
        // fromPage.
        int from = 1, to = static_cast<int>(sheets.size());
        if (range && range->fromPage > 0) {
            from = std::max(from, range->fromPage);
            to = std::min(to, std::max(range->toPage, range->fromPage));
        }
        QWidget* window = m_view.printWindow();
        m_progress =
            new PrintProgressDialog(window ? window->window() : nullptr, m_view.printTitle(),
                                    device.printerName, device.outputFile);
        // The job deletes the dialog itself after the loop. The guarded pointer lets the loop
        // notice if the dialog is destroyed anyway.
        m_progress->setAttribute(Qt::WA_DeleteOnClose, false);
        m_progress->show();

        for (int m = from; m <= to; ++m) {
            // Each sheet after the first needs a new page, and a failed newPage ends the job as an
            // error.
            if (m > from && !device.paint->newPage()) {
                ok = false;
                break;
            }
            m_progress->setSheet(static_cast<unsigned>(m));
            const paint::Sheet& sheet = sheets[static_cast<std::size_t>(m - 1)];
            if (sheet.kind == paint::Sheet::Kind::Contents)
                contents->printContentsSheet(sheet.contentsSheet, dc, device.info);
            else
                printer.printTableSheet(sheet, dc, device.info);
            ++m_sheetsPrinted;
            // The user interface breathes between sheets; Cancel stops the
            // job after the sheet that was printing.
            platform::host().pumpMessages();
            if (!m_progress || m_progress->cancelled()) {
                cancelled = true;
                break;
            }
        }
        // An empty range, such as a fromPage past the last sheet, is a failure.
        if (from > to) ok = false;
        printer.end(dc);
        printedPage = printer.printedPage();
    }
    // A cancelled or failed paper job aborts the printer. A PDF has no printer here and is dropped
    // because its save is never committed.
    if ((cancelled || !ok) && device.printer) device.printer->abort();
    if (painter.isActive() && !painter.end()) ok = false;
    // The contents pagination is ended even when nothing printed.
    if (contents) contents->endContentsPrinting();
    delete m_progress.data();
    // Passes whether the TablePrinter drew a page, which the view's endPrinting uses to decide on
    // a repaint.
    m_view.endPrinting(printedPage);
    return ok && !cancelled;
}
