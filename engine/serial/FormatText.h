#pragma once
// The readable serial form, first layer: numbers and quoted texts, the format
// fields of a CellFormat (",F" face, ",B" border ... ",N" background), and the
// style lines of templates. Readers take a cursor into a NUL-terminated line
// and move it past what they consumed.

#include <cstdint>
#include <string>

class ArgcArgv;
class CellFormat;
class ZunaSymbol;
class ZunaTable;

// Skips one ',' or '=', then an optional '-', then decimal digits (none: 0).
// Digits beyond the range wrap as 32-bit arithmetic does; nothing overflows.
std::int32_t readNumber(const char*& p);
// The same for a 16-bit field: the low 16 bits, signed, as the field keeps
// them (a written 65535 reads back as -1).
std::int32_t readShortNumber(const char*& p);

// Skips one ','; when a double-quote character follows, the text up to the
// next one (or the end of the line), which is skipped. Otherwise the text is
// empty and the cursor stays after the comma.
std::string readQuoted(const char*& p);

// The format fields (CellFormat::writeText): with no reference the fields that
// differ from the built-in default and always both colours, with a reference
// the fields that differ from it. A face name's double-quote characters become
// apostrophes: the form has no escape for them.
void writeFormatText(std::string& out, const CellFormat& format, const CellFormat* reference);
// The fields with no reference, then the line end (style lines).
void writeFormatTextLine(std::string& out, const CellFormat& format, const char* lineEnd = "\n");

// Applies format fields (CellFormat::readText) until a character that starts
// none. Faces are checked against `installedFaces` (none: every face taken).
void readFormatText(CellFormat& format, const char*& p, ZunaTable& table,
                    const ArgcArgv* installedFaces);

// A style line's name and fields: skips one ','; the run of letters and digits
// is the name (the character after it is skipped); the name is interned and
// numbered in the table and made a style with a default format when it has no
// format yet (with reset, an existing format is first set back to the
// default); then the fields are read into it. Returns the format and the
// style through `style`, or null for both when the name belongs to a keyword
// or a font face, which can never be a style.
CellFormat* readStyleText(const char*& p, ZunaSymbol** style, ZunaTable& table, int reset,
                          const ArgcArgv* installedFaces);
