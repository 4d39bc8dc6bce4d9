// cell_copy.h - new matrices that start as a copy of another's cells.
#pragma once

#include "core/pending_error.h"

#include <algorithm>

// `blank` (a new matrix of a's kind and shape) holding a's cells; null, the
// blank deleted, when an error is pending after it was made.
template <class M> M* cellCopy(const M& a, M* blank) {
    if (errorPending()) {
        delete blank;
        return nullptr;
    }
    std::copy_n(a.cells(), a.cellCount(), blank->cells());
    return blank;
}

// The copy after `invert` ran on it in place; null, the copy deleted, when
// the copy is null or the inversion raised an error.
template <class M, class Invert> M* invertedCopy(M* copy, Invert invert) {
    if (copy == nullptr) return nullptr;
    invert(*copy);
    if (errorPending()) {
        delete copy;
        return nullptr;
    }
    return copy;
}
