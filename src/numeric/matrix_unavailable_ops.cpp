// matrix_unavailable_ops.cpp - matrix functions whose algebra is not built in.
//
// The matrix classes answer every matrix function of the command language.
// Those whose computation belongs to algebra modules of the numerical
// library that are not built yet are answered here with error 400 "Not yet
// implemented in this version" and a neutral result (NA for a number, 0 for
// a count or flag, null for an object), so that no caller
// mistakes a missing computation for a result or for a bad argument. A
// module that provides one of them overrides it in the class it serves and
// takes its line out of this file.
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"

namespace {


void notAvailable() {
    raiseErrorIfNone(err::NotYetImplemented);
}

} // namespace

#define NOT_AVAILABLE(signature, result)                                                           \
    signature {                                                                                    \
        notAvailable();                                                                            \
        return result;                                                                             \
    }

// Linear systems and decompositions.
NOT_AVAILABLE(int BaseMatrix::isSingular() const, 0)
NOT_AVAILABLE(double BaseMatrix::determinant() const, NA)
NOT_AVAILABLE(nvMatrix* BaseMatrix::inverse() const, nullptr)

#undef NOT_AVAILABLE

void BaseMatrix::solveSystem(const nvMatrix&, nvMatrix&) const {
    notAvailable();
}
