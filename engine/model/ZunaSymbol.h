#pragma once
// The symbols of a document's symbol table: styles, font faces and the
// reserved keywords of the style language.

#include <cstdint>

#include "baselib/SymbolObj.h"

class CellFormat;

// Symbol types. Keywords carry their own code (0x29 to 0x5d) as type.
enum ZunaSymbolType : std::int32_t {
    SY_UNTYPED = 0,
    SY_STYLE_ID = 39,
    SY_FONT_FACE_NAME = 40,
};

class ZunaSymbol : public BaseSymbol {
public:
    std::int32_t type = SY_UNTYPED;
    std::int32_t number = 0;       // unique within the table; 0 until numbered
    CellFormat* format = nullptr;  // styles only
};
