// The QPainter device context on paper: a PDF written by QPdfWriter and a
// print job to a PDF file through QPrinter, read back with poppler's
// pdftotext and pdfinfo. The text must come out as words (Windows-1252
// bytes turned into their characters), as wide as textExtent said, and the
// screen-only feedback (inverting, focus frames) must leave paper alone.

#include <gtest/gtest.h>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include "tests/common/Artefacts_qt.h"
#include "views/qt/QPainterDC.h"

namespace {

QStringList g_warnings;
void collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg) g_warnings << text;
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString artefact(const char* name) {
    return artefactPath(name);
}

// The sample drawn on a device of dpi dots per inch; returns the extent of
// the word that the width probe measures.
int drawSample(QPainter& painter, int dpi) {
    QPainterDC dc(painter);
    platform::LogFont font;
    font.setFaceName("Arial");
    font.lfHeight = -(12 * dpi / 72);  // 12 points in device units
    dc.selectFont(font);
    dc.setBackMode(platform::BackMode::Transparent);
    dc.textOut({dpi, dpi}, "Tabvane prints 1234");
    dc.textOut({dpi, dpi + dpi / 2},
               "\xA3"
               "12 \x96 caf\xE9");
    const std::string probe = "Widthprobe";
    const int extent = dc.textExtent(probe).cx;
    dc.textOut({dpi, 2 * dpi}, probe);
    dc.selectPen(platform::Pen{platform::PenStyle::Solid, 1, 0});
    dc.line({dpi, 3 * dpi}, {4 * dpi, 3 * dpi});
    dc.selectPen(platform::Pen{platform::PenStyle::Dot, 1, 0});
    dc.line({dpi, 3 * dpi}, {4 * dpi, 4 * dpi});
    dc.rectangle({dpi, 5 * dpi, 2 * dpi, 6 * dpi});
    dc.invertRect({0, 0, 3 * dpi, 3 * dpi});
    dc.drawFocusRect({dpi, dpi, 2 * dpi, 2 * dpi});
    return extent;
}

struct PdfTest : ::testing::Test {
    PdfTest() {
        g_warnings.clear();
        previous = qInstallMessageHandler(collect);
    }
    ~PdfTest() override { qInstallMessageHandler(previous); }

    // What poppler reads of the file: its text, its facts, and the box of
    // the width probe in points.
    void check(const QString& path, int dpi, int extent) {
        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join("\n").toStdString();
        const QString info = run("pdfinfo", {path});
        ASSERT_FALSE(info.isEmpty())
            << "pdfinfo (poppler-utils) could not read " << path.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
        EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
        const QString text = run("pdftotext", {"-layout", path, "-"});
        EXPECT_TRUE(text.contains("Tabvane prints 1234")) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8("\u00A312 \u2013 caf\u00E9")))
            << text.toStdString();
        const QString boxes = run("pdftotext", {"-bbox", path, "-"});
        const QRegularExpression word(
            "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" "
            "yMax=\"[0-9.]+\">Widthprobe</word>");
        const QRegularExpressionMatch m = word.match(boxes);
        ASSERT_TRUE(m.hasMatch()) << boxes.toStdString();
        const double left = m.captured(1).toDouble() * dpi / 72.0;
        const double width = (m.captured(2).toDouble() - m.captured(1).toDouble()) * dpi / 72.0;
        EXPECT_NEAR(left, dpi, 1.0);
        // Poppler adds the last glyph's advance from the font; the glyph
        // positions are the measured ones, so the two agree to a unit.
        EXPECT_NEAR(width, extent, 1.5);
    }

    QtMessageHandler previous = nullptr;
};

}  // namespace

TEST_F(PdfTest, QPdfWriterPageReadsBackAsItsWords) {
    const QString path = artefact("pdf-writer.pdf");
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    int extent = 0;
    {
        QPainter painter(&writer);
        extent = drawSample(painter, writer.resolution());
    }
    check(path, 600, extent);
}

TEST_F(PdfTest, APrintJobToAPdfFileReadsBackAsItsWords) {
    const QString path = artefact("printer.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    int extent = 0;
    const int dpi = printer.resolution();
    {
        QPainter painter(&printer);
        extent = drawSample(painter, dpi);
    }
    check(path, dpi, extent);
}
