/*
 * Builds link URLs and the no-application message, and holds the process-wide text OpenFailureText
 * sets while it lives.
 */
#include "platform/OpenLink.h"

namespace platform {

namespace {
UserText& failureText() {
    static UserText text;
    return text;
}
}  // namespace

std::string linkUrl(const std::string& target, bool isMail) {
    if (target.empty()) return {};
    return isMail ? "mailto:" + target : target;
}

UserText noApplicationText(const UserText& name) {
    return "Could not find an application to run '" + name + "'.";
}

const UserText& openFailureText() {
    return failureText();
}

// Saves the previous text for the destructor to restore, so nested scopes unwind in reverse order.
OpenFailureText::OpenFailureText(UserText text) : m_before(std::move(failureText())) {
    failureText() = std::move(text);
}

OpenFailureText::~OpenFailureText() {
    failureText() = std::move(m_before);
}

}  // namespace platform
