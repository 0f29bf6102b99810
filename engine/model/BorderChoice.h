#pragma once
// What the Format Borders dialog (and the Borders page of the document
// properties) edits: the bordering mode, apply to all pages, breaking the
// boxing at long left headings, the thin and thick line widths (settings in
// points x 200: 150 is 0.75 point) and full underlines. Window-free: the
// opening values, the width texts, the checks with their messages and the
// example picture of a mode, so both dialogs agree.

#include <string>

#include "platform/UserText.h"

struct BorderChoice {
    int mode = -1;       // 0 grid .. 4 underline headings
    int applyToAll = 0;  // negative: the choice is not offered
    int breakBoxing = 0;
    int thinLine = 150;  // points x 200
    int thickLine = 250;
    int fullUnderline = 0;
};

// The dialog's fields as it opens.
struct BorderForm {
    int mode = 2;
    bool applyToAll = false;
    bool applyToAllEnabled = true;
    bool breakBoxing = false;
    bool fullUnderline = false;
    std::string thinText;   // "0.75 point"
    std::string thickText;  // "1.25 point"
};

// A mode outside 0..4 opens as 2; the thin width is kept within 0.5..2.0
// points, the thick one above the thin one and at most 3.0.
BorderForm openBorderForm(const BorderChoice& in);

// "Underline completely" is offered only with underlined headings.
inline bool fullUnderlineOffered(int mode) {
    return mode == 4;
}

// The example picture of a mode (153, 154, 177, 156, 157), 0 for none.
int borderExampleBitmap(int mode);

enum class BorderWidthError { None, Thin, Thick };
// Reads the number at the start of each text as typed, with the user's
// decimal mark or '.' (the " point" after it is left aside), and checks them:
// a text that begins with no number is refused as one out of range. On
// success stores the widths as settings.
BorderWidthError checkBorderWidths(const std::string& thinText, const std::string& thickText,
                                   int& thinLine, int& thickLine);
// The message of a refused width ("" for None).
platform::UserText borderWidthMessage(BorderWidthError e);
