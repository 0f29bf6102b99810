/*
 * Begins the host's loading on construction and ends it on destruction, on the host first found.
 */
#include "platform/LoadingScope.h"

#include "platform/Host.h"

namespace platform {

LoadingScope::LoadingScope(const std::string& path) : host_(host()) {
    host_.beginLoading(path);
}

LoadingScope::~LoadingScope() {
    host_.endLoading();
}

}  // namespace platform
