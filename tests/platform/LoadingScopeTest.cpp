/*
 * Checks that a LoadingScope reports the start and end of loading a path to the installed host. A
 * recording host must see each "begin" followed by an "end", whether the scope closes normally, by
 * an exception, or after the installed host was changed.
 */
#include "platform/LoadingScope.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Host.h"

namespace {

// Records each call in order, so the whole sequence can be compared at the end.
struct LoadingHost : platform::BatchHost {
    void beginLoading(const std::string& path) override { seen.push_back("begin " + path); }
    void endLoading() override { seen.push_back("end"); }
    std::vector<std::string> seen;
};

}  // namespace

TEST(LoadingScope, TheHostHearsTheEndHoweverTheScopeIsLeft) {
    LoadingHost host;
    platform::setHost(&host);
    { platform::LoadingScope scope("/a.tab"); }
    try {
        platform::LoadingScope scope("/b.ztv");
        // Leaving by the throw unwinds the scope, and its destructor must still report the end.
        throw std::runtime_error("read failed");
    } catch (const std::runtime_error&) {
    }
    // The host that heard the beginning hears the end, even when another was
    // installed meanwhile.
    {
        platform::LoadingScope scope("/c.tab");
        // Clearing the host inside the scope checks that the end still reaches the host that heard
        // the beginning.
        platform::setHost(nullptr);
    }
    EXPECT_EQ(host.seen, (std::vector<std::string>{"begin /a.tab", "end", "begin /b.ztv", "end",
                                                   "begin /c.tab", "end"}));
    platform::setHost(nullptr);
}

TEST(LoadingScope, TheBatchHostIgnoresIt) {
    platform::BatchHost batch;
    batch.beginLoading("/a.tab");
    batch.endLoading();
    platform::setHost(nullptr);
    // With no host installed, the scope must still construct and destroy without failing.
    platform::LoadingScope scope("/a.tab");
    SUCCEED();
}
