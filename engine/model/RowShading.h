#pragma once
// Which rows of a grid are shaded, row by row from the top: a labelled row with
// data starts a shaded row and is counted, whose parity picks the colour; the
// percentage rows under it and rows of the reserved class keep the state as it
// is; any other row ends it, an empty line just after a shaded row taking the
// shade when the document asks so. The painter and the HTML and RTF writers
// decide the same way through this one state.

#include "engine/model/DocumentProperties.h"
#include "engine/model/ElementFlags.h"

struct RowShading {
    int labelled = 0;  // labelled rows so far
    bool on = false;   // the current row is shaded

    // Moves on to a row whose stub has this row class and these flags. True
    // when the row is an empty line taking the shade of the shaded row before
    // it (followAbsolute: the document's shadeFollowAbsolute); `on` is false then.
    bool nextRow(RowClass stubClass, ElementFlag stubFlags, bool followAbsolute);

    // The colour of the current labelled row: the absolute and the percentage
    // shading colour take turns.
    ColourRef colour(const DocumentProperties& p) const {
        return labelled % 2 == 0 ? p.absoluteShadingColour : p.percentShadingColour;
    }
};
