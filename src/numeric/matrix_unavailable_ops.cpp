// matrix_unavailable_ops.cpp - matrix functions whose statistics and algebra are not built in.
//
// The matrix classes answer every matrix function of the command language.
// Those whose computation belongs to the statistics, algebra, extraction and
// conversion modules of the numerical library are answered here with error
// 400 "Not yet implemented in this version" and a neutral result (NA for a
// number, 0 for a count or flag, null for an object), so that no caller
// mistakes a missing computation for a result or for a bad argument. A
// module that provides one of them overrides it in the class it serves and
// takes its line out of this file.
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"

namespace {


void notAvailable() {
    raiseErrorIfNone(NotAvailableError);
}

} // namespace

#define NOT_AVAILABLE(signature, result)                                                           \
    signature {                                                                                    \
        notAvailable();                                                                            \
        return result;                                                                             \
    }

// Whole-matrix statistics.
NOT_AVAILABLE(double BaseMatrix::maxValue(int) const, NA)
NOT_AVAILABLE(double BaseMatrix::minValue(int) const, NA)
NOT_AVAILABLE(double BaseMatrix::mean(int) const, NA)
NOT_AVAILABLE(double BaseMatrix::median(int) const, NA)
NOT_AVAILABLE(double BaseMatrix::countNonNA(int) const, NA)
NOT_AVAILABLE(double BaseMatrix::stdev(int) const, NA)
NOT_AVAILABLE(double BaseMatrix::sum(int) const, NA)
NOT_AVAILABLE(double BaseMatrix::sumOfSquares(int) const, NA)
NOT_AVAILABLE(double BaseMatrix::variance(int) const, NA)
NOT_AVAILABLE(double BaseMatrix::quantile(double, int, int) const, NA)

// Linear systems and decompositions.
NOT_AVAILABLE(int BaseMatrix::isSingular() const, 0)
NOT_AVAILABLE(double BaseMatrix::determinant() const, NA)
NOT_AVAILABLE(nvMatrix* BaseMatrix::inverse() const, nullptr)
NOT_AVAILABLE(double BaseMatrix::trace() const, NA)

// Extraction, stacking and placement.
NOT_AVAILABLE(Vector* BaseMatrix::extractColumn(int) const, nullptr)
NOT_AVAILABLE(Vector* BaseMatrix::extractRow(int) const, nullptr)
NOT_AVAILABLE(Vector* BaseMatrix::vec() const, nullptr)
NOT_AVAILABLE(Vector* BaseMatrix::vech() const, nullptr)
NOT_AVAILABLE(Vector* BaseMatrix::mainDiagonal() const, nullptr)
NOT_AVAILABLE(nvMatrix* BaseMatrix::extractSubmatrix(int, int, int, int) const, nullptr)

#undef NOT_AVAILABLE

void BaseMatrix::setColumn(const Vector&, int) {
    notAvailable();
}

void BaseMatrix::setRow(const Vector&, int) {
    notAvailable();
}

void BaseMatrix::placeSubmatrix(const nvMatrix&, int, int) {
    notAvailable();
}

void BaseMatrix::solveSystem(const nvMatrix&, nvMatrix&) const {
    notAvailable();
}
