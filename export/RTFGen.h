#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CDib;

// The ten PANOSE classification bytes of a face, in PANOSE order, as the
// font-metrics layer reports them.
using Panose = std::array<std::uint8_t, 10>;

// Local date and time as the document information group records it.
struct RtfTime {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;
    int hour = 0;
    int minute = 0;
};
using RtfClock = std::function<RtfTime()>;

// Builds one Rich Text Format document in memory, as finished lines plus one
// line under construction, and writes it to one file when it is destroyed
// (or closed). It knows nothing of documents: it writes the control words its
// callers ask for. Document text goes through appendEscaped.
class RTFGen {
public:
    RTFGen() = default;
    virtual ~RTFGen();
    RTFGen(const RTFGen&) = delete;
    RTFGen& operator=(const RTFGen&) = delete;

    // Stores the full path of fileName (made full on its own), the author,
    // the title, the paper size and the printable area (twips), then begins
    // the document.
    void open(std::string_view fileName, std::string_view author, std::string_view title,
              int paperWidth, int paperHeight, int areaLeft, int areaTop, int areaRight,
              int areaBottom);
    void beginDocument();

    // Document head, in this order: font table (beginFontTable, addFont per
    // face, closeGroup), writeColourTable, writeStyleSheet, writeInfo.
    void beginFontTable();  // font 0 is always Times New Roman
    void addFont(int number, std::string_view face, const Panose& panose);
    void closeGroup();
    void writeColourTable();  // the fixed 28-colour table
    void writeStyleSheet();
    void writeInfo();  // info group (creation time from the clock), paper, margins
    void addLine(std::string_view text);

    // A table row: beginRow; per cell beginCellFormat, borders,
    // endCellFormat; per cell beginCell, alignment, font, text, endCell;
    // endRow. A non-zero x places the row absolutely on the page.
    void beginRow(int x, int y);
    void beginCellFormat(int colourIndex);
    void borderTop(int width);
    void borderBottom(int width);
    void borderLeft(int width);
    void borderRight(int width);
    void borderStyle(int width);  // negative: plain, 0: none, positive: that width
    void endCellFormat(int rightEdge, int width);
    void beginCell();
    void alignCenter();
    void alignRight();
    void rightIndent(int twips);
    // A negative number writes no \f; a size (tenths of a point) of 0 or less
    // no \fs; small shrinks the size by a fifth.
    void setFont(int number, double size, int small);
    void bold();
    void italic();
    void underline();
    void appendText(const char* text);  // unchanged; null appends nothing
    void appendText(std::string_view text);
    // Backslashes doubled, braces escaped, the byte 0xA7 left out.
    void appendEscaped(std::string_view text);
    void endCell(int extraBrace);
    void endRow();
    void flushLine();

    // A text box without fill or line; behind places it behind the text.
    void beginShape(int left, int top, int right, int bottom, int behind);
    void endShape();

    // Picture bytes as hexadecimal text, lines of exactly 128 digits; the
    // partly filled line waits for the next bytes until flushed.
    void appendPictureHex(const std::uint8_t* bytes, std::size_t count);
    void flushPictureHex();

    // Writes a bitmap into an open shape: the picture header scaled to a box
    // of boxWidth x boxHeight twips, the bitmap header and colour table, the
    // rows, and the two closing braces. The packed form is a 40-byte
    // BITMAPINFOHEADER, its colour table and uncompressed rows. False, with
    // nothing written, when the bitmap is empty or its sizes don't agree with
    // its bytes: the shape then stays an empty box.
    bool writePicture(const CDib& dib, int boxWidth, int boxHeight);
    bool writePicture(const std::uint8_t* packedDib, std::size_t size, int boxWidth, int boxHeight);

    // Ends the document and writes the file. Only the first call writes;
    // false when the file could not be written. A generator never opened
    // writes nothing.
    bool close();
    // For a file written as it is made: the lines pushed so far as the file
    // holds them (each ended by CR LF), taken out of the generator (the
    // current line stays); and the rest once the document is ended, as
    // close() would write it.
    std::string takeText();
    std::string closeToText();
    bool writeFailed() const { return m_writeFailed; }
    // Why the file could not be written, as the system words it.
    const std::string& writeFailure() const { return m_writeFailure; }

    const std::string& path() const { return m_path; }
    const std::vector<std::string>& lines() const { return m_lines; }
    const std::string& currentLine() const { return m_line; }

    // PANOSE bytes as 20 lower-case hexadecimal digits.
    static std::string panoseText(const Panose& panose);

    // The clock of the creation time (process-wide; tests fix it). An empty
    // clock means the local time. Returns the clock it replaces.
    static RtfClock setClock(RtfClock clock);

private:
    void push(std::string line) { m_lines.push_back(std::move(line)); }
    std::string escaped(std::string_view text) const;

    std::vector<std::string> m_lines;
    std::string m_path;
    std::string m_author;
    std::string m_title;
    int m_paperWidth = 0;
    int m_paperHeight = 0;
    int m_areaLeft = 0;
    int m_areaTop = 0;
    int m_areaRight = 0;
    int m_areaBottom = 0;
    std::string m_line;
    std::string m_hex;  // pending picture digits
    bool m_opened = false;
    bool m_closed = false;
    bool m_writeFailed = false;
    std::string m_writeFailure;
};
