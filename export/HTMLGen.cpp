#include "export/HTMLGen.h"

#include <cassert>
#include <cstdio>

#include "export/GeneratorOutput.h"

namespace {

template <typename... Args>
std::string format(const char* fmt, Args... args) {
    const int n = std::snprintf(nullptr, 0, fmt, args...);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0) std::snprintf(out.data(), out.size() + 1, fmt, args...);
    return out;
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
    writeHead();
}

void HTMLGen::writeHead() {
    m_lines.clear();
    push("<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">");
    push("<html>");
    push("<head>");
    push("   <meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">");
    push("   <meta name=\"Generator\" content=\"Tabvane4\">");
    push("   <meta name=\"Generator\" content=\"Mozilla/4.7 [en] (Win95; I) [Netscape]\">");
    push("   <title>" + m_title + "</title>");
    push("</head>");
    push("<body>");
}

void HTMLGen::endLine(int discard) {
    boldOff();
    closeFonts();
    if (m_line.empty()) return;
    if (discard == 0) push(std::move(m_line));
    m_line.clear();
}

void HTMLGen::text(const char* text) {
    if (text != nullptr) m_line += text;
}

void HTMLGen::text(std::string_view text) {
    m_line += text;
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

void HTMLGen::font(int size, const char* face, int colour) {
    std::string tag = "<font ";
    if (colour > 0) tag += format("color=\"#%06x\" ", colour);
    if (face != nullptr) tag += format("face=\"%s\" ", face);
    tag += format("size=%d>", size);
    m_line += tag;
    ++m_fonts;
}

void HTMLGen::closeFonts() {
    for (; m_fonts > 0; --m_fonts) m_line += "</font>";
}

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
    endLine(0);
}

void HTMLGen::beginRow() {
    assert(m_row == false);
    m_line += "<tr>";
    m_row = true;
}

void HTMLGen::endRow() {
    if (!m_row) return;
    endCell();
    m_line += "</tr>";
    m_row = false;
}

void HTMLGen::beginCell(double width, int span, int colour) {
    assert(m_td == false);
    const int w = int(width + 0.5);
    std::string tag = "<td ALIGN=RIGHT";
    if (span > 1) tag += format(" COLSPAN=\"%d\"", span);
    if (m_cellWidths != 0) tag += format(" WIDTH=\"%d%%\"", w);
    if (colour >= 0) tag += format(" BGCOLOR=\"#%06x\"", colour);
    tag += ">";
    m_line += tag;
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
    endLink();
    endCell();
    endRow();
    endTable();
    endLine(0);
    push("</body>");
    push("</html>");
}

bool HTMLGen::close() {
    if (!m_opened || m_closed) return !m_writeFailed;
    m_closed = true;
    endPage();
    m_writeFailed = !writeCrLfLines(m_path, m_lines, &m_writeFailure);
    m_lines.clear();
    return !m_writeFailed;
}

bool HTMLGen::closeInto(platform::OutputFileSet& files) {
    if (!m_opened || m_closed) return !m_writeFailed;
    m_closed = true;
    endPage();
    m_writeFailed = !writeCrLfLines(m_path, m_lines, &m_writeFailure, &files);
    m_lines.clear();
    return !m_writeFailed;
}

std::vector<std::string> HTMLGen::takeLines() {
    std::vector<std::string> out;
    out.swap(m_lines);
    return out;
}

std::vector<std::string> HTMLGen::closeToLines() {
    if (!m_opened || m_closed) return {};
    m_closed = true;
    endPage();
    return takeLines();
}
