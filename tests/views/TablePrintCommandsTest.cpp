// The table view's print commands run whole jobs: Print PDF into the file
// the user names, This Page of the page shown on the application's printer.
#include <gtest/gtest.h>

#include "tests/common/CommandOutput.h"

#include <QPageLayout>
#include <QPrinter>
#include <array>
#include <cstdio>
#include <regex>

#include "engine/CTabvane32Doc.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "views/document/TableView.h"
#include "views/print/AppPrinter.h"
#include "views/print/PrintCommands.h"
#include "windoc/CommandRegistry.h"

namespace {

// Counts form feed characters; in the text pdfText returns, each printed page adds one, so a
// three-table print is expected to count 3.
int pageCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\f'));
}

struct TablePrintCommandsTest : ::testing::Test {
    // The prompter and a freshly reset application printer are installed before the view exists,
    // so every command the tests route reaches these two and no printer left over from an earlier
    // test.
    TablePrintCommandsTest() {
        setPrompter(&prompter);
        resetApplicationPrinter();
        std::string text;
        for (const char* word : {"Alpha", "Bravo", "Charlie"}) {
            // Form feeds go only between tables, so the three tables make a file of exactly three
            // pages.
            if (!text.empty()) text += "\f";
            text += std::string("TABLE\r\n") + word + " brands\r\n\r\n" +
                    "                         TOTAL    MALE  FEMALE\r\n"
                    "                         -----   -----   -----\r\n\r\n"
                    "BASE                       500     240     260\r\n";
        }
        path = folder.write("wave.tab", text);
        EXPECT_TRUE(doc.OnOpenDocument(path));
        // The path name is set after opening; the PDF test expects the save prompt to propose
        // "wave.pdf" for this "wave.tab".
        doc.SetPathName(path);
        view = std::make_unique<TableView>(doc);
        // The print commands have to be attached before either test routes cmd::PrintPdf or
        // cmd::PrintThisPage to view->target.
        addTablePrintCommands(*view);  // as the application attaches them
        view->resize(800, 600);
    }
    // Teardown runs in the reverse order of setup: the view goes first, then the shared printer
    // and prompter are reset.
    ~TablePrintCommandsTest() override {
        view.reset();
        resetApplicationPrinter();
        setPrompter(nullptr);
    }

    ScriptedPrompter prompter;
    TestFolder folder;
    std::string path;
    CTabvane32Doc doc;
    std::unique_ptr<TableView> view;
};

}  // namespace

// The update starts from a disabled state and must come back enabled with only a reset printer.
// The queued file answers the save prompt, and all three tables must be printed in document order.
TEST_F(TablePrintCommandsTest, PrintPdfNeedsNoPrinterAndWritesEveryPage) {
    const CommandState state =
        routeUpdate({&view->target}, cmd::PrintPdf, CommandState{false, false, ""});
    EXPECT_TRUE(state.enabled);
    prompter.files.push_back(folder.file("wave.pdf"));
    ASSERT_TRUE(routeCommand({&view->target}, cmd::PrintPdf));
    const std::string text = pdfText(folder.file("wave.pdf"));
    EXPECT_EQ(pageCount(text), 3);
    EXPECT_LT(text.find("Alpha"), text.find("Charlie"));
    EXPECT_FALSE(view->printing);
    EXPECT_EQ(prompter.saveRequests.at(0).initialName, "wave.pdf");
}

// With the application printer set to write a PDF file, This Page needs no prompt. gotoPage(1)
// shows the second table, "Bravo", and a count of zero confirms nothing else was asked.
TEST_F(TablePrintCommandsTest, PrintThisPagePrintsThePageShown) {
    QPrinter& printer = applicationPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(folder.file("one.pdf")));
    view->gotoPage(1);
    ASSERT_TRUE(routeCommand({&view->target}, cmd::PrintThisPage));
    const std::string text = pdfText(folder.file("one.pdf"));
    EXPECT_EQ(pageCount(text), 1);
    EXPECT_NE(text.find("Bravo"), std::string::npos) << text;
    EXPECT_EQ(prompter.unexpected, 0);
}
