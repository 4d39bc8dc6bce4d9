// kernel_smoothing_test.cpp - kernels, grids, binning, the kernel density, the local polynomial
// regression on a grid, LOESS and the robust global polynomial fit.
//
// Reference values (kernel_smoothing_reference.inc) come from
// kernel_smoothing_reference.py: direct sums over the observations for the
// densities, numpy weighted least squares for the local fits, statsmodels
// lowess for the nearest-neighbour fit and numpy polyfit for the global
// one. The edge cases are worked by hand.
#include "numeric/kernel_smoothing.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "numeric/sort_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

#include "kernel_smoothing_reference.inc"

std::unique_ptr<Vector> vectorOf(const std::vector<double>& values) {
    auto v = std::make_unique<Vector>(int(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        v->elements()[i] = values[i];
    return v;
}

template <std::size_t Size>
std::unique_ptr<Vector> vectorOf(const double (&values)[Size]) {
    return vectorOf(std::vector<double>(values, values + Size));
}

double at(const Matrix& m, int column, int row) {
    return m.cells()[std::int64_t(column) * m.rowCount() + row];
}

Index sortedIndex(const Vector& x) {
    Index index(x.length());
    index.sortByKey(x.cells(), 0, TieMode::ByPosition);
    return index;
}

class KernelSmoothingTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

const double* densityReference(int kernel) {
    static const double* const table[] = {DensityKernel0, DensityKernel1, DensityKernel2,
                                          DensityKernel3, DensityKernel4, DensityKernel5,
                                          DensityKernel6};
    return table[kernel];
}

TEST_F(KernelSmoothingTest, ExactDensityOfEveryKernelEqualsTheDirectSum) {
    const auto dataOwned = vectorOf(DensityData);
    const Vector& data = *dataOwned;
    for (int kernel = 0; kernel < KernelCode::Count; ++kernel) {
        Matrix result;
        data.kernelDensityExact(result, kernel, DensityPoints, 0, DensityBandwidth, DensityLower,
                                DensityUpper);
        ASSERT_FALSE(errorPending());
        ASSERT_EQ(result.columnCount(), 2);
        for (int g = 0; g < DensityPoints; ++g)
            EXPECT_NEAR(at(result, 1, g), densityReference(kernel)[g], 1e-12)
                << kernelName(kernel) << " at grid point " << g;
    }
}

TEST_F(KernelSmoothingTest, OnePointGridHoldsTheUpperEnd) {
    const auto dataOwned = vectorOf({1.0, 2.0});
    const Vector& data = *dataOwned;
    Matrix result;
    data.kernelDensityExact(result, KernelCode::Uniform, 1, 0, 1.0, 0.0, 2.5);
    ASSERT_EQ(result.rowCount(), 1);
    EXPECT_EQ(at(result, 0, 0), 2.5);
    EXPECT_EQ(gridStep(1, 0.0, 2.5), 2.5);
}

TEST_F(KernelSmoothingTest, ObservationOnTheWindowBoundaryContributes) {
    // Grid 0, 1, 2, 3, 4; h = 1; the uniform kernel reaches grid 1 and 3.
    const auto dataOwned = vectorOf({2.0});
    const Vector& data = *dataOwned;
    Matrix result;
    data.kernelDensityExact(result, KernelCode::Uniform, 5, 0, 1.0, 0.0, 4.0);
    const double expected[] = {0.0, 0.5, 0.5, 0.5, 0.0};
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(at(result, 1, g), expected[g]) << g;
}

TEST_F(KernelSmoothingTest, NormalKernelReachesThreeAndAHalfBandwidths) {
    // Grid -5 .. 5 by 0.25, h = 1: grid points up to 3.5 away get the
    // density, the ones at 3.75 and beyond nothing.
    const auto dataOwned = vectorOf({0.0});
    const Vector& data = *dataOwned;
    Matrix result;
    data.kernelDensityExact(result, KernelCode::Normal, 41, 0, 1.0, -5.0, 5.0);
    for (int g = 0; g < 41; ++g) {
        const double x = at(result, 0, g);
        if (std::fabs(x) <= 3.5)
            EXPECT_NEAR(at(result, 1, g), 0.3989422804014327 * std::exp(-x * x / 2), 1e-15) << x;
        else
            EXPECT_EQ(at(result, 1, g), 0.0) << x;
    }
}

TEST_F(KernelSmoothingTest, BracketingColumnsHoldHalfOneAndOneAndAHalfBandwidths) {
    const auto dataOwned = vectorOf(DensityData);
    const Vector& data = *dataOwned;
    Matrix bracketed;
    data.kernelDensityExact(bracketed, KernelCode::Biweight, DensityPoints, 1, 0.8, DensityLower,
                            DensityUpper);
    ASSERT_EQ(bracketed.columnCount(), 4);
    const double bandwidths[] = {0.4, 0.8, 1.2};
    for (int j = 0; j < 3; ++j) {
        Matrix single;
        data.kernelDensityExact(single, KernelCode::Biweight, DensityPoints, 0, bandwidths[j],
                                DensityLower, DensityUpper);
        for (int g = 0; g < DensityPoints; ++g)
            EXPECT_NEAR(at(bracketed, j + 1, g), at(single, 1, g), 1e-15) << j << " " << g;
    }
}

TEST_F(KernelSmoothingTest, LinearBinningAtAndBeyondTheGridEnds) {
    // Grid 0, 1, 2, 3 (step 1).
    struct Case {
        double x;
        double expected[4];
    };
    const Case cases[] = {
        {1.25, {0.0, 0.75, 0.25, 0.0}}, // inside
        {3.0, {0.0, 0.0, 0.0, 1.0}},    // exactly the upper end
        {3.25, {0.0, 0.0, 0.0, 0.75}},  // in (U, U + step): 1 - phi only
        {-0.25, {0.75, 0.0, 0.0, 0.0}}, // in (L - step, L): phi only
        {-1.5, {0.0, 0.0, 0.0, 0.0}},   // further out: lost
        {4.5, {0.0, 0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        const auto dataOwned = vectorOf({c.x});
    const Vector& data = *dataOwned;
        Matrix counts;
        data.linearBinCounts(counts, 4, 0.0, 1.0);
        ASSERT_EQ(counts.rowCount(), 4);
        for (int g = 0; g < 4; ++g)
            EXPECT_DOUBLE_EQ(at(counts, 0, g), c.expected[g]) << "x = " << c.x << " point " << g;
    }
}

TEST_F(KernelSmoothingTest, WeightedBinningChecksTheLengths) {
    const auto valuesOwned = vectorOf({1.0, 2.0});
    const Vector& values = *valuesOwned;
    const auto positionsOwned = vectorOf({0.5});
    const Vector& positions = *positionsOwned;
    Matrix result;
    values.linearBinWeighted(result, positions, 4, 0.0, 1.0);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
}

TEST_F(KernelSmoothingTest, NormalisedWeightsOfEveryKernelSumToOneTwoSided) {
    for (int kernel = 0; kernel < KernelCode::Count; ++kernel) {
        Vector w;
        w.fillKernelWeights(0.37, 0.05, kernel);
        ASSERT_FALSE(errorPending());
        double sum = w.cells()[0];
        for (int k = 1; k < w.length(); ++k)
            sum += 2 * w.cells()[k];
        EXPECT_NEAR(sum, 1.0, 1e-14) << kernelName(kernel);
        // M = (floor(W h / step) div 2) + 1: 7 for the window 2 x 0.37 / 0.05.
        EXPECT_EQ(w.length(), kernel == KernelCode::Normal ? 26 : 8) << kernelName(kernel);
    }
}

TEST_F(KernelSmoothingTest, BinnedDensityTimesTheStepSumsToOne) {
    // Every value inside the grid and every window inside its ends.
    const auto dataOwned = vectorOf(DensityData);
    const Vector& data = *dataOwned;
    for (int kernel = 0; kernel < KernelCode::Count; ++kernel) {
        const double h = kernel == KernelCode::Normal ? 0.1 : 0.3;
        Matrix result;
        data.kernelDensityBinned(result, kernel, 401, 0, h, -3.0, 5.0);
        ASSERT_FALSE(errorPending());
        double sum = 0.0;
        for (int g = 0; g < 401; ++g)
            sum += at(result, 1, g);
        EXPECT_NEAR(sum * gridStep(401, -3.0, 5.0), 1.0, 1e-12) << kernelName(kernel);
    }
}

TEST_F(KernelSmoothingTest, BinnedDensityApproachesTheExactOne) {
    const auto dataOwned = vectorOf(DensityData);
    const Vector& data = *dataOwned;
    Matrix exact, binned;
    data.kernelDensityExact(exact, KernelCode::Epanechnikov, 201, 0, 0.7, -2.0, 4.0);
    data.kernelDensityBinned(binned, KernelCode::Epanechnikov, 201, 0, 0.7, -2.0, 4.0);
    for (int g = 0; g < 201; ++g)
        EXPECT_NEAR(at(binned, 1, g), at(exact, 1, g), 5e-3) << g;
}

TEST_F(KernelSmoothingTest, BadKernelCodeIsInternalError) {
    const auto dataOwned = vectorOf({1.0});
    const Vector& data = *dataOwned;
    Matrix result;
    data.kernelDensityExact(result, 7, 10, 0, 1.0, 0.0, 2.0);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
}

// ---------------------------------------------------------------------------
// Local polynomial regression on a grid

TEST_F(KernelSmoothingTest, ExactRegressionOfDegreesZeroToTwoMatchesWeightedLeastSquares) {
    const auto xOwned = vectorOf(DensityData);
    const Vector& x = *xOwned;
    const auto yOwned = vectorOf(RegressionY);
    const Vector& y = *yOwned;
    const double* references[] = {RegressionDegree0, RegressionDegree1, RegressionDegree2};
    for (int degree = 0; degree <= 2; ++degree) {
        Matrix result;
        y.kernelRegressionExact(result, x, KernelCode::Epanechnikov, DensityPoints, 0,
                                RegressionBandwidth, DensityLower, DensityUpper, degree);
        ASSERT_FALSE(errorPending());
        for (int g = 0; g < DensityPoints; ++g)
            EXPECT_NEAR(at(result, 1, g), references[degree][g], 1e-10)
                << "degree " << degree << " grid point " << g;
    }
}

TEST_F(KernelSmoothingTest, OneXValueInTheWindowFallsBackToTheMean) {
    // Near grid point 0 only x = 1 carries weight (twice, y 2 and 4).
    const auto xOwned = vectorOf({1.0, 1.0, 5.0});
    const Vector& x = *xOwned;
    const auto yOwned = vectorOf({2.0, 4.0, 9.0});
    const Vector& y = *yOwned;
    Matrix result;
    y.kernelRegressionExact(result, x, KernelCode::Epanechnikov, 3, 0, 1.5, 0.0, 6.0, 1);
    ASSERT_FALSE(errorPending());
    EXPECT_DOUBLE_EQ(at(result, 1, 0), 3.0);
    // The grid point at 3 has no observation within 1.5: NA.
    EXPECT_TRUE(isNA(at(result, 1, 1)));
}

TEST_F(KernelSmoothingTest, BinnedRegressionOfALineIsTheLine) {
    // A local line through points on a line is exact whatever the binning.
    std::vector<double> xs, ys;
    for (int i = 0; i < 50; ++i) {
        xs.push_back(0.1 * i + 0.013 * (i % 7));
        ys.push_back(3.0 - 2.0 * xs.back());
    }
    const auto xOwned = vectorOf(xs), yOwned = vectorOf(ys);
    const Vector &x = *xOwned, &y = *yOwned;
    Matrix result;
    y.kernelRegressionBinned(result, x, KernelCode::Normal, 30, 1, 0.4, xs.front(), xs.back(), 1);
    ASSERT_FALSE(errorPending());
    for (int j = 1; j <= 3; ++j)
        for (int g = 0; g < 30; ++g)
            EXPECT_NEAR(at(result, j, g), 3.0 - 2.0 * at(result, 0, g), 1e-10) << j << " " << g;
}

TEST_F(KernelSmoothingTest, MomentSolverWithoutWeightGivesAnNAConstant) {
    Vector c(2), t(2), s(3);
    EXPECT_EQ(solveMomentSystem(c, t, s), 0);
    EXPECT_TRUE(isNA(c.cells()[0]));
    EXPECT_EQ(c.cells()[1], 0.0);
    Vector out(1), abscissa(1);
    Index index(1);
    abscissa.evaluatePolynomial(out, c, index, 0, 1, PolynomialBasis{});
    EXPECT_TRUE(isNA(out.cells()[0]));
    Vector shortT(1);
    solveMomentSystem(c, shortT, s);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
}

TEST_F(KernelSmoothingTest, EvaluatePolynomialChecksItsRange) {
    Vector x(3), out(3), c(1);
    Index index(3);
    x.evaluatePolynomial(out, c, index, 2, 2, PolynomialBasis{});
    EXPECT_EQ(pendingErrorCode(), err::InvalidCoefficientOrMatrixIndex);
    clearError();
    Vector shortOut(2);
    x.evaluatePolynomial(shortOut, c, index, 0, 3, PolynomialBasis{});
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
}

// ---------------------------------------------------------------------------
// Nearest-neighbour and global fits

TEST_F(KernelSmoothingTest, LoessEqualsReferenceLowessWithoutRobustnessPasses) {
    const auto xOwned = vectorOf(DensityData);
    const Vector& x = *xOwned;
    const auto yOwned = vectorOf(RegressionY);
    const Vector& y = *yOwned;
    const Index index = sortedIndex(x);
    struct Case {
        int k;
        const double* sortedX;
        const double* fit;
    };
    const Case cases[] = {{5, LoessSortedX5, LoessFit5}, {10, LoessSortedX10, LoessFit10}};
    for (const Case& c : cases) {
        Vector fitted(x.length());
        y.loessFit(fitted, x, 1, c.k, 0, 1, 0.0, index, 0);
        ASSERT_FALSE(errorPending());
        for (int p = 0; p < index.size(); ++p) {
            const int i = index.order()[p];
            ASSERT_EQ(x.cells()[i], c.sortedX[p]);
            EXPECT_NEAR(fitted.cells()[i], c.fit[p], 1e-10) << "k " << c.k << " position " << p;
        }
    }
}

TEST_F(KernelSmoothingTest, RobustnessPassesKeepAnExactFit) {
    // y on a line: every residual is 0 after the first pass; the passes stop
    // with that fit instead of zeroing every weight.
    std::vector<double> xs, ys;
    for (int i = 0; i < 12; ++i) {
        xs.push_back(i * 0.5);
        ys.push_back(1.0 + 2.0 * xs.back());
    }
    const auto xOwned = vectorOf(xs), yOwned = vectorOf(ys);
    const Vector &x = *xOwned, &y = *yOwned;
    const Index index = sortedIndex(x);
    Vector fitted(12);
    y.loessFit(fitted, x, 1, 5, 4, 1, 0.0, index, 0);
    ASSERT_FALSE(errorPending());
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(fitted.cells()[i], ys[std::size_t(i)], 1e-12) << i;
    Vector global(12);
    y.robustPolynomialFit(global, x, 1, 3, index);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(global.cells()[i], ys[std::size_t(i)], 1e-12) << i;
}

TEST_F(KernelSmoothingTest, SubsamplingFitsTheEndsAndInterpolatesBetween) {
    std::vector<double> xs, ys;
    for (int i = 0; i < 21; ++i) {
        xs.push_back(i * 0.1);
        ys.push_back(std::sin(xs.back() * 3));
    }
    const auto xOwned = vectorOf(xs), yOwned = vectorOf(ys);
    const Vector &x = *xOwned, &y = *yOwned;
    const Index index = sortedIndex(x);
    std::vector<std::int16_t> marks(21);
    const int marked = x.markFitPoints(marks.data(), 21, 0.45, index, 0, 21);
    EXPECT_EQ(marks.front(), 1);
    EXPECT_EQ(marks.back(), 1);
    EXPECT_LT(marked, 21);
    Vector exact(21), subsampled(21);
    y.loessFit(exact, x, 1, 7, 0, 1, 0.0, index, 0);
    y.loessFit(subsampled, x, 1, 7, 0, 1, 0.45, index, 0);
    ASSERT_FALSE(errorPending());
    for (int i = 0; i < 21; ++i)
        if (marks[std::size_t(i)]) {
            EXPECT_NEAR(subsampled.cells()[i], exact.cells()[i], 1e-13) << i;
        }
    // An unmarked point lies on the chord of its fitted neighbours.
    for (int i = 1; i < 20; ++i) {
        if (marks[std::size_t(i)]) continue;
        int a = i - 1, b = i + 1;
        while (!marks[std::size_t(a)]) --a;
        while (!marks[std::size_t(b)]) ++b;
        const double f = (xs[std::size_t(i)] - xs[std::size_t(a)]) /
                         (xs[std::size_t(b)] - xs[std::size_t(a)]);
        EXPECT_NEAR(subsampled.cells()[i],
                    (1 - f) * subsampled.cells()[a] + f * subsampled.cells()[b], 1e-13);
    }
}

TEST_F(KernelSmoothingTest, SymmetricWindows) {
    Index index(10);
    int length = 0;
    EXPECT_EQ(symmetricNeighborWindow(length, 6, index, 5), 3);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(symmetricNeighborWindow(length, 6, index, 0), 0);
    EXPECT_EQ(length, 3);
    // k = 2 or 3: one point, the fit reproduces y.
    EXPECT_EQ(symmetricNeighborWindow(length, 3, index, 4), 4);
    EXPECT_EQ(length, 1);
    EXPECT_FALSE(errorPending());
    symmetricNeighborWindow(length, 1, index, 4);
    EXPECT_EQ(pendingErrorCode(), err::InvalidCoefficientOrMatrixIndex);
}

TEST_F(KernelSmoothingTest, TiesAtTheWindowEdgeEnlargeTheNeighbourWindow) {
    const auto xOwned = vectorOf({0.0, 1.0, 2.0, 2.0, 2.0, 5.0});
    const Vector& x = *xOwned;
    const Index index = sortedIndex(x);
    int length = 0;
    // Around x = 1 with k = 3: 0, 1, 2 and the two further points at 2.
    EXPECT_EQ(x.nearestNeighborWindow(length, 1.0, 3, index, 1), 0);
    EXPECT_EQ(length, 5);
}

TEST_F(KernelSmoothingTest, GlobalFitsMatchPolyfitAlsoFarFromTheOrigin) {
    const auto xOwned = vectorOf(DensityData);
    const Vector& x = *xOwned;
    const auto yOwned = vectorOf(RegressionY);
    const Vector& y = *yOwned;
    const Index index = sortedIndex(x);
    Vector line(x.length());
    y.robustPolynomialFit(line, x, 1, 0, index);
    std::vector<double> shifted(DensityData, DensityData + x.length());
    for (double& v : shifted)
        v += 1e6;
    const auto farOwned = vectorOf(shifted);
    const Vector& far = *farOwned;
    Vector quadratic(x.length());
    y.robustPolynomialFit(quadratic, far, 2, 0, index);
    ASSERT_FALSE(errorPending());
    for (int p = 0; p < index.size(); ++p) {
        const int i = index.order()[p];
        EXPECT_NEAR(line.cells()[i], PolyfitLine[p], 1e-12) << p;
        EXPECT_NEAR(quadratic.cells()[i], PolyfitQuadratic[p], 1e-9) << p;
    }
    // Degree 0 is the mean.
    Vector mean(x.length());
    y.robustPolynomialFit(mean, x, 0, 0, index);
    double sum = 0.0;
    for (double v : RegressionY)
        sum += v;
    EXPECT_NEAR(mean.cells()[0], sum / x.length(), 1e-14);
}

// At the workfile's observation limit (run under the sanitizers in Debug).
TEST_F(KernelSmoothingTest, KernelsAtFourMillionObservations) {
    constexpr int N = 4000000;
    Vector x(N), y(N);
    std::uint64_t state = 12345;
    for (int i = 0; i < N; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = double(state >> 11) * (1.0 / 9007199254740992.0);
        x.cells()[i] = u * 10.0;
        y.cells()[i] = 2.0 * x.cells()[i] + 1.0;
    }
    Matrix density;
    x.kernelDensityBinned(density, KernelCode::Epanechnikov, 100, 1, 0.5, -0.5, 10.5);
    ASSERT_FALSE(errorPending());
    double sum = 0.0;
    for (int g = 0; g < 100; ++g)
        sum += at(density, 2, g);
    EXPECT_NEAR(sum * gridStep(100, -0.5, 10.5), 1.0, 1e-3);
    Matrix regression;
    y.kernelRegressionBinned(regression, x, KernelCode::Epanechnikov, 100, 0, 0.5, 0.0, 10.0, 1);
    ASSERT_FALSE(errorPending());
    EXPECT_NEAR(at(regression, 1, 50), 2.0 * at(regression, 0, 50) + 1.0, 1e-8);
    const Index index = sortedIndex(x);
    Vector fitted(N);
    y.loessFit(fitted, x, 1, N / 50, 0, 1, 10.0 / 20, index, 0);
    ASSERT_FALSE(errorPending());
    EXPECT_NEAR(fitted.cells()[index.order()[N / 2]], y.cells()[index.order()[N / 2]], 1e-8);
    Vector global(N);
    y.robustPolynomialFit(global, x, 1, 0, index);
    EXPECT_NEAR(global.cells()[7], y.cells()[7], 1e-8);
}

} // namespace
