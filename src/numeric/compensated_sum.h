// compensated_sum.h - a running sum that carries its rounding error.
#pragma once

#include <cmath>

// A sum of many terms with each step's rounding error kept beside it
// (Neumaier's form of compensated summation): the total is `sum +
// compensation`. Used where the last bits of a long sum matter, such as a
// log likelihood that an optimiser compares at its last steps.
struct CompensatedSum {
    double sum = 0.0;
    double compensation = 0.0;
    void add(double term) {
        const double next = sum + term;
        compensation += std::fabs(sum) >= std::fabs(term) ? (sum - next) + term : (term - next) + sum;
        sum = next;
    }
    double total() const { return sum + compensation; }
};
