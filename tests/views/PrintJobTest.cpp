// Whole print jobs offscreen, on a machine with no printer: Print PDF into a
// file, the paper path on a printer that writes a PDF, Print Setup, two
// tables per sheet, the contents before and after the tables, a cancelled
// job and a file that cannot be written. What came out is read back with
// pdfinfo and pdftotext, and the first page kept as a picture (pdftoppm).

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include "tests/common/Artefacts_qt.h"
#include "tests/common/CommandOutput.h"

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>

#include "engine/Attachments.h"
#include "engine/CTabvane32Doc.h"
#include "engine/paint/PaintView.h"
#include "platform/Profile.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "views/print/AppPrinter.h"
#include "views/print/PrintJob.h"
#include "views/print/PrintableView.h"
#include "windoc/PrinterSetup_qt.h"

namespace {

// Each word appears in exactly one table title, so finding a word in a page's text identifies
// which table that page holds: index 0 is Alpha in table 1, index 4 is Echo in table 5.
const char* const kWords[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};

// Five table pages, each with its own word in the title.
std::string fivePageTabFile() {
    std::string text;
    // Five tables separated by form feeds, which the document reads as page breaks; each carries
    // TOTAL so any table page can be told from a contents or attachments page.
    for (int i = 0; i < 5; ++i) {
        if (i) text += "\f";
        text += "TABLE " + std::to_string(i + 1) + "\r\n";
        text += std::string(kWords[i]) + " brands\r\n\r\n";
        text += "                         TOTAL    MALE  FEMALE\r\n";
        text += "                         -----   -----   -----\r\n\r\n";
        text += "BASE                       500     240     260\r\n";
        text += "Brand A                    120      50      70\r\n";
        text += "                           24%     21%     27%\r\n";
    }
    return text;
}

struct PdfFacts {
    int pages = 0;
    double width = 0, height = 0;  // points, of the first page
};
PdfFacts pdfInfo(const std::string& pdf) {
    PdfFacts f;
    const std::string info = commandOutput("pdfinfo '" + pdf + "' 2>&1");
    std::smatch m;
    if (std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))"))) f.pages = std::stoi(m[1]);
    if (std::regex_search(info, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))) {
        f.width = std::stod(m[1]);
        f.height = std::stod(m[2]);
    }
    return f;
}
// The text of each page.
std::vector<std::string> pdfPages(const std::string& pdf) {
    std::vector<std::string> pages;
    // pdftotext ends every page with a form feed, so each page is the text up to its form feed,
    // and anything after the last one is not a page.
    std::string text = commandOutput("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    std::size_t start = 0, ff;
    while ((ff = text.find('\f', start)) != std::string::npos) {
        pages.push_back(text.substr(start, ff - start));
        start = ff + 1;
    }
    return pages;
}
bool has(const std::string& text, const std::string& word) {
    return text.find(word) != std::string::npos;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Sorted names, so the comparisons against a fixed list do not depend on the order the directory
// is read in; any leftover or temporary file would show up as an extra name.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The contents pane as a print job sees it: a number of sheets, each with
// its own line of text.
class FakeContents : public paint::ContentsSheets {
public:
    explicit FakeContents(int sheets) : m_sheets(sheets) {}
    // Records the device width it was paginated for, so a test can tell the contents were laid out
    // on the print job's paper rather than on the screen.
    int paginateContents(platform::DeviceContext&, const PrintInfo& info) override {
        paginatedWidth = info.deviceWidth;
        return m_sheets;
    }
    void printContentsSheet(int m, platform::DeviceContext& dc, const PrintInfo& info) override {
        platform::LogFont font = platform::LogFont{};
        // A negative height asks for that character height: a sixth of an inch, so at 600 dots per
        // inch the font is 100 device units high, placed a tenth of the way across and down the
        // sheet.
        font.lfHeight = -info.logPixelsY / 6;
        font.setFaceName("Arial");
        dc.selectFont(font);
        dc.textOut({info.deviceWidth / 10, info.deviceHeight / 10},
                   "Contents sheet " + std::to_string(m));
        // Sheet numbers in the order printed, with ended counting the calls that close a
        // pagination or print pass.
        printed.push_back(m);
    }
    void endContentsPrinting() override { ++ended; }

    int paginatedWidth = 0;
    std::vector<int> printed;
    int ended = 0;

private:
    int m_sheets;
};

// The view side of a job over a loaded document.
class TestPrintView : public PrintableView {
public:
    explicit TestPrintView(CTabvane32Doc& doc) : m_doc(doc) {
        // The view is given the document's props and symbol table here, so any later change to the
        // document's print settings must be assigned to view.props again, as withAttachments and
        // twoUp do.
        view.props = doc;
        view.table = doc.symbolTable.get();
    }
    PaintView& printView() override { return view; }
    paint::PageList printPages() override {
        paint::PageList list = pageListOf(m_doc);
        // Swaps the paper's width and height and transposes the content rectangle, turning the
        // loaded landscape layout into a portrait one without reloading the document.
        if (landscapePaper) {
            list.paper = {0, 0, list.paper.bottom, list.paper.right};
            list.content = {list.content.top, list.content.left, list.content.bottom,
                            list.content.right};
        }
        // A content rectangle of zero width, which no paper can hold, so the job refuses to start.
        if (emptyContent) list.content.right = list.content.left;
        return list;
    }
    std::string printTitle() override { return title; }
    std::string printDocumentPath() override { return m_doc.GetPathName(); }
    bool printContentsWithTables() override { return m_doc.printContentsWithTables != 0; }
    paint::ContentsSheets* contentsSheets() override { return contents; }
    QWidget* printWindow() override { return &window; }
    void beginPrinting() override { ++begun; }
    // The tests read begun and ended to see whether a job reached the printing stage at all, and
    // lastPrintedPage to see whether it put at least one page out.
    void endPrinting(bool printedPage) override {
        ++ended;
        lastPrintedPage = printedPage;
    }

    ModelPaintView view;
    QWidget window;
    std::string title = "survey.tab";
    paint::ContentsSheets* contents = nullptr;
    bool landscapePaper = false;
    bool emptyContent = false;
    int begun = 0, ended = 0;
    bool lastPrintedPage = false;

private:
    CTabvane32Doc& m_doc;
};

struct PrintJobTest : ::testing::Test {
    PrintJobTest() {
        // The prompter is set first because opening the document and running jobs may ask
        // questions; the printer is reset so that no paper or orientation carries over from an
        // earlier test.
        setPrompter(&prompter);
        resetApplicationPrinter();
        platform::setProfile(std::make_unique<platform::Profile>(settings.file("Tabvane5.INI")));
        tabPath = folder.write("survey.tab", fivePageTabFile());
        // Each test starts from the same five-page document, and the path is set so that the save
        // dialog's initial name and folder are derived from survey.tab.
        EXPECT_TRUE(doc.OnOpenDocument(tabPath));
        doc.SetPathName(tabPath);
        // The short tables are laid out on landscape A4.
        EXPECT_GT(doc.pageWidth, doc.pageHeight);
        printView = std::make_unique<TestPrintView>(doc);
    }
    ~PrintJobTest() override {
        // Drops the view and its window first, while the prompter, printer and profile it may
        // reach are still set, then clears those globals.
        printView.reset();
        setPrompter(nullptr);
        resetApplicationPrinter();
        platform::setProfile(nullptr);
    }
    void withAttachments() {
        ASSERT_EQ(addAttachment(doc, "notes.txt", "Attached notes"), 0);
        printView->view.props = doc;
    }
    void twoUp() {
        doc.twoPage = 1;
        printView->view.props = doc;
    }
    // A Print PDF job into the file the save dialog answers with.
    bool printPdf(const std::string& answer) {
        // The file name queued here is what the next save dialog returns; pdfPath is read
        // afterwards because the job may change the extension, and it is empty when the job was
        // cancelled.
        prompter.files.push_back(answer);
        PrintJob job(*printView, applicationPrinter());
        const bool ok = job.run(PrintCommand::Pdf);
        writtenPdf = job.pdfPath();
        return ok;
    }
    // The application printer writing into a PDF file, as a paper printer.
    void printerToFile(const std::string& path) {
        // Resets the paper to portrait A4 each time, so every paper-path job starts from the same
        // known setup and any turn to landscape comes from the job itself.
        QPrinter& p = applicationPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(path));
        p.setPageSize(QPageSize(QPageSize::A4));
        p.setPageOrientation(QPageLayout::Portrait);
    }
    static void keepFirstPage(const std::string& pdf, const std::string& name) {
        const std::string out = artefactFile(name);
        std::filesystem::copy_file(pdf, out + ".pdf",
                                   std::filesystem::copy_options::overwrite_existing);
        // Renders only page 1 at 40 dots per inch; an A4 landscape sheet (842 by 595 points) comes
        // out about 468 by 331 pixels.
        commandOutput("pdftoppm -png -r 40 -f 1 -l 1 -singlefile '" + pdf + "' '" + out + "'");
        ASSERT_TRUE(std::filesystem::exists(out + ".png")) << out;
        QImage image(QString::fromStdString(out + ".png"));
        // Counts pixels darker than mid grey; more than 50 means something was actually drawn, not
        // just an empty white sheet.
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) ++dark;
        EXPECT_GT(dark, 50) << "the first page shows its table";
    }

    ScriptedPrompter prompter;
    TestFolder settings;
    TestFolder folder;
    std::string tabPath;
    CTabvane32Doc doc;
    std::unique_ptr<TestPrintView> printView;
    std::string writtenPdf;
};

}  // namespace

