// line_searcher_test.cpp - the one-variable root searcher (bracketing, Brent's method), solving a
// compiled equation for its target at one observation, model variables with their add factors,
// and the Jacobian rows of recursive blocks.
//
// Roots are known in closed form (sqrt 2, ln 10, pi, the omega constant W(1), the real root of
// x^3 - 2x - 5, the fixed point of cos); y + exp(y) = x is solved by y = x - W(exp(x)), with W the
// Lambert W function. Add-factor values are worked by hand.
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "expr/compiled_code.h"
#include "expr/equation_array.h"
#include "expr/expression_compiler.h"
#include "expr/line_searcher.h"
#include "expr/mod_series.h"
#include "expr/rpn_searcher.h"
#include "expr/stack_evaluator.h"
#include "expr/update_matrix.h"

#include "quarterly_workfile_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class FunctionSearcher : public LineSearcher {
  public:
    explicit FunctionSearcher(std::function<double(double)> g) : g_(std::move(g)) {}
    double valueAt(double x) override { return g_(x); }

  private:
    std::function<double(double)> g_;
};

struct RootCase {
    const char* name;
    std::function<double(double)> f;
    double low, high, root;
};

TEST(LineSearcher, BrentFindsKnownRootsWithin1e12) {
    const double pi = 3.14159265358979323846;
    const std::vector<RootCase> cases = {
        {"x^2 - 2", [](double x) { return x * x - 2; }, 0, 2, 1.41421356237309504880},
        {"exp(x) - 10", [](double x) { return std::exp(x) - 10; }, 0, 5, 2.30258509299404568402},
        {"sin(x)", [](double x) { return std::sin(x); }, 3, 4, pi},
        {"x exp(x) - 1", [](double x) { return x * std::exp(x) - 1; }, 0, 1, 0.56714329040978387300},
        {"x^3 - 2x - 5", [](double x) { return x * x * x - 2 * x - 5; }, 2, 3, 2.09455148154232659148},
        {"cos(x) - x", [](double x) { return std::cos(x) - x; }, 0, 1, 0.73908513321516064166},
        {"steep 1e10 (x - 1)", [](double x) { return 1e10 * (x - 1); }, 0, 3, 1},
        {"triple root (x - 1)^3", [](double x) { return (x - 1) * (x - 1) * (x - 1); }, -2, 3, 1},
        {"root at an end", [](double x) { return x - 4; }, 4, 9, 4},
    };
    for (const RootCase& c : cases) {
        clearError();
        FunctionSearcher s(c.f);
        const double root = s.brentSolve(c.low, c.high);
        ASSERT_FALSE(errorPending()) << c.name;
        EXPECT_NEAR(root, c.root, 1e-12) << c.name;
        EXPECT_LT(s.evaluations(), 200) << c.name;
        // The bracketing step from inside the bracket finds one the solve accepts.
        const LineBracket ends = s.bracket(0.5 * (c.low + c.high));
        ASSERT_FALSE(isNA(ends.low)) << c.name;
        EXPECT_NEAR(s.brentSolve(ends.low, ends.high), c.root, 1e-12) << c.name;
    }
}

TEST(LineSearcher, NoBracketGivesNAWithoutAnError) {
    clearError();
    FunctionSearcher positive([](double x) { return x * x + 1; });
    const LineBracket ends = positive.bracket(0.0);
    EXPECT_TRUE(isNA(ends.low));
    EXPECT_TRUE(isNA(ends.high));
    // Ends of one sign, or an NA end, are no bracket either.
    EXPECT_TRUE(isNA(positive.brentSolve(-1, 1)));
    EXPECT_TRUE(isNA(positive.brentSolve(NA, 1)));
    EXPECT_FALSE(errorPending());
    // NA where the function has no value: the walk goes on past it.
    FunctionSearcher logarithm([](double x) { return x > 0 ? std::log(x) - 1 : NA; });
    const LineBracket found = logarithm.bracket(0.5);
    ASSERT_FALSE(isNA(found.low));
    EXPECT_NEAR(logarithm.brentSolve(found.low, found.high), std::exp(1.0), 1e-12);
}

