#pragma once
// The text document's edit buffer: a chain of blocks of line records. A
// record is a 32-bit length, a 32-bit attribute word, 8 further bytes and
// the text, followed by at least one filler byte up to a multiple of 4. The
// buffer remembers the block it found last, so reading lines in order walks
// each block once. Window-free.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class EditBuffer {
public:
    static constexpr int kBlockBytes = 8192;

    // Appends a line (its text may keep its line end).
    void appendLine(std::string_view text, std::uint32_t attribute = 0);
    // Splits text at line ends (LF, CR LF or CR) and appends each line.
    void appendText(std::string_view text);
    int lineCount() const { return m_lineCount; }

    // Locates a line. True when it exists: text and length describe its
    // characters, attribute and lineOut (when given) receive its attribute
    // word and number. Past the end: text "", length -1, attribute and
    // lineOut 0, false.
    bool findLine(int line, const char** text, int* length, std::uint32_t* attribute = nullptr,
                  int* lineOut = nullptr) const;
    // The line's text, "" past the end.
    std::string_view line(int line) const;

private:
    struct Block {
        std::vector<char> records;  // the record area
        int bytesUsed = 0;
        int charCount = 0;
        int lineCount = 0;
    };
    static int recordSize(int length) { return ((length + 16) | 3) + 1; }

    std::vector<std::unique_ptr<Block>> m_blocks;  // in chain order
    int m_lineCount = 0;
    mutable std::size_t m_cursorBlock = 0;  // the block found last
    mutable int m_cursorFirstLine = 0;      // the number of its first line
};

// The document side of a text view: the buffer, its tab size, its flags and
// caret style. A document class of the program derives from it.
class TextDocument {
public:
    virtual ~TextDocument() = default;
    enum Flags : std::uint32_t {
        KeepLineEnds = 0x1000000,
        Gutter1 = 0x2000000,
        Gutter2 = 0x4000000,
        SelectionWithoutFocus = 0x4000,
    };
    EditBuffer buffer;
    int tabSize = 8;
    std::uint32_t textFlags = 0;
    int caretStyle = 0;
    virtual int lineCount() const { return buffer.lineCount(); }
};
