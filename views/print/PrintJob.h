#pragma once
// A print job of the table view, from the command to the last sheet: the
// print mode and route the command sets (they last for this job only), the
// print dialog through the prompter, the orientation the document wants, the
// device (the application's printer, or a PDF written at 600 dpi through a
// temporary file beside the chosen one), the progress window, the sheets in
// order, and the end: a cancelled or failed PDF leaves the file that was
// there and no temporary file.

#include <QPointer>
#include <string>

#include "engine/paint/PagePainter.h"
#include "engine/paint/PrintInfo.h"
#include "engine/paint/PrintPlan.h"
#include "views/print/PrintProgressDialog.h"
#include "windoc/PrinterSetup.h"

class QPagedPaintDevice;
class QPrinter;
class PrintableView;

// What the painters and the print scaling read of a paper device (a PDF
// writer has no unprintable margins).
PrintInfo printInfoOf(QPagedPaintDevice& device, bool pdf);

enum class PrintCommand {
    AllPages,  // the print dialog, then every sheet
    Now,       // every sheet, no dialog (the toolbar's Print)
    ThisPage,  // the sheet of the current page, no dialog
    Pdf,       // every sheet into a PDF file the user names
};

class PrintJob {
public:
    PrintJob(PrintableView& view, QPrinter& printer);

    // Runs the job; true when every sheet asked for was printed (false when
    // it was cancelled, failed, or there was nothing to print).
    bool run(PrintCommand command);

    // The progress window while the job runs (null before and after).
    PrintProgressDialog* progressDialog() const { return m_progress; }
    // Sheets drawn by the last run.
    int sheetsPrinted() const { return m_sheetsPrinted; }
    // The PDF written by the last Print PDF run, "" when none.
    const std::string& pdfPath() const { return m_pdfPath; }

    static constexpr char kCannotStart[] = "Could not start print job.";

private:
    struct Device;
    bool choosePdfPath(std::string& path);
    bool printSheets(Device& device, const paint::PageList& pages, paint::SheetPlanInput plan,
                     const PrintRequest* range);

    PrintableView& m_view;
    QPrinter& m_printer;
    QPointer<PrintProgressDialog> m_progress;
    int m_sheetsPrinted = 0;
    std::string m_pdfPath;
};
