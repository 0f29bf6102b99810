#pragma once
// The host's loading scope: beginLoading(path) when made, endLoading() when it
// goes, so every way out of an open or a reload (success, failure, cancel, an
// exception) ends the loading the host was told of.

#include <string>

namespace platform {

class Host;

class LoadingScope {
public:
    // Tells the process-wide host; the same host hears the end.
    explicit LoadingScope(const std::string& path);
    ~LoadingScope();
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    Host& host_;
};

}  // namespace platform