TEST(LineSearcher, ASignChangeWithoutARootGivesError1031) {
    // A jump: the bracket closes on it and the iterations run out.
    clearError();
    FunctionSearcher jump([](double x) { return x < 0.3 ? -1.0 : 1.0; });
    EXPECT_TRUE(isNA(jump.brentSolve(0, 1)));
    EXPECT_EQ(pendingErrorCode(), err::UnableToFindSolution);
    EXPECT_EQ(jump.evaluations(), 2 + LineSearcher::MaxBrentIterations);
    // Points without a value inside the bracket (a pole, a hole of NA) stop
    // the solve at once.
    struct Case {
        const char* name;
        std::function<double(double)> f;
    } cases[] = {
        {"pole 1/(x - 0.3)", [](double x) { return 1 / (x - 0.3); }},
        {"NA from 0.2 to 0.8", [](double x) { return x > 0.2 && x < 0.8 ? NA : x - 0.5; }},
    };
    for (const Case& c : cases) {
        clearError();
        FunctionSearcher s(c.f);
        EXPECT_TRUE(isNA(s.brentSolve(0, 1))) << c.name;
        EXPECT_EQ(pendingErrorCode(), err::UnableToFindSolution) << c.name;
        EXPECT_LT(s.evaluations(), LineSearcher::MaxBrentIterations) << c.name;
    }
    clearError();
}

class CompiledSearch : public QuarterlyWorkfileTest {
  protected:
    void SetUp() override {
        QuarterlyWorkfileTest::SetUp();
        if (HasFatalFailure()) return;
        x_ = makeSeries("X", {2, 0.5, 5, -3, 1, 1, 1, 1});
        y_ = makeSeries("Y", {NA, 7, -1, 0, NA, NA, NA, NA});
    }
    void compile(RPNequation& eq, const char* text, int flags = CompileFlag::HasTarget) {
        parseAndCompile(eq, vstring(text), flags);
        ASSERT_FALSE(errorPending()) << text << ": error " << pendingErrorCode();
        eq.bindData();
    }
    series* x_ = nullptr;
    series* y_ = nullptr;
};

// y + exp(y) = x solved for y at one observation: y = x - W(exp(x)). The
// start is the target's value there (0 for NA); the other observations keep
// theirs.
TEST_F(CompiledSearch, SolvesForTheTargetAtOneObservation) {
    RPNequation eq;
    compile(eq, "Y = X - EXP(Y)");
    const double expected[] = {0.44285440100238858314, -0.26624860816175025888, 1.30655864103935019568,
                               -3.04747849102486547564};
    for (int t = 0; t < 4; ++t) {
        const std::vector<double> before(y_->values(), y_->values() + 8);
        RPNSearcher searcher(eq, t);
        ASSERT_EQ(searcher.solve(), 1) << t;
        ASSERT_FALSE(errorPending());
        EXPECT_NEAR(y_->values()[t], expected[t], 1e-12) << t;
        for (int u = 0; u < 8; ++u)
            if (u != t) {
                EXPECT_EQ(std::memcmp(&before[u], &y_->values()[u], sizeof(double)), 0) << u;
            }
    }
}

// y - log(y) is at least 1, so y = log(y) - 5 has no root: no bracket, the
// target keeps its value and no error is left (the log's domain errors on
// the way count as points without a value).
TEST_F(CompiledSearch, NoRootLeavesTheTargetAsItWas) {
    RPNequation eq;
    compile(eq, "Y = LOG(Y) - 5");
    RPNSearcher searcher(eq, 1);
    EXPECT_EQ(searcher.solve(), 0);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(y_->values()[1], 7);
}

