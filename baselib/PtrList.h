#pragma once
// Lists of object pointers: PtrList borrows its items, PtrDelList owns them.

#include "baselib/ResizeArray.h"

template <class T>
class PtrList {
public:
    PtrList() = default;
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;
    virtual ~PtrList() = default;

    int argc() const { return store.argc(); }
    void add(T* item) { store.add(reinterpret_cast<ResizeArray::Word>(item)); }
    void insert(T* item, int i) { store.insert(reinterpret_cast<ResizeArray::Word>(item), i); }
    T* at(int i) const { return reinterpret_cast<T*>(store.at(i)); }
    T* operator[](int i) const { return at(i); }
    // Removes the pointer only.
    virtual void remove(int i) { store.remove(i); }
    virtual void clear() { store.clear(); }

protected:
    ResizeArray store;
};

template <class T>
class PtrDelList : public PtrList<T> {
public:
    PtrDelList() = default;
    ~PtrDelList() override { clear(); }

    // Deletes item i (when not null), then removes it.
    void remove(int i) override {
        delete this->at(i);
        this->store.remove(i);
    }
    // Deletes every non-null item in index order, then empties the list.
    void clear() override {
        for (int i = 0; i < this->argc(); ++i) delete this->at(i);
        this->store.clear();
    }
};
