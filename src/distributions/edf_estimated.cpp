// edf_estimated.cpp - EDF statistics when parameters were estimated: modifications, tables, nulls.
//
// With estimated parameters the statistics of edf_statistics.cpp are
// modified by formulas of the family and the pattern of free parameters,
// and their probabilities come from exponential-quadratic formulas
// (coefficient tables) or are bounded by tables of critical values. The
// families without tables test transformed data against another family:
// Weibull as -log x against an extreme value maximum, Pareto as log x
// against a shifted exponential, chi-square as a gamma, the exponential
// with an estimated location on the excesses over the smallest value, the
// uniform with estimated limits on the interior values rescaled to [0, 1].
#include "core/na.h"
#include "core/pending_error.h"
#include "distributions/dist_families.h"
#include "distributions/edf_tables.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Coefficient tables: breakpoints b0 < b1 < b2, then (c0, c1, c2) for k = 0..3.

constexpr double NormalW2[15] = {0.0275, 0.051, 0.092, -13.953, 775.5, -12542.6, -5.903, 179.546,
                                 -1515.29, 0.886, -31.62, 10.897, 1.111, -34.242, 12.832};
constexpr double NormalU2[15] = {0.0262, 0.048, 0.094, -13.642, 766.31, -12432.7, -6.3328, 214.57,
                                 -2022.28, 0.851, -32.006, -3.45, 1.325, -38.918, 16.45};
constexpr double NormalA2[15] = {0.2, 0.34, 0.6, -13.436, 101.14, -223.73, -8.318, 42.796,
                                 -59.938, 0.9177, -4.279, -1.38, 1.2937, -5.709, 0.0186};
constexpr double ExponentialW2[15] = {0.035, 0.074, 0.16, -11.334, 459.098, -5652.1, -5.779, 132.89,
                                      -866.58, 0.586, -17.87, 7.417, 0.447, -16.592, 4.849};
constexpr double ExponentialU2[15] = {0.029, 0.062, 0.12, -11.703, 542.5, -7574.59, -6.3288, 178.1,
                                      -1399.49, 0.8071, -25.166, 8.44, 0.7663, -24.359, 4.539};
constexpr double ExponentialA2[15] = {0.26, 0.51, 0.95, -12.2204, 67.459, -110.3, -6.1327, 20.218,
                                      -18.663, 0.9209, -3.353, 0.3, 0.731, -3.009, 0.15};

// ---------------------------------------------------------------------------
// Critical values, by level from the largest.

constexpr double NormalLevels[8] = {0.25, 0.15, 0.10, 0.05, 0.025, 0.01, 0.005, 0.0025};
// [pattern 1, 2][W2, U2, A2]
constexpr double NormalCritical[2][3][8] = {
    {{0.094, 0.117, 0.134, 0.165, 0.197, 0.238, 0.27, 0.302},
     {0.088, 0.11, 0.127, 0.157, 0.187, 0.228, 0.259, 0.291},
     {0.644, 0.782, 0.894, 1.087, 1.285, 1.551, 1.756, 1.964}},
    {{0.19, 0.263, 0.327, 0.442, 0.562, 0.725, 0.851, 0.978},
     {0.085, 0.105, 0.122, 0.151, 0.18, 0.221, 0.252, 0.284},
     {1.072, 1.43, 1.743, 2.308, 2.898, 3.702, 4.324, 4.954}}};

constexpr double ExtremeLevels[5] = {0.25, 0.10, 0.05, 0.025, 0.01};
// [pattern 2, 3][W2, U2, A2]
constexpr double ExtremeCritical[2][3][5] = {
    {{0.186, 0.32, 0.431, 0.547, 0.705},
     {0.086, 0.123, 0.152, 0.181, 0.22},
     {1.06, 1.725, 2.277, 2.854, 3.64}},
    {{0.073, 0.102, 0.124, 0.146, 0.175},
     {0.07, 0.097, 0.117, 0.138, 0.165},
     {0.474, 0.637, 0.757, 0.877, 1.038}}};

