/*
 * Builds one HTML page as text in memory. Markup collects in m_line; endLine moves it into m_text
 * followed by CR LF and records its end in m_lineEnds. Flags and a font count track which tags are
 * open, so each end call writes only what is open. open stores the path and writes the head.
 * close, closeInto or the destructor ends the page and writes m_text once, while takeText,
 * takeLines and the closeTo calls hand the text out instead. Parts built in separate generators
 * are joined with continueWith.
 */
#include "export/HTMLGen.h"

#include <cassert>
#include <charconv>

#include "export/GeneratorOutput.h"
#include "export/HtmlEscape.h"

namespace {

// The tags of every cell are put together by hand: formatting calls for each
// cell cost more than the rest of its tag.
void appendInt(std::string& out, int value) {
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.append(buf, end);
}

// As "%06x" writes an int: its unsigned value in lower-case hex, at least
// six digits.
void appendHex6(std::string& out, int value) {
    // Example: 0x1234 gives "001234". Values longer than six digits are written whole.
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned>(value), 16).ptr;
    const auto n = static_cast<std::size_t>(end - buf);
    if (n < 6) out.append(6 - n, '0');
    out.append(buf, n);
}

}  // namespace

HTMLGen::~HTMLGen() {
    close();
}

void HTMLGen::open(std::string_view fileName, std::string_view defaultFolder,
                   std::string_view title, int cellWidths) {
    m_title = std::string(title);
    m_path = makeOutputPath(fileName, defaultFolder);
    m_cellWidths = cellWidths;
    m_opened = true;
    m_closed = false;
    m_writeFailed = false;
    m_writeFailure.clear();
    // writeHead starts from empty lines, so anything pushed before open is dropped.
    writeHead();
}

