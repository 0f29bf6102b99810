#include "console/ConsoleHost.h"

void ConsoleHost::showPathAs(const std::string& actual, const std::string& shown) {
    m_actualPath = actual;
    m_shownPath = shown;
}

std::string ConsoleHost::shown(const std::string& text) const {
    if (m_actualPath.empty()) return text;
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(m_actualPath, from)) != std::string::npos;
         from = at + m_actualPath.size())
        out.append(text, from, at - from).append(m_shownPath);
    return out.append(text, from);
}

int ConsoleHost::messageBox(const std::string& text, unsigned style) {
    ++m_messages;
    return BatchHost::messageBox(shown(text), style);
}

int ConsoleHost::askYesNo(const std::string& text, int defaultAnswer) {
    ++m_messages;
    return BatchHost::askYesNo(shown(text), defaultAnswer);
}

int ConsoleHost::askYesNoCancel(const std::string& text, int defaultAnswer) {
    ++m_messages;
    return BatchHost::askYesNoCancel(shown(text), defaultAnswer);
}
