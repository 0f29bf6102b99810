#pragma once
// Bytes of code as the element writers make them. A writer asks for room for
// the most bytes a piece (a cell, a row head) can take, writes them through
// a pointer and sets the end after the last one it wrote: one check a piece
// rather than one a byte, as a std::string's push_back makes. Room is not
// zero-filled, as a std::string's resize would be on every piece.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

class CodeBuffer {
public:
    CodeBuffer() = default;
    CodeBuffer(CodeBuffer&&) noexcept = default;
    CodeBuffer& operator=(CodeBuffer&&) noexcept = default;
    CodeBuffer(const CodeBuffer&) = delete;
    CodeBuffer& operator=(const CodeBuffer&) = delete;

    // Where at least n more bytes may be written, after the last byte taken.
    // The bytes taken stay; a pointer got before may no longer be valid.
    char* room(std::size_t n) {
        if (m_capacity - m_size < n) grow(n);
        return m_data.get() + m_size;
    }
    // Takes the bytes written up to end, which lies in the last room made.
    void setEnd(const char* end) { m_size = static_cast<std::size_t>(end - m_data.get()); }

    void append(const char* bytes, std::size_t n) {
        if (n == 0) return;
        std::memcpy(room(n), bytes, n);
        m_size += n;
    }
    void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }
    void push(char c) {
        *room(1) = c;
        ++m_size;
    }

    const char* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::string_view view() const { return {m_data.get(), m_size}; }
    // Forgets the bytes and keeps the memory for the next ones.
    void clear() { m_size = 0; }

private:
    void grow(std::size_t n);

    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

inline void CodeBuffer::grow(std::size_t n) {
    std::size_t capacity = m_capacity < 4096 ? 4096 : m_capacity * 2;
    if (capacity - m_size < n) capacity = m_size + n;
    std::unique_ptr<char[]> data(new char[capacity]);
    if (m_size > 0) std::memcpy(data.get(), m_data.get(), m_size);
    m_data = std::move(data);
    m_capacity = capacity;
}
