// string_array.h - vstringArray, an ordered array of strings.
//
// The strings are heap vstrings kept in a ptrArray that does not own them:
// the array deletes them itself. An array built while an error is pending
// has no pointer array and behaves as empty. Copies are deep: each array
// owns its own strings, so a copy and its source never share one.
#pragma once

#include "core/containers.h"
#include "core/vstring.h"

class vstringArray {
  public:
    vstringArray();               // empty, room for 10
    explicit vstringArray(int n); // n empty strings, room for max(n, 10)
    vstringArray(const vstringArray& other);
    vstringArray& operator=(const vstringArray& other);
    ~vstringArray();

    int count() const { return strings ? strings->count : 0; }
    // No range check: callers keep to 0..count - 1.
    vstring& at(int i) const { return *static_cast<vstring*>(strings->items()[i]); }
    vstring& item(int i) const { return at(i); }

    // Copies text into element i; error 119 outside 0..count - 1.
    void set(const vstring& text, int i);
    // Appends a copy; nothing while an error is pending.
    void add(const vstring& text);
    // Deletes element i and closes the gap; a bad index does nothing.
    void removeAt(int i);
    // Appends empty strings up to n, or deletes the strings from n on.
    int resize(int n);
    void clear();
    // Index of the first string whose part before its first ":" (the whole
    // string without one) equals text exactly; count() when none does.
    int findPrefix(const char* text) const;
    // Appends the trimmed, non-empty lines of a text file. When the file
    // cannot be opened the error stays pending only when reportMissing is set.
    void loadLines(const vstring& fileName, bool reportMissing);

  private:
    bool makeStrings(int room);
    // Deletes the strings from n on.
    void truncate(int n);

    ptrArray* strings = nullptr;
};
