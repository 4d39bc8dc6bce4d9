// containers.cpp - the pointer-list operations shared by every list of pointers.
//
// List<void*> holds the storage operations (growth, compaction, copies),
// PtrList<void> adds ownership (truncation and deletion of owned elements,
// sorting), ptrArray adds removal by index and by pointer.
#include "core/containers.h"

#include <cstdlib>

namespace containers_detail {
bool resizeBlock(bufferObject& owner, std::int64_t bytes) {
    const std::int64_t old = owner.blockSize();
    if (bytes == old) return true;
    if (bytes == 0) {
        objectAllocator().allocateBuffer(0, owner);
        return true;
    }
    objectAllocator().reallocateBuffer(bytes, owner);
    const std::int64_t now = owner.blockSize();
    if (!owner.block || now < bytes) return false; // the allocator raised 4
    if (now > old) std::memset(owner.block + old, 0, static_cast<std::size_t>(now - old));
    return true;
}
} // namespace containers_detail

// ---- List<void*> ----------------------------------------------------------

std::int64_t List<void*>::growByOne() {
    if (count == INT_MAX) {
        raiseError(err::OutOfMemory);
        return capacity();
    }
    if (count + 1 > capacity() && !setCapacity(containers_detail::grownCapacity(count + 1)))
        return capacity();
    ++count;
    return capacity();
}

bool List<void*>::add(void* element) {
    const int before = count;
    growByOne();
    if (count == before) return false;
    items()[count - 1] = element;
    return true;
}

bool List<void*>::reserve(std::int64_t n) {
    if (n <= capacity()) return true;
    return setCapacity(n);
}

void List<void*>::zeroAll() {
    if (block) std::memset(block, 0, static_cast<std::size_t>(blockSize()));
    count = 0;
}

void List<void*>::compact() {
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (items()[i]) items()[kept++] = items()[i];
    for (int i = kept; i < count; ++i)
        items()[i] = nullptr;
    count = kept;
}

void List<void*>::keepCommon(const List<void*>& other) {
    for (int i = 0; i < count; ++i)
        if (items()[i] && other.find(items()[i]) < 0) items()[i] = nullptr;
    compact();
}

void List<void*>::removeDuplicates() {
    void** p = items();
    auto removeSlot = [&](int j) {
        std::memmove(p + j, p + j + 1, sizeof(void*) * static_cast<std::size_t>(count - j - 1));
        p[--count] = nullptr;
    };
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count;) {
            if (p[j] != p[i]) {
                ++j;
                continue;
            }
            removeSlot(j);
            // A null that followed the removed repetition goes with it.
            if (j < count && p[j] == nullptr) removeSlot(j);
        }
    }
}

void List<void*>::fill(void* value) {
    const std::int64_t n = capacity();
    for (std::int64_t i = 0; i < n; ++i)
        items()[i] = value;
}

void List<void*>::swap(int i, int j) {
    void* t = items()[i];
    items()[i] = items()[j];
    items()[j] = t;
}

void List<void*>::assign(const List<void*>& other) {
    if (&other == this) return;
    if (!reserve(other.count)) return;
    if (other.count > 0)
        std::memcpy(items(), other.items(), sizeof(void*) * static_cast<std::size_t>(other.count));
    for (int i = other.count; i < count; ++i)
        items()[i] = nullptr;
    count = other.count;
}

void List<void*>::addAll(const List<void*>& other) {
    if (&other == this) return;
    for (int i = 0; i < other.count; ++i) {
        void* element = other.items()[i];
        if (find(element) < 0 && !add(element)) return;
    }
}

int List<void*>::find(const void* element) const {
    if (!block) return -1;
    for (int i = 0; i < count; ++i)
        if (items()[i] == element) return i;
    return -1;
}

// ---- PtrList<void> --------------------------------------------------------

PtrList<void>::~PtrList() {
    if (owns) deleteAll();
}

void PtrList<void>::destroyElement(void* element) {
    delete static_cast<object*>(element);
}

void PtrList<void>::truncate(int n) {
    if (n < 0) n = 0;
    for (int i = n; i < count; ++i) {
        void* element = items()[i];
        items()[i] = nullptr;
        deleteItem(element);
    }
    if (n > count) {
        if (!reserve(n)) return;
        for (int i = count; i < n; ++i)
            items()[i] = nullptr;
    }
    count = n;
}

void PtrList<void>::clearFrom(int n) {
    truncate(n);
    zeroAll();
}

void PtrList<void>::clear() {
    if (owns)
        deleteAll();
    else
        zeroAll();
}

void PtrList<void>::deleteAll() {
    // The slot is cleared before the element goes, so a destructor that
    // looks at this list no longer finds itself in it.
    for (int i = count - 1; i >= 0; --i) {
        void* element = items()[i];
        items()[i] = nullptr;
        if (element) destroyElement(element);
    }
    count = 0;
}

void PtrList<void>::sortWith(SlotCompare compare) {
    if (count > 1 && compare)
        std::qsort(items(), static_cast<std::size_t>(count), sizeof(void*), compare);
}

int PtrList<void>::sortByClass() {
    SlotCompare compare = sortCompareFunction();
    if (!compare) return 0;
    sortWith(compare);
    return 1;
}

// ---- ptrArray -------------------------------------------------------------

void ptrArray::removeAt(int i) {
    if (i < 0 || i >= count) {
        raiseError(err::InternalError);
        return;
    }
    void* element = items()[i];
    std::memmove(items() + i, items() + i + 1,
                 sizeof(void*) * static_cast<std::size_t>(count - i - 1));
    items()[--count] = nullptr;
    deleteItem(element);
}

int ptrArray::indexOf(const void* element) const {
    return find(element);
}

void ptrArray::deleteAt(int i) {
    const bool owned = owns;
    owns = true;
    removeAt(i);
    owns = owned;
}

void ptrArray::deletePointer(const void* element) {
    deleteAt(indexOf(element));
}
