/*
 * Builds an RTF document as a list of finished lines plus one line, m_line, under assembly. Cell,
 * font and text methods append to m_line, and endCellFormat, endCell, flushLine or endShape push
 * it; head and row methods push whole lines at once. open records the path and page geometry and
 * starts the document with its opening brace. close or closeToText adds the closing brace, and
 * then either writes every line to the file or hands the lines back as text. Picture bytes pass
 * through a separate buffer, m_hex, so they break into 128-digit lines. A process-wide clock
 * guarded by a mutex dates the info group.
 */
#include "export/RTFGen.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "export/GeneratorOutput.h"
#include "windoc/CDib.h"

namespace {

// Measures with a null buffer first, then prints into a string of that size; the +1 lets snprintf
// write its terminator into the string's own end slot. A negative count, which means an encoding
// error, gives an empty string.
template <typename... Args>
std::string format(const char* fmt, Args... args) {
    const int n = std::snprintf(nullptr, 0, fmt, args...);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0) std::snprintf(out.data(), out.size() + 1, fmt, args...);
    return out;
}

std::mutex g_clockMutex;
RtfClock g_clock;

RtfTime localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

RtfTime clockNow() {
    RtfClock clock;
    {
        std::lock_guard<std::mutex> lock(g_clockMutex);
        // Copying the clock out lets it run without the lock held, so a clock that calls setClock
        // does not deadlock, and setClock is never held up by a slow clock.
        clock = g_clock;
    }
    // An empty std::function tests false, so when no clock is set the local time is used.
    return clock ? clock() : localNow();
}

// The 28 colours of the colour table, as red, green, blue.
constexpr int kColours[28][3] = {
    {0, 0, 0},       {0, 0, 255},     {0, 255, 255},   {0, 255, 0},   {255, 0, 255},
    {255, 0, 0},     {255, 255, 0},   {255, 255, 255}, {128, 0, 0},   {0, 0, 128},
    {0, 128, 128},   {0, 128, 0},     {128, 0, 128},   {128, 128, 0}, {128, 128, 128},
    {192, 192, 192}, {255, 128, 0},   {128, 255, 0},   {255, 0, 128}, {255, 128, 128},
    {0, 255, 128},   {128, 255, 128}, {255, 255, 128}, {128, 0, 255}, {0, 128, 255},
    {128, 128, 255}, {255, 128, 255}, {128, 255, 255},
};

std::uint32_t get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Where the parts of a packed bitmap lie, once every size has been checked
// against the bytes that are there.
struct PictureLayout {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int planes = 0;
    std::uint64_t stride = 0;
    std::size_t tableEntries = 0;  // written
    std::size_t bitsOffset = 0;
    std::size_t imageSize = 0;
    bool dropTable = false;  // a 24- or 32-bit bitmap that carries a colour table
};

