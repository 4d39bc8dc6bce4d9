// equality_test.cpp - the cell analysis of variance, the requests of TESTBY and TESTBTW, the
// statistics of the tests of equality and the BDS test.
//
// The program tests equality_tests and bds_test show the tables; the
// numbers here and there come from scipy and statsmodels
// (equality_reference.py beside this file) or from hand computation. Each
// kernel over observations also runs once at the workfile's limit of
// 4,000,000 observations.
#include "core/na.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "numeric/random.h"
#include "platform/worker_pool.h"
#include "procedure_test_fixture.h"
#include "stats/bds.h"
#include "stats/equality.h"
#include "stats/mesh.h"
#include "table/table.h"
#include "table/table_cells.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int Limit = 4000000;

struct Options {
    vstring strings[MaxOptions];
    Options(std::initializer_list<const char*> words) {
        int i = 0;
        for (const char* w : words) strings[i++] = vstring(w);
    }
};

// A mesh of one dimension: observation t in cell cells[t] (-1 outside).
Mesh meshOf(const std::vector<int>& cells, int k) {
    Mesh mesh(static_cast<int>(cells.size()));
    std::vector<int> categories(cells.size());
    for (std::size_t t = 0; t < cells.size(); ++t) categories[t] = cells[t] < 0 ? 0 : cells[t] + 1;
    mesh.addCategoryDimension(categories.data(), k + 1);
    mesh.dropNACategory();
    return mesh;
}

std::vector<vstring> noLabels(int k) {
    return std::vector<vstring>(static_cast<std::size_t>(k));
}

// ---------------------------------------------------------------------------
// The cell analysis of variance

struct AnovaCase {
    const char* name;
    std::vector<double> x;
    std::vector<int> cells;
    int k; // cells of the mesh
    std::vector<int> counts;
    std::vector<double> means; // NA for an empty cell
    int nonEmpty;
    double within, between;
};