TEST_F(PrintJobTest, PrintPdfWritesEveryTablePageButTheAttachmentsPage) {
    withAttachments();
    // The answer has the extension txt, so this also checks how the job handles a typed extension.
    ASSERT_TRUE(printPdf(folder.file("report.txt")));
    // The extension becomes pdf whatever was typed; the dialog as designed.
    EXPECT_EQ(writtenPdf, folder.file("report.pdf"));
    ASSERT_EQ(prompter.saveRequests.size(), 1u);
    const platform::SaveFileRequest& r = prompter.saveRequests[0];
    EXPECT_EQ(r.title, "Print to PDF");
    EXPECT_EQ(r.defaultExtension, "pdf");
    EXPECT_EQ(r.initialName, "survey.pdf");
    EXPECT_EQ(r.initialFolder, folder.path());
    // The filter string uses the pipe-separated form with a double pipe at the end, which is what
    // the save request carries.
    EXPECT_EQ(r.filter, "PDF files (*.pdf)|*.pdf|All Files (*)|*||");

    const PdfFacts facts = pdfInfo(writtenPdf);
    EXPECT_EQ(facts.pages, 5);
    // 842 by 595 points is A4 landscape, the paper the document was laid out on, so Print PDF
    // follows the document's own paper and not the printer's.
    EXPECT_NEAR(facts.width, 842, 2);  // A4 landscape, the document's paper
    EXPECT_NEAR(facts.height, 595, 2);
    const std::vector<std::string> pages = pdfPages(writtenPdf);
    ASSERT_EQ(pages.size(), 5u);
    // Only the five table pages are written; the attachments page is absent from every page even
    // though withAttachments added one.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(has(pages[i], kWords[i])) << i << ": " << pages[i];
        EXPECT_TRUE(has(pages[i], "TOTAL")) << i;
        EXPECT_FALSE(has(pages[i], "Attached notes")) << i;
    }
    // Exactly the chosen PDF and the source, so no temporary or misnamed file is left behind.
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"report.pdf", "survey.tab"}));
    EXPECT_EQ(printView->begun, 1);
    EXPECT_EQ(printView->ended, 1);
    EXPECT_TRUE(printView->lastPrintedPage);
    EXPECT_EQ(prompter.unexpected, 0);
    keepFirstPage(writtenPdf, "print-pdf-page1");
}

