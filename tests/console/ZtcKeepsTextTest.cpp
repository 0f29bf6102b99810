// ZTC keeps every figure and word a page prints: a statistic line wider than
// the table, a count line printed above the column headings, and a page whose
// table is indented as a whole and so is not recognised, each converted by
// the built program as a user would run it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZtcRun.h"

namespace {

struct Case {
    const char* file;
    const char* messages;               // what ZTC prints between "... " and "done."
    std::vector<std::string> csvLines;  // lines the CSV holds, in this order
};

TEST(ZtcKeepsText, EveryPrintedCharacterReachesTheCsv) {
    const Case cases[] = {
        // Statistic line: "9.7" and "1609" used to fall between the slots.
        {"statistic_line.tab",
         "",
         {"\" Brand B\", 110, 50, 60", "\" Chi^2 =  9.790615\", d.f., =  2, p =  0.007481609"}},
        // The count line over headings that begin with a bar line.
        {"count_above_headings.tab",
         "",
         {"\" Q1. Gear by cylinders\"", "\" Total Observations in Table:  1191\"",
          "\" Column Total         500         691        1191\""}},
        // A table indented past column 10: its lines stay, as text.
        {"indented_table.tab",
         "page 2: no table found; its lines are kept as text\n",
         {"\" TABLE 3\"", "\" Q3. Where do you shop\"", "\" TOTAL   NORTH   SOUTH\"",
          "\" Base          300     200     100\"", "\" Town          120      80      40\"",
          "\" 40%     40%     40%\"", "\" Village       180     120      60\"",
          "\" 60%     60%     60%\""}},
    };
    for (const Case& c : cases) {
        ZtcFolder dir;
        dir.write(c.file, fixture(c.file));
        const ZtcRun r = dir.run({"-c", c.file});
        EXPECT_EQ(r.exitCode, 0) << c.file;
        EXPECT_EQ(r.out, ztcBanner() + "parsing '" + c.file + "' ... " + c.messages + "done.\n");
        EXPECT_EQ(r.err, "");
        std::string csvName = c.file;
        csvName.replace(csvName.size() - 3, 3, "csv");
        EXPECT_EQ(dir.files(), (std::vector<std::string>{csvName, c.file}));
        const std::string csv = dir.read(csvName);
        size_t from = 0;
        for (const std::string& line : c.csvLines) {
            const size_t at = csv.find(line + "\r\n", from);
            EXPECT_NE(at, std::string::npos) << c.file << ": " << line << "\n" << csv;
            if (at != std::string::npos) from = at + line.size();
        }
    }
}

}  // namespace
