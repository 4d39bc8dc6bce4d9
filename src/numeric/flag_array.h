// flag_array.h - small utilities on 16-bit flag arrays and 32-bit order arrays.
//
// The sort index (sort_index.h) keeps a 16-bit mark per position, 1 on the
// last element of every tie group, and several selections of the
// statistics views are 16-bit flag arrays. A position is marked when its
// entry equals exactly 1; other non-zero values are not marks. These are
// plain functions on raw arrays with an explicit length: no object, no
// allocation and no error of their own (`sortIndexByKeys` leaves the
// errors of the index sort pending).
#pragma once

#include <cstdint>

// The smallest position p, start <= p < count, whose entry is 1; -1 when
// there is none. A start equal to count gives -1, a start greater than
// count comes back unchanged (callers step past the end that way).
int findNextFlagged(const std::int16_t* flags, int count, int start);

// flags[from .. to-1] := value; nothing when from >= to.
void fillFlags(std::int16_t* flags, int from, int to, std::int16_t value);

// destination[source[i]] := i for i = 0 .. n-1.
void invertPermutation(std::int32_t* destination, const std::int32_t* source, int n);

// Builds an index over n positions in order and marks (order 0 .. n-1
// without a selection; with one, the positions marked in the selection,
// searched from selectionStart on, at most n of them), one group; then
// sorts every tie group by each key given in turn (ascending, NA first),
// splitting groups where the key changes. Returns the number of new group
// ends the last sort found, or n - 1 when no key is given.
int sortIndexByKeys(std::int32_t* order, std::int16_t* marks, int n, const std::int16_t* selection,
                    int selectionLength, int selectionStart, const double* key1, const double* key2,
                    const double* key3);
