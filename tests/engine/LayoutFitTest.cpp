// The column fitting loop over plain column vectors: each "measurement" sets
// the table width from the column starts and the needs from fixed widths
// times the scale, as the layout's measuring does.

#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/LayoutFit.h"

namespace {

struct Fit {
    std::vector<int> colstart;
    std::vector<int> need;  // at scale 1
    ColumnFit f;
    int passes = 0;

    Fit(std::vector<int> starts, int maxlen, int availW, int availH, std::vector<int> needs,
        int trial = 0)
        : colstart(std::move(starts)), need(std::move(needs)) {
        f.trial = trial;
        f.orientation = 1;
        f.colstart = &colstart;
        f.ncols = static_cast<int>(colstart.size()) - 1;
        f.maxlen = maxlen;
        f.availW = availW;
        f.availH = availH;
        f.titleH = 180;
    }

    // Measures and fits until the loop ends or restarts.
    FitStep run() {
        for (;;) {
            ++passes;
            f.beginPass();
            for (std::size_t c = 0; c < need.size() && c < f.colNeed.size(); ++c)
                f.colNeed[c] = static_cast<int>(need[c] * f.scale);
            FitStep s = f.fit();
            if (s != FitStep::Again) return s;
        }
    }
};

}  // namespace

TEST(LayoutFit, TableThatFitsKeepsItsColumnsAndScales) {
    // 60 characters over 13960 twips: 232.67 twips a character.
    Fit t({0, 20, 40, 60}, 60, 13960, 10000, {600, 500, 700});
    EXPECT_EQ(t.run(), FitStep::Done);
    EXPECT_EQ(t.passes, 1);
    EXPECT_EQ(t.colstart, (std::vector<int>{0, 20, 40, 60}));
    EXPECT_EQ(t.f.stubW, 4653);
    EXPECT_EQ(t.f.dataW, 9307);
    EXPECT_DOUBLE_EQ(t.f.colScale, 1.0);
    EXPECT_NEAR(t.f.stubScale, 1.0, 1e-4);
    EXPECT_DOUBLE_EQ(t.f.scale, 1.0);
}

TEST(LayoutFit, MeasuredTextsWithinOnePercentEndWithoutTouchingTheScales) {
    // As a later pass finds the widths: the data columns already at 0.9, so
    // the columns take 1000 + 1800 of the table's 3000 twips.
    struct Case {
        int stubNeed, dataNeed;
        bool untouched;
    } cases[] = {
        {1005, 1810, true},   // stub 0.5 % over, stretch (3 x 1810 / 1800 + 1) / 4 = 1.0042
        {1000, 1822, true},   // stretch 1.0092; need 2822 within 2800 x 1.01 = 2828
        {1011, 1810, false},  // the stub more than 1 % over its 1000: rebalanced
        {900, 1830, false},   // stretch 1.0125, over 1.01: rebalanced
        {1010, 1819, false},  // need 2829, over 2828: rebalanced
    };
    for (const Case& c : cases) {
        Fit t({0, 10, 30}, 30, 3000, 10000, {c.stubNeed, c.dataNeed});
        t.f.colScale = 0.9;
        EXPECT_EQ(t.run(), FitStep::Done) << c.stubNeed << " " << c.dataNeed;
        EXPECT_EQ(t.f.stubScale == 1.0 && t.f.colScale == 0.9, c.untouched)
            << c.stubNeed << " " << c.dataNeed;
        if (c.untouched) {
            EXPECT_EQ(t.passes, 1);
            EXPECT_EQ(t.f.stubW, 1000);
            EXPECT_EQ(t.f.dataW, 1800);
        }
    }
}

TEST(LayoutFit, ColumnThatDoesNotFitIsWidenedByCharacters) {
    // 100 twips a character; column 1 needs 1500 of its 1000: stretch 1.5,
    // damped d = 1.375, widened by 10 x 0.5 = 5 characters; then by 2 more.
    Fit t({0, 10, 20, 30}, 30, 3000, 10000, {500, 1500, 500});
    EXPECT_EQ(t.run(), FitStep::Done);
    EXPECT_EQ(t.colstart, (std::vector<int>{0, 10, 27, 37}));
    EXPECT_EQ(t.passes, 3);
    // The stub gave up what it did not need and the data columns grew.
    EXPECT_EQ(t.f.stubW, 666);
    EXPECT_EQ(t.f.dataW, 2334);
}

