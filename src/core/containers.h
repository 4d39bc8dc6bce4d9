// containers.h - the engine's arrays, lists, pointer lists and stacks.
//
// Every container is a bufferObject: its elements live in the object's block
// from the object allocator, starting at the block's first byte, and the
// capacity is the block's byte size divided by the element size; no capacity
// field is kept beside the block. The family:
//
//   Array<T>        a block of trivially copyable elements
//   List<T>         an Array<T> with a count of elements in use (0..count-1)
//   Stack<T>        a List<T> used from its end
//   List<void*>     the list of pointers; the shared list operations
//   PtrList<void>   a list of pointers that may own its elements
//   PtrList<T>      the same, typed; owned elements are deleted as T
//   ptrArray        a PtrList<object> with removal by index and by pointer
//
// Growth rule of every list: when the count grows past the capacity, the
// block becomes max(count + 30, count * 4 / 3) elements, contents kept. New
// slots of a pointer list are cleared, so an owning list never deletes a
// stale pointer. A count is a 32-bit signed number of elements; byte sizes
// are computed in 64 bits. When the allocator cannot serve a request it
// raises error 4 and the container keeps its old block and count.
//
// Ownership: a pointer list whose `owns` flag is set deletes its elements
// (through their virtual destructors) when they are cleared, truncated or the
// list is destroyed. An owning PtrList<void> holds objects (every piece of
// data in the engine descends from object); a PtrList<T> deletes them as T.
#pragma once

#include "core/memory_manager.h"
#include "core/object.h"
#include "core/pending_error.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace containers_detail {
// Capacity after a list's count has grown to `count`.
constexpr std::int64_t grownCapacity(std::int64_t count) {
    const std::int64_t byQuarter = count * 4 / 3;
    return count + 30 > byQuarter ? count + 30 : byQuarter;
}
// Resizes the block of `owner` to `bytes`, keeping the common part and
// clearing what is new. False (error 4 raised) when the allocator refuses.
bool resizeBlock(bufferObject& owner, std::int64_t bytes);
} // namespace containers_detail

template <class T> class Array : public bufferObject {
    static_assert(std::is_trivially_copyable_v<T>, "array elements are moved as bytes");

  public:
    Array() = default;
    explicit Array(std::int64_t capacity) {
        if (capacity > 0) setCapacity(capacity);
    }

    std::int64_t capacity() const { return blockSize() / std::int64_t(sizeof(T)); }
    T* items() { return reinterpret_cast<T*>(block); }
    const T* items() const { return reinterpret_cast<const T*>(block); }
    T& operator[](std::int64_t i) { return items()[i]; }
    const T& operator[](std::int64_t i) const { return items()[i]; }

    // Makes the block n elements long, keeping the first min(old, n) and
    // clearing the rest; n = 0 frees it. False on error 4 (block unchanged).
    bool setCapacity(std::int64_t n) {
        if (n < 0 || n > INT64_MAX / std::int64_t(sizeof(T))) {
            raiseError(err::OutOfMemory);
            return false;
        }
        return containers_detail::resizeBlock(*this, n * std::int64_t(sizeof(T)));
    }
};

template <class T> class List : public Array<T> {
  public:
    List() = default;
    explicit List(std::int64_t capacity) : Array<T>(capacity) {}

    // The count grows by one (the block by the growth rule when full); the
    // new element is the last. Returns the capacity. On error 4 the count
    // stays as it was.
    std::int64_t growByOne() {
        if (count == INT_MAX) {
            raiseError(err::OutOfMemory);
            return this->capacity();
        }
        if (count + 1 > this->capacity() &&
            !this->setCapacity(containers_detail::grownCapacity(count + 1)))
            return this->capacity();
        ++count;
        return this->capacity();
    }
    // Appends v; false on error 4.
    bool add(const T& v) {
        const int before = count;
        growByOne();
        if (count == before) return false;
        this->items()[count - 1] = v;
        return true;
    }
    T& at(int i) { return this->items()[i]; }
    const T& at(int i) const { return this->items()[i]; }
    bool isEmpty() const { return count == 0; }
    // Forgets the elements from n on (n at most the count).
    void truncate(int n) {
        if (n >= 0 && n < count) count = n;
    }
    int indexOf(const T& v) const {
        for (int i = 0; i < count; ++i)
            if (this->items()[i] == v) return i;
        return -1;
    }

    int count = 0;
};

