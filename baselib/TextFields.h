#pragma once
// Cutting text into fields and tokens, and writing fields back with quotes:
// the delimited-text rules of list splitting and joining, CSV export and the
// object-heading files.

#include <string>
#include <string_view>

// The blanks a trimming reader drops before a field: a blank or a tab. A
// writer quotes a field that begins with one when it must come back whole.
inline bool isFieldBlank(char c) {
    return c == ' ' || c == '\t';
}

// Reads one field at cursor. With trim, blanks and tabs before and after the
// field are dropped. A field that begins with the quote character runs to the
// next single quote (a doubled quote stands for one) and the cursor stays on
// the character after the closing quote; any other field runs to the
// separator or the end, and the cursor stays on that. An LF is stored as
// CR LF. This form stores at most size - 1 bytes and a NUL and skips the rest
// of the field.
void readField(char* out, int size, const char*& cursor, char quote, char separator, bool trim);
// The same without a size limit.
std::string readField(const char*& cursor, char quote, char separator, bool trim);

// The string form of the object-heading reader: characters holds the
// separator, then the quote character. With trim, leading blanks and tabs and
// trailing white space are dropped.
std::string nextTextField(const char*& cursor, const char* characters, bool trim);

// A field as it is written back: unchanged when it holds no separator, quote
// or CR (and force is off); otherwise in quotes, quotes doubled, CRs dropped.
// A null text gives an empty field, even when forced; a forced empty text
// gives two quote characters.
std::string quoteField(const char* text, char quote, char separator, bool force);
void appendQuotedField(std::string& out, const char* text, char quote, char separator, bool force);
// The same for a text whose length is known: every byte of it is written.
void appendQuotedField(std::string& out, std::string_view text, char quote, char separator,
                       bool force);

// Copies from cursor up to a delimiter or the end (at most size - 1 bytes and
// a NUL); a delimiter is consumed, the end is not. 1 when the cursor moved,
// 0 when it already stood at the end.
int nextToken(const char*& cursor, char* out, int size, const char* delimiters);
int nextToken(const char*& cursor, std::string& out, const char* delimiters);

// A separated text list that never grows past 1023 bytes: what does not fit
// is dropped without notice.
class ListBuilder {
public:
    static constexpr std::size_t kCapacity = 1024;

    void append(const char* text, char separator);
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};
