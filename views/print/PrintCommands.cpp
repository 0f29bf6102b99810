#include "views/print/PrintCommands.h"

#include "engine/CTabvane32Doc.h"
#include "views/document/TableView.h"
#include "views/print/AppPrinter.h"
#include "views/print/PrintJob.h"
#include "views/print/PrintableView.h"
#include "windoc/CommandRegistry.h"

namespace {

// The table view as a print job sees it: while a job runs the view does not
// paint the screen, and after a sheet was printed it repaints.
class TablePrinting : public PrintableView {
public:
    explicit TablePrinting(TableView& view) : m_view(view) {}
    PaintView& printView() override { return m_view; }
    paint::PageList printPages() override { return m_view.pageList(); }
    std::string printTitle() override { return m_view.document().GetTitle(); }
    std::string printDocumentPath() override { return m_view.document().GetPathName(); }
    bool printContentsWithTables() override {
        return m_view.document().printContentsWithTables != 0;
    }
    paint::ContentsSheets* contentsSheets() override { return contentsSheetsOf(m_view.document()); }
    QWidget* printWindow() override { return &m_view; }
    void beginPrinting() override { m_view.printing = true; }
    void endPrinting(bool printedPage) override {
        m_view.printing = false;
        if (printedPage) m_view.update();
    }

protected:
    TableView& m_view;
};

// The contents alone: the pane's sheets, none of the table view's pages.
class ContentsPrinting : public TablePrinting {
public:
    ContentsPrinting(TableView& view, paint::ContentsSheets& contents)
        : TablePrinting(view), m_contents(contents) {}
    paint::ContentsSheets* contentsSheets() override { return &m_contents; }
    bool printsContentsOnly() override { return true; }
    // The screen keeps painting: the job draws no table page.
    void beginPrinting() override {}
    void endPrinting(bool) override {}

private:
    paint::ContentsSheets& m_contents;
};

}  // namespace

void addPrintCommands(CommandTarget& target, std::shared_ptr<PrintableView> view) {
    auto job = [view](PrintCommand command) {
        return [view, command] { PrintJob(*view, applicationPrinter()).run(command); };
    };
    target.onCommand(cmd::PrintAllPages, job(PrintCommand::AllPages));
    target.onCommand(cmd::FilePrint, job(PrintCommand::AllPages));
    target.onCommand(cmd::ToolbarPrint, job(PrintCommand::Now));
    target.onCommand(cmd::PrintThisPage, job(PrintCommand::ThisPage));
    target.onCommand(cmd::PrintPdf, job(PrintCommand::Pdf));
    target.onUpdate(cmd::PrintPdf, [](CommandUpdate& u) { u.enable(); });
}

void addTablePrintCommands(TableView& view) {
    auto tables = std::make_shared<TablePrinting>(view);
    addPrintCommands(view.target, tables);
    // While the contents pane's print preview is open, File > Print prints
    // what that preview shows.
    view.target.onCommand(cmd::FilePrint, [&view, tables] {
        CTabvane32Doc& doc = view.document();
        paint::ContentsSheets* contents = doc.contentsPrint ? contentsSheetsOf(doc) : nullptr;
        if (contents) {
            ContentsPrinting printing(view, *contents);
            PrintJob(printing, applicationPrinter()).run(PrintCommand::AllPages);
        } else {
            PrintJob(*tables, applicationPrinter()).run(PrintCommand::AllPages);
        }
    });
}

std::shared_ptr<PrintableView> contentsPrinting(TableView& view, paint::ContentsSheets& contents) {
    return std::make_shared<ContentsPrinting>(view, contents);
}
