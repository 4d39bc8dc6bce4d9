// matrix_builtins_test.cpp - built-in functions applied cell by cell to matrices.
//
// Most cases install small evaluators that show which arguments reached them
// (f2(x, y) = 100 x + y and so on), so that the order of the arguments, the
// cell pairing and the scalar arguments can be read off the result. One block
// goes through the command language's own one-argument evaluator to show its
// NA and domain rules arriving per cell.
#include "numeric/matrix.h"

#include "core/engine_services.h"
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include "matrix_builders.h"

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

int lastCode = 0;
int drawCount = 0;

double f0(int code) {
    lastCode = code;
    return ++drawCount;
}
double f1(double x, int code) {
    lastCode = code;
    return x + 0.5;
}
double f2(double x, double y, int code) {
    lastCode = code;
    return 100 * x + y;
}
double f3(double x, double y, double z, int code) {
    lastCode = code;
    return 100 * x + 10 * y + z;
}
double f4(double x, double y, double z, double w, int code) {
    lastCode = code;
    return 1000 * x + 100 * y + 10 * z + w;
}

class MatrixBuiltins : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        saved_ = builtinFunctionServices();
        builtinFunctionServices() = {f0, f1, f2, f3, f4};
        lastCode = 0;
        drawCount = 0;
    }
    void TearDown() override {
        builtinFunctionServices() = saved_;
        clearError();
    }

  private:
    BuiltinFunctionServices saved_;
};

Cells rowsOf(const Matrix& m) {
    Cells out;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            out.push_back(m.cells()[std::size_t(c) * m.rowCount() + r]);
    return out;
}

