#include "engine/tabread/EdgeTokens.h"

#include <algorithm>

#include "engine/tabread/TabText.h"

using namespace tabtext;

namespace {

// Letters and digits, and the bytes above 127 (accented letters): a figure
// does not begin right after one of them ("Q5", "H2O" are words).
bool isWordChar(char c) {
    return isLetter(c) || isDigit(c) || static_cast<unsigned char>(c) >= 0x80;
}

// A comma at i before exactly three digits groups thousands.
bool groupsThousands(std::string_view row, int i, int limit) {
    if (i + 3 >= limit) return false;
    for (int d = i + 1; d <= i + 3; ++d)
        if (!isDigit(row[static_cast<size_t>(d)])) return false;
    return i + 4 >= limit || !isDigit(row[static_cast<size_t>(i + 4)]);
}

}  // namespace

int figureEnd(std::string_view row, int from, int limit) {
    limit = std::min(limit, static_cast<int>(row.size()));
    auto digitAt = [&](int i) { return i < limit && isDigit(row[static_cast<size_t>(i)]); };
    int i = from;
    if (i < limit && (row[static_cast<size_t>(i)] == '-' || row[static_cast<size_t>(i)] == '+'))
        ++i;
    bool digits = false;
    bool decimal = false;
    for (; i < limit; ++i) {
        const char c = row[static_cast<size_t>(i)];
        if (isDigit(c)) {
            digits = true;
            continue;
        }
        if ((c != '.' && c != ',') || !digitAt(i + 1)) break;
        if (c == ',' && digits && groupsThousands(row, i, limit)) continue;
        // A second decimal mark begins the next figure.
        if (decimal) break;
        decimal = true;
    }
    if (!digits) return from;
    if (i < limit && row[static_cast<size_t>(i)] == '%') ++i;
    while (i < limit && isLetter(row[static_cast<size_t>(i)])) ++i;
    return i;
}

std::optional<EdgeToken> tokenCutByEdge(std::string_view row, int runBegin, int edge, int runEnd) {
    // A figure begins at the run's start or after a character that cannot
    // stand inside one.
    auto mayBegin = [&](int i) {
        if (i == runBegin) return true;
        const char before = row[static_cast<size_t>(i - 1)];
        return !isWordChar(before) && before != '.' && before != ',';
    };
    auto figureBegins = [&](int i) { return mayBegin(i) && figureEnd(row, i, runEnd) > i; };

    // The longest figure that ends at the edge, when one does.
    int left = -1;
    for (int s = runBegin; s < edge && left < 0; ++s)
        if (mayBegin(s) && figureEnd(row, s, edge) == edge) left = s;
    // A figure on either side, that read together are no figure: two
    // figures touching (100.0100.0, 45A100).
    const int right = figureEnd(row, edge, runEnd);
    if (left >= 0 && right > edge && figureEnd(row, left, right) != right) return std::nullopt;
    // The longest figure that reaches across the edge, its sign included.
    for (int s = runBegin; s < edge; ++s) {
        if (!mayBegin(s)) continue;
        const int end = figureEnd(row, s, runEnd);
        if (end > edge) return EdgeToken{s, end, true};
    }
    // The edge stands right after a figure or right before one.
    if (left >= 0) return std::nullopt;
    if (figureBegins(edge)) return std::nullopt;
    int end = edge + 1;
    while (end < runEnd && !figureBegins(end)) ++end;
    return EdgeToken{runBegin, end, false};
}