TEST_F(PrintJobTest, TwoLandscapeTablesPerSheetPrintOneAboveTheOtherOnPortraitSheets) {
    twoUp();
    ASSERT_TRUE(printPdf(folder.file("two.pdf")));
    const PdfFacts facts = pdfInfo(writtenPdf);
    // Five landscape tables two to a sheet need three sheets: Alpha and Bravo, Charlie and Delta,
    // then Echo alone, on portrait A4 (595 by 842 points).
    EXPECT_EQ(facts.pages, 3);
    EXPECT_NEAR(facts.width, 595, 2);
    EXPECT_NEAR(facts.height, 842, 2);
    const std::vector<std::string> pages = pdfPages(writtenPdf);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(has(pages[1], "Charlie") && has(pages[1], "Delta")) << pages[1];
    EXPECT_TRUE(has(pages[2], "Echo")) << pages[2];
    EXPECT_FALSE(has(pages[2], "Delta"));
    // One above the other: the first page's lines, then the second's.
    const std::size_t alpha = pages[0].find("Alpha"), bravo = pages[0].find("Bravo");
    ASSERT_NE(alpha, std::string::npos) << pages[0];
    ASSERT_NE(bravo, std::string::npos) << pages[0];
    EXPECT_LT(alpha, bravo);
    // More than four line breaks between the two titles shows the second table begins below the
    // first one's body rather than beside its title.
    EXPECT_GT(std::count(pages[0].begin() + alpha, pages[0].begin() + bravo, '\n'), 4);
    keepFirstPage(writtenPdf, "print-two-up-page1");
}

