// na.cpp - the missing value and the NA-aware comparisons.
#include "core/na.h"
#include "core/value_span.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {
constexpr std::uint64_t NABits = 0x7FF8000000000000ull;
constexpr double naFromBits() { return std::bit_cast<double>(NABits); }

// The order tests look at the stored sum: volatile keeps the sum a real
// double in memory, so an overflow to infinity is seen as it would be stored.
bool sumIsNA(double a, double b) {
    volatile double s = a + b;
    return isNA(s);
}
} // namespace

// Constant-initialised, never by code run at start-up: a value anywhere
// else that is made from NA before main() (a table of constants in another
// file) then reads the missing value, not the 0 of a global whose dynamic
// initialiser has not run yet, whatever order the linker puts files in.
constinit double NA = naFromBits();
constinit std::uint32_t NAMask = 0x7FF00000u;

void initMissingValues() {
    NA = naFromBits();
    NAMask = 0x7FF00000u;
}

bool valueSpan(const double* values, int count, int& first, int& last) {
    first = 0;
    while (first < count && isNA(values[first]))
        ++first;
    if (first >= count) return false;
    last = count - 1;
    while (last > first && isNA(values[last]))
        --last;
    return true;
}

int naEqual(double a, double b) {
    if (isNA(a)) return isNA(b) ? 1 : 0;
    if (isNA(b)) return 0;
    return a == b;
}

int naNotEqual(double a, double b) {
    if (isNA(a)) return isNA(b) ? 0 : 1;
    if (isNA(b)) return 1;
    return a != b;
}

int naGreaterEqual(double a, double b) { return sumIsNA(a, b) ? 0 : a >= b; }
int naLessEqual(double a, double b) { return sumIsNA(a, b) ? 0 : a <= b; }
int naGreater(double a, double b) { return sumIsNA(a, b) ? 0 : a > b; }
int naLess(double a, double b) { return sumIsNA(a, b) ? 0 : a < b; }
int naOr(double a, double b) { return sumIsNA(a, b) ? 0 : (a != 0 || b != 0); }
int naAnd(double a, double b) { return sumIsNA(a, b) ? 0 : (a != 0 && b != 0); }

double roundSignificant(double x, int n, double threshold) {
    if (isNA(x)) return x;
    double d = std::fabs(x);
    if (!(d > threshold)) return 0;
    if (n < 1) return x;
    // trunc, not floor: below 0.1 the count of decimals keeps one digit fewer.
    int k = n - static_cast<int>(std::trunc(std::log10(d) + 1.000000025));
    double m;
    if (k >= 0) {
        double r = std::pow(10.0, k);
        m = std::floor(d * r + 0.5) / r;
    } else {
        double r = std::pow(10.0, -k);
        m = std::floor(d / r + 0.5) * r;
    }
    return x > 0 ? m : -m;
}
