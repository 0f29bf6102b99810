// The text view: its buffer, tab expansion, pagination at form feeds and
// with wrapping, and a printed PDF read back with pdftotext.

#include <gtest/gtest.h>

#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QTest>
#include <string>

#include "tests/common/Artefacts_qt.h"
#include "tests/common/FakeMainFrameUi.h"
#include "tests/common/TestFolder.h"
#include "views/document/TextLayout.h"
#include "views/document/TextView.h"
#include "windoc/MainFrameUi.h"

namespace {

TEST(EditBuffer, FindsLinesAcrossBlocksAndReportsThePastEnd) {
    EditBuffer b;
    for (int i = 0; i < 2000; ++i)
        b.appendLine("line " + std::to_string(i), static_cast<std::uint32_t>(i));
    ASSERT_EQ(b.lineCount(), 2000);
    for (int i : {0, 1, 999, 1998, 1999, 5}) {
        const char* text = nullptr;
        int length = 0, number = -1;
        std::uint32_t attribute = 0;
        ASSERT_TRUE(b.findLine(i, &text, &length, &attribute, &number));
        EXPECT_EQ(std::string(text, length), "line " + std::to_string(i));
        EXPECT_EQ(attribute, static_cast<std::uint32_t>(i));
        EXPECT_EQ(number, i);
    }
    const char* text = nullptr;
    int length = 0;
    EXPECT_FALSE(b.findLine(2000, &text, &length));
    EXPECT_STREQ(text, "");
    EXPECT_EQ(length, -1);
    EditBuffer split;
    split.appendText("a\r\nb\nc\rd");
    ASSERT_EQ(split.lineCount(), 4);
    EXPECT_EQ(textlayout::lineEnd(split.line(0)), "a");
    EXPECT_EQ(split.line(3), "d");
}

TEST(TextLayout, TabsExpandToTheirStops) {
    // 'a' is column 0, the tab runs to the stop at 8, and 'b' takes column 8, so the width is 9.
    EXPECT_EQ(textlayout::displayWidth("a\tb", 3, 8), 9);
    int start = 0, end = 0;
    // Column 5 falls inside the tab at index 1, which covers columns 1 to 8.
    EXPECT_EQ(textlayout::charAtColumn("a\tb", 5, 8, &start, &end), 1);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 8);
    // The tab still stops at column 8 of the line's own text, seven spaces after 'a'. The CRLF is
    // not shown.
    EXPECT_EQ(textlayout::expandLine("a\tb\r\n", 0, 10, 1, 8), " a       b");
    // Start column 2 and width 3 cut out columns 2 to 4.
    EXPECT_EQ(textlayout::expandLine("abcdef", 2, 3, 0, 8), "cde");
}

// This paginates a vector of lines with a tab width of 8.
std::vector<PageInfo> pagesOf(const std::vector<std::string>& lines, int rows, int columns,
                              bool wrap) {
    return textlayout::paginate(
        static_cast<int>(lines.size()), [&](int i) { return std::string_view(lines[i]); }, rows,
        columns, wrap, 8);
}

TEST(TextLayout, WrappedLinesContinueOnTheNextPage) {
    // 200 columns in 80 are three rows; with two rows left the line goes on overleaf.
    const std::vector<std::string> lines{"one", std::string(200, 'x'), "after"};
    const auto pages = pagesOf(lines, 3, 80, true);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].lastLine, 1);
    EXPECT_EQ(pages[0].lastChar, 160);
    EXPECT_EQ(pages[1].firstLine, 1);
    EXPECT_EQ(pages[1].firstChar, 160);
    const auto rows = textlayout::pageRows(
        pages[1], [&](int i) { return std::string_view(lines[i]); }, 80, true, true, 8);
    ASSERT_EQ(rows.size(), 2u);
    // A continuation row shows "----> " in place of a line number. Numbers fill five columns plus
    // a space, so "after", line index 2, prints as "    3 after".
    EXPECT_EQ(rows[0].text, "----> " + std::string(40, 'x'));
    EXPECT_EQ(rows[1].text, "    3 after");
    // Without wrapping the long line is one row.
    EXPECT_EQ(pagesOf(lines, 3, 80, false).size(), 1u);
}

TEST(TextLayout, FormFeedsStartPagesAndPrintNothing) {
    // A line holding only a form feed starts a page and prints nothing. A leading form feed starts
    // a page and keeps the rest, as with "c". A form feed inside "d\fe" ends the page after "d"
    // and puts "e" on the next.
    const std::vector<std::string> lines{"a", "\f", "b", "\fc", "d\fe"};
    const auto pages = pagesOf(lines, 60, 80, true);
    ASSERT_EQ(pages.size(), 4u);
    auto text = [&](const PageInfo& p) {
        std::string out;
        for (const auto& r : textlayout::pageRows(
                 p, [&](int i) { return std::string_view(lines[i]); }, 80, true, false, 8))
            out += r.text + "|";
        return out;
    };
    EXPECT_EQ(text(pages[0]), "a|");
    EXPECT_EQ(text(pages[1]), "b|");
    EXPECT_EQ(text(pages[2]), "c|d|");
    EXPECT_EQ(text(pages[3]), "e|");
}