constexpr double LogisticLevels[6] = {0.25, 0.10, 0.05, 0.025, 0.01, 0.005};
// [pattern 1, 2, 3][W2, U2, A2]
constexpr double LogisticCritical[3][3][6] = {
    {{0.083, 0.119, 0.148, 0.177, 0.218, 0.249},
     {0.083, 0.119, 0.148, 0.177, 0.218, 0.249},
     {0.615, 0.857, 1.046, 1.241, 1.505, 1.71}},
    {{0.184, 0.323, 0.438, 0.558, 0.721, 0.847},
     {0.08, 0.116, 0.145, 0.174, 0.214, 0.246},
     {1.043, 1.725, 2.29, 2.88, 3.685, 4.308}},
    {{0.06, 0.081, 0.098, 0.114, 0.136, 0.152},
     {0.06, 0.081, 0.098, 0.114, 0.136, 0.152},
     {0.426, 0.563, 0.66, 0.769, 0.906, 1.01}}};

// The index of a statistic row in the W2, U2, A2 order of the tables.
int tableColumn(int row) {
    return row == EdfRow::W2 ? 0 : row == EdfRow::U2 ? 1 : 2;
}

double pValueFromTable(const double* table, double x, int row) {
    if (errorPending() || isNA(x)) return NA;
    if (x < 1e-5) return 1;
    if ((row == EdfRow::W2 || row == EdfRow::U2) && x > 1) return 0;
    if (row == EdfRow::A2 && x > 10) return 0;
    if (table == nullptr) return NA;
    const int k = (x >= table[0]) + (x >= table[1]) + (x >= table[2]);
    const double* c = table + 3 + 3 * k;
    const double q = std::exp(c[0] + c[1] * x + c[2] * x * x);
    if (isNA(q)) return NA;
    return k < 2 ? 1 - q : q;
}

int patternOf(const basic_dist& d) {
    return d.freeParameterPattern();
}

} // namespace

void setCriticalValueBounds(edfTests& results, int row, double x, const double* levels,
                            const double* critical, int count) {
    double upper = 1, lower = 0;
    bool lowerSet = false;
    for (int j = 0; j < count; ++j) {
        if (x >= critical[j]) upper = levels[j];
        if (x <= critical[j] && !lowerSet) {
            lower = levels[j];
            lowerSet = true;
        }
    }
    results.boundsFlag[row] = 1;
    results.value[row][EdfCol::Upper] = upper;
    results.value[row][EdfCol::Lower] = lower;
}

// ---------------------------------------------------------------------------
// Gamma tables

const GammaCriticalTable& gammaCriticalTable(int pattern, int row) {
    static const std::vector<GammaCriticalTable> tables = buildGammaCriticalTables();
    const int set = pattern == 1 ? 0 : pattern == 2 ? 1 : 2;
    return tables[static_cast<std::size_t>(set * 3 + tableColumn(row))];
}

