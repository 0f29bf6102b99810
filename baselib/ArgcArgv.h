#pragma once
// The string lists of the system. ArgcArgv owns C strings; DualArgv holds
// (key, value word) pairs; PtrArgv and Argv<T> own their value objects;
// ListArgv<T> keeps plain values. All of them store their items as machine
// words in one ResizeArray. An empty or null text is stored as a null item
// and reads back as "".

#include <functional>
#include <string>

#include "baselib/ResizeArray.h"

// Whatever a list can be shown in (a combo box, a list box): the window layer
// adapts its controls to this.
class ListSink {
public:
    virtual ~ListSink() = default;
    virtual void resetContent() = 0;
    virtual void addString(const char* text) = 0;
};

class ListData {
public:
    virtual ~ListData() = default;
    virtual int argc() const = 0;
    virtual const char* argv(int i) const = 0;
    // Empties the control, then adds the entries from `from` on, in order.
    // Both return argc().
    virtual int fillComboBox(ListSink& combo, int from) const;
    virtual int fillListBox(ListSink& listBox, int from) const;
};

class ArgcArgv : public ListData {
public:
    using Word = ResizeArray::Word;

    ArgcArgv() = default;
    ArgcArgv(ArgcArgv&&) noexcept = default;
    ~ArgcArgv() override;

    int argc() const override { return store.argc(); }
    const char* argv(int i) const override;

    // Sorts the items from `from` to the end in byte order / without regard
    // to case; null items compare as "".
    virtual void sort(int from = 0);
    virtual void sortNoCase(int from = 0);
    // The address of item word i (valid until the list changes).
    virtual Word* itemAddress(int i);
    virtual void remove(int i);
    // Frees every item; the store is kept for reuse.
    virtual void clear();
    // Replaces item i by a copy of text.
    virtual void set(const char* text, int i);

    void add(const char* text);
    void add(const std::string& text) { add(text.c_str()); }

    // index + 1 of the first item at or after `from` equal to text; 0 when
    // none, for a null text or when `from` is at or past the end.
    int find(const char* text, int from = 0) const;
    int findNoCase(const char* text, int from = 0) const;

    // Replaces the list by the lines of a text file (CR LF ends a line, a
    // bare LF stays in the item, lines are cut every 1023 bytes). 1 when the
    // file could be opened, else 0.
    int load(const char* name);
    // Writes every item and CR LF. 1 when every byte reached the file; 0 for
    // a null name, a file that cannot be created, or any failed write, flush
    // or close.
    int save(const char* name) const;
    int load(const std::string& name) { return load(name.c_str()); }
    int save(const std::string& name) const { return save(name.c_str()); }

    // Appends the names of the entries of pattern that pass the attribute
    // filter (see DirectoryIterator::matches) and the callback, when one is
    // given (an entry is skipped when it returns 0). The list is not cleared.
    int addDirectory(const char* pattern, unsigned filter,
                     const std::function<int(const char*)>& callback = {});

    // Replaces the list by the fields of text (see readField); an empty text
    // gives one empty item, a separator at the end an empty last item.
    int split(const char* text, char quote, char separator, bool trim);
    // The items from `from` on, quoted as needed, separated.
    std::string join(int from, char quote, char separator) const;

protected:
    // A heap copy of text owned by the list, or null for an empty text.
    static Word copyText(const char* text);
    static void freeText(Word w);
    static const char* textOf(Word w) { return w ? reinterpret_cast<const char*>(w) : ""; }
    // Sorts runs of `stride` words (the first word a text) from item `from`.
    void sortWords(int from, int count, int stride, bool noCase);

    ResizeArray store;
};

// Pairs of (owned key text, value word).
class DualArgv : public ArgcArgv {
public:
    DualArgv() = default;
    DualArgv(DualArgv&&) noexcept = default;
    ~DualArgv() override;

    int argc() const override { return store.argc() / 2; }
    const char* argv(int i) const override;
    void sort(int from = 0) override;
    void sortNoCase(int from = 0) override;
    Word* itemAddress(int i) override;
    void remove(int i) override;
    void clear() override;
    void set(const char* text, int i) override;

    Word value(int i) const;
    // Inserts before pair i, or appends when i == argc().
    void insert(const char* key, int i, Word value);
    void add(const char* key, Word value) { insert(key, argc(), value); }
    void add(const char* text) = delete;  // a pair needs a value

protected:
    void setValue(int i, Word value);
};

// Pairs whose values are plain values of type T (integers in practice).
template <class T>
class ListArgv : public DualArgv {
public:
    T value(int i) const { return static_cast<T>(DualArgv::value(i)); }
    void insert(const char* key, int i, T v) { DualArgv::insert(key, i, static_cast<Word>(v)); }
    void add(const char* key, T v) { insert(key, argc(), v); }
};

// Pairs whose values are objects owned by the list: removing a pair or
// clearing the list deletes them.
class PtrArgv : public DualArgv {
public:
    using Deleter = void (*)(void*);

    explicit PtrArgv(Deleter deleter) : m_deleter(deleter) {}
    PtrArgv(PtrArgv&&) noexcept = default;
    ~PtrArgv() override;

    void remove(int i) override;
    void clear() override;

private:
    void destroy(Word value) {
        if (value && m_deleter) m_deleter(reinterpret_cast<void*>(value));
    }

    Deleter m_deleter;
};

template <class T>
class Argv : public PtrArgv {
public:
    Argv() : PtrArgv([](void* p) { delete static_cast<T*>(p); }) {}

    T* value(int i) const { return reinterpret_cast<T*>(DualArgv::value(i)); }
    // The list takes ownership of object.
    void insert(const char* key, int i, T* object) {
        DualArgv::insert(key, i, reinterpret_cast<Word>(object));
    }
    void add(const char* key, T* object) { insert(key, argc(), object); }
};