TEST_F(PrintJobTest, TwoPortraitTablesPerSheetPrintSideBySideOnLandscapeSheets) {
    // The same tables laid out on portrait paper.
    CTabvane32Doc portrait;
    // This value is set before opening so the layout comes out portrait, which the next assertion
    // checks.
    portrait.orientation = 2;
    ASSERT_TRUE(portrait.OnOpenDocument(tabPath));
    portrait.SetPathName(tabPath);
    ASSERT_LT(portrait.pageWidth, portrait.pageHeight);
    portrait.twoPage = 1;
    printView = std::make_unique<TestPrintView>(portrait);
    ASSERT_TRUE(printPdf(folder.file("side.pdf")));
    const PdfFacts facts = pdfInfo(writtenPdf);
    // Three sheets again, but landscape A4 this time, since two portrait tables fit side by side.
    EXPECT_EQ(facts.pages, 3);
    EXPECT_NEAR(facts.width, 842, 2);
    EXPECT_NEAR(facts.height, 595, 2);
    const std::vector<std::string> pages = pdfPages(writtenPdf);
    ASSERT_EQ(pages.size(), 3u);
    // Side by side: both titles among the sheet's first lines.
    auto lineOf = [&](const std::string& word) {
        const std::size_t at = pages[0].find(word);
        return at == std::string::npos
                   ? -1
                   : static_cast<int>(std::count(pages[0].begin(), pages[0].begin() + at, '\n'));
    };
    EXPECT_GE(lineOf("Alpha"), 0) << pages[0];
    EXPECT_GE(lineOf("Bravo"), 0) << pages[0];
    EXPECT_LE(lineOf("Alpha"), 2) << pages[0];
    EXPECT_LE(lineOf("Bravo"), 2) << pages[0];
    keepFirstPage(writtenPdf, "print-side-by-side-page1");
}

TEST_F(PrintJobTest, ContentsSheetsComeBeforeOrAfterTheTables) {
    FakeContents contents(2);
    printView->contents = &contents;
    doc.printContentsWithTables = 1;
    // The profile's PrintTOCFirst option decides whether the contents sheets go before or after
    // the tables; here two contents sheets plus five tables give seven pages.
    platform::profile().writeInt("Options", "PrintTOCFirst", 1);
    ASSERT_TRUE(printPdf(folder.file("first.pdf")));
    std::vector<std::string> pages = pdfPages(writtenPdf);
    ASSERT_EQ(pages.size(), 7u);
    EXPECT_TRUE(has(pages[0], "Contents sheet 1"));
    EXPECT_TRUE(has(pages[1], "Contents sheet 2"));
    EXPECT_TRUE(has(pages[2], "Alpha"));
    EXPECT_TRUE(has(pages[6], "Echo"));
    // A width above 4000 device units can only come from the job's printer resolution; screen
    // pixels across a page are far fewer.
    EXPECT_GT(contents.paginatedWidth, 4000);  // laid out on the job's own paper
    EXPECT_EQ(contents.ended, 1);

    platform::profile().writeInt("Options", "PrintTOCFirst", 0);
    ASSERT_TRUE(printPdf(folder.file("after.pdf")));
    pages = pdfPages(writtenPdf);
    ASSERT_EQ(pages.size(), 7u);
    EXPECT_TRUE(has(pages[0], "Alpha"));
    EXPECT_TRUE(has(pages[5], "Contents sheet 1"));
    EXPECT_TRUE(has(pages[6], "Contents sheet 2"));

    // Without the document's flag the contents stay out.
    doc.printContentsWithTables = 0;
    ASSERT_TRUE(printPdf(folder.file("none.pdf")));
    // With the document flag off, only the five table pages are printed whatever the profile says.
    EXPECT_EQ(pdfInfo(writtenPdf).pages, 5);
}

