#include "platform/UserText.h"

#include "platform/Cp1252.h"

namespace platform {

std::string documentTextForUser(std::string_view text) {
    return cp1252ToUtf8(text);
}

std::string storedNameForUser(std::string_view text) {
    return cp1252ToUtf8(fileNameShown(text));
}

}  // namespace platform
