/*
 * Builds and parses the hand-off message. encode writes big-endian 32-bit numbers and
 * length-prefixed byte arrays. Reader is a state machine: feed gathers exactly m_need bytes of the
 * current field into m_value, take interprets the filled field and checks it against the caps, and
 * expectBytes names the next field and how many bytes it needs. refuse ends reading for good, and
 * feed stops as soon as the state leaves Reading, so bytes after a complete or refused message are
 * ignored.
 */
#include "app/HandOffMessage.h"

#include <algorithm>

namespace handoff {

namespace {

// A byte array whose length field says "null" (Qt's QByteArray()).
constexpr std::uint32_t kNullArray = 0xFFFFFFFF;

// Most significant byte first: 258 gives the bytes 0, 0, 1, 2.
void putNumber(std::string& out, std::uint32_t n) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xFF);
}

// The inverse of putNumber; reading each byte as unsigned char keeps bytes of 0x80 and above from
// sign-extending. The bytes 0, 0, 1, 2 give 258.
std::uint32_t number(std::string_view bytes) {
    std::uint32_t n = 0;
    for (unsigned char c : bytes) n = (n << 8) | c;
    return n;
}

void putArray(std::string& out, std::string_view bytes) {
    // The length is written as 32 bits. encode never writes the null marker, so an empty token
    // goes out with length 0.
    putNumber(out, static_cast<std::uint32_t>(bytes.size()));
    out += bytes;
}

}  // namespace

std::string encode(std::string_view token, const std::vector<std::string>& names, Taking taking) {
    std::string out;
    putNumber(out, taking == Taking::Confirmed ? kConfirmingMagic : kMagic);
    putArray(out, token);
    putNumber(out, static_cast<std::uint32_t>(names.size()));
    for (const std::string& name : names) putArray(out, name);
    return out;
}

Reader::State Reader::feed(std::string_view bytes) {
    // Each pass takes at most what the current field lacks: 10 bytes arriving with m_need 4 fill
    // the field and leave 6 bytes for the next one.
    while (m_state == State::Reading && !bytes.empty()) {
        const std::size_t n = std::min<std::size_t>(m_need, bytes.size());
        m_value.append(bytes.substr(0, n));
        bytes.remove_prefix(n);
        m_need -= static_cast<std::uint32_t>(n);
        // take() may ask for nothing more than an empty field: go on at once.
        while (m_state == State::Reading && m_need == 0)
            if (!take()) break;
    }
    return m_state;
}

bool Reader::refuse(std::string why) {
    m_state = State::Refused;
    m_refusal = std::move(why);
    m_value.clear();
    return false;
}

void Reader::expectBytes(Field field, std::uint32_t length) {
    m_field = field;
    m_need = length;
    m_value.clear();
}

bool Reader::take() {
    switch (m_field) {
        case Field::Magic:
            // Either magic is accepted; the confirming one switches the reader to Confirmed, and
            // any other value is refused.
            if (number(m_value) == kConfirmingMagic)
                m_taking = Taking::Confirmed;
            else if (number(m_value) != kMagic)
                return refuse("not a hand-off message");
            expectBytes(Field::TokenLength, 4);
            return true;
        case Field::TokenLength: {
            const std::uint32_t length = number(m_value);
            // A null token array skips the Token field, and the token stays empty.
            if (length == kNullArray) {
                expectBytes(Field::Count, 4);
                return true;
            }
            // The length is checked before any of its bytes are asked for, so an oversized token
            // is refused without being read.
            if (length > kMaxTokenBytes) return refuse("the activation token is too long");
            expectBytes(Field::Token, length);
            return true;
        }
        case Field::Token:
            m_token = std::move(m_value);
            expectBytes(Field::Count, 4);
            return true;
        case Field::Count:
            // The count is capped before reserve, so at most kMaxNames slots are reserved. A count
            // of 0 completes the message with no names.
            m_count = number(m_value);
            if (m_count > kMaxNames)
                return refuse("more than " + std::to_string(kMaxNames) + " files");
            m_names.reserve(m_count);
            if (m_count == 0) {
                m_state = State::Complete;
                return false;
            }
            expectBytes(Field::NameLength, 4);
            return true;
        case Field::NameLength: {
            std::uint32_t length = number(m_value);
            // A null name array counts as an empty name. Because the test is >=, a 4096-byte name
            // is refused and a 4095-byte name is accepted.
            if (length == kNullArray) length = 0;
            if (length >= kMaxNameBytes) return refuse("a file name is too long");
            expectBytes(Field::Name, length);
            return true;
        }
        case Field::Name:
            // No file name holds a zero byte.
            if (m_value.find('\0') != std::string::npos) return refuse("a file name holds a zero");
            m_names.push_back(std::move(m_value));
            // The message completes as soon as the declared count of names has been read.
            if (m_names.size() == m_count) {
                m_state = State::Complete;
                return false;
            }
            expectBytes(Field::NameLength, 4);
            return true;
    }
    // A field value outside the enum ends in a refusal.
    return refuse("not a hand-off message");
}

bool validActivationToken(std::string_view token) {
    if (token.empty() || token.size() > kMaxTokenBytes) return false;
    // Each byte must lie strictly between space and 0x7F, which refuses blanks, control characters
    // and DEL. Where char is signed, bytes of 0x80 and above are negative and fail the first test.
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

}  // namespace handoff
