// na.h - the missing value NA and the comparisons that respect it.
//
// Every number in the engine is a double and a missing observation is the
// quiet NaN 0x7FF8000000000000. A double counts as NA when its exponent field
// is all ones, so every NaN and both infinities are NA: an overflow to
// infinity becomes a missing value by itself. The ordered comparisons and
// the logical operators test the stored sum of their operands, one test for
// an NA on either side; two finite operands whose sum overflows therefore
// compare as false too. The expression evaluator and the element-wise matrix
// operations use these.
#pragma once

#include <cstdint>
#include <cstring>

// The missing value and its mask (the high 32-bit word of the exponent).
// Both are constant-initialised, so they hold their values before any
// dynamic initialiser of any file runs: a namespace-scope table may use NA.
extern constinit double NA;
extern constinit std::uint32_t NAMask;

// Sets NA and NAMask; start-up calls it before any data exist (the values
// are also right before it is called).
void initMissingValues();

inline bool isNA(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (static_cast<std::uint32_t>(bits >> 32) & NAMask) == NAMask;
}

int naEqual(double a, double b);
int naNotEqual(double a, double b);
int naGreaterEqual(double a, double b);
int naLessEqual(double a, double b);
int naGreater(double a, double b);
int naLess(double a, double b);
int naOr(double a, double b);
int naAnd(double a, double b);

// Rounds x to n significant digits; |x| <= threshold gives 0.
double roundSignificant(double x, int n, double threshold);

// The double that stored numeric data write for NA (bit pattern 0x3841039D428A8B8F).
constexpr double LegacyNA = 1e-37;
