#include "platform/OpenLink.h"

namespace platform {

std::string linkUrl(const std::string& target, bool isMail) {
    if (target.empty()) return {};
    return isMail ? "mailto:" + target : target;
}

}  // namespace platform
