/*
 * Breaks text into lines and places them in a rectangle as drawText lays it out. breakLines splits
 * at line feeds and hands each piece too wide for the rectangle to breakPiece, which cuts at
 * blanks. layoutText then places those lines by the justification flags and works out the extent.
 * Every width comes from the caller's measure, and every view points into the caller's text.
 */
#include "platform/WordBreak.h"

#include <algorithm>

#include "platform/DeviceContext.h"

namespace platform {

namespace {

// Breaks one line-feed-free piece into lines no wider than width.
void breakPiece(std::string_view piece, int width, const RunWidth& measure,
                std::vector<std::string_view>& lines) {
    while (!piece.empty()) {
        size_t cut = piece.size();
        // Steps back blank by blank until the prefix fits, and a blank at 0 is no break point.
        // With width 4 and one unit per byte, "aa bb cc" tries 8, then 5, then 2 bytes and gives
        // "aa". If no blank fits, cut is left at the first blank, so an over-wide first word stays
        // whole.
        while (cut > 0 && measure(piece.substr(0, cut)) > width) {
            size_t blank = piece.rfind(' ', cut - 1);
            if (blank == std::string_view::npos || blank == 0) break;
            cut = blank;
        }
        if (cut == 0) cut = piece.size();
        lines.push_back(piece.substr(0, cut));
        piece.remove_prefix(cut);
        while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    }
}

}  // namespace

std::vector<std::string_view> breakLines(std::string_view text, int width, unsigned flags,
                                         const RunWidth& measure) {
    std::vector<std::string_view> lines;
    if (flags & DT_SINGLELINE) {
        lines.push_back(text);
        return lines;
    }
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        // With no line feed left, npos takes the rest of the text, so the last piece is kept even
        // when it is empty.
        std::string_view piece = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        if (!(flags & DT_WORDBREAK) || piece.empty() || measure(piece) <= width)
            lines.push_back(piece);
        else
            breakPiece(piece, width, measure, lines);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

TextLayout layoutText(std::string_view text, const Rect& r, unsigned flags, int lineHeight,
                      const RunWidth& measure) {
    TextLayout out;
    std::vector<std::string_view> lines = breakLines(text, r.width(), flags, measure);
    out.height = static_cast<int>(lines.size()) * lineHeight;
    out.extent = r;
    int widest = 0;
    int y = r.top;
    if (flags & DT_SINGLELINE) {
        if (flags & DT_VCENTER)
            y = r.top + (r.height() - out.height) / 2;
        else if (flags & DT_BOTTOM)
            y = r.bottom - out.height;
    }
    for (std::string_view line : lines) {
        const int w = measure(line);
        widest = std::max(widest, w);
        int x = r.left;
        if (flags & DT_CENTER)
            x = r.left + (r.width() - w) / 2;
        else if (flags & DT_RIGHT)
            x = r.right - w;
        out.lines.push_back(PlacedLine{Point{x, y}, line});
        y += lineHeight;
    }
    // A wrapped multi-line layout keeps the rectangle's width; otherwise the extent shrinks to the
    // widest line.
    if (!(flags & DT_WORDBREAK) || (flags & DT_SINGLELINE)) out.extent.right = r.left + widest;
    out.extent.bottom = r.top + out.height;
    return out;
}

}  // namespace platform