// Reads the 40-byte header: width and height at offsets 4 and 8, planes and bit count at 12 and
// 14, and compression, image size and colours used at 16, 20 and 32. A negative height is taken as
// its absolute value.
bool inspectPicture(const std::uint8_t* d, std::size_t n, PictureLayout& out) {
    if (d == nullptr || n < 40 || get32(d) != 40) return false;
    const std::int64_t width = std::int32_t(get32(d + 4));
    std::int64_t height = std::int32_t(get32(d + 8));
    const int planes = d[12] | (d[13] << 8);
    const int bpp = d[14] | (d[15] << 8);
    const std::uint32_t compression = get32(d + 16);
    const std::uint32_t sizeImage = get32(d + 20);
    const std::uint32_t clrUsed = get32(d + 32);
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0 || planes != 1 || compression != 0) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    // Capping the pixel count at 2^34 keeps the 64-bit size products below far from overflow.
    if (std::uint64_t(width) * std::uint64_t(height) > (std::uint64_t(1) << 34)) return false;

    std::uint64_t entries = clrUsed;
    if (bpp <= 8) {
        // A palette larger than the bit count allows is refused. Zero colours used means the full
        // 2^bpp table: 256 entries for 8 bits, which puts the bits at 40 + 1024 = 1064.
        if (clrUsed > (1u << bpp)) return false;
        if (clrUsed == 0) entries = std::uint64_t(1) << bpp;
    }
    const std::uint64_t bitsOffset = 40 + entries * 4;
    // Rows are padded to 4 bytes: 3 pixels at 24 bits give (72 + 31) / 32 * 4 = 12 bytes.
    const std::uint64_t stride = ((std::uint64_t(width) * bpp + 31) / 32) * 4;
    const std::uint64_t computed = stride * std::uint64_t(height);
    const std::uint64_t imageSize = sizeImage != 0 ? sizeImage : computed;
    // Comparing imageSize with n - bitsOffset only after checking bitsOffset <= n avoids
    // overflowing their sum. A stated size smaller than the rows need is refused.
    if (imageSize < computed || bitsOffset > n || imageSize > n - bitsOffset) return false;

    out.width = int(width);
    out.height = int(height);
    out.bitsPerPixel = bpp;
    out.planes = planes;
    out.stride = stride;
    // For 24 and 32 bits the table is not written and writePicture zeroes the header's
    // colours-used field, but bitsOffset still skips over the table in the source bytes.
    out.dropTable = bpp >= 24 && entries > 0;
    out.tableEntries = out.dropTable ? 0 : std::size_t(entries);
    out.bitsOffset = std::size_t(bitsOffset);
    out.imageSize = std::size_t(imageSize);
    return true;
}

}  // namespace

RTFGen::~RTFGen() {
    close();
}

RtfClock RTFGen::setClock(RtfClock clock) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    RtfClock previous = std::move(g_clock);
    g_clock = std::move(clock);
    return previous;
}

std::string RTFGen::panoseText(const Panose& panose) {
    std::string out;
    for (std::uint8_t b : panose) out += format("%02x", unsigned(b));
    return out;
}

void RTFGen::open(std::string_view fileName, std::string_view author, std::string_view title,
                  int paperWidth, int paperHeight, int areaLeft, int areaTop, int areaRight,
                  int areaBottom) {
    m_path = makeOutputPath(fileName, {});
    m_author = std::string(author);
    m_title = std::string(title);
    m_paperWidth = paperWidth;
    m_paperHeight = paperHeight;
    m_areaLeft = areaLeft;
    m_areaTop = areaTop;
    m_areaRight = areaRight;
    m_areaBottom = areaBottom;
    m_opened = true;
    m_closed = false;
    m_writeFailed = false;
    m_writeFailure.clear();
    // Also resets the closed and failure state, so a generator can be opened again and write anew.
    beginDocument();
}

void RTFGen::beginDocument() {
    m_lines.clear();
    push("{\\rtf1\\ansi\\ansicpg1252\\uc1 \\deff0\\deflang1033\\deflangfe1033");
}

void RTFGen::beginFontTable() {
    push("{\\fonttbl");
    push("{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}");
}

void RTFGen::addFont(int number, std::string_view face, const Panose& panose) {
    // The face is escaped too: a brace in a face name taken from a document
    // must not end the font table early.
    push(format("{\\f%d\\fcharset0\\fprq2{\\*\\panose %s}", number, panoseText(panose).c_str()) +
         escaped(face) + ";}");
}

void RTFGen::closeGroup() {
    push("}");
}

void RTFGen::writeColourTable() {
    // The empty first entry, the ; right after colortbl, is the automatic colour, so kColours[i]
    // is colour index i + 1 for beginCellFormat.
    std::string line = "{\\colortbl;";
    for (int i = 0; i < 28; ++i) {
        line += format("\\red%d\\green%d\\blue%d;", kColours[i][0], kColours[i][1], kColours[i][2]);
        const int n = i + 1;
        // Splits the table into five lines, after the 5th, 11th, 16th and 22nd colours; the last
        // line carries the rest and the closing brace.
        if (n == 5 || n == 11 || n == 16 || n == 22) {
            push(std::move(line));
            line.clear();
        }
    }
    push(line + "}");
}

