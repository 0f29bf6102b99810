#pragma once
// The one growable array every list of the system is built from. Items are
// machine words: object pointers or integers, as the list above decides.

#include <cstddef>
#include <cstdint>

#include "baselib/Require.h"

// An owned heap buffer of `size` bytes.
class Resizable {
public:
    Resizable() = default;
    Resizable(const Resizable&) = delete;
    Resizable& operator=(const Resizable&) = delete;
    Resizable(Resizable&& other) noexcept;
    Resizable& operator=(Resizable&& other) noexcept;
    virtual ~Resizable();

    // 0 frees the buffer; otherwise allocates or reallocates to new_size bytes,
    // keeping the contents up to the smaller size.
    void resize(int new_size);

    unsigned char* data() { return m_data; }
    const unsigned char* data() const { return m_data; }
    int size() const { return m_size; }

private:
    unsigned char* m_data = nullptr;
    int m_size = 0;
};

class ResizeArray {
public:
    using Word = std::intptr_t;

    // The first store holds this many items; it doubles whenever the count
    // plus one reaches the capacity, so one spare slot always stays free.
    static constexpr int kFirstCapacity = 63;

    ResizeArray() = default;
    ResizeArray(ResizeArray&& other) noexcept;
    ResizeArray& operator=(ResizeArray&& other) noexcept;
    virtual ~ResizeArray() = default;

    int argc() const { return _x_argc; }
    // Capacity in items (0 before the first store).
    int capacity() const { return m_store.size() / static_cast<int>(sizeof(Word)); }

    void add(Word item);
    template <class T>
    void add(T* item) {
        add(reinterpret_cast<Word>(item));
    }
    void insert(Word item, int idx);
    virtual void remove(int idx);
    // Empties the array; the store is kept for reuse.
    virtual void clear() { _x_argc = 0; }

    Word& at(int idx) {
        TV_REQUIRE(idx >= 0 && idx < _x_argc);
        return words()[idx];
    }
    Word at(int idx) const {
        TV_REQUIRE(idx >= 0 && idx < _x_argc);
        return words()[idx];
    }
    Word* words() { return reinterpret_cast<Word*>(m_store.data()); }
    const Word* words() const { return reinterpret_cast<const Word*>(m_store.data()); }

private:
    void growForOneMore();

    int _x_argc = 0;
    Resizable m_store;
};
