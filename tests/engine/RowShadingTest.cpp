/*
 * Checks RowShading, which is fed a grid's rows one at a time through nextRow. It keeps whether
 * shading is on and how many labelled rows have started it, and reports whether an empty line
 * carries the shade. colour picks between the document's two shading colours by that count.
 */
#include "engine/model/RowShading.h"

#include <gtest/gtest.h>

// Rows of one grid from the top, each with what the shading is after it.
TEST(RowShading, LabelledRowsStartItPercentageRowsKeepItOthersEndIt) {
    using RC = RowClass;
    // A labelled row is a body row with stub text and some data; adding BaseRow to it turns the
    // shading off.
    const RowClass labelled = RC::BodyRow | RC::StubText | RC::SomeData;
    struct Row {
        const char* what;
        RowClass rowClass;
        ElementFlag flags;
        bool followAbsolute;
        bool on;
        bool carried;
        int labelled;
    };
    const Row rows[] = {
        {"labelled row", labelled, ElementFlag::None, false, true, false, 1},
        {"percentages under it", RC::PercentFollower | RC::SomeData, ElementFlag::None, false, true,
         false, 1},
        {"reserved class", RC::Reserved400, ElementFlag::None, false, true, false, 1},
        {"empty line, shade not followed", RC::None, ElementFlag::EmptyLineRow, false, false, false,
         1},
        {"base row with data", labelled | RC::BaseRow, ElementFlag::None, true, false, false, 1},
        {"second labelled row", labelled, ElementFlag::None, true, true, false, 2},
        {"empty line takes the shade", RC::None, ElementFlag::EmptyLineRow, true, false, true, 2},
        {"and only once", RC::None, ElementFlag::EmptyLineRow, true, false, false, 2},
    };
    RowShading s;
    // An empty line ends the shading. Only when followAbsolute is set and the row before was
    // shaded does it return true, and then only once: the next empty line returns false.
    for (const Row& r : rows) {
        EXPECT_EQ(s.nextRow(r.rowClass, r.flags, r.followAbsolute), r.carried) << r.what;
        EXPECT_EQ(s.on, r.on) << r.what;
        EXPECT_EQ(s.labelled, r.labelled) << r.what;
    }
}

// A count of 1 gives the percentage colour and 2 the absolute colour.
TEST(RowShading, LabelledRowsTakeTheTwoColoursInTurn) {
    DocumentProperties p;
    p.absoluteShadingColour = platform::rgb(1, 1, 1);
    p.percentShadingColour = platform::rgb(2, 2, 2);
    RowShading s;
    s.labelled = 1;
    EXPECT_EQ(s.colour(p), p.percentShadingColour);
    s.labelled = 2;
    EXPECT_EQ(s.colour(p), p.absoluteShadingColour);
}
