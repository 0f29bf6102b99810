/*
 * Counts each of the batch host's three kinds of message and, while showPathAs holds an actual
 * path, replaces that path with the shown one before the batch host writes it.
 */
#include "console/ConsoleHost.h"

void ConsoleHost::showPathAs(const std::string& actual, const std::string& shown) {
    m_actualPath = actual;
    m_shownPath = shown;
}

platform::UserText ConsoleHost::shown(const platform::UserText& text) const {
    // With no actual path set, the text passes through unchanged.
    if (m_actualPath.empty()) return text;
    return text.replaced(m_actualPath, platform::UserText::path(m_shownPath));
}

int ConsoleHost::messageBox(const platform::UserText& text, unsigned style) {
    ++m_messages;
    return BatchHost::messageBox(shown(text), style);
}

int ConsoleHost::askYesNo(const platform::UserText& text, int defaultAnswer) {
    ++m_messages;
    return BatchHost::askYesNo(shown(text), defaultAnswer);
}

int ConsoleHost::askYesNoCancel(const platform::UserText& text, int defaultAnswer) {
    ++m_messages;
    return BatchHost::askYesNoCancel(shown(text), defaultAnswer);
}
