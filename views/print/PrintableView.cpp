/*
 * Looks up the contents view as contents sheets, null otherwise.
 */
#include "views/print/PrintableView.h"

#include "engine/CTabvane32Doc.h"

paint::ContentsSheets* contentsSheetsOf(const CTabvane32Doc& doc) {
    return dynamic_cast<paint::ContentsSheets*>(doc.contentsView);
}
