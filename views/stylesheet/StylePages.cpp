#include "views/stylesheet/StylePages.h"

// Holds the record and document by reference; both must outlive the page.
StylePage::StylePage(const QString& title, StyleSheetSettings& settings, CTabvane32Doc& document)
    : CZtvPropertyPage(title), s(settings), doc(document) {}