void RTFGen::writeStyleSheet() {
    push(
        "{\\stylesheet{\\widctlpar\\adjustright \\fs20\\lang2057\\cgrid \\snext0 "
        "Normal;}{\\*\\cs10 \\additive Default Paragraph Font;}}");
}

void RTFGen::writeInfo() {
    // Read once, so the creation and revision times match.
    const RtfTime t = clockNow();
    const std::string when =
        format("\\yr%4d\\mo%d\\dy%d\\hr%d\\min%d", t.year, t.month, t.day, t.hour, t.minute);
    const std::string author = escaped(m_author);
    push("{\\info{\\title " + escaped(m_title) + "}{\\author " + author + "}{\\operator " + author +
         "}{\\creatim" + when + "}");
    push("{\\revtim" + when + "}");
    push(
        "{\\version2}{\\edmins0}{\\nofpages1}{\\nofwords341}{\\nofchars1947}{\\*\\company "
        "Velmora Ltd}{\\nofcharsws2391}{\\vern89}}");
    // The right and bottom margins are measured from the paper's edges: paper 12240 wide with the
    // area ending at 10800 gives \margr1440.
    push(format("\\paperw%d\\paperh%d\\margl%d\\margr%d\\margt%d\\margb%d", m_paperWidth,
                m_paperHeight, m_areaLeft, m_paperWidth - m_areaRight, m_areaTop,
                m_paperHeight - m_areaBottom));
    push(
        "\\widowctrl\\ftnbj\\aenddoc\\noxlattoyen\\expshrtn\\noultrlspc\\dntblnsbdb\\nospaceforul"
        "\\formshade\\horzdoc\\dgmargin\\dghspace180\\dgvspace180\\dghorigin1800\\dgvorigin1440"
        "\\dghshow1\\dgvshow1\\jexpand\\viewkind1\\viewscale122\\viewzk2\\pgbrdrhead\\pgbrdrfoot"
        "\\splytwnine\\ftnlytwnine\\htmautsp\\nolnhtadjtbl\\useltbaln\\alntblind\\lytcalctblwd"
        "\\lyttblrtgr\\lnbrkrule \\fet0\\sectd \\linex0\\endnhere\\sectlinegrid360"
        "\\sectdefaultcl ");
    push(
        "{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}"
        "{\\*\\pnseclvl2\\pnucltr\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}");
    push(
        "{\\*\\pnseclvl3\\pndec\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}"
        "{\\*\\pnseclvl4\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxta )}}");
    push(
        "{\\*\\pnseclvl5\\pndec\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}"
        "{\\*\\pnseclvl6\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}");
    push(
        "{\\*\\pnseclvl7\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}"
        "{\\*\\pnseclvl8\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}");
    push(
        "{\\*\\pnseclvl9\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}"
        "\\nosnaplinegrid");
}

void RTFGen::addLine(std::string_view text) {
    push(std::string(text));
}

void RTFGen::beginRow(int x, int y) {
    push(
        "\\trowd\\trgaph10\\trleft-10\\trbrdrt\\brdrs\\brdrw5 \\trbrdrl\\brdrs\\brdrw5 "
        "\\trbrdrb\\brdrs\\brdrw5 \\trbrdrr\\brdrs\\brdrw5 \\trbrdrh\\brdrs\\brdrw5 "
        "\\trbrdrv\\brdrs\\brdrw5");
    if (x != 0) push(format("\\tpvpg\\tphpg\\tposx%d\\tposy%d", x, y));
    push("\\trftsWidth1\\trpaddl20\\trpaddr20\\trpaddfl3\\trpaddfr3");
}

void RTFGen::beginCellFormat(int colourIndex) {
    m_line = "\\cltxlrtb";
    if (colourIndex != 0) m_line += format("\\clcbpat%d ", colourIndex);
}

void RTFGen::borderTop(int width) {
    m_line += "\\clbrdrt";
    borderStyle(width);
}

void RTFGen::borderBottom(int width) {
    m_line += "\\clbrdrb";
    borderStyle(width);
}

