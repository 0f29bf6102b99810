#pragma once
// The cursor over a field-description file while a field table loads: the
// current line, a position in it, and the next lines for fields whose
// arguments run over several lines (the constant blocks of enumerations).

#include <cstddef>
#include <functional>
#include <string>

class FieldDescriptionReader {
public:
    // `nextLine` fills its argument with the next line, line end removed, and
    // returns false at the end of the file.
    explicit FieldDescriptionReader(std::function<bool(std::string&)> nextLine)
        : m_nextLine(std::move(nextLine)) {}

    // Makes the next line current; false at the end of the file.
    bool readLine() {
        m_pos = 0;
        if (m_nextLine(m_line)) return true;
        m_line.clear();
        return false;
    }

    const std::string& line() const { return m_line; }
    std::size_t pos() const { return m_pos; }
    void setPos(std::size_t p) { m_pos = p; }

    bool atEnd() const { return m_pos >= m_line.size(); }
    // The current character, or NUL at the end of the line.
    char peek(std::size_t ahead = 0) const {
        return m_pos + ahead < m_line.size() ? m_line[m_pos + ahead] : '\0';
    }
    void advance(std::size_t n = 1) {
        m_pos = m_pos + n < m_line.size() ? m_pos + n : m_line.size();
    }
    void skipBlanks() {
        while (peek() == ' ' || peek() == '\t') ++m_pos;
    }
    bool atComment() const { return peek() == '/' && peek(1) == '/'; }

    // A decimal number of digits only. False when no digit stands at the
    // cursor, or when the number does not fit an int.
    bool readNumber(int& value);

    // After a field's arguments: optional blanks, one optional word (a prefix
    // of "HIDE" without regard to case hides the field; any other word is
    // ignored), optional blanks, an optional "//" comment. False when anything
    // else follows.
    bool readKeywordTail(bool& hide);

private:
    std::function<bool(std::string&)> m_nextLine;
    std::string m_line;
    std::size_t m_pos = 0;
};
