/*
 * Converts between a QPrinter and the plain PrinterSetup. printerSetupOf reads the name, output
 * file, paper and orientation from the printer's page layout. applyPrinterSetup compares against
 * fresh readings and writes back only the name, file and paper that differ, rereading the printer
 * between those steps.
 */
#include "windoc/PrinterSetup_qt.h"
#include "windoc/QtText_qt.h"

#include <QPageLayout>
#include <QPageSize>
#include <cmath>

PrinterSetup printerSetupOf(const QPrinter& printer) {
    PrinterSetup setup;
    setup.printerName = printer.printerName().toStdString();
    setup.outputFile = printer.outputFileName().toStdString();
    const QPageLayout layout = printer.pageLayout();
    const QPageSize size = layout.pageSize();
    setup.paperCode = size.windowsId();
    // QPageSize gives the portrait size whatever the orientation.
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // Millimetres times ten, rounded: a 210 mm width gives 2100.
    setup.paperWidth = static_cast<int>(std::lround(mm.width() * 10));
    setup.paperLength = static_cast<int>(std::lround(mm.height() * 10));
    setup.orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    return setup;
}

void applyPrinterSetup(QPrinter& printer, const PrinterSetup& setup) {
    const PrinterSetup now = printerSetupOf(printer);
    if (!setup.printerName.empty() && setup.printerName != now.printerName)
        printer.setPrinterName(utf8ToQt(platform::UserText::systemText(setup.printerName)));
    if (setup.outputFile != now.outputFile) printer.setOutputFileName(pathToQt(setup.outputFile));
    // Read again after the printer or file may have changed, so the paper comparison is against
    // what the printer holds now.
    const PrinterSetup afterPrinter = printerSetupOf(printer);
    // With a paper code the codes alone decide; without one, both width and length in tenths of a
    // millimetre must match.
    const bool samePaper = setup.paperCode != 0 ? setup.paperCode == afterPrinter.paperCode
                                                : setup.paperWidth == afterPrinter.paperWidth &&
                                                      setup.paperLength == afterPrinter.paperLength;
    if (!samePaper) {
        QPageSize size;
        // A code that gives no valid Qt size falls back to the custom millimetre size when both
        // dimensions are positive; with neither, the paper is left alone.
        if (setup.paperCode != 0) size = QPageSize(QPageSize::id(setup.paperCode));
        if (!size.isValid() && setup.paperWidth > 0 && setup.paperLength > 0)
            size = QPageSize(QSizeF(setup.paperWidth / 10.0, setup.paperLength / 10.0),
                             QPageSize::Millimeter);
        if (size.isValid()) printer.setPageSize(size);
    }
    // Orientation is set every time; any value other than 2 means portrait.
    printer.setPageOrientation(setup.orientation == 2 ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
}