class CellAnovaCases : public ::testing::TestWithParam<AnovaCase> {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

TEST_P(CellAnovaCases, DecompositionByHand) {
    const AnovaCase& c = GetParam();
    const Mesh mesh = meshOf(c.cells, c.k);
    CellAnova a(c.k);
    a.compute(c.x.data(), mesh, noLabels(c.k));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(a.counts, c.counts);
    for (int i = 0; i < c.k; ++i) {
        if (isNA(c.means[i])) {
            EXPECT_TRUE(isNA(a.means[i])) << i;
            EXPECT_EQ(a.withinSquares[i], 0) << i;
        } else {
            EXPECT_DOUBLE_EQ(a.means[i], c.means[i]) << i;
        }
    }
    EXPECT_EQ(a.nonEmptyCells, c.nonEmpty);
    EXPECT_NEAR(a.withinSS, c.within, 1e-12);
    EXPECT_NEAR(a.betweenSS, c.between, 1e-12);
    EXPECT_DOUBLE_EQ(a.totalSS, a.withinSS + a.betweenSS);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CellAnovaCases,
    ::testing::Values(
        // {1, 3} and {8}: means 2 and 8, W = 2, grand mean 4, B = 2*4 + 16.
        AnovaCase{"OneObservationCellCounts", {1, 3, 8}, {0, 0, 1}, 2, {2, 1}, {2, 8}, 2, 2, 24},
        AnovaCase{"AllInOneCell", {1, 2, 6}, {0, 0, 0}, 1, {3}, {3}, 1, 14, 0},
        // Cell 1 holds only NA: it stays empty and out of k.
        AnovaCase{"AllNACellStaysEmpty", {1, NA, 3, NA}, {0, 1, 0, 1}, 2, {2, 0}, {2, NA}, 1, 2, 0},
        // Observations outside the mesh are not read.
        AnovaCase{"OutsideTheMeshIsSkipped", {4, 100, 6}, {0, -1, 0}, 1, {2}, {5}, 1, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CellAnova, AllValuesNAIsError29) {
    clearError();
    const Mesh mesh = meshOf({0, 1, 1}, 2);
    const std::vector<double> x = {NA, NA, NA};
    CellAnova a(2);
    a.compute(x.data(), mesh, noLabels(2));
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);
    clearError();
    // An error pending on entry changes nothing.
    raiseError(err::UserBreak);
    CellAnova b(2);
    b.compute(std::vector<double>{1, 2, 3}.data(), mesh, noLabels(2));
    EXPECT_EQ(b.totalCount, 0);
    clearError();
}

TEST(CellAnova, RanksAndSiegelTukeyRanks) {
    clearError();
    const Mesh one = meshOf({0, 0, 0, 0}, 1);
    RankCellAnova r(1);
    std::vector<double> ranks;
    r.computeRanks(std::vector<double>{3, 1, 3, 2}.data(), one, noLabels(1), 0, &ranks);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(ranks, (std::vector<double>{3.5, 1, 3.5, 2}));
    EXPECT_EQ(r.tieSum, 6);
    EXPECT_DOUBLE_EQ(r.means[0], 2.5);
    // Lowest 1, highest 2, second highest 3, second and third lowest 4, 5.
    const Mesh five = meshOf({0, 0, 0, 0, 0}, 1);
    RankCellAnova s(1);
    s.computeRanks(std::vector<double>{1, 2, 3, 4, 5}.data(), five, noLabels(1), 1, &ranks);
    EXPECT_EQ(ranks, (std::vector<double>{1, 4, 5, 3, 2}));
    EXPECT_EQ(s.tieSum, 0);
}

TEST(CellAnova, ShiftedValuesKeepTheirDigits) {
    clearError();
    // Cells with whole means: the shifted values and their means are exact,
    // so a two-pass computation gives the same sums; a one-pass sum of
    // squares would lose them all at 1e9.
    const std::vector<double> x = {1, 3, 2, 6, 4, 5, 8, 10, 9};
    const Mesh mesh = meshOf({0, 0, 0, 1, 1, 1, 2, 2, 2}, 3);
    std::vector<double> shifted(x);
    for (double& v : shifted) v += 1e9;
    CellAnova a(3), b(3);
    a.compute(x.data(), mesh, noLabels(3));
    b.compute(shifted.data(), mesh, noLabels(3));
    ASSERT_FALSE(errorPending());
    EXPECT_NEAR(b.betweenSS / a.betweenSS, 1, 1e-9);
    EXPECT_NEAR(b.withinSS / a.withinSS, 1, 1e-9);
    // scipy f_oneway: F = 37, p = 0.000421875.
    const double f = (b.betweenSS / 2) / (b.withinSS / 6);
    EXPECT_NEAR(f, 37, 37e-9);
}

// ---------------------------------------------------------------------------
// Statistics of the families

TEST(EqualityStatistics, MannWhitneyWithoutTiesByHand) {
    clearError();
    // Cells of 3 and 4 without ties: ranks {1, 4, 2} and {3, 7, 5, 6},
    // R1 = 7, U = min(12 + 6 - 7, 12 + 10 - 21) = 1; z = (|1 - 6| - 0.5)/sqrt(8).
    const std::vector<double> x = {1.5, 4.25, 2.0, 3.0, 8.0, 6.5, 7.0};
    const Mesh mesh = meshOf({0, 0, 0, 1, 1, 1, 1}, 2);
    RankCellAnova r(2);
    r.computeRanks(x.data(), mesh, noLabels(2), 0);
    double z = 0, p = 0, zTies = 0, pTies = 0;
    r.mannWhitney(true, false, z, p);
    r.mannWhitney(true, true, zTies, pTies);
    EXPECT_NEAR(z, 4.5 / std::sqrt(8.0), 1e-12);
    EXPECT_NEAR(p, 0.1116117683, 1e-9);
    EXPECT_EQ(z, zTies);
    double h = 0, ph = 0, ht = 0, pht = 0;
    int df = 0;
    r.kruskalWallis(false, h, ph, df);
    r.kruskalWallis(true, ht, pht, df);
    EXPECT_EQ(h, ht);
    EXPECT_EQ(df, 1);
}

TEST(EqualityStatistics, MannWhitneyAtTheCentreIsZeroNotNegative) {
    clearError();
    // U = n1 n2 / 2: the corrected distance |d| - 0.5 is below 0; z is held
    // at 0 and the probability at 1 (scipy's mannwhitneyu gives p = 1).
    const std::vector<double> x = {1, 4, 2, 3};
    const Mesh mesh = meshOf({0, 0, 1, 1}, 2);
    RankCellAnova r(2);
    r.computeRanks(x.data(), mesh, noLabels(2), 0);
    double z = NA, p = NA;
    r.mannWhitney(true, false, z, p);
    EXPECT_EQ(z, 0);
    EXPECT_EQ(p, 1);
}

TEST(EqualityStatistics, VarianceRatioFoldsTheLargerVarianceFirst) {
    clearError();
    // Cells of 5 and 8, the second with the larger variance: F(7, 4), twice
    // the upper tail folded below 1 (equality_reference.py): 33.44387755 and
    // 0.004321559681.
    const std::vector<double> x = {5, 6, 5, 7, 6, 1, 12, 3, 10, 2, 14, 8, 9};
    const Mesh mesh = meshOf({0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}, 2);
    CellAnova a(2);
    a.compute(x.data(), mesh, noLabels(2));
    double f = 0, p = 0;
    vstring df;
    a.varianceRatio(f, p, df);
    EXPECT_STREQ(df.text(), "(7, 4)");
    EXPECT_NEAR(f, 33.44387755, 1e-7);
    EXPECT_NEAR(p, 0.004321559681, 1e-9);
    double b = 0, pb = 0;
    int k = 0;
    a.bartlett(b, pb, k);
    EXPECT_NEAR(b, 8.40776321, 1e-7);
    EXPECT_NEAR(pb, 0.003736220704, 1e-9);
    // Equal variances and counts: F = 1, p = 1.
    CellAnova e(2);
    e.compute(std::vector<double>{1, 2, 3, 11, 12, 13}.data(), meshOf({0, 0, 0, 1, 1, 1}, 2),
              noLabels(2));
    e.varianceRatio(f, p, df);
    EXPECT_EQ(f, 1);
    EXPECT_NEAR(p, 1, 1e-12);
}

TEST(EqualityStatistics, BartlettCountsAOneObservationCellOnlyInK) {
    clearError();
    // scipy bartlett of {3,7,7,2}, {9,5,5,12} with k - 1 = 2 instead of 1:
    // the lone 4 adds nothing to the sums. With k = 3 the correction
    // 1 + (R - 1/nu)/(3 (k - 1)) uses k - 1 = 2.
    const std::vector<double> x = {3, 7, 7, 2, 9, 5, 5, 12, 4};
    const Mesh mesh = meshOf({0, 0, 0, 0, 1, 1, 1, 1, 2}, 3);
    CellAnova a(3);
    a.compute(x.data(), mesh, noLabels(3));
    double b = 0, p = 0;
    int df = 0;
    a.bartlett(b, p, df);
    EXPECT_EQ(df, 2);
    const double s1 = 20.75 / 3, s2 = 34.75 / 3, nu = 6;
    const double expected = (nu * std::log((20.75 + 34.75) / nu) - 3 * std::log(s1) - 3 * std::log(s2)) /
                            (1 + (2.0 / 3 - 1 / nu) / 6);
    EXPECT_NEAR(b, expected, 1e-12);
    EXPECT_NEAR(a.pooledVariance(), (20.75 + 34.75) / 6, 1e-12);
    EXPECT_TRUE(isNA(a.cellStdDev(2)));
}

// ---------------------------------------------------------------------------
// At the workfile's limit

TEST(EqualityLimit, CellAnovaAndRanksOverFourMillionObservations) {
    clearError();
    // x = t, cell t mod 2: evens and odds, m = N/2 each.
    const int n = Limit, m = n / 2;
    std::vector<double> x(static_cast<std::size_t>(n));
    std::vector<int> cells(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t) {
        x[t] = t;
        cells[t] = t % 2;
    }
    const Mesh mesh = meshOf(cells, 2);
    CellAnova a(2);
    a.compute(x.data(), mesh, noLabels(2));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(a.counts, (std::vector<int>{m, m}));
    EXPECT_DOUBLE_EQ(a.means[0], m - 1.0);
    EXPECT_DOUBLE_EQ(a.means[1], m);
    // Steps of 2 over m values: 4 m (m^2 - 1) / 12 per cell.
    const double w = 4.0 * m * (double(m) * m - 1) / 12;
    EXPECT_NEAR(a.withinSquares[0] / w, 1, 1e-10);
    EXPECT_NEAR(a.betweenSS, n / 4.0, 1e-6);

    RankCellAnova r(2);
    r.computeRanks(x.data(), mesh, noLabels(2), 0);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(r.tieSum, 0);
    EXPECT_DOUBLE_EQ(r.means[0], m);
    EXPECT_DOUBLE_EQ(r.means[1], m + 1.0);
    // U = m^2 - m (m + 1)/2 + ... : R1 = m^2, U1 = m^2 + m(m+1)/2 - m^2.
    double z = 0, p = 0;
    r.mannWhitney(true, true, z, p);
    const double u = std::min(m * (m + 1.0) / 2, m * double(m) + m * (m + 1.0) / 2 - (m + 1.0) * m);
    const double expected = (std::fabs(u - double(m) * m / 2) - 0.5) / std::sqrt(double(m) * m * (n + 1.0) / 12);
    EXPECT_NEAR(z, expected, 1e-9);
    RankCellAnova siegel(2);
    siegel.computeRanks(x.data(), mesh, noLabels(2), 1);
    EXPECT_NEAR(siegel.grandMean, (n + 1) / 2.0, 1e-6);
    std::vector<double> deviations(x.size(), NA);
    absDeviationsByCell(x.data(), deviations.data(), mesh, 2);
    EXPECT_DOUBLE_EQ(deviations[0], m - 1.0);
}

// ---------------------------------------------------------------------------
// BDS

std::vector<int> sortedIndex(const std::vector<double>& x) {
    std::vector<int> order(x.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return x[a] < x[b]; });
    return order;
}

// The counts by enumeration of every pair.
BdsCounts enumerate(const std::vector<double>& x, int m, double eps) {
    const int n = static_cast<int>(x.size());
    BdsCounts c;
    c.r.assign(std::size_t(2 * m), 0);
    for (int i = 0; i < n; ++i) {
        double k = 0;
        for (int j = 0; j < n; ++j) k += std::fabs(x[i] - x[j]) <= eps;
        c.pairs += k;
        c.triples += k * k;
    }
    for (int d = 1; d <= m; ++d)
        for (int s = 0; s + d - 1 < n; ++s)
            for (int t = s + 1; t + d - 1 < n; ++t) {
                bool close = true;
                for (int k = 0; k < d && close; ++k) close = std::fabs(x[s + k] - x[t + k]) <= eps;
                if (close) c.r[std::size_t(d - 1)] += 1;
            }
    for (int k = 0; k < m; ++k)
        for (int s = 0; s < n - k; ++s)
            for (int t = s + 1; t < n - k; ++t) c.r[std::size_t(m + k)] += std::fabs(x[s] - x[t]) <= eps;
    return c;
}

std::vector<double> lcgUniforms(int n) {
    std::vector<double> y(static_cast<std::size_t>(n));
    std::int64_t s = 12345;
    for (int t = 0; t < n; ++t) {
        s = (s * 1103515245 + 12345) % 2147483648LL;
        y[t] = double(s) / 2147483648.0;
    }
    return y;
}

TEST(Bds, OneToFourByHand) {
    clearError();
    const std::vector<double> x = {1, 2, 3, 4};
    const std::vector<int> order = sortedIndex(x);
    BdsCounts c;
    ASSERT_EQ(countCorrelationIntegrals(x.data(), order.data(), 4, 2, 1.0, c, 8388608), 1);
    EXPECT_EQ(c.pairs, 10);
    EXPECT_EQ(c.triples, 26);
    EXPECT_EQ(c.r[1], 2);
    EXPECT_EQ(c.r[3], 2);
    std::vector<double> results;
    bdsStatistics(nullptr, 4, 2, 1.0, c, nullptr, results);
    EXPECT_NEAR(results[0], 2.0 / 9, 1e-15);
    EXPECT_NEAR(results[1], std::sqrt(1.0 / 1024) / std::sqrt(3.0), 1e-15);
    EXPECT_NEAR(results[2], 12.3168, 5e-5);
}

TEST(Bds, BothMethodsEqualTheEnumeration) {
    clearError();
    seedRandom(7);
    std::vector<double> x(2000);
    for (double& v : x) v = std::floor(uniformDraw() * 50); // ties too
    const std::vector<int> order = sortedIndex(x);
    const BdsCounts direct = enumerate(x, 4, 6);
    BdsCounts full, rolling, small;
    ASSERT_EQ(countCorrelationIntegralsFull(x.data(), order.data(), 2000, 4, 6, full), 1);
    ASSERT_EQ(countCorrelationIntegralsRolling(x.data(), order.data(), 2000, 4, 6, rolling), 1);
    // A memory limit of a few thousand bytes (the fewest rows a block of
    // the rolling method holds) gives the same counts.
    ASSERT_EQ(countCorrelationIntegralsRolling(x.data(), order.data(), 2000, 4, 6, small, 4000), 1);
    for (const BdsCounts* c : {&full, &rolling, &small}) {
        EXPECT_EQ(c->pairs, direct.pairs);
        EXPECT_EQ(c->triples, direct.triples);
        EXPECT_EQ(c->r, direct.r);
    }
}

// Series whose counts follow from a rule for which observations are within
// epsilon of each other, counted by hand: r[m - 1] over the h = n - m + 1
// histories, r[M + k] over the first n - k observations, P and T over all n.
struct CountedPattern {
    const char* name;
    int n, m;
    double eps;
    double (*value)(int t);
    // Pairs among the first `count` observations (or histories) within
    // epsilon, with `m` coordinates each.
    double (*pairs)(int count, int m);
    double pairSum, tripleSum;
};

// t mod 7 with epsilon 0: within epsilon when s = t mod 7, so every pair
// of one residue holds, however far apart (the bits lie across every word).
constexpr int Period = 7;
double residue(int t) { return t % Period; }
double residuePairs(int count, int) {
    double sum = 0;
    for (int r = 0; r < Period; ++r) {
        const double c = count / Period + (r < count % Period ? 1 : 0);
        sum += c * (c - 1) / 2;
    }
    return sum;
}
// t with epsilon 1.5: only neighbours, next to the diagonal.
double identity(int t) { return t; }
double neighbourPairs(int count, int) { return count - 1; }
// floor(t / 3000) with epsilon 0 over 4 runs of 3000: the two histories lie
// in one run, long runs of ones ended by runs of zeros.
constexpr int RunLength = 3000;
double runOf(int t) { return t / RunLength; }
double runPairs(int count, int m) {
    // count observations are the histories 0 .. count - 1 of m values, so
    // the last m - 1 observations of the series are reached too.
    double sum = 0;
    const int last = count + m - 1; // observations reached
    for (int b = 0; b * RunLength < last; ++b) {
        const double c = std::min(last, (b + 1) * RunLength) - b * RunLength - (m - 1);
        if (c > 1) sum += c * (c - 1) / 2;
    }
    return sum;
}

TEST(Bds, CountsOfHandCountedPatternsOnAnyNumberOfThreads) {
    // 12,000 observations: the first blocks of rows have two tiles, so the
    // worker threads share a block. Ten dimensions go through the plain
    // (not vector) build and count.
    const double n = 12000;
    // Residue classes of 12,000 observations: two of 1715, five of 1714.
    const double big = 1715, small = 1714;
    const double runs = 4.0 * RunLength;
    const CountedPattern patterns[] = {
        {"residues", 12000, 6, 0, residue, residuePairs, 2 * big * big + 5 * small * small,
         2 * big * big * big + 5 * small * small * small},
        {"neighbours", 12000, 6, 1.5, identity, neighbourPairs, 3 * n - 2, 9 * n - 10},
        {"runs", 12000, 6, 0, runOf, runPairs, runs * RunLength, runs * RunLength * RunLength},
        {"runs, ten dimensions", 12000, 10, 0, runOf, runPairs, runs * RunLength, runs * RunLength * RunLength},
    };
    for (const CountedPattern& p : patterns) {
        SCOPED_TRACE(p.name);
        std::vector<double> x(static_cast<std::size_t>(p.n));
        for (int t = 0; t < p.n; ++t) x[std::size_t(t)] = p.value(t);
        const std::vector<int> order = sortedIndex(x);
        std::vector<double> expected(std::size_t(2 * p.m));
        for (int d = 1; d <= p.m; ++d) expected[std::size_t(d - 1)] = p.pairs(p.n - d + 1, d);
        for (int k = 0; k < p.m; ++k) expected[std::size_t(p.m + k)] = p.pairs(p.n - k, 1);
        for (std::size_t threads : {1, 2, 3, 8}) {
            SCOPED_TRACE(threads);
            platform::setWorkerCount(threads);
            clearError();
            BdsCounts rolling, narrow, full;
            ASSERT_EQ(countCorrelationIntegralsRolling(x.data(), order.data(), p.n, p.m, p.eps, rolling), 1);
            // A limit of a few thousand bytes: blocks of the fewest rows.
            ASSERT_EQ(countCorrelationIntegralsRolling(x.data(), order.data(), p.n, p.m, p.eps, narrow, 4000), 1);
            ASSERT_EQ(countCorrelationIntegralsFull(x.data(), order.data(), p.n, p.m, p.eps, full), 1);
            for (const BdsCounts* c : {&rolling, &narrow, &full}) {
                EXPECT_EQ(c->r, expected);
                EXPECT_EQ(c->pairs, p.pairSum);
                EXPECT_EQ(c->triples, p.tripleSum);
            }
        }
        platform::setWorkerCount(0);
    }
}

TEST(Bds, AgreesWithStatsmodels) {
    clearError();
    // Formed from statsmodels' indicator matrix and correlation sums
    // (equality_reference.py): statsmodels' own bds gives 0.0942, 0.0291
    // and -1.7155, as it takes c and K as U-statistics and c(1, n-(m-1))
    // over the last observations, where this test uses the V-statistics
    // and the first observations.
    const std::vector<double> y = lcgUniforms(300);
    const std::vector<int> order = sortedIndex(y);
    BdsCounts c;
    ASSERT_EQ(countCorrelationIntegrals(y.data(), order.data(), 300, 4, 0.25, c, 8388608), 1);
    std::vector<double> r;
    bdsStatistics(nullptr, 300, 4, 0.25, c, nullptr, r);
    EXPECT_NEAR(r[0], -4.137462087e-06, 1e-15);
    EXPECT_NEAR(r[3], 0.0006647568215, 1e-13);
    EXPECT_NEAR(r[6], -0.006224023513, 1e-9);
    EXPECT_NEAR(r[7], -0.0140323367, 1e-9);
    EXPECT_NEAR(r[8], -1.56555674, 1e-8);
}

TEST(Bds, PairFractionAndDegenerateSeries) {
    clearError();
    seedRandom(3);
    std::vector<double> x(500);
    for (double& v : x) v = uniformDraw();
    const std::vector<int> order = sortedIndex(x);
    double achieved = 0;
    const double e = epsilonForPairFraction(x.data(), order.data(), 500, 0.7, 0.005, &achieved);
    const double pairs = 500.0 * 499 / 2;
    const double count = achieved * pairs;
    EXPECT_GE(count, std::floor(0.695 * pairs));
    EXPECT_LE(count, std::floor(0.705 * pairs));
    const BdsCounts direct = enumerate(std::vector<double>(x.begin(), x.begin() + 500), 1, e);
    EXPECT_EQ((direct.pairs - 500) / 2, std::round(count));

    // A constant series: epsilon 0, every pair within, every z NA.
    const std::vector<double> flat(40, 2.5);
    const std::vector<int> flatOrder = sortedIndex(flat);
    for (int method : {BdsMethod::PairsFraction, BdsMethod::StandardDeviations,
                       BdsMethod::RangeFraction})
        EXPECT_EQ(bdsEpsilon(flat.data(), flatOrder.data(), 40, method, 0.7), 0) << method;
    BdsCounts c;
    countCorrelationIntegrals(flat.data(), flatOrder.data(), 40, 3, 0, c, 8388608);
    std::vector<double> r;
    bdsStatistics(nullptr, 40, 3, 0, c, nullptr, r);
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(r[d], 0);
        EXPECT_EQ(r[2 + d], 0);
        EXPECT_TRUE(isNA(r[4 + d]));
    }
}

