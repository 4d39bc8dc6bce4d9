// covariance_test.cpp - covariance and correlation matrices with listwise deletion, the covariance
// of two vectors, lagged cross-covariances and the third and fourth cross moments.
//
// Every expected value is a population moment worked out by hand. For the
// columns (1, 2, 3) and (2, 4, 6): means 2 and 4, variances 2/3 and 8/3,
// covariance 4/3.
#include "numeric/matrix.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/scalar.h"

#include <gtest/gtest.h>

#include "matrix_builders.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class Covariance : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

// A matrix from its columns.
std::unique_ptr<Matrix> columns(const std::vector<Cells>& byColumns) {
    const int rows = static_cast<int>(byColumns.front().size());
    auto m = std::make_unique<Matrix>(static_cast<int>(byColumns.size()), rows);
    for (std::size_t c = 0; c < byColumns.size(); ++c)
        std::copy(byColumns[c].begin(), byColumns[c].end(), m->cells() + c * rows);
    return m;
}

// The full k x k matrix of a symmetric one, row by row.
Cells fullRows(const TriangularMatrix& s) {
    Cells out;
    for (int r = 0; r < s.rowCount(); ++r)
        for (int c = 0; c < s.rowCount(); ++c)
            out.push_back(*s.cellAddress(c, r));
    return out;
}

void expectCells(const Cells& got, const Cells& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        if (isNA(want[i]))
            EXPECT_TRUE(isNA(got[i])) << got[i];
        else
            EXPECT_NEAR(got[i], want[i], 1e-14);
    }
}