TEST_F(PrintJobTest, ThePaperPathPrintsAllPagesAndThisPageThroughTheSameLoop) {
    withAttachments();
    FakeContents contents(1);
    printView->contents = &contents;
    doc.printContentsWithTables = 1;
    const std::string all = folder.file("all.pdf");
    printerToFile(all);
    // The scripted dialog checks the range it is offered: five table sheets plus one contents
    // sheet gives 6, so the attachments page is not counted for All Pages.
    prompter.printDialogs.push_back([](PrintRequest& r) {
        EXPECT_EQ(r.minPage, 1);
        EXPECT_EQ(r.maxPage, 6);  // the table sheets and the contents sheet
        return true;
    });
    ASSERT_TRUE(PrintJob(*printView, applicationPrinter()).run(PrintCommand::AllPages));
    EXPECT_EQ(pdfInfo(all).pages, 6);
    EXPECT_TRUE(has(pdfPages(all).back(), "Contents sheet 1"));
    // Contents are paginated once to size the dialog's range and again for printing, and each pass
    // ends with a call, so two.
    EXPECT_EQ(contents.ended, 2);  // counted for the dialog, then printed

    // This Page: the current page alone, no dialog, no contents; the
    // Attachments page when it is the current one.
    for (int current : {3, 0}) {
        const std::string one = folder.file("page" + std::to_string(current) + ".pdf");
        printerToFile(one);
        printView->view.currentPage = current;
        ASSERT_TRUE(PrintJob(*printView, applicationPrinter()).run(PrintCommand::ThisPage));
        const std::vector<std::string> pages = pdfPages(one);
        ASSERT_EQ(pages.size(), 1u) << current;
        if (current == 3) {
            EXPECT_TRUE(has(pages[0], "Charlie")) << pages[0];
        }
        if (current == 0) {
            EXPECT_TRUE(has(pages[0], "Attached notes")) << pages[0];
        }
    }
    // Only the All Pages job showed a print dialog; This Page printed without asking.
    EXPECT_EQ(prompter.printRequests.size(), 1u);
    EXPECT_EQ(prompter.unexpected, 0);
}

TEST_F(PrintJobTest, TwoUpThisPagePrintsTheSheetHoldingTheCurrentPage) {
    twoUp();
    const std::string out = folder.file("pair.pdf");
    printerToFile(out);
    applicationPrinter().setPageOrientation(QPageLayout::Landscape);
    // Without attachments, Alpha is index 0, so index 3 is Delta, which shares the second sheet
    // with Charlie.
    printView->view.currentPage = 3;  // Delta, on the sheet of Charlie and Delta
    ASSERT_TRUE(PrintJob(*printView, applicationPrinter()).run(PrintCommand::ThisPage));
    const std::vector<std::string> pages = pdfPages(out);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(has(pages[0], "Charlie") && has(pages[0], "Delta")) << pages[0];
    const PdfFacts facts = pdfInfo(out);
    // The printer was set to landscape, but two landscape tables need a portrait sheet, so the job
    // turns the printer.
    EXPECT_LT(facts.width, facts.height);  // the printer was turned portrait
}

