#pragma once
// The document's table of contents: its entries in the order they were added,
// and the fields and columns through which the contents pane shows them.

#include <string>

#include "baselib/ArgcArgv.h"
#include "engine/model/ContentsObject.h"
#include "windoc/ColumnDoc.h"
#include "windoc/FieldTable.h"

// Pairs of (no key, entry); the list owns its entries.
class ContentsTable : public Argv<ContentsObject> {
public:
    // Entry i; i must lie inside the list.
    ContentsObject* object(int i) const;
    // Exchanges the entries with those of other (a reload taking the
    // entries its fresh document read).
    void swap(ContentsTable& other) noexcept;
};

// Where the contents field descriptions are read from: the user folder's
// CONTENTS.DFN when there is one, else the program folder's. "" when neither.
std::string contentsFieldsPath();
// The object-heading file to read: the user folder's CONTENTS.HDG when there
// is one, else the program folder's; "" when neither.
std::string contentsHeadingReadPath();
// Where CONTENTS.HDG is written: always the user folder (the program folder
// is read-only). "" when there is no user folder.
std::string contentsHeadingWritePath();

// The contents pane's fields (from CONTENTS.DFN), columns (from CONTENTS.HDG)
// and display order.
struct ContentsColumns {
    // Re-reads fields and columns. 0 when both were read; 1 when the field
    // description has an error (the fields before it are kept and the columns
    // are loaded for them); -1 when CONTENTS.DFN cannot be opened (no fields,
    // no columns, nothing written).
    int load();

    CColumnDoc columns;
    DisplayTable display;
    FieldTable fields;
};