struct TextViewTest : ::testing::Test {
    TextViewTest() { setMainFrameUi(&ui); }
    ~TextViewTest() override { setMainFrameUi(nullptr); }
    FakeMainFrameUi ui;
    TestFolder folder;
};

// print returns the number of pages. The long line wraps with a continuation row, and line numbers
// start at 1. The standalone form feed line and the leading form feed each start a page, which
// makes three pages.
TEST_F(TextViewTest, PrintsLineNumbersWrappedRowsAndAPageAtEachFormFeed) {
    TextDocument doc;
    doc.buffer.appendLine("a\tb\n");
    doc.buffer.appendLine(std::string(200, 'w') + "\n");
    doc.buffer.appendLine("\f\n");
    doc.buffer.appendLine("second page\n");
    doc.buffer.appendLine("\fthird page\n");
    TextView view(doc);
    view.setLineNumbers(true);
    view.setWrap(true);
    const std::string pdf = folder.file("text.pdf");
    {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(300);
        EXPECT_EQ(view.print(writer, "/docs/notes.txt"), 3);
    }
    QProcess run;
    run.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(run.waitForFinished(30000));
    const std::string text = run.readAllStandardOutput().toStdString();
    QFile::copy(QString::fromStdString(pdf), artefactPath("text-view.pdf"));
    EXPECT_NE(text.find("    1 a       b"), std::string::npos) << text;
    EXPECT_NE(text.find("    2 wwww"), std::string::npos) << text;
    EXPECT_NE(text.find("----> wwww"), std::string::npos) << text;
    EXPECT_NE(text.find("notes.txt"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 1 of 3"), std::string::npos) << text;
    // Pages are separated by form feeds in pdftotext's output.
    const auto second = text.find("second page");
    const auto third = text.find("third page");
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    // Before "second page" comes one form feed, and before "third page" two, so each text is on
    // the page its form feed began.
    EXPECT_EQ(std::count(text.begin(), text.begin() + static_cast<long>(second), '\f'), 1);
    EXPECT_EQ(std::count(text.begin(), text.begin() + static_cast<long>(third), '\f'), 2);
}

// The printed header names the file as the file system does, whatever its
// letters; the header's own pattern is an 8-bit setting in Windows-1252.
TEST_F(TextViewTest, ThePrintedHeaderNamesTheFileInItsOwnLetters) {
    TextDocument doc;
    doc.buffer.appendLine("text\n");
    TextView view(doc);
    PrintSettings settings;
    // The literal is split after \xE9 so the hex escape does not also swallow the 'c' that
    // follows.
    settings.headerPattern =
        "Fichier \xE9"
        "crit: %f";
    view.getPrintSettings = [&] { return &settings; };
    // The names are é in UTF-8, a Greek word in UTF-8, and a lone 0xE9 byte that is not valid
    // UTF-8. Each is used as both the folder name and the file name.
    for (const std::string name : {"caf\u00E9", "\u03BB\u03CC\u03B3\u03BF\u03C2", "caf\xE9"}) {
        SCOPED_TRACE(name);
        const std::string pdf = folder.file("header.pdf");
        {
            QPdfWriter writer(QString::fromStdString(pdf));
            EXPECT_EQ(view.print(writer, "/docs/" + name + "/" + name + ".txt"), 1);
        }
        QProcess run;
        run.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
        ASSERT_TRUE(run.waitForFinished(30000));
        const QString text = QString::fromUtf8(run.readAllStandardOutput());
        // The expected leaf goes through QFile::decodeName, so each name is compared with the text
        // Qt makes of those file system bytes.
        const QString leaf = QFile::decodeName(QByteArray::fromStdString(name + ".txt"));
        EXPECT_TRUE(text.contains(QStringLiteral("Fichier \u00E9crit: ") + leaf))
            << text.toStdString();
    }
}

TEST_F(TextViewTest, StatusCaretAndPlacement) {
    TextDocument doc;
    for (int i = 0; i < 40; ++i) doc.buffer.appendLine("text " + std::to_string(i));
    TextView view(doc);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.m_caretLine = 2;
    view.m_caretColumn = 4;
    view.updateStatus();
    EXPECT_EQ(ui.status[0], "Line 3:5 of 40 lines");
    view.m_selStartLine = 5;
    view.m_selStartColumn = 3;
    view.m_selEndLine = 1;  // dragged upwards
    view.m_selEndColumn = 2;
    EXPECT_TRUE(view.hasSelection());
    WindowPlacementRecord r;
    view.fillPlacement(r);
    // The seven values are 0, then the caret line and column, then the selection's start and its
    // end, kept in the order given even though the end lies above the start.
    EXPECT_EQ(r.view, (std::array<int, 7>{0, 2, 4, 5, 3, 1, 2}));
    view.grab().toImage().save(artefactPath("text-view.png"));
    // The keys scroll the grid.
    QTest::keyClick(&view, Qt::Key_PageDown);
    // PageDown moves the top line off 0, and Home brings it back.
    EXPECT_GT(view.m_topLine, 0);
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(view.m_topLine, 0);
}

}  // namespace
