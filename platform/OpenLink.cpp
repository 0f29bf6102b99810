#include "platform/OpenLink.h"

namespace platform {

namespace {
std::string& failureText() {
    static std::string text;
    return text;
}
}  // namespace

std::string linkUrl(const std::string& target, bool isMail) {
    if (target.empty()) return {};
    return isMail ? "mailto:" + target : target;
}

std::string noApplicationText(const std::string& path) {
    return "Could not find an application to run '" + path + "'.";
}

const std::string& openFailureText() {
    return failureText();
}

OpenFailureText::OpenFailureText(std::string text) : m_before(std::move(failureText())) {
    failureText() = std::move(text);
}

OpenFailureText::~OpenFailureText() {
    failureText() = std::move(m_before);
}

}  // namespace platform