TEST(LayoutFit, TableGrowsTowardsTheAvailableWidth) {
    // 20 of 40 characters: the table starts at half of 4000 and grows to the
    // 3000 the texts need, without measuring again.
    Fit t({0, 10, 20}, 40, 4000, 10000, {1500, 1500});
    EXPECT_EQ(t.run(), FitStep::Done);
    EXPECT_EQ(t.passes, 1);
    EXPECT_EQ(t.f.tableW, 3000);
    EXPECT_EQ(t.f.stubW, 1500);
    EXPECT_EQ(t.f.dataW, 1500);
}

TEST(LayoutFit, StubTakesWidthFromDataColumnsThatHaveRoomToSpare) {
    Fit t({0, 10, 30}, 30, 3000, 10000, {1800, 1000});
    EXPECT_EQ(t.run(), FitStep::Done);
    EXPECT_DOUBLE_EQ(t.f.stubScale, 1.8);
    EXPECT_DOUBLE_EQ(t.f.colScale, 0.6);
    EXPECT_EQ(t.f.stubW, 1800);
    EXPECT_EQ(t.f.dataW, 1200);
}

TEST(LayoutFit, WideTitleShrinksTheScaleInBothModes) {
    for (int trial : {0, 1}) {
        Fit t({0, 10, 20}, 20, 3000, 10000, {100, 100}, trial);
        t.f.beginPass();
        t.f.maxTextW = 6000;
        EXPECT_EQ(t.f.fit(), FitStep::Again) << trial;
        EXPECT_DOUBLE_EQ(t.f.scale, 0.5 * 0.999) << trial;
    }
}

TEST(LayoutFit, TallPageShrinksOnlyOnTrialAndTurnsOnlyWhenAutomatic) {
    // Real mode never reduces the scale for height.
    Fit real({0, 10, 20}, 20, 3000, 1000, {100, 100}, 0);
    real.f.beginPass();
    real.f.tableH = 1820;
    EXPECT_EQ(real.f.fit(), FitStep::Done);
    EXPECT_DOUBLE_EQ(real.f.scale, 1.0);

    // Trial, landscape requested: shrink by availH / total x 0.99.
    Fit trial({0, 10, 20}, 20, 3000, 1000, {100, 100}, 1);
    trial.f.beginPass();
    trial.f.tableH = 1820;
    EXPECT_EQ(trial.f.fit(), FitStep::Again);
    EXPECT_DOUBLE_EQ(trial.f.scale, 0.5 * 0.99);
    EXPECT_EQ(trial.f.orientation, 1);

    // Trial, automatic: a total over 1.1 times the width turns to portrait.
    Fit turn({0, 10, 20}, 20, 3000, 10000, {100, 100}, 1);
    turn.f.orientation = 0;
    turn.f.beginPass();
    turn.f.tableH = 3500;
    EXPECT_EQ(turn.f.fit(), FitStep::Restart);
    EXPECT_EQ(turn.f.orientation, 2);
    // ... but not when already portrait.
    Fit stay({0, 10, 20}, 20, 3000, 10000, {100, 100}, 1);
    stay.f.orientation = 0;
    stay.f.portrait = 1;
    stay.f.beginPass();
    stay.f.tableH = 3500;
    EXPECT_NE(stay.f.fit(), FitStep::Restart);

    // Only an automatic orientation on trial turns: for a total over 1.1
    // times the width (3680 against 3000), or for a height that fits worse
    // than the width (1000 of 2000 high, 3000 wide).
    struct Case {
        int trial, orientation, portrait, availH, tableH;
        FitStep step;
        int orientationAfter;
    } cases[] = {
        {1, 0, 0, 10000, 3500, FitStep::Restart, 2}, {1, 0, 0, 1000, 1820, FitStep::Restart, 2},
        {1, 1, 0, 10000, 3500, FitStep::Done, 1},    {1, 2, 1, 10000, 3500, FitStep::Done, 2},
        {0, 0, 0, 10000, 3500, FitStep::Done, 0},
    };
    for (const Case& c : cases) {
        Fit t({0, 10, 20}, 20, 3000, c.availH, {100, 100}, c.trial);
        t.f.orientation = c.orientation;
        t.f.portrait = c.portrait;
        t.f.beginPass();
        t.f.tableH = c.tableH;
        EXPECT_EQ(t.f.fit(), c.step) << c.trial << c.orientation << " " << c.availH;
        EXPECT_EQ(t.f.orientation, c.orientationAfter) << c.trial << c.orientation;
    }
}