template <class T> class Stack : public List<T> {
  public:
    bool push(const T& v) { return this->add(v); }
    // The top element, removed; popping an empty stack is an internal error.
    T pop() {
        if (this->count == 0) {
            raiseError(err::InternalError);
            return T{};
        }
        return this->items()[--this->count];
    }
    T top() const { return this->count ? this->items()[this->count - 1] : T{}; }
};

// Comparison handed to the platform's quick sort: two pointers to slots.
using SlotCompare = int (*)(const void* slotA, const void* slotB);

template <> class List<void*> : public Array<void*> {
  public:
    List() = default;
    explicit List(std::int64_t capacity) : Array<void*>(capacity) {}

    // Gives an element that leaves the list to its owner: the base list owns
    // nothing and does nothing.
    virtual void deleteItem(void* element) { (void)element; }
    // The comparison used by sortByClass; the base lists have none.
    virtual SlotCompare sortCompareFunction() const { return nullptr; }

    void* at(int i) const { return items()[i]; }
    bool isEmpty() const { return count == 0; }

    std::int64_t growByOne();
    // Appends a pointer (duplicates allowed); false on error 4.
    bool add(void* element);
    // Makes room for at least n elements; false on error 4.
    bool reserve(std::int64_t n);
    void zeroAll();
    void compact();
    void keepCommon(const List<void*>& other);
    void removeDuplicates();
    void fill(void* value);
    void swap(int i, int j);
    void assign(const List<void*>& other);
    void addAll(const List<void*>& other);
    int find(const void* element) const;

    int count = 0;
};

template <class T> class PtrList;

template <> class PtrList<void> : public List<void*> {
  public:
    PtrList() = default;
    explicit PtrList(std::int64_t capacity, bool owning = false)
        : List<void*>(capacity), owns(owning) {}
    ~PtrList() override;

    void deleteItem(void* element) override {
        if (owns && element) destroyElement(element);
    }

    void truncate(int n);
    void clearFrom(int n);
    void clear();
    void deleteAll();
    void sortWith(SlotCompare compare);
    // Sorts with the class's comparison: 1 when sorted, 0 when it has none.
    int sortByClass();

    bool owns = false;

  protected:
    // Deletes one element whatever the owns flag says.
    virtual void destroyElement(void* element);
};

template <class T> class PtrList : public PtrList<void> {
  public:
    PtrList() = default;
    explicit PtrList(std::int64_t capacity, bool owning = false)
        : PtrList<void>(capacity, owning) {}
    // The owned elements go while this class's destroyElement still applies.
    ~PtrList() override {
        if (owns) deleteAll();
    }

    T* at(int i) const { return static_cast<T*>(items()[i]); }
    T* operator[](int i) const { return at(i); }
    bool add(T* element) { return List<void*>::add(element); }

  protected:
    void destroyElement(void* element) override { delete static_cast<T*>(element); }
};

class ptrArray : public PtrList<object> {
  public:
    ptrArray() = default;
    explicit ptrArray(std::int64_t capacity, bool owning = false)
        : PtrList<object>(capacity, owning) {}

    // Takes element i out, giving it to deleteItem; error 500 for a bad index.
    void removeAt(int i);
    // Index of the element, -1 when absent or without a block.
    int indexOf(const void* element) const;
    // removeAt with the element deleted.
    void deleteAt(int i);
    // deleteAt at the element's index; error 500 when it is absent.
    void deletePointer(const void* element);
};