void RTFGen::borderLeft(int width) {
    m_line += "\\clbrdrl";
    borderStyle(width);
}

void RTFGen::borderRight(int width) {
    m_line += "\\clbrdrr";
    borderStyle(width);
}

void RTFGen::borderStyle(int width) {
    if (width < 0)
        m_line += "\\brdrs";
    else if (width > 0)
        m_line += format("\\brdrs\\brdrw%d", width);
    else
        m_line += "\\brdrs\\brdrnone";
}

// Pushes the whole cell format as one line and empties m_line for the next cell.
void RTFGen::endCellFormat(int rightEdge, int width) {
    m_line += format("\\clftsWidth1\\clwWidth%d\\cellx%d", width, rightEdge);
    push(std::move(m_line));
    m_line.clear();
}

void RTFGen::beginCell() {
    // Opens a group that endCell closes; endCell with extraBrace closes one more, which the caller
    // opened.
    m_line = "\\pard\\plain \\keepn\\widctlpar\\intbl{";
}
void RTFGen::alignCenter() {
    m_line += "\\qc ";
}
void RTFGen::alignRight() {
    m_line += "\\qr ";
}
void RTFGen::rightIndent(int twips) {
    m_line += format("\\ri%d ", twips);
}

void RTFGen::setFont(int number, double size, int small) {
    if (number >= 0) m_line += format("\\f%d ", number);
    if (size > 0) {
        // Converts tenths of a point to half-points, rounded. For example, 93 gives 19.1, written
        // \fs19; with small it gives int(15.28), written \fs15.
        const double half = size / 5 + 0.5;
        m_line += format("\\fs%d ", int(small ? half * 0.8 : half));
    }
}

void RTFGen::bold() {
    m_line += "\\b ";
}
void RTFGen::italic() {
    m_line += "\\i ";
}
void RTFGen::underline() {
    m_line += "\\ul ";
}

void RTFGen::appendText(const char* text) {
    if (text != nullptr) m_line += text;
}

void RTFGen::appendText(std::string_view text) {
    m_line += text;
}

std::string RTFGen::escaped(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (static_cast<unsigned char>(c) == 0xA7) continue;
        if (c == '\\' || c == '{' || c == '}') out += '\\';
        out += c;
    }
    return out;
}

void RTFGen::appendEscaped(std::string_view text) {
    m_line += escaped(text);
}

void RTFGen::endCell(int extraBrace) {
    m_line += extraBrace ? "\\cell}}" : "\\cell}";
    push(std::move(m_line));
    m_line.clear();
}

void RTFGen::endRow() {
    push("\\row");
}

void RTFGen::flushLine() {
    // An empty line pushes nothing, so calling this twice adds no blank line.
    if (m_line.empty()) return;
    push(std::move(m_line));
    m_line.clear();
}

void RTFGen::beginShape(int left, int top, int right, int bottom, int behind) {
    push(
        format("{\\shp{\\*\\shpinst\\shpleft%d\\shptop%d\\shpright%d\\shpbottom%d\\shpfhdr0"
               "\\shpbxcolumn\\shpbypara\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz0\\shplid1026",
               left, top, right, bottom));
    push("{\\sp{\\sn shapeType}{\\sv 202}}");
    push("{\\sp{\\sn fFlipH}{\\sv 0}}");
    push("{\\sp{\\sn fFlipV}{\\sv 0}}");
    push("{\\sp{\\sn lTxid}{\\sv 65536}}");
    push("{\\sp{\\sn dxTextLeft}{\\sv 0}}");
    push("{\\sp{\\sn dyTextTop}{\\sv 0}}");
    push("{\\sp{\\sn dxTextRight}{\\sv 0}}");
    push("{\\sp{\\sn dyTextBottom}{\\sv 0}}");
    push("{\\sp{\\sn fFilled}{\\sv 0}}");
    push("{\\sp{\\sn fLine}{\\sv 0}}");
    if (behind) {
        push("{\\sp{\\sn fBehindDocument}{\\sv 1}}");
        push("{\\sp{\\sn fLayoutInCell}{\\sv 1}}");
    }
    // Opens the shape text group and drops any pending m_line; the text then collects in m_line
    // until endShape.
    push("{\\shptxt \\pard\\plain ");
    m_line.clear();
}