void HTMLGen::writeHead() {
    clearLines();
    push("<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">");
    push("<html>");
    push("<head>");
    push("   <meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">");
    push("   <meta name=\"Generator\" content=\"Tabvane4\">");
    push("   <meta name=\"Generator\" content=\"Mozilla/4.7 [en] (Win95; I) [Netscape]\">");
    // The title goes straight into m_text, and push then ends that line after "</title>", so the
    // title and its tags share one line.
    m_text += "   <title>";
    m_text += m_title;
    push("</title>");
    push("</head>");
    push("<body>");
}

void HTMLGen::endLine(int discard) {
    // Only bold and fonts are closed here; italic, underline, centre and an open link carry on
    // into the next line.
    boldOff();
    closeFonts();
    if (m_line.empty()) return;
    // The line's storage is kept for the next one.
    if (discard == 0) push(m_line);
    m_line.clear();
}

void HTMLGen::text(const char* text) {
    if (text != nullptr) m_line += text;
}

void HTMLGen::text(std::string_view text) {
    m_line += text;
}

void HTMLGen::escapedText(std::string_view text) {
    appendHtmlEscaped(m_line, text);
}

void HTMLGen::paragraph() {
    m_line += "<p>";
}
void HTMLGen::lineBreak() {
    m_line += "<br>";
}
void HTMLGen::rule() {
    m_line += "<hr>";
}
void HTMLGen::indent() {
    m_line += "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
}

namespace {

void tagOn(std::string& line, bool& flag, const char* tag) {
    // A second On call while the tag is open adds nothing, so the same tag is never nested.
    if (flag) return;
    line += tag;
    flag = true;
}

void tagOff(std::string& line, bool& flag, const char* tag) {
    if (!flag) return;
    line += tag;
    flag = false;
}

}  // namespace

void HTMLGen::boldOn() {
    tagOn(m_line, m_bold, "<b>");
}
void HTMLGen::boldOff() {
    tagOff(m_line, m_bold, "</b>");
}
void HTMLGen::italicOn() {
    tagOn(m_line, m_italic, "<i>");
}
void HTMLGen::italicOff() {
    tagOff(m_line, m_italic, "</i>");
}
void HTMLGen::underlineOn() {
    tagOn(m_line, m_underline, "<u>");
}
void HTMLGen::underlineOff() {
    tagOff(m_line, m_underline, "</u>");
}
void HTMLGen::centerOn() {
    tagOn(m_line, m_centre, "<center>");
}
void HTMLGen::centerOff() {
    tagOff(m_line, m_centre, "</center>");
}

namespace {

void appendFontTag(std::string& out, int size, const char* face, int colour) {
    out += "<font ";
    if (colour > 0) {
        out += "color=\"#";
        appendHex6(out, colour);
        out += "\" ";
    }
    if (face != nullptr) {
        out += "face=\"";
        out += face;
        out += "\" ";
    }
    out += "size=";
    appendInt(out, size);
    out += '>';
}

}  // namespace

void HTMLGen::font(int size, const char* face, int colour) {
    appendFontTag(m_line, size, face, colour);
    ++m_fonts;
}

std::string HTMLGen::fontTag(int size, const char* face, int colour) {
    std::string tag;
    appendFontTag(tag, size, face, colour);
    return tag;
}

void HTMLGen::openFont(std::string_view tag) {
    m_line += tag;
    ++m_fonts;
}

void HTMLGen::closeFonts() {
    // One "</font>" is written for each font or openFont call.
    for (; m_fonts > 0; --m_fonts) m_line += "</font>";
}

// The width is not used. The current line is pushed first, so the table tag stands on a line of
// its own.
void HTMLGen::beginTable(double) {
    assert(m_table == false);
    endLine(0);
    push("<table BORDER CELLPADDING=2 CELLSPACING=1>");
    m_table = true;
}

void HTMLGen::endTable() {
    if (!m_table) return;
    m_line += "</table>";
    m_table = false;
    // "</table>" ends the line it was added to.
    endLine(0);
}

void HTMLGen::beginRow() {
    assert(m_row == false);
    m_line += "<tr>";
    m_row = true;
}

void HTMLGen::endRow() {
    if (!m_row) return;
    // An open cell is closed before its row.
    endCell();
    m_line += "</tr>";
    m_row = false;
}

void HTMLGen::beginCell(double width, int span, int colour) {
    assert(m_td == false);
    // The width is rounded half up: 33.4 gives 33 and 33.5 gives 34. Unlike a font colour, 0 here
    // writes "#000000".
    const int w = int(width + 0.5);
    m_line += "<td ALIGN=RIGHT";
    if (span > 1) {
        m_line += " COLSPAN=\"";
        appendInt(m_line, span);
        m_line += '"';
    }
    if (m_cellWidths != 0) {
        m_line += " WIDTH=\"";
        appendInt(m_line, w);
        m_line += "%\"";
    }
    if (colour >= 0) {
        m_line += " BGCOLOR=\"#";
        appendHex6(m_line, colour);
        m_line += '"';
    }
    m_line += '>';
    m_td = true;
}

void HTMLGen::endCell() {
    if (!m_td) return;
    m_line += "</td>";
    m_td = false;
}

void HTMLGen::beginLink(std::string_view target) {
    m_line += "<a href=\"";
    m_line += target;
    m_line += "\">";
    m_link = true;
}

void HTMLGen::endLink() {
    tagOff(m_line, m_link, "</a>");
}

void HTMLGen::anchor(std::string_view name) {
    m_line += "<a name=";
    m_line += name;
    m_line += "></a>";
}

void HTMLGen::linkTo(std::string_view anchorName, std::string_view text) {
    m_line += "<a href=#";
    m_line += anchorName;
    m_line += ">";
    m_line += text;
    m_line += "</a>";
}

void HTMLGen::endPage() {
    // Tags are closed innermost first: link, cell, row, table, then the line.
    endLink();
    endCell();
    endRow();
    endTable();
    endLine(0);
    push("</body>");
    push("</html>");
}

bool HTMLGen::close() {
    // Later calls repeat the first result. m_closed is set before the write, so a failed write is
    // not tried again.
    if (!m_opened || m_closed) return !m_writeFailed;
    m_closed = true;
    endPage();
    m_writeFailed = !writeWholeText(m_path, m_text, &m_writeFailure);
    clearLines();
    return !m_writeFailed;
}

bool HTMLGen::closeInto(platform::OutputFileSet& files) {
    if (!m_opened || m_closed) return !m_writeFailed;
    m_closed = true;
    endPage();
    m_writeFailed = !writeWholeText(m_path, m_text, &m_writeFailure, &files);
    clearLines();
    return !m_writeFailed;
}

void HTMLGen::continueWith(HTMLGen& part) {
    assert(!m_bold && m_fonts == 0 && !m_table && !m_row && !m_td && !m_centre && !m_italic &&
           !m_underline && !m_link);
    // When the part pushed lines, this generator's current line becomes the start of the part's
    // first line, and the part's line ends are shifted. Example: with 100 bytes in m_text and
    // "<p>" in m_line, a part line ending at 5 now ends at 108.
    if (!part.m_lineEnds.empty()) {
        const std::size_t base = m_text.size() + m_line.size();
        m_text += m_line;
        m_text += part.m_text;
        for (const std::size_t end : part.m_lineEnds) m_lineEnds.push_back(base + end);
        m_line.clear();
    }
    // The part's unfinished line continues this one. A part that pushed nothing just extends the
    // current line.
    m_line += part.m_line;
    m_bold = part.m_bold;
    m_fonts = part.m_fonts;
    m_table = part.m_table;
    m_row = part.m_row;
    m_td = part.m_td;
    m_centre = part.m_centre;
    m_italic = part.m_italic;
    m_underline = part.m_underline;
    m_link = part.m_link;
    part.clearLines();
    part.m_line.clear();
}

std::vector<std::string> HTMLGen::lines() const {
    std::vector<std::string> out;
    out.reserve(m_lineEnds.size());
    std::size_t from = 0;
    for (const std::size_t end : m_lineEnds) {
        // Each line starts 2 bytes past the previous end, skipping its CR LF.
        out.emplace_back(m_text, from, end - from);
        from = end + 2;
    }
    return out;
}

std::vector<std::string> HTMLGen::takeLines() {
    std::vector<std::string> out = lines();
    clearLines();
    return out;
}

std::vector<std::string> HTMLGen::closeToLines() {
    // A Part is never opened, so closing one this way gives nothing.
    if (!m_opened || m_closed) return {};
    m_closed = true;
    endPage();
    return takeLines();
}

std::string HTMLGen::takeText() {
    std::string out = std::move(m_text);
    // After the move, clearLines leaves the text empty and the line ends in step with it.
    clearLines();
    return out;
}

std::string HTMLGen::closeToText() {
    if (!m_opened || m_closed) return {};
    m_closed = true;
    endPage();
    return takeText();
}