TEST_F(PrintJobTest, ThePrintDialogsRangeAndCancel) {
    const std::string out = folder.file("range.pdf");
    printerToFile(out);
    // Pages 2 to 3 in one-based numbering, with no attachments page, are Bravo and Charlie.
    prompter.printDialogs.push_back([](PrintRequest& r) {
        r.fromPage = 2;
        r.toPage = 3;
        return true;
    });
    ASSERT_TRUE(PrintJob(*printView, applicationPrinter()).run(PrintCommand::AllPages));
    const std::vector<std::string> pages = pdfPages(out);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(has(pages[0], "Bravo"));
    EXPECT_TRUE(has(pages[1], "Charlie"));

    // Cancel in the dialog prints nothing.
    std::filesystem::remove(out);
    prompter.printDialogs.push_back([](PrintRequest&) { return false; });
    EXPECT_FALSE(PrintJob(*printView, applicationPrinter()).run(PrintCommand::AllPages));
    EXPECT_FALSE(std::filesystem::exists(out));
    // Still one, from the first job: cancelling in the dialog ends the command before printing
    // begins.
    EXPECT_EQ(printView->begun, 1);
}

TEST_F(PrintJobTest, PrintSetupChangesTheNextJobAndALandscapeDocumentLeavesThePrinterLandscape) {
    const std::string out = folder.file("setup.pdf");
    printerToFile(out);
    // Queues the answer for the next Print Setup dialog, then opens it; the result is whether the
    // user pressed OK.
    auto setUp = [this](int paper, int orientation) {
        prompter.printSetups.push_back([=](PrinterSetup& s) {
            s.paperCode = paper;
            s.orientation = orientation;
            return true;
        });
        return runPrintSetup();
    };
    ASSERT_TRUE(setUp(1, 2));  // Letter landscape
    EXPECT_EQ(printerSetupOf(applicationPrinter()).paperCode, 1);
    ASSERT_TRUE(PrintJob(*printView, applicationPrinter()).run(PrintCommand::Now));
    PdfFacts facts = pdfInfo(out);
    // Letter is 8.5 by 11 inches, so 612 by 792 points; landscape gives 792 by 612.
    EXPECT_NEAR(facts.width, 792, 2);
    EXPECT_NEAR(facts.height, 612, 2);

    // Letter portrait: the landscape document turns the printer, and it
    // stays landscape after the job.
    ASSERT_TRUE(setUp(1, 1));
    ASSERT_TRUE(PrintJob(*printView, applicationPrinter()).run(PrintCommand::Now));
    facts = pdfInfo(out);
    // After setup chose portrait, the landscape document's job still comes out landscape and
    // leaves the printer set to orientation 2.
    EXPECT_NEAR(facts.width, 792, 2);
    EXPECT_NEAR(facts.height, 612, 2);
    EXPECT_EQ(printerSetupOf(applicationPrinter()).orientation, 2);

    // A portrait document turns it back.
    printView->landscapePaper = true;
    ASSERT_TRUE(PrintJob(*printView, applicationPrinter()).run(PrintCommand::Now));
    facts = pdfInfo(out);
    EXPECT_NEAR(facts.width, 612, 2);
    EXPECT_NEAR(facts.height, 792, 2);
    EXPECT_EQ(printerSetupOf(applicationPrinter()).orientation, 1);

    // Print Setup cancelled changes nothing; it shows what the printer has.
    prompter.printSetups.push_back([](PrinterSetup& s) {
        // The script changes the paper but presses Cancel, so the printer keeps code 1; the third
        // dialog shown had been filled from the printer's current portrait Letter setup.
        s.paperCode = 9;
        return false;
    });
    EXPECT_FALSE(runPrintSetup());
    EXPECT_EQ(printerSetupOf(applicationPrinter()).paperCode, 1);
    ASSERT_EQ(prompter.printSetupsShown.size(), 3u);
    EXPECT_EQ(prompter.printSetupsShown[2].orientation, 1);
    EXPECT_EQ(prompter.printSetupsShown[2].paperCode, 1);
}

