#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class OutputFileSet;
}

// Builds one HTML 4.0 page in memory and writes it to one file when it is
// destroyed (or closed). It knows nothing of documents: callers pass finished
// markup to text() and escape document text themselves. Flags remember the
// open tags, so every end operation closes exactly what is open.
class HTMLGen {
public:
    HTMLGen() = default;
    // A part of a page made apart from the page's generator, which takes it
    // with continueWith. It starts as a page's body does after its links
    // (nothing open) and never writes a file.
    struct Part {
        int cellWidths = 0;  // as the page's generator was opened with
    };
    explicit HTMLGen(Part part) : m_cellWidths(part.cellWidths) {}
    virtual ~HTMLGen();
    HTMLGen(const HTMLGen&) = delete;
    HTMLGen& operator=(const HTMLGen&) = delete;

    // Stores the title and the full output path (fileName under
    // defaultFolder when it is relative); non-zero cellWidths makes every
    // cell tag carry a WIDTH. Then writes the head.
    void open(std::string_view fileName, std::string_view defaultFolder, std::string_view title,
              int cellWidths);
    void writeHead();

    // Closes bold and fonts, then pushes the current line unless it is empty
    // or discard is set.
    void endLine(int discard);

    void text(const char* text);  // null appends nothing
    void text(std::string_view text);
    // Document text, escaped as htmlEscape does, straight into the line.
    void escapedText(std::string_view text);
    void paragraph();
    void lineBreak();
    void rule();
    void indent();
    void boldOn();
    void boldOff();
    void italicOn();
    void italicOff();
    void underlineOn();
    void underlineOff();
    void centerOn();
    void centerOff();

    // Colour as 0xRRGGBB; 0 or less writes no colour; a null face no face.
    void font(int size, const char* face, int colour);
    // The tag font() writes, for a caller that writes the same one often...
    static std::string fontTag(int size, const char* face, int colour);
    // ...and writes it this way, counted as an open font as font() does.
    void openFont(std::string_view tag);
    void closeFonts();

    void beginTable(double width);
    void endTable();
    void beginRow();
    void endRow();
    // width in percent; colour as 0xRRGGBB, negative for none.
    void beginCell(double width, int span, int colour);
    void endCell();
    void beginLink(std::string_view target);
    void endLink();
    void anchor(std::string_view name);
    void linkTo(std::string_view anchorName, std::string_view text);

    // Closes what is open, ends the page and writes the file. Only the first
    // call writes; false when the file could not be written. A generator
    // never opened writes nothing.
    bool close();
    // close() for a file put in place with others (platform/OutputFileSet):
    // the file is written and held in files, not yet under its name.
    bool closeInto(platform::OutputFileSet& files);
    // Appends a part (its first line continuing this generator's current
    // line) and takes over what the part left open. This generator must have
    // nothing open, as the part assumed when it was made.
    void continueWith(HTMLGen& part);
    // For a file assembled in parts: the lines pushed so far, taken out of
    // the generator (the current line stays).
    std::vector<std::string> takeLines();
    // Closes what is open and ends the page as close() does, but gives the
    // lines not taken yet instead of writing the file.
    std::vector<std::string> closeToLines();
    // The same two as the text the file holds (each line ended by CR LF),
    // for a file written as it is made; pendingSize() says how much waits.
    std::string takeText();
    std::string closeToText();
    std::size_t pendingSize() const { return m_text.size(); }
    bool writeFailed() const { return m_writeFailed; }
    // Why the file could not be written, as the system words it.
    const std::string& writeFailure() const { return m_writeFailure; }

    const std::string& path() const { return m_path; }
    // The lines pushed so far, without their CR LF.
    std::vector<std::string> lines() const;
    const std::string& currentLine() const { return m_line; }

private:
    void push(std::string_view line) {
        m_text += line;
        m_lineEnds.push_back(m_text.size());
        m_text += "\r\n";
    }
    void clearLines() {
        m_text.clear();
        m_lineEnds.clear();
    }
    // What close() adds: the open tags closed, the body and page ended.
    void endPage();

    // The finished lines as the file holds them, each followed by CR LF:
    // written in one piece, with no string made for each line. m_lineEnds
    // keeps where each line's text ends, for the callers that want lines.
    std::string m_text;
    std::vector<std::size_t> m_lineEnds;
    std::string m_path;
    std::string m_title;
    std::string m_line;
    bool m_bold = false;
    int m_fonts = 0;
    bool m_table = false;
    bool m_row = false;
    bool m_td = false;
    bool m_centre = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_link = false;
    int m_cellWidths = 0;
    bool m_opened = false;
    bool m_closed = false;
    bool m_writeFailed = false;
    std::string m_writeFailure;
};