TEST(Bds, MemoryLimitIsComputedInSixtyFourBits) {
    clearError();
    // (M + n)^2 / 16 with M + n = 65536 is 2^28 in 64 bits, far above the
    // view's limit; in 32 bits the square wraps to 0 and would choose the
    // full method (half a gigabyte of rows, no look at the messages). The
    // rolling method looks at the messages at its first row and stops on
    // the break.
    const int n = 65534;
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t) x[t] = t;
    const std::vector<int> order = sortedIndex(x);
    std::ostringstream out;
    ui::HeadlessUi headless(&out);
    ui::install(&headless);
    headless.raiseUserBreak();
    BdsCounts c;
    // The rolling method asks after its first rows; the break ends it.
    const int ok = countCorrelationIntegrals(x.data(), order.data(), n, 2, 0.5, c, 8388608);
    ui::install(nullptr);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(pendingErrorCode(), err::UserBreak);
    clearError();
}

TEST(Bds, CopyBitsClearsTheTail) {
    const std::uint64_t source[3] = {~0ULL, 0x00000000FFFFFFFFULL, ~0ULL};
    std::uint64_t out[2] = {~0ULL, ~0ULL};
    copyBits(out, source, 60, 70);
    // Bits 60..63 of word 0 (four ones), the 32 ones of word 1, its 28
    // zeros, then bits 124..129: four zeros and two ones of word 2; the
    // bits past 70 are cleared.
    EXPECT_EQ(out[0], (1ULL << 36) - 1);
    EXPECT_EQ(out[1], 0x30ULL);
}

