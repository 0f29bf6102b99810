/*
 * Connects the print commands of a printable view to a command target. Each handler builds a fresh
 * PrintJob on the view and applicationPrinter() and runs it in the mode tied to that command. Only
 * Print PDF gets an update handler here, and that handler always enables it.
 */
#include "views/PrintCommands.h"

#include "views/AppPrinter.h"
#include "views/PrintJob.h"
#include "windoc/CommandRegistry.h"

void addPrintCommands(CommandTarget& target, PrintableView& view) {
    // Returns a handler that captures the view by reference, so the view must outlive the target's
    // handlers.
    auto job = [&view](PrintCommand command) {
        return [&view, command] { PrintJob(view, applicationPrinter()).run(command); };
    };
    target.onCommand(cmd::PrintAllPages, job(PrintCommand::AllPages));
    // File Print shares the AllPages mode with Print All Pages.
    target.onCommand(cmd::FilePrint, job(PrintCommand::AllPages));
    target.onCommand(cmd::ToolbarPrint, job(PrintCommand::Now));
    target.onCommand(cmd::PrintThisPage, job(PrintCommand::ThisPage));
    target.onCommand(cmd::PrintPdf, job(PrintCommand::Pdf));
    // Print PDF needs no printer, so it is enabled without any condition being checked.
    target.onUpdate(cmd::PrintPdf, [](CommandUpdate& u) { u.enable(); });
}
