/*
 * Copies the text in one left-to-right pass, turning each backslash followed by 'n' into a
 * newline; everything else passes through.
 */
#include "windoc/ExpandNewlines.h"

std::string expandNewlines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