// The add-factor operations after the program's body read the model
// variable: A = 1, NA, 3 ..., fixed adjustment 0.5, X = 2, 0.5, 5.
TEST_F(CompiledSearch, AddFactorCodesReadTheModelVariable) {
    series* a = makeSeries("A", {1, NA, 3, 4, 5, 6, 7, 8});
    ModSeries variable(vstring("X"));
    ASSERT_FALSE(errorPending());
    variable.addFactor = a;
    variable.fixedAdjustment = 0.5;
    struct Case {
        std::int32_t code;
        int kind;
        int on;
        bool withVariable;
        double at0, at1, at2; // X = 2, 0.5, 5; A = 1, NA, 3
    } cases[] = {
        {op::AddFactor1, 1, 1, true, 3.5, 1.0, 8.5},
        {op::SubFactor1, 1, 1, true, 0.5, 0.0, 1.5},
        {op::AddFactor1, 2, 1, true, 2.5, 1.0, 5.5},   // the fixed adjustment only
        {op::AddFactor1, 1, 0, true, 2.5, 1.0, 5.5},   // add factors off
        {op::AddFactor2, 2, 1, true, 3.0, 0.5, 8.0},
        {op::SubFactor2, 2, 1, true, 1.0, 0.5, 2.0},
        {op::AddFactor2, 1, 1, true, 2.0, 0.5, 5.0},
        {op::AddFactor2, 2, 0, true, 2.0, 0.5, 5.0},
        {op::AddFactor1, 1, 1, false, 2.0, 0.5, 5.0},  // outside a model
        {op::SubFactor2, 0, 1, true, 2.0, 0.5, 5.0},   // no add factor
    };
    for (const Case& c : cases) {
        RPNequation eq;
        compile(eq, "X", 0);
        // The operation goes in before the end code, as normalisation puts it.
        const int end = eq.code[0];
        eq.code.insert(eq.code.begin() + end, c.code);
        eq.code[0] = end + 1;
        eq.code[1] += 1;
        eq.bindData();
        variable.addFactorKind = c.kind;
        eq.modelVariable = c.withVariable ? &variable : nullptr;
        eq.addFactorsOn = c.on;
        const double expected[] = {c.at0, c.at1, c.at2};
        double block[3];
        std::uint16_t errors[3];
        EXPECT_FALSE(evaluateBlock(eq, 0, 3, block, errors));
        for (int t = 0; t < 3; ++t) {
            EXPECT_DOUBLE_EQ(evaluateAt(eq, t), expected[t]) << c.code << " kind " << c.kind << " t " << t;
            EXPECT_DOUBLE_EQ(block[t], expected[t]) << "block " << c.code << " t " << t;
        }
        ASSERT_FALSE(errorPending());
    }
    // NA stays NA.
    RPNequation eq;
    compile(eq, "NA", 0);
    eq.code.insert(eq.code.begin() + eq.code[0], op::AddFactor1);
    eq.code[0] += 1;
    eq.code[1] += 1;
    eq.modelVariable = &variable;
    variable.addFactorKind = 1;
    EXPECT_TRUE(isNA(evaluateAt(eq, 0)));
}

// The Jacobian analysis leaves the rows of equations in recursive blocks
// unset; the other rows are derived as before (the linear model of the
// equation list tests: row 1 of [1, -0.5; 2, 1]).
TEST_F(CompiledSearch, JacobianSkipsEquationsOfRecursiveBlocks) {
    makeSeries("Y1", {1, 2, 3, 4, 5, 6, 7, 8});
    makeSeries("Y2", {1, 2, 3, 4, 5, 6, 7, 8});
    makeSeries("Z", {1, 2, 3, 4, 5, 6, 7, 8});
    ModSeries recursive(vstring("Y1")), simultaneous(vstring("Y2"));
    recursive.inRecursiveBlock = 1;
    RPNArray a;
    a.addEquation(vstring("Y1 = 0.5*Y2 + X"), CompileFlag::HasTarget);
    a.addEquation(vstring("Y2 = -2*Y1 + Z"), CompileFlag::HasTarget);
    ASSERT_FALSE(errorPending());
    a.equationAt(0)->modelVariable = &recursive;
    a.equationAt(1)->modelVariable = &simultaneous;
    a.buildJacobian(0);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(a.jacobian()->cellKind(0, 0), KindNoValue);
    EXPECT_EQ(a.jacobian()->cellKind(0, 1), KindNoValue);
    EXPECT_EQ(a.jacobian()->value(1, 0), 2);
    EXPECT_EQ(a.jacobian()->value(1, 1), 1);
    EXPECT_EQ(a.jacobianNumeric(), 1);
}

} // namespace
