/*
 * Keeps one high-resolution QPrinter in a function-local static, made on first use.
 * resetApplicationPrinter drops it, so the next call builds a fresh one. runPrintSetup edits that
 * printer through the prompter's dialog. applyOrientationRule lets paint::orientationToSet decide
 * whether a device's sheet must turn to suit the document's paper.
 */
#include "views/print/AppPrinter.h"

#include <QPageLayout>
#include <memory>

#include "engine/paint/PrintPlan.h"
#include "windoc/PrinterSetup_qt.h"
#include "windoc/Prompter.h"

namespace {
std::unique_ptr<QPrinter>& printerSlot() {
    static std::unique_ptr<QPrinter> printer;
    return printer;
}
}  // namespace

QPrinter& applicationPrinter() {
    std::unique_ptr<QPrinter>& p = printerSlot();
    if (!p) p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *p;
}

void resetApplicationPrinter() {
    printerSlot().reset();
}

// Returns false when there is no prompter or the dialog is cancelled; the printer changes only
// when the choice is accepted.
bool runPrintSetup() {
    Prompter* ask = prompter();
    if (!ask) return false;
    QPrinter& printer = applicationPrinter();
    PrinterSetup setup = printerSetupOf(printer);
    if (!ask->choosePrintSetup(setup)) return false;
    applyPrinterSetup(printer, setup);
    return true;
}

bool applyOrientationRule(QPagedPaintDevice& device, const paint::PageList& pages) {
    const QPageLayout layout = device.pageLayout();
    const QRectF paper = layout.fullRectPoints();
    const auto change =
        paint::orientationToSet(pages.twoTablesPerPage, pages.paper.right - pages.paper.left,
                                pages.paper.bottom - pages.paper.top,
                                static_cast<int>(paper.width()), static_cast<int>(paper.height()));
    // Keep leaves the device untouched; otherwise the result is whatever setPageOrientation
    // reports.
    if (change == paint::SheetOrientation::Keep) return false;
    return device.setPageOrientation(change == paint::SheetOrientation::Landscape
                                         ? QPageLayout::Landscape
                                         : QPageLayout::Portrait);
}
