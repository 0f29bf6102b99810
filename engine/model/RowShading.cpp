/*
 * Moves the shading state one row on. A labelled data row is tested first, so it starts a shade
 * even when it is also a percentage row.
 */
#include "engine/model/RowShading.h"

bool RowShading::nextRow(RowClass r, ElementFlag stubFlags, bool followAbsolute) {
    using RC = RowClass;
    if (!any(r & RC::BaseRow) && any(r & RC::StubText) && any(r & RC::SomeData)) {
        ++labelled;
        on = true;
        return false;
    }
    if (any(r & RC::Reserved400) ||
        (any(r & RC::PercentFollower) && any(r & (RC::StubText | RC::SomeData))))
        return false;
    // on is read before it is cleared, so only the row just before can lend its shade.
    const bool carried = on && any(stubFlags & ElementFlag::EmptyLineRow) && followAbsolute;
    on = false;
    return carried;
}
