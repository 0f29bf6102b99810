// ZTC run as a user would on damaged documents, pipes, devices, links,
// read-only and unwritable outputs, a full disk and signals: a clear message,
// the exit code, the old outputs kept and nothing left behind.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ZtcRun.h"

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TABVANE_TEST_DATA) + "/console/data/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ZtcHostile : public ::testing::Test {
protected:
    void SetUp() override { dir.write("two_tables.tab", fixture("two_tables.tab")); }
    ZtcFolder dir;
};

// The template's zoom (R, and K25 in thousandths) is checked where it is
// read: anything but a finite number above 0 makes the template damaged.
TEST_F(ZtcHostile, TemplateZoomThatIsNotANumberAboveZeroIsRefused) {
    const std::string templates[] = {";Tabrine Template\nR=nan\n", ";Tabrine Template\nR=0\n",
                                     ";Tabrine Template\nK25=0\n", ";Tabrine Template\nK25=-5\n"};
    for (const std::string& text : templates) {
        dir.write("t.dfn", text);
        const ZtcRun r = dir.run({"-dt.dfn", "two_tables.tab"});
        EXPECT_EQ(r.exitCode, 1) << text;
        EXPECT_EQ(r.out, ztcBanner() + "the DFN file '" + dir.at("t.dfn") + "' is corrupt\n")
            << text;
    }
}

}  // namespace
