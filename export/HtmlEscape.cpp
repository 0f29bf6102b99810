/*
 * Replaces '&', '<', '>' and '"' with their entities, appending to a given string or building a
 * new one; any other character, single quotes included, passes through unchanged.
 */
#include "export/HtmlEscape.h"

void appendHtmlEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
}

std::string htmlEscape(std::string_view text) {
    std::string out;
    // The input size is only a lower bound, since each escaped character adds several bytes.
    out.reserve(text.size());
    appendHtmlEscaped(out, text);
    return out;
}
