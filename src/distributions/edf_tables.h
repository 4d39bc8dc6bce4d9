// edf_tables.h - the gamma family's critical values of W2, U2 and A2, by shape.
//
// One table per pattern of estimated parameters (1 the scale, 2 the shape,
// 3 both) and statistic: a row of critical values for each grid shape 1, 2,
// 3, 4, 5, 6, 8, 10, 12, 15, 20 and infinity. Between grid shapes the values
// are interpolated linearly in the shape; above 20 linearly in 1/shape
// between the row of 20 and the row of the infinite shape.
#pragma once

#include "distributions/basic_dist.h"

#include <vector>

inline constexpr int GammaGridCount = 12;

struct GammaCriticalTable {
    const double* levels = nullptr;
    int levelCount = 0;
    double values[GammaGridCount][6] = {};
};

// The nine tables: pattern 1 (W2, U2, A2), pattern 2, pattern 3.
std::vector<GammaCriticalTable> buildGammaCriticalTables();
// The table of a pattern (1 to 3) and a statistic row (W2, U2, A2).
const GammaCriticalTable& gammaCriticalTable(int pattern, int row);
// The critical values of the table at shape r (r >= 1) into out.
void interpolateGammaCritical(const GammaCriticalTable& table, double r, double* out);
// Sets the bounds of one row from the critical values c_0 < c_1 < ... of
// the decreasing levels a_0 > a_1 > ...
void setCriticalValueBounds(edfTests& results, int row, double x, const double* levels,
                            const double* critical, int count);
