// ordering.h - tie methods and plotting-position constants of the vector orderings.
//
// The orderings themselves are members of `Vector` (numeric/matrix.h,
// implemented in ordering.cpp): sorting in place or along a key, ranks with
// a tie rule, dense ranks, quantile groups, plotting positions, distinct
// values, theoretical scores and empirical quantiles on a grid. Each builds a sort index
// (numeric/sort_index.h) over the elements, sorts it by the values and
// reads the answer off its groups. This header holds what callers of those
// members name: the tie methods, the distributions of the scores and the
// constants (c, a) of the plotting position (r - c) / (n + a) of each
// quantile method.
#pragma once

class nobject;
class Vector;

// The destination of a Vector operation: a Vector (or coefficient), not a
// series; error 227 and null otherwise.
Vector* vectorDestination(nobject& destination);

namespace TieMethod {
constexpr int Sequential = 0; // consecutive ranks in the order the sort left
constexpr int Low = 1;        // every tied element gets the group's lowest rank
constexpr int High = 2;       // ... the highest
constexpr int Average = 3;    // ... their mean
constexpr int Random = 4;     // consecutive ranks in random order
} // namespace TieMethod

// Distributions of `Vector::scores`.
namespace ScoreDistribution {
constexpr int Normal = 0;
constexpr int Uniform = 1;      // the plotting position itself
constexpr int Exponential = 2;  // mean 1
constexpr int ExtremeValue = 3; // smallest extreme value
constexpr int Logistic = 4;
} // namespace ScoreDistribution

struct PlottingConstants {
    double c = 0;
    double a = 0;
};

// The constants of a quantile method 0 to 4; internal error 500 and
// (0, 0) for another.
PlottingConstants plottingConstants(int method);
