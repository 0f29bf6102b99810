#pragma once
// The message a second start of Tabvane5 sends the running one: the
// desktop's activation token and the absolute names of the files to open,
// in Qt's data-stream form (big-endian): a 32-bit magic, the token as a byte
// array (32-bit length, then the bytes), then the list of names (32-bit
// count, then each name as a byte array).
//
// The magic says when the names are the running program's to open. An
// earlier start's (kMagic): as soon as the message is read; the program then
// answers kReady. A start that confirms (kConfirmingMagic): the program
// answers kReady and opens nothing until the start says kConfirm, then
// answers kTaken. A start that gives up waiting for kReady never confirms,
// so a program that was stopped meanwhile (Ctrl+Z, a debugger) opens none of
// its files when it goes on, and a start that confirmed says so.
//
// The reader takes the bytes as they arrive and looks at each one once, so a
// message costs what its length costs; it refuses a message at the first
// field beyond the caps, which no real selection of files reaches: a
// command line holds at most 2 MB of arguments (ARG_MAX), and no one opens
// more than kMaxNames windows at once.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace handoff {

inline constexpr std::uint32_t kMagic = 0x54563501;  // "TV5" and the message version
inline constexpr std::uint32_t kConfirmingMagic = 0x54563502;
inline constexpr std::uint32_t kMaxNames = 1024;
inline constexpr std::uint32_t kMaxNameBytes = 4096;  // PATH_MAX, with its terminating zero
inline constexpr std::uint32_t kMaxTokenBytes = 1024;

// The words after the message, each two bytes.
inline constexpr std::string_view kReady = "OK";
inline constexpr std::string_view kConfirm = "GO";
inline constexpr std::string_view kTaken = "IN";

enum class Taking {
    AtOnce,     // the names are the program's once it has read them
    Confirmed,  // the names are the program's once the start confirms
};

std::string encode(std::string_view token, const std::vector<std::string>& names,
                   Taking taking = Taking::AtOnce);

class Reader {
public:
    enum class State { Reading, Complete, Refused };

    // Takes the next bytes; bytes after a complete message are ignored.
    State feed(std::string_view bytes);
    State state() const { return m_state; }
    // Why the message was refused.
    const std::string& refusal() const { return m_refusal; }

    const std::string& token() const { return m_token; }
    const std::vector<std::string>& names() const { return m_names; }
    Taking taking() const { return m_taking; }

private:
    enum class Field { Magic, TokenLength, Token, Count, NameLength, Name };
    // The field just filled; false when it ends the message by a refusal.
    bool take();
    bool refuse(std::string why);
    void expectBytes(Field field, std::uint32_t length);

    State m_state = State::Reading;
    Field m_field = Field::Magic;
    std::uint32_t m_need = 4;  // bytes the current field still lacks
    std::string m_value;       // the current field so far
    std::uint32_t m_count = 0;
    std::string m_token;
    std::vector<std::string> m_names;
    std::string m_refusal;
    Taking m_taking = Taking::AtOnce;
};

// A token the desktop may be handed back: printable ASCII without blanks,
// at most kMaxTokenBytes long.
bool validActivationToken(std::string_view token);

}  // namespace handoff
