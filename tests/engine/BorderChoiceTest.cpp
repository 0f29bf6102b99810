// The Format Borders values: opening texts, the width checks and the modes.

#include <gtest/gtest.h>

#include "engine/model/BorderChoice.h"

// Widths are held in 1/200 point, so 150 opens as "0.75 point". The cases expect thin to be held
// to 0.5 to 2.0 points, and thick to at most 3.0 points and at least 0.1 point above thin: 60/80
// opens as 0.50/0.60, and 300/200 as 1.50/1.60.
TEST(BorderChoice, OpeningTextsKeepTheWidthsInRange) {
    struct Case {
        int thin, thick;
        const char* thinText;
        const char* thickText;
    } cases[] = {
        {150, 250, "0.75 point", "1.25 point"},
        {60, 80, "0.50 point", "0.60 point"},    // thin raised; thick above it
        {500, 900, "2.00 point", "3.00 point"},  // both lowered
        {300, 200, "1.50 point", "1.60 point"},  // thick below thin
    };
    for (const Case& c : cases) {
        BorderChoice in;
        in.thinLine = c.thin;
        in.thickLine = c.thick;
        const BorderForm f = openBorderForm(in);
        EXPECT_EQ(f.thinText, c.thinText) << c.thin;
        EXPECT_EQ(f.thickText, c.thickText) << c.thick;
    }
}

// A mode outside the range opens as 2, and an applyToAll of -1 opens unchecked and disabled; only
// mode 4 offers the full underline.
TEST(BorderChoice, ModesFlagsAndPictures) {
    BorderChoice in;
    in.mode = 7;
    in.applyToAll = -1;
    EXPECT_EQ(openBorderForm(in).mode, 2);
    EXPECT_EQ(borderExampleBitmap(openBorderForm(in).mode), 177);
    EXPECT_FALSE(openBorderForm(in).applyToAllEnabled);
    EXPECT_FALSE(openBorderForm(in).applyToAll);
    in.mode = 4;
    in.applyToAll = 1;
    EXPECT_EQ(openBorderForm(in).mode, 4);
    EXPECT_TRUE(openBorderForm(in).applyToAll);
    for (int mode = 0; mode <= 4; ++mode) EXPECT_EQ(fullUnderlineOffered(mode), mode == 4);
    EXPECT_EQ(borderExampleBitmap(0), 153);
    EXPECT_EQ(borderExampleBitmap(3), 156);
}

// A text is read as a leading number, with blanks before it and words after it allowed. A failed
// check leaves both outputs at their starting 0. Thick must be above thin, so 1.0/1.0 fails on the
// thick side while 1.0/1.1 gives 200/220. The hex, nan and inf texts fail even where strtod would
// read a value in range.
TEST(BorderChoice, WidthChecksRefuseWithTheirMessage) {
    struct Case {
        const char* thin;
        const char* thick;
        BorderWidthError error;
        int thinLine, thickLine;
    } cases[] = {
        {"0.75 point", "1.25 point", BorderWidthError::None, 150, 250},
        {"2.5", "3.0", BorderWidthError::Thin, 0, 0},
        {"abc", "1.0", BorderWidthError::Thin, 0, 0},
        {"1.0", "0.9", BorderWidthError::Thick, 0, 0},
        {"1.0", "1.0", BorderWidthError::Thick, 0, 0},
        {"1.0", "3.5", BorderWidthError::Thick, 0, 0},
        {"1.0", "1.1", BorderWidthError::None, 200, 220},
        {" 0.5points", "3", BorderWidthError::None, 100, 600},
        // No number, whatever C99's strtod makes of it, passes a range.
        {"nan", "1.0", BorderWidthError::Thin, 0, 0},
        {"-nan point", "1.0", BorderWidthError::Thin, 0, 0},
        {"inf", "1.0", BorderWidthError::Thin, 0, 0},
        {"1.0", "nan", BorderWidthError::Thick, 0, 0},
        {"1.0", "0x2 point", BorderWidthError::Thick, 0, 0},
        {"1e400", "1.0", BorderWidthError::Thin, 0, 0},
        {"1e0 point", "15e-1 point", BorderWidthError::None, 200, 300},
    };
    for (const Case& c : cases) {
        int thin = 0, thick = 0;
        EXPECT_EQ(checkBorderWidths(c.thin, c.thick, thin, thick), c.error) << c.thin << c.thick;
        EXPECT_EQ(thin, c.thinLine);
        EXPECT_EQ(thick, c.thickLine);
    }
    EXPECT_EQ(borderWidthMessage(BorderWidthError::Thin).utf8(),
              "The thin line width must be between 0.5 and 2.0 points.");
    // Only the start of the thick message is checked.
    EXPECT_EQ(borderWidthMessage(BorderWidthError::Thick).utf8().rfind("The thick", 0), 0u);
}
