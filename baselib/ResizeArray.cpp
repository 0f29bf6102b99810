/*
 * Implements the byte buffer and the word array on top of it. The array counts items in words,
 * grows its buffer by doubling through realloc, and shifts items with memmove on insert and
 * remove.
 */
#include "baselib/ResizeArray.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

Resizable::Resizable(Resizable&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

Resizable& Resizable::operator=(Resizable&& other) noexcept {
    if (this != &other) {
        std::free(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

Resizable::~Resizable() {
    std::free(m_data);
}

void Resizable::resize(int new_size) {
    TV_REQUIRE(new_size >= 0);
    // Returns early only when nothing would change: zero size with no buffer, or the same nonzero
    // size with a buffer already held.
    if (new_size == m_size && (new_size == 0) == (m_data == nullptr)) return;
    if (new_size == 0) {
        std::free(m_data);
        m_data = nullptr;
        m_size = 0;
        return;
    }
    void* p = std::realloc(m_data, static_cast<std::size_t>(new_size));
    // realloc leaves the old buffer intact on failure, so throwing keeps m_data and m_size
    // consistent.
    if (!p) throw std::bad_alloc();
    m_data = static_cast<unsigned char*>(p);
    m_size = new_size;
}

ResizeArray::ResizeArray(ResizeArray&& other) noexcept
    : _x_argc(std::exchange(other._x_argc, 0)), m_store(std::move(other.m_store)) {}

ResizeArray& ResizeArray::operator=(ResizeArray&& other) noexcept {
    _x_argc = std::exchange(other._x_argc, 0);
    m_store = std::move(other.m_store);
    return *this;
}

void ResizeArray::growForOneMore() {
    // With 62 items in a 63-word store, 62 + 1 >= 63, so the store doubles to 126 words before the
    // 63rd item goes in.
    if (capacity() == 0) m_store.resize(kFirstCapacity * static_cast<int>(sizeof(Word)));
    while (_x_argc + 1 >= capacity()) m_store.resize(m_store.size() * 2);
}

void ResizeArray::add(Word item) {
    growForOneMore();
    words()[_x_argc++] = item;
}

void ResizeArray::insert(Word item, int idx) {
    TV_REQUIRE(idx >= 0 && idx <= _x_argc);
    growForOneMore();
    Word* w = words();
    std::memmove(w + idx + 1, w + idx, static_cast<std::size_t>(_x_argc - idx) * sizeof(Word));
    w[idx] = item;
    ++_x_argc;
}

void ResizeArray::remove(int idx) {
    TV_REQUIRE(idx >= 0 && idx < _x_argc);
    Word* w = words();
    std::memmove(w + idx, w + idx + 1, static_cast<std::size_t>(_x_argc - idx - 1) * sizeof(Word));
    --_x_argc;
}