// ---------------------------------------------------------------------------
// The requests and the views through the command line

class EqualityViewTest : public ProcedureTest<ui::HeadlessUi> {
  protected:
    void SetUp() override {
        ProcedureTest<ui::HeadlessUi>::SetUp();
        reported = {err::NeedsSeveralSeries, err::TooManyObservationsToJoin,
                    err::IncompleteCommandInBatch, err::SeriesHasTooFewObservations,
                    err::NonNegativeArgumentExpected, err::MatrixSizeMismatch,
                    err::ExistsWithWrongType, err::BreaksInSampleNotAllowed,
                    err::InsufficientObservations, err::UserBreak};
    }
    void make(const char* size) {
        run(std::string("create u ") + size);
        ASSERT_NE(currentWorkfile(), nullptr);
    }
    std::string lastOutput() const { return out_.str(); }
};

TEST_F(EqualityViewTest, ClassificationOptions) {
    struct Case {
        std::vector<const char*> options;
        int mean, median, variance, limitValues, limitAverage;
        const char* maxValues;
    } cases[] = {
        {{"V=0"}, 1, 0, 0, 1, 1, "100"},
        {{"MED", "NOV"}, 0, 1, 0, 0, 1, "100"},
        {{"V=", "MEAN"}, 1, 0, 0, 1, 1, "100"},
        {{"VAR", "V=7", "B=3"}, 0, 0, 1, 1, 1, "7"},
        {{"MEDIAN", "NOA", "K"}, 0, 1, 0, 1, 0, "100"},
    };
    commandInterpreter.setProgramRunning(true);
    for (const Case& c : cases) {
        Options o({});
        for (std::size_t i = 0; i < c.options.size(); ++i) o.strings[i] = vstring(c.options[i]);
        ByStatTestOptions r;
        parseByStatTestOptions(r, vstring("G"), o.strings);
        EXPECT_FALSE(errorPending()) << c.options[0] << " " << pendingErrorCode();
        clearError();
        EXPECT_EQ(r.mean, c.mean) << c.options[0];
        EXPECT_EQ(r.median, c.median) << c.options[0];
        EXPECT_EQ(r.variance, c.variance) << c.options[0];
        EXPECT_EQ(r.limitValues, c.limitValues) << c.options[0];
        EXPECT_EQ(r.limitAverage, c.limitAverage) << c.options[0];
        EXPECT_STREQ(r.maxValues, c.maxValues) << c.options[0];
    }
    // No classifiers in a program: 80, with the reason on the status line.
    ByStatTestOptions r;
    parseByStatTestOptions(r, vstring(""), Options({"MEAN"}).strings);
    EXPECT_EQ(pendingErrorCode(), err::IncompleteCommandInBatch);
    EXPECT_EQ(ui_.statusLine(), "Please enter a list of series/groups");
    clearError();
    // A classifier list longer than its 2048 characters is refused.
    const std::string longList(2049, 'A');
    parseByStatTestOptions(r, vstring(longList.c_str()), Options({"MEAN"}).strings);
    EXPECT_EQ(pendingErrorCode(), err::MessageInArgument);
    clearError();
    commandInterpreter.setProgramRunning(false);
}