namespace {

// The table of row W2, U2 or A2 among the three given; null for another row.
const double* tableOfRow(int row, const double* w2, const double* u2, const double* a2) {
    if (row == EdfRow::W2) return w2;
    if (row == EdfRow::U2) return u2;
    if (row == EdfRow::A2) return a2;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Normal

const double* normal_dist::edfPValueCoefficients(int row) const {
    return tableOfRow(row, NormalW2, NormalU2, NormalA2);
}

void normal_dist::edfModifiedStatistics(edfTests& results) {
    if (errorPending()) return;
    const int pattern = patternOf(*this);
    if (pattern == 1 || pattern == 2) return;
    if (pattern != 3) {
        raiseError(err::InternalError);
        return;
    }
    auto& v = results.value;
    const double nn = results.n, r = std::sqrt(nn);
    v[EdfRow::Lilliefors][0] = v[EdfRow::D][0];
    v[EdfRow::D][1] = v[EdfRow::D][0] * (r - 0.01 + 0.85 / r);
    v[EdfRow::V][1] = v[EdfRow::V][0] * (r + 0.05 + 0.82 / r);
    v[EdfRow::W2][1] = v[EdfRow::W2][0] * (1 + 0.5 / nn);
    v[EdfRow::U2][1] = v[EdfRow::U2][0] * (1 + 0.5 / nn);
    v[EdfRow::A2][1] = v[EdfRow::A2][0] * (1 + 0.75 / nn + 2.25 / (nn * nn));
}

void normal_dist::edfProbabilities(edfTests& results) {
    if (errorPending()) return;
    const int pattern = patternOf(*this);
    auto& v = results.value;
    if (pattern == 1 || pattern == 2) {
        for (int row : {EdfRow::A2, EdfRow::W2, EdfRow::U2})
            setCriticalValueBounds(results, row, v[row][0], NormalLevels,
                                   NormalCritical[pattern - 1][tableColumn(row)], 8);
        return;
    }
    for (int row : {EdfRow::A2, EdfRow::W2, EdfRow::U2})
        v[row][2] = pValueFromTable(edfPValueCoefficients(row), v[row][1], row);
    lillieforsProbability(results);
}

double normal_dist::lillieforsPValue(double d, int n) {
    if (isNA(d) || n <= 0) return NA;
    double dd = d, nn = n;
    if (n > 100) {
        dd = d * std::pow(n / 100.0, 0.49);
        nn = 100;
    }
    return std::exp(-7.01256 * dd * dd * (nn + 2.78019) + 2.99587 * dd * std::sqrt(nn + 2.78019) -
                    0.122119 + 0.974598 / std::sqrt(nn) + 1.67997 / nn);
}

void normal_dist::lillieforsProbability(edfTests& results) const {
    const double p = lillieforsPValue(results.value[EdfRow::Lilliefors][0], results.n);
    if (isNA(p)) return;
    if (p > 0.1) {
        results.boundsFlag[EdfRow::Lilliefors] = 1;
        results.value[EdfRow::Lilliefors][EdfCol::Upper] = 1;
        results.value[EdfRow::Lilliefors][EdfCol::Lower] = 0.1;
    } else {
        results.value[EdfRow::Lilliefors][2] = p;
    }
}

// ---------------------------------------------------------------------------
// Exponential

const double* exponential_dist::edfPValueCoefficients(int row) const {
    return tableOfRow(row, ExponentialW2, ExponentialU2, ExponentialA2);
}

void exponential_dist::edfStatistics(edfTests& results, const EdfSample& data) {
    if (errorPending()) return;
    const int pattern = patternOf(*this);
    if (pattern == 2) {
        basic_dist::edfStatistics(results, data);
        return;
    }
    // The smallest value is the estimated location: it leaves the test and
    // the others are tested as excesses over it.
    std::vector<double> excess;
    excess.reserve(data.sorted.size());
    for (std::size_t i = 1; i < data.sorted.size(); ++i)
        excess.push_back(data.sorted[i] - data.sorted[0]);
    exponential_dist null(0, p_[1]);
    if (free_[1]) null.markFree(1);
    edfTests nullResults;
    null.edfTestsOnVector(nullResults, excess);
    if (!errorPending() && null.checkParameters()) results.copyValues(nullResults);
}

void exponential_dist::edfModifiedStatistics(edfTests& results) {
    if (errorPending()) return;
    auto& v = results.value;
    const double nn = results.n, r = std::sqrt(nn);
    v[EdfRow::D][1] = (v[EdfRow::D][0] - 0.2 / nn) * (r + 0.26 + 0.5 / r);
    v[EdfRow::V][1] = (v[EdfRow::V][0] - 0.2 / nn) * (r + 0.24 + 0.35 / r);
    v[EdfRow::W2][1] = v[EdfRow::W2][0] * (1 + 0.16 / nn);
    v[EdfRow::U2][1] = v[EdfRow::U2][0] * (1 + 0.16 / nn);
    v[EdfRow::A2][1] = v[EdfRow::A2][0] * (1 + 0.6 / nn);
}

void exponential_dist::edfProbabilities(edfTests& results) {
    if (errorPending()) return;
    const int pattern = patternOf(*this);
    if (pattern == 1) return;
    if (pattern != 2 && pattern != 3) {
        raiseError(err::InternalError);
        return;
    }
    auto& v = results.value;
    for (int row : {EdfRow::W2, EdfRow::U2, EdfRow::A2})
        v[row][2] = pValueFromTable(edfPValueCoefficients(row), v[row][1], row);
}

// ---------------------------------------------------------------------------
// Extreme value

const double* extreme_dist::edfPValueCoefficients(int row) const {
    return tableOfRow(row, ExponentialW2, ExponentialU2, ExponentialA2);
}

void extreme_dist::edfModifiedStatistics(edfTests& results) {
    if (errorPending()) return;
    const int pattern = patternOf(*this);
    const double nn = results.n, r = std::sqrt(nn);
    double A = 1, B = 1, C = 1;
    if (pattern == 1) {
        A = B = 1 + 0.16 / nn;
        C = 1 + 0.3 / nn;
    } else if (pattern == 2) {
        B = 1 + 0.15 / r;
    } else if (pattern == 3) {
        A = B = C = 1 + 0.2 / r;
    } else {
        raiseError(err::InternalError);
        return;
    }
    auto& v = results.value;
    v[EdfRow::W2][1] = v[EdfRow::W2][0] * A;
    v[EdfRow::U2][1] = v[EdfRow::U2][0] * B;
    v[EdfRow::A2][1] = v[EdfRow::A2][0] * C;
}

void extreme_dist::edfProbabilities(edfTests& results) {
    if (errorPending()) return;
    const int pattern = patternOf(*this);
    auto& v = results.value;
    for (int row : {EdfRow::W2, EdfRow::U2, EdfRow::A2}) {
        if (pattern == 1)
            v[row][2] = pValueFromTable(edfPValueCoefficients(row), v[row][1], row);
        else
            setCriticalValueBounds(results, row, v[row][1], ExtremeLevels,
                                   ExtremeCritical[pattern - 2][tableColumn(row)], 5);
    }
}

// ---------------------------------------------------------------------------
// Logistic

void logistic_dist::edfModifiedStatistics(edfTests& results) {
    if (errorPending()) return;
    const int pattern = patternOf(*this);
    const double nn = results.n;
    double F, G, H, J;
    if (pattern == 1) {
        F = 1.9 * nn, G = 0.15, H = 1.9 * nn, J = 0.15;
    } else if (pattern == 2) {
        F = 0.95 * nn, G = 0.45, H = 1.6 * nn, J = 0.16;
    } else if (pattern == 3) {
        F = nn, G = 0.08, H = nn, J = 0.08;
    } else {
        raiseError(err::InternalError);
        return;
    }
    auto& v = results.value;
    v[EdfRow::W2][1] = (F * v[EdfRow::W2][0] - G) / (F - 1);
    v[EdfRow::U2][1] = (H * v[EdfRow::U2][0] - J) / (H - 1);
    const double a2 = v[EdfRow::A2][0];
    v[EdfRow::A2][1] = pattern == 1   ? a2 + 0.15 / nn
                       : pattern == 2 ? (0.6 * nn * a2 - 1.8) / (0.6 * nn - 1)
                                      : a2 * (1 + 0.25 / nn);
}

void logistic_dist::edfProbabilities(edfTests& results) {
    if (errorPending()) return;
    const int pattern = patternOf(*this);
    if (pattern < 1 || pattern > 3) {
        raiseError(err::InternalError);
        return;
    }
    for (int row : {EdfRow::A2, EdfRow::W2, EdfRow::U2})
        setCriticalValueBounds(results, row, results.value[row][1], LogisticLevels,
                               LogisticCritical[pattern - 1][tableColumn(row)], 6);
}

// ---------------------------------------------------------------------------
// Gamma

void gamma_dist::edfModifiedStatistics(edfTests& results) {
    if (errorPending()) return;
    const int pattern = patternOf(*this);
    auto& v = results.value;
    const double nn = results.n, r = p_[2];
    if (pattern == 1) {
        double a = NA, c = NA;
        if (r == 1) {
            a = 1 + 0.16 / nn;
            c = 1 + 0.6 / nn;
        } else if (r >= 2) {
            a = 1 + 0.5 / nn;
            c = 1 + 0.75 / nn + 2.25 / (nn * nn);
        }
        v[EdfRow::W2][1] = isNA(a) ? NA : v[EdfRow::W2][0] * a;
        v[EdfRow::U2][1] = isNA(a) ? NA : v[EdfRow::U2][0] * a;
        v[EdfRow::A2][1] = isNA(c) ? NA : v[EdfRow::A2][0] * c;
        return;
    }
    if (pattern == 2 || pattern == 3) {
        for (int row : {EdfRow::W2, EdfRow::U2, EdfRow::A2})
            v[row][1] = v[row][0];
        return;
    }
    raiseError(err::InternalError);
}

void gamma_dist::edfProbabilities(edfTests& results) {
    if (errorPending()) return;
    for (int row : {EdfRow::A2, EdfRow::W2, EdfRow::U2})
        criticalValueBounds(row, results);
}

void gamma_dist::criticalValueBounds(int row, edfTests& results) const {
    const int pattern = patternOf(*this);
    if (pattern < 1 || pattern > 3) {
        raiseError(err::InternalError);
        return;
    }
    const double r = p_[2];
    if (r < 1) {
        results.boundsFlag[row] = 1;
        results.value[row][EdfCol::Upper] = 1;
        results.value[row][EdfCol::Lower] = 0;
        return;
    }
    const double x = results.value[row][1];
    // A modification the tables do not cover (a known shape between 1 and
    // 2 other than 1) leaves the row without a probability.
    if (isNA(x)) return;
    const GammaCriticalTable& t = gammaCriticalTable(pattern, row);
    std::vector<double> critical(static_cast<std::size_t>(t.levelCount));
    interpolateGammaCritical(t, r, critical.data());
    setCriticalValueBounds(results, row, x, t.levels, critical.data(), t.levelCount);
}

// ---------------------------------------------------------------------------
// Families tested through transformed data

void weibull_dist::edfStatistics(edfTests& results, const EdfSample& data) {
    if (errorPending()) return;
    std::vector<double> v(data.sorted.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = -std::log(data.sorted[i]);
    extreme_max_dist null(NA, NA);
    edfTests nullResults;
    null.edfTestsOnVector(nullResults, v);
    if (null.valid == 1 && !errorPending()) results.copyValues(nullResults);
}

void chisq_dist::edfStatistics(edfTests& results, const EdfSample& data) {
    if (errorPending()) return;
    gamma_dist null(0, 2, p_[0] / 2);
    if (free_[0]) null.markFree(2);
    edfTests nullResults;
    null.edfTestsOnVector(nullResults, data.sorted);
    if (!errorPending() && null.checkParameters()) results.copyValues(nullResults);
}

void pareto_dist::edfStatistics(edfTests& results, const EdfSample& data) {
    if (errorPending()) return;
    std::vector<double> v;
    v.reserve(data.sorted.size());
    for (double x : data.sorted)
        v.push_back(x > 0 ? std::log(x) : NA);
    const double k = p_[1], a = p_[0];
    exponential_dist null(isNA(k) || !(k > 0) ? NA : std::log(k), isNA(a) ? NA : 1 / a);
    if (free_[1]) null.markFree(0);
    if (free_[0]) null.markFree(1);
    edfTests nullResults;
    null.edfTestsOnVector(nullResults, v);
    if (!errorPending() && null.checkParameters()) results.copyValues(nullResults);
}

void uniform_dist::edfStatistics(edfTests& results, const EdfSample& data) {
    if (errorPending()) return;
    const int pattern = patternOf(*this);
    if (pattern < 1 || pattern > 3) {
        raiseError(err::InternalError);
        return;
    }
    std::size_t from = 0, to = data.sorted.size();
    double lo = p_[0], hi = p_[1];
    if (free_[0] && from < to) {
        lo = data.sorted[from];
        while (from < to && data.sorted[from] == lo)
            ++from;
    }
    if (free_[1] && from < to) {
        hi = data.sorted[to - 1];
        while (to > from && data.sorted[to - 1] == hi)
            --to;
    }
    if (from >= to) {
        raiseErrorArgs(err::InsufficientObservations, vstring(""),
                       vstring("after adjusting endpoints for estimated parameters"));
        return;
    }
    std::vector<double> v;
    v.reserve(to - from);
    for (std::size_t i = from; i < to; ++i) {
        const double x = data.sorted[i];
        v.push_back(pattern == 2 ? (hi - x) / (hi - lo) : (x - lo) / (hi - lo));
    }
    uniform_dist null(0, 1);
    edfTests nullResults;
    null.edfTestsOnVector(nullResults, v);
    if (!errorPending() && null.checkParameters()) results.copyValues(nullResults);
}