void RTFGen::endShape() {
    // Closes the shape text, shape instance and shape groups that beginShape opened.
    push(m_line + "}}}");
    m_line.clear();
}

void RTFGen::appendPictureHex(const std::uint8_t* bytes, std::size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < count; ++i) {
        m_hex += kDigits[bytes[i] >> 4];
        m_hex += kDigits[bytes[i] & 0x0F];
        // Every 64 bytes make a full line of 128 digits, pushed together with whatever m_line
        // already held; leftover digits stay in m_hex across calls.
        if (m_hex.size() == 128) {
            appendText(m_hex);
            flushLine();
            m_hex.clear();
        }
    }
}

void RTFGen::flushPictureHex() {
    if (m_hex.empty()) return;
    appendText(m_hex);
    flushLine();
    m_hex.clear();
}

bool RTFGen::writePicture(const CDib& dib, int boxWidth, int boxHeight) {
    if (dib.isEmpty()) return false;
    return writePicture(dib.packed().data(), dib.packed().size(), boxWidth, boxHeight);
}

bool RTFGen::writePicture(const std::uint8_t* packedDib, std::size_t size, int boxWidth,
                          int boxHeight) {
    PictureLayout p;
    if (!inspectPicture(packedDib, size, p)) return false;
    // The picture's pixels are taken at 96 to the inch.
    const int scaleX = int(boxWidth / (p.width * 1440.0 / 96) * 100 + 0.5);
    // Pixels count as 15 twips each: 96 pixels wide is 1440 twips, so a 2880-twip box gives
    // \picscalex200.
    const int scaleY = int(boxHeight / (p.height * 1440.0 / 96) * 100 + 0.5);
    appendText(format(
        "{\\*\\shppict {\\pict\\dibitmap0\\picscalex%d\\picscaley%d\\piccropl0\\piccropr0"
        "\\piccropt0\\piccropb0\\picw%d\\pich%d\\wbmbitspixel%d\\wbmplanes%d\\wbmwidthbytes%d"
        "\\picwgoal%d\\pichgoal%d",
        scaleX, scaleY, p.width, p.height, p.bitsPerPixel, p.planes, int(p.stride), boxWidth,
        boxHeight));
    // Pushes the picture header so that the hex digits begin on their own line.
    flushLine();

    std::uint8_t header[40];
    std::copy(packedDib, packedDib + 40, header);
    // Zeroes colours used in the copied header, so a reader does not expect the table that was
    // left out.
    if (p.dropTable) std::fill(header + 32, header + 36, std::uint8_t(0));
    appendPictureHex(header, sizeof header);
    // Header and table share hex lines; flushing before the rows starts the pixel bits on a new
    // line.
    appendPictureHex(packedDib + 40, p.tableEntries * 4);
    flushPictureHex();
    appendPictureHex(packedDib + p.bitsOffset, p.imageSize);
    flushPictureHex();
    // Closes \pict and \shppict; these braces stay in m_line until endShape pushes them.
    appendText("}}");
    return true;
}

bool RTFGen::close() {
    // A second call, or a call on a generator never opened, only reports the earlier outcome; this
    // lets the destructor call close() unconditionally.
    if (!m_opened || m_closed) return !m_writeFailed;
    m_closed = true;
    push("}");
    // m_lines is dropped whether or not the write succeeded, and the failure text is kept.
    m_writeFailed = !writeCrLfLines(m_path, m_lines, &m_writeFailure);
    m_lines.clear();
    return !m_writeFailed;
}

std::string RTFGen::takeText() {
    std::string text = crLfText(m_lines);
    m_lines.clear();
    return text;
}

std::string RTFGen::closeToText() {
    // Marks the generator closed, so the destructor's close() writes no file after the text has
    // been handed out.
    if (!m_opened || m_closed) return {};
    m_closed = true;
    push("}");
    return takeText();
}