TEST_F(MatrixBuiltins, ArgumentsReachTheEvaluatorsInOrder) {
    const auto n = matrix(2, 2, {5, 6, 7, 8});
    const auto p = matrix(2, 2, {4, 3, 2, 1});
    struct Case {
        const char* what;
        std::function<void(Matrix&)> apply;
        Cells rows;
    };
    // The destination holds rows (1, 2), (3, 4).
    const std::vector<Case> cases = {
        {"one argument, the cell", [](Matrix& d) { d.applyBuiltin(77, 1); }, {1.5, 2.5, 3.5, 4.5}},
        {"cell and a scalar", [](Matrix& d) { d.applyBuiltinS(9, 77, 1); }, {109, 209, 309, 409}},
        {"a scalar alone", [](Matrix& d) { d.applyBuiltinS(9, 77, 0); }, {9.5, 9.5, 9.5, 9.5}},
        {"cell and two scalars",
         [](Matrix& d) { d.applyBuiltinSS(2, 3, 77, 1); },
         {123, 223, 323, 423}},
        {"two scalars alone",
         [](Matrix& d) { d.applyBuiltinSS(2, 3, 77, 0); },
         {203, 203, 203, 203}},
        {"cell and a matrix", [&](Matrix& d) { d.applyBuiltinM(*n, 77, 1); }, {105, 206, 307, 408}},
        {"a matrix alone", [&](Matrix& d) { d.applyBuiltinM(*n, 77, 0); }, {5.5, 6.5, 7.5, 8.5}},
        {"cell, matrix, scalar",
         [&](Matrix& d) { d.applyBuiltinMS(*n, 9, 77, 1); },
         {159, 269, 379, 489}},
        {"matrix, scalar",
         [&](Matrix& d) { d.applyBuiltinMS(*n, 9, 77, 0); },
         {509, 609, 709, 809}},
        {"cell, matrix, two scalars",
         [&](Matrix& d) { d.applyBuiltinMSS(*n, 2, 3, 77, 1); },
         {1523, 2623, 3723, 4823}},
        {"matrix, two scalars",
         [&](Matrix& d) { d.applyBuiltinMSS(*n, 2, 3, 77, 0); },
         {523, 623, 723, 823}},
        {"cell, two matrices",
         [&](Matrix& d) { d.applyBuiltinMM(*n, *p, 77, 1); },
         {154, 263, 372, 481}},
        {"two matrices", [&](Matrix& d) { d.applyBuiltinMM(*n, *p, 77, 0); }, {504, 603, 702, 801}},
        {"cell, two matrices, scalar",
         [&](Matrix& d) { d.applyBuiltinMMS(*n, *p, 9, 77, 1); },
         {1549, 2639, 3729, 4819}},
        {"two matrices, scalar",
         [&](Matrix& d) { d.applyBuiltinMMS(*n, *p, 9, 77, 0); },
         {549, 639, 729, 819}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lastCode = 0;
        auto d = matrix(2, 2, {1, 2, 3, 4});
        c.apply(*d);
        EXPECT_FALSE(errorPending());
        EXPECT_EQ(rowsOf(*d), c.rows);
        EXPECT_EQ(lastCode, 77);
    }
}

TEST_F(MatrixBuiltins, TheIncompleteBetaDerivativeMembers) {
    // Type 1 is the beta density: with a = 2, b = 3 (B(2, 3) = 1/12) it is
    // 12 x (1 - x)^2, so 1.5 at x = 0.5 and 1.6875 at x = 0.25. The type 1.9
    // is truncated to 1.
    auto d = matrix(1, 2, {0.5, 0.25});
    d->applyBuiltinSSS(2, 3, 1.9, 710);
    EXPECT_FALSE(errorPending());
    const Cells got = rowsOf(*d);
    EXPECT_NEAR(got[0], 1.5, 1e-12);
    EXPECT_NEAR(got[1], 1.6875, 1e-12);
    EXPECT_EQ(lastCode, 0) << "no evaluator is involved";

    // With matrix parameters the four-argument evaluator serves.
    auto e = matrix(1, 2, {1, 2});
    e->applyBuiltinMMM(*matrix(1, 2, {1, 2}), *matrix(1, 2, {3, 4}), *matrix(1, 2, {5, 6}), 710);
    EXPECT_EQ(rowsOf(*e), (Cells{1135, 2246}));
    EXPECT_EQ(lastCode, 710);
    EXPECT_FALSE(errorPending());
}

TEST_F(MatrixBuiltins, FourArgumentMembersTakeOnlyCode710) {
    auto d = matrix(1, 2, {1, 2});
    const auto one = matrix(1, 2, {0, 0});
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"SSS", [&] { d->applyBuiltinSSS(2, 3, 4, 709); }},
        {"MMM", [&] { d->applyBuiltinMMM(*one, *one, *one, 709); }},
    };
    for (const auto& [what, apply] : cases) {
        SCOPED_TRACE(what);
        clearError();
        apply();
        EXPECT_EQ(pendingErrorCode(), err::BadDistribution);
        EXPECT_STREQ(pendingError.argument1.c_str(), "");
        EXPECT_STREQ(pendingError.argument2.c_str(), "distribution 709");
        EXPECT_EQ(rowsOf(*d), (Cells{1, 2}));
        EXPECT_EQ(lastCode, 0);
    }
}

TEST_F(MatrixBuiltins, NonConformingArgumentsAreError127) {
    const auto twoByThree = matrix(2, 3, {1, 2, 3, 4, 5, 6});
    const auto twoByTwo = matrix(2, 2, {1, 2, 3, 4});
    TriangularMatrix symmetric(2);
    const std::vector<std::pair<const char*, std::function<void(Matrix&)>>> cases = {
        {"M", [&](Matrix& d) { d.applyBuiltinM(*twoByThree, 77, 1); }},
        {"MS", [&](Matrix& d) { d.applyBuiltinMS(*twoByThree, 1, 77, 0); }},
        {"MSS", [&](Matrix& d) { d.applyBuiltinMSS(*twoByThree, 1, 2, 77, 1); }},
        {"MM, second argument",
         [&](Matrix& d) { d.applyBuiltinMM(*twoByTwo, *twoByThree, 77, 1); }},
        {"MMS", [&](Matrix& d) { d.applyBuiltinMMS(*twoByThree, *twoByTwo, 1, 77, 0); }},
        {"MMM, third argument",
         [&](Matrix& d) { d.applyBuiltinMMM(*twoByTwo, *twoByTwo, *twoByThree, 710); }},
        {"a symmetric argument of the same shape",
         [&](Matrix& d) { d.applyBuiltinM(symmetric, 77, 1); }},
    };
    for (const auto& [what, apply] : cases) {
        SCOPED_TRACE(what);
        clearError();
        auto d = matrix(2, 2, {1, 2, 3, 4});
        apply(*d);
        EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch);
        EXPECT_EQ(rowsOf(*d), (Cells{1, 2, 3, 4}));
        EXPECT_EQ(lastCode, 0);
    }
}

