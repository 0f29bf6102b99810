#pragma once
// Text for the user: the words of message boxes and questions, the wait
// message, the loading dialog, captions, window titles, the status bar's
// message and what ZTC prints. It is UTF-8, as the file system's names are,
// so a file or folder name goes into it as it is and shows with the letters
// the file manager shows: on the screen through utf8ToQt
// (windoc/QtText_qt.h), which reads a byte that is not UTF-8 as
// QFile::decodeName reads it, and on ZTC's console as the bytes it has on
// disk. Nothing a path passes through on its way to the user changes it.
//
// The program has a second kind of text, document text: Windows-1252, what
// a TAB file or a .ztv holds, a stored name. Both were once std::string, and
// nothing stopped one from going where the other belongs. So user text has
// a type of its own, UserText, that the host's messages and questions, the
// prompter, the loading and wait dialogs, captions, titles and the screen
// conversion accept, and that only these make from anything else:
//   - a string literal: the program's own words ("Can't find file");
//   - documentTextForUser and storedNameForUser below: document text;
//   - UserText::path: a path or file name as the file system holds it;
//   - UserText::typed: what the user typed into a field of the program's;
//   - UserText::systemText: what the system or a library says (strerror, an
//     exception's what(), a number the program formats), and a reason
//     another part of the program composed from these and paths.
// It has no constructor from std::string or const char*, so a caller that
// hands a message a std::string does not build, and has to say which of
// these its text is. The status bar's panes, which quote the document, take
// document text as it is (MainFrameUi).

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class UserText {
public:
    UserText() = default;
    // The program's own words, written in the source as a literal.
    template <std::size_t N>
    UserText(const char (&words)[N]) : m_utf8(words) {}  // NOLINT: implicit on purpose
    // A character array filled at run time is not the program's words.
    template <std::size_t N>
    UserText(char (&)[N]) = delete;

    // A path or file name as the file system holds it (UTF-8, or whatever
    // bytes the name has: they are shown as the file manager shows them).
    static UserText path(std::string_view path) { return UserText(std::string(path)); }
    // What the user typed into a field of the program's own (a page list, a
    // name), read back as UTF-8; not text typed into a document.
    static UserText typed(std::string_view text) { return UserText(std::string(text)); }
    // What the system or a library says (strerror, an exception's what()), a
    // number, or a reason another part of the program composed from such
    // text, its own words and paths.
    static UserText systemText(std::string_view text) { return UserText(std::string(text)); }
    static UserText number(long long n) { return UserText(std::to_string(n)); }

    const std::string& utf8() const { return m_utf8; }
    bool empty() const { return m_utf8.empty(); }

    // Each occurrence of what replaced by with (ZTC names the user's file in
    // place of the copy it read).
    UserText replaced(std::string_view what, const UserText& with) const;

    UserText& operator+=(const UserText& more) {
        m_utf8 += more.m_utf8;
        return *this;
    }
    friend UserText operator+(UserText a, const UserText& b) {
        a += b;
        return a;
    }
    bool operator==(const UserText&) const = default;

private:
    explicit UserText(std::string utf8) : m_utf8(std::move(utf8)) {}

    std::string m_utf8;

    friend UserText documentTextForUser(std::string_view text);
    friend UserText storedNameForUser(std::string_view text);
};

// Document text (a style name, a page's text, typed find text) as user text.
UserText documentTextForUser(std::string_view text);

// A name stored in a document (a picture's or an attachment's stored name,
// as fileNameToText keeps it) as user text: what the document keeps of it,
// each letter Windows-1252 lacks shown as '?'.
UserText storedNameForUser(std::string_view text);

}  // namespace platform
