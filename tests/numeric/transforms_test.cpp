// transforms_test.cpp - the power and Box-Cox transforms of a vector, their inverses, and the two
// interpolations of fitted values along a sort index.
//
// Every expected value is worked by hand: ln e^k = k, (x^a - 1)/a at small
// integers and halves, and straight lines through two points.
#include "numeric/transforms.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"
#include "numeric/sort_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double Tolerance = 1e-12;
const double E = std::exp(1.0);

void setValues(Vector& v, const std::vector<double>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        v.elements()[i] = values[i];
}

// Equal element by element, NA matching NA only, within Tolerance.
void expectValues(const Vector& v, const std::vector<double>& expected) {
    ASSERT_EQ(v.length(), int(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const double got = v.elements()[i];
        if (isNA(expected[i]))
            EXPECT_TRUE(isNA(got)) << "element " << i << " is " << got;
        else
            EXPECT_NEAR(got, expected[i], Tolerance * (1 + std::fabs(expected[i])))
                << "element " << i;
    }
}

class TransformsTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

// One element through one direction of one transform: the result and the
// error it leaves (0 for none).
struct TransformCase {
    int type;
    double a;
    double x;
    double expected;
    int error;
};

void runCases(const std::vector<TransformCase>& cases, bool inverse) {
    for (const TransformCase& c : cases) {
        clearError();
        Vector v(1);
        v.elements()[0] = c.x;
        if (inverse)
            v.applyInverseTransform(c.type, c.a, nullptr);
        else
            v.applyTransform(c.type, c.a, nullptr);
        SCOPED_TRACE(testing::Message() << "type " << c.type << " a " << c.a << " x " << c.x);
        EXPECT_EQ(pendingErrorCode(), c.error);
        expectValues(v, {c.expected});
    }
    clearError();
}

TEST_F(TransformsTest, ForwardTransformsByType) {
    runCases(
        {
            {TransformType::Log, 0, E * E, 2, 0},
            {TransformType::Log, 0, 1, 0, 0},
            {TransformType::Log, 0, 0, NA, err::LogOfNonPositive},
            {TransformType::Log, 0, -2, NA, err::LogOfNonPositive},
            {TransformType::Log, 0, NA, NA, 0},
            {TransformType::Reciprocal, 0, 4, 0.25, 0},
            {TransformType::Reciprocal, 0, -2, -0.5, 0},
            {TransformType::Reciprocal, 0, 0, NA, err::DivisionByZero},
            {TransformType::Power, 2, -3, 9, 0},
            {TransformType::Power, 0.5, 9, 3, 0},
            {TransformType::Power, 0, -7, 1, 0},
            {TransformType::Power, 0.5, -4, NA, err::NegativeToNonIntegerPower},
            // Box-Cox: a = 0 is ln x, a = 1 is x - 1 (negative x included).
            {TransformType::BoxCox, 0, E * E, 2, 0},
            {TransformType::BoxCox, 0, 0, NA, err::LogOfNonPositive},
            {TransformType::BoxCox, 1, 5, 4, 0},
            {TransformType::BoxCox, 1, -3, -4, 0},
            {TransformType::BoxCox, 0.5, 4, 2, 0},
            {TransformType::BoxCox, 2, 3, 4, 0},
            {TransformType::BoxCox, -1, 2, 0.5, 0},
            {TransformType::BoxCox, 0.5, -1, NA, err::NegativeToNonIntegerPower},
            {TransformType::BoxCox, 0.5, NA, NA, 0},
            // Types without a transform leave the value alone.
            {TransformType::None, 0, -3, -3, 0},
            {TransformType::Identity, 0, -3, -3, 0},
            {7, 0, -3, -3, 0},
            {-1, 0, -3, -3, 0},
        },
        false);
}

TEST_F(TransformsTest, InverseTransformsByType) {
    runCases(
        {
            {TransformType::Log, 0, 0, 1, 0},
            {TransformType::Log, 0, 2, E * E, 0},
            {TransformType::Log, 0, NA, NA, 0},
            {TransformType::Reciprocal, 0, 0.25, 4, 0},
            {TransformType::Reciprocal, 0, 0, NA, err::DivisionByZero},
            {TransformType::Power, 2, 9, 3, 0},
            {TransformType::Power, 0.5, 3, 9, 0},
            {TransformType::Power, 0, 3, NA, err::DivisionByZero},
            {TransformType::Power, 2, -4, NA, err::NegativeToNonIntegerPower},
            // Box-Cox: a = 0 is e^x, a = 1 is x + 1.
            {TransformType::BoxCox, 0, 2, E * E, 0},
            {TransformType::BoxCox, 1, 4, 5, 0},
            {TransformType::BoxCox, 1, -4, -3, 0},
            {TransformType::BoxCox, 0.5, 2, 4, 0},
            {TransformType::BoxCox, 2, 4, 3, 0},
            {TransformType::BoxCox, -1, 0.5, 2, 0},
            // (0.5 (-4) + 1)^2 = 1: a negative base to an integer power.
            {TransformType::BoxCox, 0.5, -4, 1, 0},
            {TransformType::BoxCox, 2, -1, NA, err::NegativeToNonIntegerPower},
            {TransformType::BoxCox, 2, NA, NA, 0},
            {TransformType::None, 0, -3, -3, 0},
            {TransformType::Identity, 0, -3, -3, 0},
            {6, 0, -3, -3, err::InternalError},
            {-1, 0, -3, -3, err::InternalError},
        },
        true);
}

TEST_F(TransformsTest, InverseUndoesTransform) {
    struct Case {
        int type;
        double a;
    };
    const std::vector<double> data{0.5, 1, 2, 7.25, NA};
    for (const Case c : {Case{TransformType::Log, 0}, Case{TransformType::Reciprocal, 0},
                         Case{TransformType::Power, 3}, Case{TransformType::Power, -0.5},
                         Case{TransformType::BoxCox, 0}, Case{TransformType::BoxCox, 0.25},
                         Case{TransformType::BoxCox, -2}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " a " << c.a);
        Vector v(5);
        setValues(v, data);
        v.applyTransform(c.type, c.a, nullptr);
        v.applyInverseTransform(c.type, c.a, nullptr);
        EXPECT_FALSE(errorPending());
        expectValues(v, data);
    }
}

// Observations 1 .. 3 without 2: the 0 and the -5 outside the visit raise nothing.
TEST_F(TransformsTest, SampleLimitsTheVisit) {
    sample s(5);
    s.setRange(1, 3);
    s.setFlagsFromRange();
    s.flags()[2] = 0;
    s.recount();
    Vector v(5);
    setValues(v, {0, 1, -5, E, 0});
    v.applyTransform(TransformType::Log, 0, &s);
    EXPECT_FALSE(errorPending());
    expectValues(v, {0, 0, -5, 1, 0});
    v.applyInverseTransform(TransformType::Log, 0, &s);
    expectValues(v, {0, 1, -5, E, 0});

    sample empty(5);
    empty.setRange(0, 4);
    empty.setFlagsFromRange();
    for (int i = 0; i < 5; ++i)
        empty.flags()[i] = 0;
    empty.recount();
    v.applyTransform(TransformType::Log, 0, &empty);
    EXPECT_FALSE(errorPending());
    expectValues(v, {0, 1, -5, E, 0});
}

TEST_F(TransformsTest, VisitStopsAtTheFirstError) {
    Vector v(4);
    setValues(v, {E, -1, E, 0});
    v.applyTransform(TransformType::Log, 0, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::LogOfNonPositive);
    expectValues(v, {1, NA, E, 0});

    // With an error already pending nothing is touched.
    setValues(v, {E, E, E, E});
    v.applyTransform(TransformType::Log, 0, nullptr);
    v.applyInverseTransform(TransformType::Log, 0, nullptr);
    expectValues(v, {E, E, E, E});
}

// ---- interpolateFitAlongOrder ----

// An index over the values in ascending order (ties in position order).
Index sortedIndex(const Vector& keys) {
    Index index(keys.length());
    index.sortByVector(keys, 0, TieMode::ByPosition);
    return index;
}

struct AlongOrderCase {
    const char* what;
    std::vector<double> x;
    std::vector<std::int16_t> flags;
    std::vector<double> r;
    std::vector<double> expected;
};

TEST_F(TransformsTest, InterpolateFitAlongOrderFillsBetweenComputedPoints) {
    const double Unset = 99;
    const std::vector<AlongOrderCase> cases{
        {"ends computed", {1, 2, 3, 4}, {1, 0, 0, 1}, {10, Unset, Unset, 40}, {10, 20, 30, 40}},
        {"ends not computed", {1, 2, 3, 4}, {0, 1, 1, 0}, {Unset, 20, 30, Unset}, {NA, 20, 30, NA}},
        // Observations out of x order: the walk follows the index.
        {"walk by index", {3, 1, 4, 2}, {0, 1, 1, 0}, {Unset, 10, 40, Unset}, {30, 10, 40, 20}},
        // Uneven spacing: the value lies on the line at its own x (2), not
        // halfway between the places (4).
        {"uneven x", {0, 1, 4}, {1, 0, 1}, {0, Unset, 8}, {0, 2, 8}},
        // Tied x: steps of (40 - 10) / (3 - 0 + 1) by place.
        {"tied x", {2, 2, 2, 2}, {1, 0, 0, 1}, {10, Unset, Unset, 40}, {10, 17.5, 25, 40}},
        {"three computed",
         {1, 2, 3, 4, 5},
         {1, 0, 1, 0, 1},
         {0, Unset, 4, Unset, 0},
         {0, 2, 4, 2, 0}},
        {"nothing computed", {1, 2, 3}, {0, 0, 0}, {Unset, Unset, Unset}, {NA, NA, NA}},
    };
    for (const AlongOrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = int(c.x.size());
        Vector x(n);
        Vector r(n);
        setValues(x, c.x);
        setValues(r, c.r);
        const Index index = sortedIndex(x);
        interpolateFitAlongOrder(r, x, c.flags.data(), n, index, 0, n);
        EXPECT_FALSE(errorPending());
        expectValues(r, c.expected);
    }
}

// A run inside the index: only its observations change.
TEST_F(TransformsTest, InterpolateFitAlongOrderWalksOnlyTheRun) {
    Vector x(6);
    Vector r(6);
    setValues(x, {0, 1, 2, 3, 4, 5});
    setValues(r, {7, 7, 10, 7, 30, 7});
    const std::vector<std::int16_t> flags{0, 0, 1, 0, 1, 0};
    const Index index = sortedIndex(x);
    interpolateFitAlongOrder(r, x, flags.data(), 6, index, 1, 4);
    EXPECT_FALSE(errorPending());
    expectValues(r, {7, NA, 10, 20, 30, 7});
}

struct BadCallCase {
    const char* what;
    int xLength;
    int flagCount;
    int indexLength;
    int start;
    int count;
    int error;
};

TEST_F(TransformsTest, InterpolateFitAlongOrderChecksWriteNothing) {
    const std::vector<BadCallCase> cases{
        {"x shorter", 3, 4, 4, 0, 4, err::MatrixSizeMismatch},
        {"flags shorter", 4, 3, 4, 0, 4, err::MatrixSizeMismatch},
        {"negative start", 4, 4, 4, -1, 4, err::InvalidCoefficientOrMatrixIndex},
        {"no count", 4, 4, 4, 0, 0, err::InvalidCoefficientOrMatrixIndex},
        {"run past the index", 4, 4, 4, 1, 4, err::InvalidCoefficientOrMatrixIndex},
        {"index longer than r", 4, 4, 5, 0, 4, err::InvalidCoefficientOrMatrixIndex},
    };
    for (const BadCallCase& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        Vector r(4);
        Vector x(c.xLength);
        setValues(r, {10, 5, 5, 40});
        for (int i = 0; i < c.xLength; ++i)
            x.elements()[i] = i;
        const std::vector<std::int16_t> flags(4, 0);
        const Index index(c.indexLength);
        interpolateFitAlongOrder(r, x, flags.data(), c.flagCount, index, c.start, c.count);
        EXPECT_EQ(pendingErrorCode(), c.error);
        expectValues(r, {10, 5, 5, 40});
    }
}

// ---- interpolateFitFromGrid ----

TEST_F(TransformsTest, InterpolateFitFromGridTwoPoints) {
    Vector grid(2);
    Vector fit(2);
    setValues(grid, {0, 10});
    setValues(fit, {0, 100});
    Vector x(7);
    Vector r(7);
    setValues(x, {2.5, 10, 11, -1, NA, 0, 5});
    setValues(r, {7, 7, 7, 7, 7, 7, 7});
    const Index dataIndex = sortedIndex(x);
    const Index gridIndex = sortedIndex(grid);
    interpolateFitFromGrid(fit, r, x, dataIndex, grid, gridIndex, 0, 7);
    EXPECT_FALSE(errorPending());
    expectValues(r, {25, 100, NA, NA, NA, 0, 50});
}

// Three grid points stored out of order, a peak in the middle; the data walk
// in x order, then in position order (unsorted), give the same values.
TEST_F(TransformsTest, InterpolateFitFromGridFollowsTheBracket) {
    Vector grid(3);
    Vector fit(3);
    setValues(grid, {3, 0, 1});
    setValues(fit, {0, 0, 10});
    Vector x(6);
    setValues(x, {2, 0.5, 1, 3, 0, 2.5});
    const std::vector<double> expected{5, 5, 10, 0, 0, 2.5};
    const Index gridIndex = sortedIndex(grid);
    {
        Vector r(6);
        interpolateFitFromGrid(fit, r, x, sortedIndex(x), grid, gridIndex, 0, 6);
        EXPECT_FALSE(errorPending());
        expectValues(r, expected);
    }
    {
        Vector r(6);
        interpolateFitFromGrid(fit, r, x, Index(6), grid, gridIndex, 0, 6);
        EXPECT_FALSE(errorPending());
        expectValues(r, expected);
    }
}

TEST_F(TransformsTest, InterpolateFitFromGridChecksWriteNothing) {
    struct Case {
        const char* what;
        int gridXLength;
        int xLength;
        int start;
        int count;
        int error;
    };
    for (const Case& c : std::vector<Case>{
             {"grid x shorter", 1, 3, 0, 3, err::MatrixSizeMismatch},
             {"x shorter", 2, 2, 0, 3, err::MatrixSizeMismatch},
             {"negative start", 2, 3, -1, 2, err::InvalidCoefficientOrMatrixIndex},
             {"no count", 2, 3, 0, 0, err::InvalidCoefficientOrMatrixIndex},
             {"run past the index", 2, 3, 2, 2, err::InvalidCoefficientOrMatrixIndex},
         }) {
        SCOPED_TRACE(c.what);
        clearError();
        Vector fit(2);
        Vector grid(c.gridXLength);
        setValues(fit, {0, 100});
        for (int i = 0; i < c.gridXLength; ++i)
            grid.elements()[i] = 10 * i;
        Vector x(c.xLength);
        for (int i = 0; i < c.xLength; ++i)
            x.elements()[i] = i;
        Vector r(3);
        setValues(r, {7, 7, 7});
        interpolateFitFromGrid(fit, r, x, Index(3), grid, Index(c.gridXLength), c.start, c.count);
        EXPECT_EQ(pendingErrorCode(), c.error);
        expectValues(r, {7, 7, 7});
    }
}

} // namespace
