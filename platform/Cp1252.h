#pragma once
// Document text is Windows-1252 bytes, kept as bytes through the engine. This
// is the one place where those bytes meet Unicode (the screen, file names,
// font lookup), where they are folded for case-insensitive comparison, and
// where OEM (code page 437) text from old DOS tab runs is turned into 1252.

#include <array>
#include <string>
#include <string_view>

namespace platform {

// Unicode code point of a Windows-1252 byte. The five bytes 1252 leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same
// value, as the Windows conversion does, so every byte survives a round trip.
char32_t cp1252ToUnicode(unsigned char byte);

// Windows-1252 byte of a code point, or -1 when 1252 cannot show it.
int unicodeToCp1252(char32_t codePoint);

// One code point appended to `out` as UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);

// Document bytes as UTF-8 (file names made from document text, the screen).
std::string cp1252ToUtf8(std::string_view bytes);

// UTF-8 as document bytes. A character 1252 lacks, and every byte of a
// malformed sequence, becomes `replacement`.
std::string utf8ToCp1252(std::string_view utf8, char replacement = '?');

// File names. A name from the file system (Linux names are UTF-8, or any
// bytes) enters the document once, through fileNameToText, and turns back
// through textToFileName wherever the document's text opens a file. A
// character 1252 lacks is kept as its decimal reference ("λ" as "&#955;"), and
// a byte that is not UTF-8 as the reference of U+DC80 plus the byte, so every
// name comes back byte for byte; a '&' that would read as such a reference is
// kept as "&#38;". The references use no letters, so the upper-casing of a-z
// that saving applies leaves them whole.
std::string fileNameToText(std::string_view name);
std::string textToFileName(std::string_view text);
// A document's file name as shown: each kept reference shows as '?'.
std::string fileNameShown(std::string_view text);

// Case folding of single bytes: ASCII letters, 0xC0-0xDE <-> 0xE0-0xFE
// (except the multiplication and division signs 0xD7/0xF7), and the pairs
// 0x8A/0x9A, 0x8C/0x9C, 0x8E/0x9E, 0x9F/0xFF.
unsigned char toLower1252(unsigned char byte);
unsigned char toUpper1252(unsigned char byte);
std::string toLower1252(std::string_view bytes);
std::string toUpper1252(std::string_view bytes);

// Compares byte strings without regard to case: <0, 0 or >0, ordering the
// lower-case folds as unsigned bytes (a shorter prefix sorts first).
int compareNoCase(std::string_view a, std::string_view b);
bool equalsNoCase(std::string_view a, std::string_view b);

// True when text begins with pattern without regard to case: the comparison
// runs over the pattern's own length, and a text shorter than the pattern
// never matches. An empty pattern matches every text.
bool startsWithNoCase(std::string_view text, std::string_view pattern);

// The OEM-to-ANSI table: code page 437 byte -> Windows-1252 byte. Bytes below
// 0x20 stay as they are (the tab markers must survive) except 0x14 -> 0xB6
// and 0x15 -> 0xA7; box drawing becomes '+', '-' and '|'.
const std::array<unsigned char, 256>& oemToAnsiTable();

// Converts OEM bytes in place / into a copy.
void oemToAnsiInPlace(std::string& bytes);
std::string oemToAnsi(std::string_view bytes);

}  // namespace platform
