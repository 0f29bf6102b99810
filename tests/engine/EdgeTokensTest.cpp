// What a cell edge inside a run of non-blanks cuts: one figure, one word, or
// nothing (two tokens meet there). The run is written with a '|' at the edge.

#include <gtest/gtest.h>

#include <string>

#include "engine/tabread/EdgeTokens.h"

namespace {

struct Case {
    const char* run;    // '|' marks the edge
    const char* token;  // what goes whole to one cell; "" when the cut stays
    bool figure;
};

TEST(EdgeTokens, AnEdgeCutsOneFigureOrOneWordOrNothing) {
    const Case cases[] = {
        {"0.04995992|1", "0.049959921", true},
        {"11|7", "117", true},
        {"1,2|34", "1,234", true},
        {"-|0.048", "-0.048", true},
        {"32.0|%H", "32.0%H", true},
        {"12%3|4", "34", true},
        {"p=0.0|5", "0.05", true},
        // Two figures touching: each whole, together no figure.
        {"100.0|100.0", "", false},
        {"100,0|100,0", "", false},
        {"45A|100", "", false},
        {"12%|34", "", false},
        {"18|-24", "", false},
        // The edge after a figure or before one.
        {"12|=5", "", false},
        {"p=|0.05", "", false},
        {"Post-secon|dary", "Post-secondary", false},
        {"d.f|.", "d.f.", false},
        {"Q|5a", "Q5a", false},
        {"ab|c=12", "abc=", false},
    };
    for (const Case& c : cases) {
        std::string row = c.run;
        const int edge = static_cast<int>(row.find('|'));
        row.erase(static_cast<size_t>(edge), 1);
        const auto token = tokenCutByEdge(row, 0, edge, static_cast<int>(row.size()));
        if (*c.token == 0) {
            EXPECT_FALSE(token) << c.run;
            continue;
        }
        ASSERT_TRUE(token) << c.run;
        EXPECT_EQ(row.substr(static_cast<size_t>(token->begin),
                             static_cast<size_t>(token->end - token->begin)),
                  c.token)
            << c.run;
        EXPECT_EQ(token->figure, c.figure) << c.run;
    }
}

}  // namespace