TEST_F(EqualityViewTest, GroupRequirementsAndStackedLimit) {
    make("12");
    run("series x = @trend");
    run("series y = @trend * 2");
    run("group one x");
    EXPECT_EQ(run("one.testbtw"), err::NeedsSeveralSeries);
    EXPECT_EQ(run("one.testbtw(med)"), err::NeedsSeveralSeries);
    EXPECT_EQ(run("one.testbtw(var)"), err::NeedsSeveralSeries);
    run("group two x y");
    EXPECT_EQ(run("two.testbtw(med)"), 0) << lastOutput();
    EXPECT_EQ(run("x.testby"), err::IncompleteCommandInBatch);
}

TEST_F(EqualityViewTest, MoreThanFourMillionStackedValuesIs627) {
    make("2000001");
    run("series a = 1");
    run("series b = 2");
    run("group g a b");
    EXPECT_EQ(run("g.testbtw(med)"), err::TooManyObservationsToJoin);
}

TEST_F(EqualityViewTest, BdsErrors) {
    make("60");
    run("rndseed 5");
    run("series x = rnd");
    run("matrix(2, 2) mm");
    run("vector(3) vv");
    struct Case {
        const char* line;
        int code;
    } cases[] = {
        {"x.bdstest(d=1)", err::SeriesHasTooFewObservations},
        {"x.bdstest(d=60)", err::SeriesHasTooFewObservations},
        {"x.bdstest(m=v, e=-1)", err::NonNegativeArgumentExpected},
        {"x.bdstest(d=4, o=vv)", err::MatrixSizeMismatch},
        {"x.bdstest(d=4, o=mm)", err::ExistsWithWrongType},
        {"x.bdstest(d=2, o=vv)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.line), c.code) << c.line << "\n" << lastOutput();
    const std::string tooLong = "x.bdstest(e=" + std::string(256, '1') + ")";
    EXPECT_NE(run(tooLong), 0);
    EXPECT_NE(lastOutput().find("longer than 255 characters"), std::string::npos) << lastOutput();
    run("smpl 30 30");
    run("x = na");
    run("smpl @all");
    EXPECT_EQ(run("x.bdstest"), err::BreaksInSampleNotAllowed);
    // An NA at an end only shortens the sample.
    run("smpl 30 30");
    run("x = 0.5");
    run("smpl 1 1");
    run("x = na");
    run("smpl @all");
    EXPECT_EQ(run("x.bdstest(d=3)"), 0) << lastOutput();
}

TEST_F(EqualityViewTest, BdsBootstrapIsReproducibleAndBreakable) {
    make("150");
    run("rndseed 9");
    run("series x = nrnd");
    // n = 150: 5000 repetitions with the word B.
    BDSOptions r;
    initBDSOptions(r, 150, Options({"B"}).strings);
    EXPECT_EQ(r.bootstrap, 1);
    EXPECT_STREQ(r.repetitions, "5000");
    initBDSOptions(r, 1000, Options({"B"}).strings);
    EXPECT_STREQ(r.repetitions, "");
    initBDSOptions(r, 1000, Options({"B=40"}).strings);
    EXPECT_STREQ(r.repetitions, "40");

    auto table = [&]() {
        out_.str("");
        run("rndseed 4");
        EXPECT_EQ(run("x.bdstest(b=300, d=3)"), 0);
        const std::string s = out_.str();
        const std::size_t at = s.find("Dimension");
        return at == std::string::npos ? std::string() : s.substr(at);
    };
    const std::string first = table();
    EXPECT_NE(first.find("Bootstrap Prob."), std::string::npos);
    EXPECT_EQ(table(), first);

    // A break while bootstrapping (seen at the first look at the messages,
    // half a second in): error 1 and no table.
    series* x = find("X");
    ASSERT_NE(x, nullptr);
    commandInterpreter.setProgramRunning(true);
    clearError();
    ui_.raiseUserBreak();
    nobject* view = bdsTestView(*x, Options({"B=1000000", "D=3"}).strings);
    commandInterpreter.setProgramRunning(false);
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::UserBreak);
    delete view;
    clearError();
}

} // namespace