TEST_F(MatrixBuiltins, SymmetricDestinationWithASymmetricArgument) {
    TriangularMatrix d(2), n(2);
    for (int i = 0; i < 3; ++i) {
        d.cells()[i] = i + 1;
        n.cells()[i] = 10 * (i + 1);
    }
    d.applyBuiltinM(n, 77, 1);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(d.cells()[0], 110);
    EXPECT_EQ(d.cells()[1], 220);
    EXPECT_EQ(d.cells()[2], 330);
}

TEST_F(MatrixBuiltins, ANoArgumentFunctionIsEvaluatedForEveryCell) {
    auto d = matrix(2, 3, {0, 0, 0, 0, 0, 0});
    d->applyBuiltin(77, 0);
    const Cells got = rowsOf(*d);
    EXPECT_EQ(std::set<double>(got.begin(), got.end()).size(), 6u);
    EXPECT_EQ(drawCount, 6);
}

TEST_F(MatrixBuiltins, AMissingEvaluatorIsError400) {
    builtinFunctionServices().fourArgs = nullptr;
    auto d = matrix(1, 2, {1, 2});
    d->applyBuiltinMSS(*matrix(1, 2, {3, 4}), 1, 2, 77, 1);
    EXPECT_EQ(pendingErrorCode(), err::NotYetImplemented);
    EXPECT_EQ(rowsOf(*d), (Cells{1, 2}));
}

TEST_F(MatrixBuiltins, NothingRunsWhileAnErrorIsPending) {
    auto d = matrix(1, 2, {1, 2});
    raiseError(err::DivisionByZero);
    d->applyBuiltin(77, 1);
    d->applyBuiltinMMM(*d, *d, *d, 709);
    EXPECT_EQ(pendingErrorCode(), err::DivisionByZero);
    EXPECT_EQ(rowsOf(*d), (Cells{1, 2}));
}

// Through the command language's own evaluator: the square root (code 793)
// of a negative cell raises its domain error and gives NA; the applier goes
// on, and the later cells receive what the evaluator answers while an error
// is pending (NA). The error is left pending for the caller.
class MatrixBuiltinsInstalled : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

TEST_F(MatrixBuiltinsInstalled, DomainErrorsStayPendingAndEveryCellIsWritten) {
    constexpr int Sqrt = 793;
    constexpr int Abs = 700;
    auto d = matrix(1, 3, {4, -1, 9});
    d->applyBuiltin(Sqrt, 1);
    EXPECT_EQ(pendingErrorCode(), err::LogOrSqrtOfNegative);
    const Cells got = rowsOf(*d);
    EXPECT_EQ(got[0], 2);
    EXPECT_TRUE(isNA(got[1]));
    EXPECT_TRUE(isNA(got[2]));

    clearError();
    auto e = matrix(1, 3, {-2, NA, 3});
    e->applyBuiltin(Abs, 1);
    EXPECT_FALSE(errorPending());
    const Cells abs = rowsOf(*e);
    EXPECT_EQ(abs[0], 2);
    EXPECT_TRUE(isNA(abs[1]));
    EXPECT_EQ(abs[2], 3);
}

TEST_F(MatrixBuiltinsInstalled, TwoArgumentsAndDrawsThroughTheLanguage) {
    constexpr int LogX = 769; // "@LOGX"(x, base)
    constexpr int Rnd = 1319; // "@RND", a uniform draw
    auto d = matrix(1, 2, {8, 81});
    d->applyBuiltinS(2, LogX, 1);
    EXPECT_FALSE(errorPending());
    EXPECT_NEAR(rowsOf(*d)[0], 3, 1e-14);
    EXPECT_NEAR(rowsOf(*d)[1], std::log2(81.0), 1e-14);

    seedRandom(20240);
    auto draws = matrix(3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    draws->applyBuiltin(Rnd, 0);
    EXPECT_FALSE(errorPending());
    const Cells got = rowsOf(*draws);
    for (double x : got)
        EXPECT_TRUE(x >= 0 && x < 1) << x;
    EXPECT_GE(std::set<double>(got.begin(), got.end()).size(), 8u);
}

} // namespace