TEST(LayoutFit, TrialTableTooWideComesBackWithALowerScale) {
    // Texts 20 % wider than the page: the loop widens the data columns, the
    // stub takes its width back, until the stretch no longer covers the need
    // and the scale is divided by it.
    Fit t({0, 10, 20, 30}, 30, 3000, 10000, {1200, 1200, 1200}, 1);
    EXPECT_EQ(t.run(), FitStep::Done);
    EXPECT_LT(t.f.scale, 0.83);
    EXPECT_GT(t.f.scale, 0.0);

    // A stub alone too wide for the page is shrunk by the trial correction.
    Fit s({0, 10, 30}, 30, 3000, 10000, {3600, 0}, 1);
    EXPECT_EQ(s.run(), FitStep::Done);
    EXPECT_LT(s.f.scale, 1.0);
    EXPECT_GT(s.f.scale, 0.5);
}

TEST(LayoutFit, FixedSideTextGivesTheStubItsWidth) {
    Fit t({0, 10, 20, 30}, 30, 6000, 10000, {500, 800, 800});
    t.f.sideTextFixed = 1;
    t.f.sideTextWidth = 2000;
    EXPECT_EQ(t.run(), FitStep::Done);
    EXPECT_EQ(t.f.stubW, 2000);
    EXPECT_EQ(t.f.stubNeed, 2000);
}

TEST(LayoutFit, DegenerateTablesEnd) {
    struct Case {
        const char* what;
        std::vector<int> colstart;
        std::vector<int> need;
        int trial;
        int k21;
    } cases[] = {
        {"no data columns", {0, 10}, {500}, 0, 0},
        {"no data columns, trial", {0, 10}, {50000}, 1, 0},
        {"no data columns, side text", {0, 10}, {500}, 0, 1},
        {"one huge column", {0, 10, 20}, {100, 5000000}, 0, 0},
        {"one huge column, trial", {0, 10, 20}, {100, 5000000}, 1, 0},
        {"one huge column, side text", {0, 10, 20}, {100, 5000000}, 0, 1},
        {"coinciding starts", {0, 10, 10, 10}, {100, 900, 900}, 0, 0},
        {"coinciding starts, trial", {0, 10, 10, 10}, {100, 900, 900}, 1, 0},
        {"all starts at 0", {0, 0, 0}, {100, 100}, 0, 0},
        {"all starts at 0, side text", {0, 0, 0}, {100, 100}, 1, 1},
        {"no needs", {0, 10, 20}, {0, 0}, 1, 0},
    };
    for (const Case& c : cases) {
        Fit t(c.colstart, 30, 3000, 10000, c.need, c.trial);
        t.f.sideTextFixed = c.k21;
        t.f.sideTextWidth = 2500;
        FitStep s = t.run();
        EXPECT_NE(s, FitStep::Restart) << c.what;
        EXPECT_LE(t.passes, 501) << c.what;
        for (int v : t.colstart) EXPECT_LE(v, ColumnFit::maxColumnStart) << c.what;
    }
    // Without column starts, a fixed side text has no stub to scale.
    std::vector<int> none;
    ColumnFit f;
    f.colstart = &none;
    f.sideTextFixed = 1;
    f.sideTextWidth = 2000;
    f.availW = 3000;
    f.availH = 3000;
    f.maxlen = 0;
    f.beginPass();
    EXPECT_EQ(f.fit(), FitStep::Done);
    EXPECT_EQ(f.tableW, 2700);
    EXPECT_EQ(f.stubW, 0);
    EXPECT_EQ(f.dataW, 2700);
}

TEST(LayoutFit, PassCapEndsTheLoopWithTheLastWidths) {
    // The widening case above, allowed two passes: the third ends at once
    // with the widths of the second (35 characters over 3000 twips).
    Fit t({0, 10, 20, 30}, 30, 3000, 10000, {500, 1500, 500});
    t.f.passesLeft = 2;
    EXPECT_EQ(t.run(), FitStep::Done);
    EXPECT_EQ(t.passes, 3);
    EXPECT_EQ(t.colstart, (std::vector<int>{0, 10, 27, 37}));
    EXPECT_EQ(t.f.stubW, 857);
    EXPECT_EQ(t.f.dataW, 2143);
}