TEST_F(PrintJobTest, ACancelledJobLeavesTheOldPdfAndNoOtherFile) {
    const std::string old = folder.write("report.pdf", "%PDF-1.4 the old report\n");
    QString pageAtCancel, destination, title;
    printView->title = "A title of more than thirty-one characters in all";
    prompter.answers.push_back(platform::IDYES);  // replace report.pdf
    // Runs each time the job pumps events; it waits for the visible progress dialog to reach page
    // 2, records its three texts, then cancels through its button just as a user would.
    prompter.onPump = [&] {
        PrintProgressDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<PrintProgressDialog*>(w); d && d->isVisible()) dialog = d;
        if (!dialog || dialog->pageText() != "Page 2") return;
        pageAtCancel = dialog->pageText();
        destination = dialog->destinationText();
        title = dialog->documentText();
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        dialog->cancelButton()->click();
    };
    EXPECT_FALSE(printPdf(folder.file("report.pdf")));
    EXPECT_EQ(pageAtCancel, "Page 2");
    EXPECT_EQ(destination, "to report.pdf");
    // The title is cut to its first 31 characters: "A title of more than thirty-one" is exactly
    // 31.
    EXPECT_EQ(title, "A title of more than thirty-one");
    ASSERT_EQ(prompter.asked.size(), 2u);
    // The second question is the yes or no prompt about replacing the existing file, and its text
    // names that file's full path.
    EXPECT_EQ(prompter.asked[1].kind, "yesno");
    EXPECT_NE(prompter.asked[1].text.find(old), std::string::npos);
    // The old report is byte for byte unchanged and no other file appeared, so a cancelled job
    // leaves no partial output.
    EXPECT_EQ(readAll(old), "%PDF-1.4 the old report\n");
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"report.pdf", "survey.tab"}));
    EXPECT_EQ(writtenPdf, "");
}

TEST_F(PrintJobTest, APdfThatCannotBeWrittenLeavesTheOldOneAndSaysSo) {
    const std::string old = folder.write("locked.pdf", "%PDF-1.4 locked\n");
    ::chmod(old.c_str(), 0444);  // refused for every user, root too
    prompter.answers.push_back(platform::IDYES);
    EXPECT_FALSE(printPdf(old));
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(prompter.asked.back().kind, "message");
    // The job reports that it cannot start before anything begins, so beginPrinting is never
    // called and the read-only file keeps its contents.
    EXPECT_EQ(prompter.asked.back().text, PrintJob::kCannotStart);
    EXPECT_EQ(readAll(old), "%PDF-1.4 locked\n");
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"locked.pdf", "survey.tab"}));
    EXPECT_EQ(printView->begun, 0);
}

TEST_F(PrintJobTest, APdfIntoAReadOnlyFolderIsNotStarted) {
    // The old file itself stays writable; only the folder is closed to new entries, so refusing
    // here shows the job checks the folder, not only the file.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    TestFolder locked;
    const std::string old = locked.write("report.pdf", "%PDF-1.4 old\n");
    ::chmod(locked.path().c_str(), 0555);
    prompter.answers.push_back(platform::IDYES);
    EXPECT_FALSE(printPdf(old));
    ::chmod(locked.path().c_str(), 0755);
    EXPECT_EQ(prompter.asked.back().text, PrintJob::kCannotStart);
    EXPECT_EQ(readAll(old), "%PDF-1.4 old\n");
    EXPECT_EQ(filesIn(locked.path()), (std::vector<std::string>{"report.pdf"}));
}

TEST_F(PrintJobTest, JobsThatCannotStartSaySoAndPrintNothing) {
    // No printer and no file to print to.
    QPrinter& p = applicationPrinter();
    // PDF output with an empty file name means the job has neither a printer nor a file to write
    // to.
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString());
    EXPECT_FALSE(PrintJob(*printView, p).run(PrintCommand::Now));
    EXPECT_EQ(prompter.asked.back().text, PrintJob::kCannotStart);

    // A document whose content cannot be fitted on any paper.
    printView->emptyContent = true;
    printerToFile(folder.file("never.pdf"));
    EXPECT_FALSE(PrintJob(*printView, applicationPrinter()).run(PrintCommand::Now));
    EXPECT_EQ(prompter.asked.back().text, PrintJob::kCannotStart);
    EXPECT_FALSE(std::filesystem::exists(folder.file("never.pdf")));
    EXPECT_EQ(printView->begun, 0);

    // Declining to replace a PDF ends the command quietly.
    printView->emptyContent = false;
    const std::string old = folder.write("keep.pdf", "old");
    // Answering No to the replace question ends the command with no further message: the last
    // thing asked is still the yes or no prompt.
    prompter.answers.push_back(platform::IDNO);
    EXPECT_FALSE(printPdf(old));
    EXPECT_EQ(readAll(old), "old");
    EXPECT_EQ(prompter.asked.back().kind, "yesno");
}