TEST_F(Covariance, CovarianceAndCorrelationMatrices) {
    struct Case {
        const char* what;
        std::vector<Cells> data;
        Cells covariance, correlation;
    };
    const std::vector<Case> cases = {
        {"two proportional columns",
         {{1, 2, 3}, {2, 4, 6}},
         {2.0 / 3, 4.0 / 3, 4.0 / 3, 8.0 / 3},
         {1, 1, 1, 1}},
        {"a row with one NA is left out of every entry",
         {{1, 2, NA, 3}, {2, 4, 5, 6}},
         {2.0 / 3, 4.0 / 3, 4.0 / 3, 8.0 / 3},
         {1, 1, 1, 1}},
        {"every row holds an NA", {{NA, 1}, {2, NA}}, {NA, NA, NA, NA}, {NA, NA, NA, NA}},
        // (1, 1, 1) has variance 0: its correlations are NA.
        {"a constant column", {{1, 1, 1}, {1, 2, 3}}, {0, 0, 0, 2.0 / 3}, {NA, NA, NA, 1}},
        // (1, 2, 3) and (3, 1, 2): covariance (-1 + 0 + 0) / 3.
        {"negative covariance",
         {{1, 2, 3}, {3, 1, 2}},
         {2.0 / 3, -1.0 / 3, -1.0 / 3, 2.0 / 3},
         {1, -0.5, -0.5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto x = columns(c.data);
        std::unique_ptr<TriangularMatrix> cov(x->covarianceMatrix(nullptr));
        ASSERT_NE(cov, nullptr);
        EXPECT_EQ(cov->typeCode(), TypeSym);
        expectCells(fullRows(*cov), c.covariance);
        std::unique_ptr<TriangularMatrix> cor(x->covarianceOrCorrelation(1, nullptr));
        ASSERT_NE(cor, nullptr);
        expectCells(fullRows(*cor), c.correlation);
        EXPECT_FALSE(errorPending());
    }
}

TEST_F(Covariance, ListwiseDeletionDropsTheWholeRow) {
    // Without deletion the first column alone would have mean 2.5; the NA in
    // column 1 removes row 3 from column 0's moments too.
    auto x = columns({{1, 2, 3, 4}, {1, 2, 3, NA}});
    std::unique_ptr<TriangularMatrix> cov(x->covarianceMatrix(nullptr));
    expectCells(fullRows(*cov), {2.0 / 3, 2.0 / 3, 2.0 / 3, 2.0 / 3});
}

TEST_F(Covariance, SymmetricMatrixUsesItsFullColumns) {
    // [[1, 2], [2, 3]]: columns (1, 2) and (2, 3), each of variance 1/4.
    TriangularMatrix s(2);
    s.cells()[0] = 1;
    s.cells()[1] = 2;
    s.cells()[2] = 3;
    std::unique_ptr<TriangularMatrix> cov(s.covarianceMatrix(nullptr));
    ASSERT_NE(cov, nullptr);
    expectCells(fullRows(*cov), {0.25, 0.25, 0.25, 0.25});
}

TEST_F(Covariance, ClassesWithoutCovarianceAreError156) {
    class BareNumeric : public nvMatrix {};
    BareNumeric bare;
    EXPECT_EQ(bare.covarianceMatrix(nullptr), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::BadFunctionArgument);
    clearError();
    EXPECT_EQ(bare.correlationMatrix(nullptr), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::BadFunctionArgument);
}

TEST_F(Covariance, CovarianceOfTwoVectors) {
    auto v = vector({1, 2, 3});
    auto w = vector({2, 4, 6});
    std::unique_ptr<Scalar> cov(v->covarianceWith(*w, 0, 0, nullptr, 0));
    ASSERT_NE(cov, nullptr);
    EXPECT_NEAR(cov->value, 4.0 / 3, 1e-14);
    std::unique_ptr<Scalar> cor(v->covarianceWith(*w, 0, 0, nullptr, 1));
    ASSERT_NE(cor, nullptr);
    EXPECT_NEAR(cor->value, 1, 1e-14);
    // Row vectors pair their elements just as column vectors do.
    std::unique_ptr<Scalar> rows(
        vector({1, 2, 3}, 0)->covarianceWith(*vector({2, 4, 6}, 0), 0, 0, nullptr, 0));
    ASSERT_NE(rows, nullptr);
    EXPECT_NEAR(rows->value, 4.0 / 3, 1e-14);
    // An NA in either vector drops that pair.
    std::unique_ptr<Scalar> gaps(
        vector({1, NA, 2, 3})->covarianceWith(*vector({2, 0, 4, 6}), 0, 0, nullptr, 0));
    EXPECT_NEAR(gaps->value, 4.0 / 3, 1e-14);
    EXPECT_FALSE(errorPending());
}

TEST_F(Covariance, CovarianceWithRefusesOtherSizesAndKinds) {
    auto v = vector({1, 2, 3});
    coefficient coef(3);
    auto m = columns({{1, 2, 3}});
    struct Case {
        const char* what;
        const nvMatrix* other;
        int error;
    };
    auto four = vector({1, 2, 3, 4});
    const std::vector<Case> cases = {
        {"lengths 3 and 4", four.get(), err::MatrixSizeMismatch},
        {"a Matrix", m.get(), err::TypeMismatch},
        {"a coefficient vector", &coef, err::TypeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        EXPECT_EQ(v->covarianceWith(*c.other, 0, 0, nullptr, 0), nullptr);
        EXPECT_EQ(pendingErrorCode(), c.error);
    }
}

TEST_F(Covariance, LaggedCrossCovariance) {
    // x = (1, 2, 4, 8), y = (3, 1, 2, 5) at lag 1: rows 1..3 against rows 0..2.
    // out(x, x) = cov((2, 4, 8), (1, 2, 4)) = 28/9; out(x, y) = cov((2, 4, 8),
    // (3, 1, 2)) = -2/3; out(y, x) = cov((1, 2, 5), (1, 2, 4)) = 19/9;
    // out(y, y) = cov((1, 2, 5), (3, 1, 2)) = -1/3. The fifth row's NA drops it.
    auto x = columns({{1, 2, 4, 8, NA}, {3, 1, 2, 5, 7}});
    const Cells lagOne = {28.0 / 9, -2.0 / 3, 19.0 / 9, -1.0 / 3}; // out's rows
    for (int lag : {1, -1}) {
        SCOPED_TRACE("lag " + std::to_string(lag));
        Matrix out;
        Matrix::laggedCrossCovariance(*x, out, lag);
        ASSERT_FALSE(errorPending());
        ASSERT_EQ(out.rowCount(), 2);
        ASSERT_EQ(out.columnCount(), 2);
        expectCells({out.cells()[0], out.cells()[2], out.cells()[1], out.cells()[3]}, lagOne);
    }
}

TEST_F(Covariance, LagZeroIsTheCovarianceMatrixInFullStorage) {
    auto x = columns({{1, 2, NA, 3}, {2, 4, 5, 6}});
    Matrix out(5, 5);
    Matrix::laggedCrossCovariance(*x, out, 0);
    ASSERT_EQ(out.rowCount(), 2);
    expectCells({out.cells(), out.cells() + 4}, {2.0 / 3, 4.0 / 3, 4.0 / 3, 8.0 / 3});

    // No usable row: NA everywhere, no error.
    Matrix::laggedCrossCovariance(*x, out, 4);
    EXPECT_FALSE(errorPending());
    expectCells({out.cells(), out.cells() + 4}, {NA, NA, NA, NA});

    // The result may be written over the data.
    auto same = columns({{1, 2, 3}, {2, 4, 6}});
    Matrix::laggedCrossCovariance(*same, *same, 0);
    ASSERT_EQ(same->rowCount(), 2);
    expectCells({same->cells(), same->cells() + 4}, {2.0 / 3, 4.0 / 3, 4.0 / 3, 8.0 / 3});
}

TEST_F(Covariance, CrossMoments) {
    auto x = columns({{1, 2, 3}, {1, 0, -1}});
    EXPECT_DOUBLE_EQ(Matrix::thirdCrossMoment(*x, 0, 0, 0), 12);
    EXPECT_DOUBLE_EQ(Matrix::fourthCrossMoment(*x, 0, 0, 0, 0), 98.0 / 3);
    // (1*1*1 + 2*2*0 + 3*3*(-1)) / 3 = -8/3.
    EXPECT_DOUBLE_EQ(Matrix::thirdCrossMoment(*x, 0, 1, 0), -8.0 / 3);
    auto gap = columns({{1, NA, 3}});
    EXPECT_TRUE(isNA(Matrix::thirdCrossMoment(*gap, 0, 0, 0)));
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(isNA(Matrix::fourthCrossMoment(*x, 0, 0, 0, 2)));
    EXPECT_EQ(pendingErrorCode(), err::MatrixIndexOutOfRange);
}

} // namespace
