// numeric_reference.h - comparing computed values with reference values at a stated tolerance.
//
// The reference values of the special-function and distribution tests were
// computed in 50-digit decimal arithmetic (tests/numeric/reference_values.py:
// Stirling series for ln Γ, positive-term series and continued fractions for
// the incomplete gamma and beta integrals, bisection for the quantiles) and
// rounded to the nearest double.
#pragma once

#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>

// Passes when |actual - expected| <= tolerance * |expected|, or, for an
// expected 0, when actual is 0.
inline ::testing::AssertionResult closeRelative(double actual, double expected, double tolerance) {
    if (isNA(actual))
        return ::testing::AssertionFailure() << "NA (error " << pendingErrorCode() << ")";
    double error = std::fabs(actual - expected);
    if (error <= tolerance * std::fabs(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << std::setprecision(17) << actual << ", expected " << expected
           << ", relative error " << (expected != 0.0 ? error / std::fabs(expected) : error);
}
