#include "console/ConsoleHost.h"

int ConsoleHost::messageBox(const std::string& text, unsigned style) {
    ++m_messages;
    return BatchHost::messageBox(text, style);
}

int ConsoleHost::askYesNo(const std::string& text, int defaultAnswer) {
    ++m_messages;
    return BatchHost::askYesNo(text, defaultAnswer);
}

int ConsoleHost::askYesNoCancel(const std::string& text, int defaultAnswer) {
    ++m_messages;
    return BatchHost::askYesNoCancel(text, defaultAnswer);
}
