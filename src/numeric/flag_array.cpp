// flag_array.cpp - finding, filling and sorting over 16-bit flag arrays.
//
// `findNextFlagged` is the step every group walk of the sort index takes,
// so it scans four entries at a time while they are all zero.
#include "numeric/flag_array.h"

#include "core/pending_error.h"
#include "numeric/sort_index.h"

#include <cstring>

int findNextFlagged(const std::int16_t* flags, int count, int start) {
    if (start > count) return start;
    int p = start < 0 ? 0 : start;
    while (p + 4 <= count) {
        std::uint64_t four;
        std::memcpy(&four, flags + p, sizeof four);
        if (four != 0) break;
        p += 4;
    }
    for (; p < count; ++p)
        if (flags[p] == 1) return p;
    return -1;
}

void fillFlags(std::int16_t* flags, int from, int to, std::int16_t value) {
    for (int p = from; p < to; ++p)
        flags[p] = value;
}

void invertPermutation(std::int32_t* destination, const std::int32_t* source, int n) {
    for (int i = 0; i < n; ++i)
        destination[source[i]] = i;
}

int sortIndexByKeys(std::int32_t* order, std::int16_t* marks, int n, const std::int16_t* selection,
                    int selectionLength, int selectionStart, const double* key1, const double* key2,
                    const double* key3) {
    if (n <= 0) return 0;
    if (selection == nullptr) {
        for (int i = 0; i < n; ++i)
            order[i] = i;
    } else {
        int p = selectionStart - 1;
        for (int i = 0; i < n; ++i) {
            p = findNextFlagged(selection, selectionLength, p + 1);
            // A selection with fewer marks than n repeats its last position,
            // so the order never holds a position outside the selection.
            if (p < 0 || p >= selectionLength) p = i > 0 ? order[i - 1] : 0;
            order[i] = p;
        }
    }
    fillFlags(marks, 0, n, 0);
    marks[n - 1] = 1;
    int found = n - 1;
    for (const double* key : {key1, key2, key3}) {
        if (key == nullptr) continue;
        found = sortGroupsByKey(order, marks, n, key, 0);
        if (errorPending()) return 0;
    }
    return found;
}
