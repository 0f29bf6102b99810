/*
 * Builds UserText values by copying a text with each match replaced, or by turning Windows-1252
 * document bytes into UTF-8.
 */
#include "platform/UserText.h"

#include "platform/Cp1252.h"

namespace platform {

UserText UserText::replaced(std::string_view what, const UserText& with) const {
    // An empty pattern would match everywhere without advancing, so the text comes back unchanged.
    if (what.empty()) return *this;
    std::string out;
    std::size_t from = 0;
    // The search resumes past each match, so matches never overlap: replacing "aa" in "aaa" with
    // "X" gives "Xa".
    for (std::size_t at; (at = m_utf8.find(what, from)) != std::string::npos;
         from = at + what.size())
        out.append(m_utf8, from, at - from).append(with.m_utf8);
    return UserText(out.append(m_utf8, from));
}

UserText documentTextForUser(std::string_view text) {
    return UserText(cp1252ToUtf8(text));
}

UserText storedNameForUser(std::string_view text) {
    return UserText(cp1252ToUtf8(fileNameShown(text)));
}

}  // namespace platform
