// equation_array_test.cpp - equation lists: compiling, evaluation over a sample in both orders,
// coefficients, targets, the dependency graph, the Jacobian (symbolic and numeric cells) and
// the block operations, with the errors they raise.
//
// A quarterly workfile 1990:1 to 1991:4 (obs 0 to 7) with X = 1..8, Y1, Y2, Z and the
// coefficient vector C = (0.7, -1.3, 0.45). Every expected value is worked out by hand.
#include "core/na.h"
#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "expr/equation_array.h"
#include "expr/expression_compiler.h"
#include "expr/update_matrix.h"
#include "numeric/matrix.h"
#include "platform/worker_pool.h"
#include "workfile/member_list.h"
#include "workfile/series.h"

#include "quarterly_workfile_fixture.h"
#include "workfile/series_group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Target = CompileFlag::HasTarget;

class EquationArrays : public QuarterlyWorkfileTest {
  protected:
    void SetUp() override {
        QuarterlyWorkfileTest::SetUp();
        if (HasFatalFailure()) return;
        x_ = makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8});
        y1_ = makeSeries("Y1", {2, 4, 5, 9, 11, 12, 15, 17});
        y2_ = makeSeries("Y2", {3, 1, 4, 1, 5, 9, 2, 6});
        z_ = makeSeries("Z", {0.5, -1.25, 2, 0.75, -0.3, 1.5, 3, -2});
        c_ = static_cast<coefficient*>(wf_->findObject("C", 0, false))->elements();
        c_[0] = 0.7;
        c_[1] = -1.3;
        c_[2] = 0.45;
    }
    void add(RPNArray& a, const std::vector<const char*>& lines, int flags = Target) {
        for (const char* line : lines)
            a.addEquation(vstring(line), flags);
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
    }
    std::unique_ptr<List<int>> block(const std::vector<int>& members) {
        auto b = std::make_unique<List<int>>();
        for (int m : members)
            b->add(m);
        return b;
    }
    double jacobian(const RPNArray& a, int r, int c) { return a.jacobian()->value(r, c); }
    std::string second() { return std::string(pendingError.argument2.text()); }

    series* x_ = nullptr;
    series* y1_ = nullptr;
    series* y2_ = nullptr;
    series* z_ = nullptr;
    double* c_ = nullptr;
};

TEST_F(EquationArrays, AddEquationCompilesOrRefusesWithTheTextAsContext) {
    RPNArray a;
    a.addEquation(vstring("y1 = x*2"), Target);
    ASSERT_EQ(a.count(), 1);
    EXPECT_STREQ(a.equationAt(0)->text.text(), "Y1 = X*2");
    a.addEquation(vstring(""), Target); // nothing
    EXPECT_EQ(a.count(), 1);

    // Without "=" the text is a syntax error unless the flag allows it.
    a.addEquation(vstring("Y1+X"), Target);
    EXPECT_EQ(pendingErrorCode(), err::SyntaxError);
    EXPECT_NE(second().find(" in \"Y1+X\""), std::string::npos) << second();
    clearError();
    a.addEquation(vstring("y1+x"), CompileFlag::ImplicitLeftSide);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(a.count(), 2);

    // A compile error keeps its own code and gets at most 80 characters of the text.
    const std::string longText = "Y1=X+" + std::string(90, 'X').replace(0, 0, "") + "+";
    a.addEquation(vstring(longText.c_str()), Target);
    ASSERT_TRUE(errorPending());
    EXPECT_NE(second().find(" in \"" + longText.substr(0, 80) + "\""), std::string::npos)
        << second();
    clearError();
    EXPECT_EQ(a.count(), 2);

    a.swapEquations(0, 1);
    EXPECT_STREQ(a.equationAt(0)->text.text(), "Y1+X");
    a.removeLast();
    EXPECT_EQ(a.count(), 1);

    // Name resolution through a model's variable table is the solver's,
    // which is outside this system.
    series_list table(2);
    a.setOwner(&table);
    a.addEquation(vstring("Y1=X"), Target);
    EXPECT_EQ(pendingErrorCode(), err::OutsideThisSystem);
    EXPECT_STREQ(pendingError.argument1.text(), "Solving models");
    clearError();
    a.setOwnerFromModel(nullptr);
    EXPECT_EQ(pendingErrorCode(), err::OutsideThisSystem);
    clearError();
}

// Y1 = Y2(-1) + 1 and Y2 = 2 Y1 over 1990:2 to 1991:4, from Y1 = Y2 = 0. By observation each
// Y1 sees the Y2 of the observation before, just computed: Y1(t) = 2^t - 1, Y2(t) = 2 Y1(t).
// By equation Y1 is done over the whole sample with the old Y2 = 0 first: Y1 = 1, Y2 = 2.
TEST_F(EquationArrays, EvaluationOverASampleInBothOrders) {
    sample s(*wf_->currentSample());
    ASSERT_EQ(s.setFromText(vstring("1990:2 1991:4"), 0), 1);
    struct Case {
        int byEquation;
        double y1[8];
        double y2[8];
    } cases[] = {
        {0, {0, 1, 3, 7, 15, 31, 63, 127}, {0, 2, 6, 14, 30, 62, 126, 254}},
        {1, {0, 1, 1, 1, 1, 1, 1, 1}, {0, 2, 2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        for (int t = 0; t < 8; ++t)
            y1_->values()[t] = y2_->values()[t] = 0;
        RPNArray a;
        add(a, {"Y1 = Y2(-1) + 1", "Y2 = Y1 * 2"});
        a.evaluateOverSample(s, c.byEquation);
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        for (int t = 0; t < 8; ++t) {
            EXPECT_EQ(y1_->values()[t], c.y1[t]) << "order " << c.byEquation << " obs " << t;
            EXPECT_EQ(y2_->values()[t], c.y2[t]) << "order " << c.byEquation << " obs " << t;
        }
    }

    // An excluded observation is skipped: with 1991:1 (obs 4) out, the run starts again from
    // Y2(4) = 0 at obs 5.
    for (int t = 0; t < 8; ++t)
        y1_->values()[t] = y2_->values()[t] = 0;
    s.flags()[4] = 0;
    s.recount();
    RPNArray a;
    add(a, {"Y1 = Y2(-1) + 1", "Y2 = Y1 * 2"});
    a.evaluateOverSample(s, 0);
    const double y1[8] = {0, 1, 3, 7, 0, 1, 3, 7};
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(y1_->values()[t], y1[t]) << t;
}

// By observation the equations may be evaluated a block at a time only where that cannot
// show; every case gives the observation-by-observation values, worked out by hand from
// Y1 = 2, 4, 5, 9, 11, 12, 15, 17 and Y2 = 3, 1, 4, 1, 5, 9, 2, 6 before the run.
TEST_F(EquationArrays, EvaluationByObservationReadsTargetsAsTheWalkDoes) {
    struct Case {
        const char* first;
        const char* second;
        double y1[8];
        double y2[8];
    } cases[] = {
        // The first target read by the second at lags 0 and 1: both new.
        {"Y1 = X*2", "Y2 = Y1(-1) + Y1", {2, 4, 6, 8, 10, 12, 14, 16}, {NA, 6, 10, 14, 18, 22, 26, 30}},
        // The second target read by the first one observation ahead: still the old value.
        {"Y1 = Y2(1) + 1", "Y2 = X", {2, 5, 2, 6, 10, 3, 7, NA}, {1, 2, 3, 4, 5, 6, 7, 8}},
        // The first target read ahead by the second: the old value, not yet recomputed.
        {"Y1 = X", "Y2 = Y1(1)", {1, 2, 3, 4, 5, 6, 7, 8}, {4, 5, 9, 11, 12, 15, 17, NA}},
        // An equation reading its own target the observation before: a recursion.
        {"Y1 = Y1(-1) + X", "Y2 = Y1", {NA, NA, NA, NA, NA, NA, NA, NA}, {NA, NA, NA, NA, NA, NA, NA, NA}},
    };
    sample s(*wf_->currentSample());
    for (const Case& c : cases) {
        const double old1[8] = {2, 4, 5, 9, 11, 12, 15, 17}, old2[8] = {3, 1, 4, 1, 5, 9, 2, 6};
        std::copy_n(old1, 8, y1_->values());
        std::copy_n(old2, 8, y2_->values());
        RPNArray a;
        add(a, {c.first, c.second});
        a.evaluateOverSample(s, 0);
        ASSERT_FALSE(errorPending()) << c.first << ": " << errorMessageText().text();
        for (int t = 0; t < 8; ++t) {
            const double got1 = y1_->values()[t], got2 = y2_->values()[t];
            EXPECT_TRUE(isNA(c.y1[t]) ? isNA(got1) : got1 == c.y1[t]) << c.first << " Y1 obs " << t << " " << got1;
            EXPECT_TRUE(isNA(c.y2[t]) ? isNA(got2) : got2 == c.y2[t]) << c.first << " Y2 obs " << t << " " << got2;
        }
    }
}

// A failure stops the walk where it happens: by observation the first equation has been
// stored at the failing observation and nothing after it; by equation the first is done
// over the whole sample before the second fails. Observation 5 has X = 6.
TEST_F(EquationArrays, AFailedEvaluationStopsAtItsObservationInBothOrders) {
    const double old1[8] = {2, 4, 5, 9, 11, 12, 15, 17}, old2[8] = {3, 1, 4, 1, 5, 9, 2, 6};
    for (const int byEquation : {0, 1}) {
        std::copy_n(old1, 8, y1_->values());
        std::copy_n(old2, 8, y2_->values());
        RPNArray a;
        add(a, {"Y1 = X*2", "Y2 = log(5.5 - X)"});
        a.evaluateOverSample(*wf_->currentSample(), byEquation);
        EXPECT_EQ(pendingErrorCode(), err::LogOfNonPositive) << byEquation;
        clearError();
        for (int t = 0; t < 8; ++t) {
            const bool firstDone = byEquation == 1 ? true : t <= 5;
            EXPECT_EQ(y1_->values()[t], firstDone ? 2.0 * (t + 1) : old1[t]) << byEquation << " obs " << t;
            EXPECT_EQ(y2_->values()[t], t < 5 ? std::log(4.5 - t) : old2[t]) << byEquation << " obs " << t;
        }
    }
}

// The block walk over the workfile's limit of 4,000,000 observations, with a gap in the
// sample and a failure at observation f (log of a non-positive number from there on): on
// the calling thread when the second equation reads the first one observation back, on the
// worker pool when it reads it at the same observation, where the failure lies inside a
// window whose later blocks were already written and must be put back.
TEST(EquationArrayLimits, BlocksOverTheLargestWorkfile) {
    constexpr int n = 4000000;
    struct Case {
        const char* second;
        int lag;
        int fail;
    } cases[] = {
        {"Y2 = Y1(-1) + log(F - X)", -1, n - 1},
        {"Y2 = Y1 + log(F - X)", 0, 2000000},
        {"Y2 = Y1 + log(F - X)", 0, n - 1},
    };
    platform::setWorkerCount(7);
    for (const Case& c : cases) {
        clearError();
        auto* wf = new workfile;
        WorkfileList::add(wf, nullptr);
        setCurrentWorkfile(wf);
        ASSERT_EQ(wf->create(FreqUndated, vstring("1"), vstring(std::to_string(n).c_str())), 1);
        auto* x = new series(vstring("X"), 1, 1);
        auto* f = new series(vstring("F"), 1, 1);
        auto* y1 = new series(vstring("Y1"), 1, 1);
        auto* y2 = new series(vstring("Y2"), 1, 1);
        for (int t = 0; t < n; ++t) {
            x->values()[t] = t;
            f->values()[t] = c.fail - 0.5;
            y1->values()[t] = y2->values()[t] = -1;
        }
        sample s(*wf->currentSample());
        for (int t = 1000000; t < 1000100; ++t)
            s.flags()[t] = 0;
        s.recount();
        RPNArray a;
        a.addEquation(vstring("Y1 = X + 1"), Target);
        a.addEquation(vstring(c.second), Target);
        ASSERT_FALSE(errorPending());
        a.evaluateOverSample(s, 0);
        EXPECT_EQ(pendingErrorCode(), err::LogOfNonPositive) << c.second;
        clearError();
        auto included = [](int t) { return t < 1000000 || t >= 1000100; };
        for (const int t : {0, 1, 2047, 2048, 131071, 131072, 999999, 1000000, 1000099, 1000100,
                            c.fail - 1, c.fail, c.fail + 1, c.fail + 70000, n - 2, n - 1}) {
            if (t < 0 || t >= n) continue;
            const bool done = included(t) && t <= c.fail;
            EXPECT_EQ(y1->values()[t], done ? t + 1.0 : -1.0) << c.second << " obs " << t;
            const double v = y2->values()[t];
            if (!done || t == c.fail) {
                EXPECT_EQ(v, -1.0) << c.second << " obs " << t;
            } else if (c.lag == -1 && t == 0) {
                EXPECT_TRUE(isNA(v)) << t;
            } else {
                const int r = t + c.lag;
                const double y1r = included(r) ? r + 1.0 : -1.0;
                EXPECT_EQ(v, y1r + std::log(c.fail - 0.5 - t)) << c.second << " obs " << t;
            }
        }
        WorkfileList::forget(wf);
        delete wf;
        clearError();
    }
    platform::setWorkerCount(0);
}

TEST_F(EquationArrays, CoefficientListCollectsEachElementOnceInOrder) {
    RPNArray empty;
    EXPECT_EQ(empty.coefficientList(0), nullptr);
    RPNArray a;
    add(a, {"Y1 = C(2)*X + C(1)", "Y2 = C(3)*Y1 + C(1)"});
    std::unique_ptr<coef_list> list(a.coefficientList(0));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    const char* names[] = {"C(2)", "C(1)", "C(3)"};
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(list->memberName(i).text(), names[i]) << i;
    EXPECT_DOUBLE_EQ(*list->cellAddress(0, 0), -1.3);
}

// The target of an equation is its first series, or its second when the first is RESID.
TEST_F(EquationArrays, TargetsOnePerEquation) {
    RPNArray a;
    add(a, {"Y2 = X", "RESID = Z*2", "Y1 = Y1(-1) + Y2"});
    std::unique_ptr<series_list> targets(a.makeTargetList(0));
    ASSERT_NE(targets, nullptr);
    ASSERT_EQ(targets->count(), 3);
    EXPECT_EQ(targets->memberAt(0), y2_);
    EXPECT_EQ(targets->memberAt(1), z_);
    EXPECT_EQ(targets->memberAt(2), y1_);
    a.ensureTargetList();
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(a.targetList()->count(), 3);

    // An equation without a series gives no target.
    RPNArray b;
    add(b, {"Y1 = X"});
    b.addEquation(vstring("C(1) + 2"), CompileFlag::ImplicitLeftSide);
    b.ensureTargetList();
    EXPECT_EQ(pendingErrorCode(), err::InvalidEndogenousSpecification);
    EXPECT_STREQ(errorMessageText().text(), "Invalid endogenous variable specification for system");
    clearError();
}

// Y1 = Y2 + X reads target Y2; Y2 = Y1(-1) + Z reads only a lag of Y1 (no edge); Y3 = 0.5 Y3 +
// Y1 reads its own first series and Y1.
TEST_F(EquationArrays, DependencyGraphAndDuplicateTargets) {
    makeSeries("Y3", {1, 1, 1, 1, 1, 1, 1, 1});
    RPNArray a;
    add(a, {"Y1 = Y2 + X", "Y2 = Y1(-1) + Z", "Y3 = 0.5*Y3 + Y1"});
    SparseGraph g;
    a.buildDependencyGraph(g);
    ASSERT_FALSE(errorPending());
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {2, 0}, {2, 2}};
    EXPECT_EQ(g.edges(), expected);
    EXPECT_EQ(g.source, &a);

    struct Case {
        std::vector<const char*> lines;
        const char* name;
        const char* where;
    } cases[] = {
        {{"Y1 = X", "Y2 = Z", "Y1 = Z*2"}, "Y1", ".  Duplicates are in equations 1 and 3"},
        {{"TEMP_Q = X", "TEMP_Q = Z"}, "Q", ".  Duplicates are in equations 1 and 2"},
    };
    makeSeries("TEMP_Q", {0, 0, 0, 0, 0, 0, 0, 0});
    for (const Case& c : cases) {
        RPNArray d;
        add(d, c.lines);
        SparseGraph dg;
        d.buildDependencyGraph(dg);
        EXPECT_EQ(pendingErrorCode(), err::DependentInSeveralEquations);
        EXPECT_STREQ(pendingError.argument1.text(), c.name);
        EXPECT_STREQ(pendingError.argument2.text(), c.where);
        clearError();
    }
}

// r0 = Y1 - (C(1) + C(2) Y2 + X): d/dY1 = 1, d/dY2 = -C(2).
// r1 = Y2 - (C(3) Y1^2 + Z):      d/dY1 = -2 C(3) Y1, d/dY2 = 1.
// At obs 3 (Y1 = 9): [1, 1.3; -8.1, 1], |det| = 1 + 1.3 x 8.1 = 11.53.
TEST_F(EquationArrays, JacobianSymbolicAndNumericCellsAgree) {
    const double expected[2][2] = {{1, 1.3}, {-8.1, 1}};
    for (int analytic = 0; analytic <= 1; ++analytic) {
        RPNArray a;
        add(a, {"Y1=C(1)+C(2)*Y2+X", "Y2=C(3)*Y1^2+Z"});
        a.buildJacobian(analytic);
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        const UpdateMatrix& j = *a.jacobian();
        EXPECT_EQ(j.cellKind(0, 0), 2);
        EXPECT_EQ(j.cellKind(1, 1), 2);
        EXPECT_EQ(j.cellKind(0, 1), analytic ? 3 : 0);
        EXPECT_EQ(j.cellKind(1, 0), analytic ? 5 : 0);
        EXPECT_EQ(a.jacobianNumeric(), analytic ? 0 : 1);
        EXPECT_FALSE(a.checkJacobianColumns());
        a.evaluateJacobianCoefTerms();
        a.evaluateJacobianAt(3, 1e-5, 1e-9, 0);
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                EXPECT_NEAR(jacobian(a, r, c), expected[r][c], 1e-6)
                    << "analytic " << analytic << " cell " << r << "," << c;
        EXPECT_NEAR(a.jacobianAbsDeterminant(), 11.53, 1e-6);

        // A new coefficient: the coefficient-only cell follows after evaluateJacobianCoefTerms
        // (a positive observation skips it); a numeric cell follows at once.
        c_[1] = 0.5;
        a.evaluateJacobianAt(3, 1e-5, 1e-9, 0);
        EXPECT_NEAR(jacobian(a, 0, 1), analytic ? 1.3 : -0.5, 1e-6);
        a.evaluateJacobianCoefTerms();
        a.evaluateJacobianAt(3, 1e-5, 1e-9, 0);
        EXPECT_NEAR(jacobian(a, 0, 1), -0.5, 1e-6);
        c_[1] = -1.3;
    }
}

// Linear with numbers only: every cell is symbolic even without analytic derivatives.
TEST_F(EquationArrays, LinearModelJacobianHasOnlyNumbers) {
    RPNArray a;
    add(a, {"Y1 = 0.5*Y2 + X", "Y2 = -2*Y1 + Z"});
    a.buildJacobian(0);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(a.jacobianNumeric(), 0);
    EXPECT_TRUE(a.checkJacobianColumns());
    const double expected[2][2] = {{1, -0.5}, {2, 1}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(jacobian(a, r, c), expected[r][c]);
    EXPECT_DOUBLE_EQ(a.jacobianAbsDeterminant(), 2);
}

// Own parameters reach the symbolic layer as their values, so the cells are
// numbers: r0 = Y1 - (0.5 Y2 + X), r1 = Y2 - (Z + 3 Y1) (the "-" before the
// value -3 flips), |det| of [1, -0.5; -3, 1] = |1 - 1.5| = 0.5.
TEST_F(EquationArrays, OwnParametersEnterTheJacobianAsNumbers) {
    RPNArray a;
    add(a, {"Y1 = @COEF(1, 0.5)*Y2 + X", "Y2 = Z - @COEF(1, -3)*Y1"});
    a.buildJacobian(0);
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_EQ(a.jacobianNumeric(), 0);
    const double expected[2][2] = {{1, -0.5}, {-3, 1}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(jacobian(a, r, c), expected[r][c]) << r << "," << c;
    EXPECT_DOUBLE_EQ(a.jacobianAbsDeterminant(), 0.5);
}

// @MOD has no analytic derivative in the symbolic layer: the cell stays unset even with
// analytic derivatives and is computed numerically: d/dY1 of Y2 - (@MOD(Y1, 7) C(3) + Z) is
// -C(3) = -0.45 where Y1 = 2 (obs 0), away from the steps of @MOD.
TEST_F(EquationArrays, CellsWithoutAnalyticDerivativeAreNumeric) {
    RPNArray a;
    add(a, {"Y1=C(1)+C(2)*Y2+X", "Y2=@MOD(Y1,7)*C(3)+Z"});
    a.buildJacobian(1);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(a.jacobian()->cellKind(1, 0), 0);
    EXPECT_EQ(a.jacobianNumeric(), 1);
    a.evaluateJacobianCoefTerms();
    a.evaluateJacobianAt(0, 1e-5, 1e-9, 0);
    ASSERT_FALSE(errorPending());
    EXPECT_NEAR(jacobian(a, 1, 0), -0.45, 1e-6);
    EXPECT_NEAR(jacobian(a, 0, 1), 1.3, 1e-12);
}

TEST_F(EquationArrays, NumericJacobianErrorsNameTheEquation) {
    // A missing value of the variable: the evaluator's 704 with the residual text.
    {
        RPNArray a;
        add(a, {"Y1=C(1)+C(2)*Y2+X", "Y2=C(3)*Y1^2+Z"});
        a.buildJacobian(0);
        y2_->values()[3] = NA;
        a.evaluateJacobianAt(3, 1e-5, 1e-9, 0);
        EXPECT_EQ(pendingErrorCode(), err::MissingValueFound);
        EXPECT_EQ(second(), "in evaluating \n  \"Y1-(C(1)+C(2)*Y2+X)\"");
        clearError();
        y2_->values()[3] = 1;
    }
    // NA without an error (Z is NA): 633 naming the variable, the text cut at 64 characters.
    {
        RPNArray a;
        std::string tail;
        for (int k = 0; k < 20; ++k)
            tail += "+0*X";
        const std::string line = "Y2=C(3)*Y1^2+Z" + tail;
        add(a, {"Y1=C(1)+C(2)*Y2+X", line.c_str()});
        a.buildJacobian(0);
        z_->values()[2] = NA;
        a.evaluateJacobianAt(2, 1e-5, 1e-9, 0);
        EXPECT_EQ(pendingErrorCode(), err::CannotComputeDerivative);
        const std::string residual = "Y2-(C(3)*Y1^2+Z" + tail + ")";
        EXPECT_EQ(second(),
                  "of variable Y1 in equation \n  \"" + residual.substr(0, 64) + " . . .\"");
        EXPECT_STREQ(errorMessageText().text(), ("Cannot compute derivative " + second()).c_str());
        clearError();
    }
    // Random draws in a derivative.
    {
        RPNArray a;
        add(a, {"Y1=C(1)+C(2)*Y2+X", "Y2=C(3)*Y1*NRND+Z"});
        a.buildJacobian(1);
        EXPECT_EQ(pendingErrorCode(), err::RandomGeneratorsNotAllowed);
        EXPECT_EQ(second(), "in system or model specification");
        clearError();
    }
}

// Linear system J = [1, -0.5; 2, 1]. At obs 1 (Y1 4, Y2 1, X 2, Z -1.25) the residuals are
// f0 = 4 - 0.5 - 2 = 1.5 and f1 = 1 + 8 + 1.25 = 10.25; the gradient of f0^2 + f1^2 by the
// targets is 2 (f0 J(0, b) + f1 J(1, b)) = (44, 19).
TEST_F(EquationArrays, BlocksGradientAndResiduals) {
    RPNArray a;
    add(a, {"Y1 = 0.5*Y2 + X", "Y2 = -2*Y1 + Z"});
    a.prepareBlock(*block({}), 0);
    EXPECT_EQ(a.gradient(), nullptr);
    EXPECT_EQ(a.jacobian(), nullptr);

    const auto bothList = block({0, 1});
    const List<int>& both = *bothList;
    a.prepareBlock(both, 0);
    ASSERT_NE(a.gradient(), nullptr);
    EXPECT_EQ(a.blockNumeric(), 0);
    a.blockGradientAt(both, 1, 1e-5, 1e-9, 0);
    ASSERT_FALSE(errorPending());
    EXPECT_DOUBLE_EQ(a.gradient()->elements()[0], 44);
    EXPECT_DOUBLE_EQ(a.gradient()->elements()[1], 19);
    EXPECT_DOUBLE_EQ(a.blockSumOfSquares(1, both), 1.5 * 1.5 + 10.25 * 10.25);

    // Y1(1) := 3, Y2(1) := 2: f0 = 3 - 1 - 2 = 0, f1 = 2 + 6 + 1.25 = 9.25.
    const double values[2] = {3, 2};
    EXPECT_DOUBLE_EQ(a.residualsAtValues(1, both, values), 9.25 * 9.25);
    EXPECT_EQ(y1_->values()[1], 3);
    EXPECT_EQ(y2_->values()[1], 2);

    Matrix m(2, 2);
    a.copyJacobianBlock(m, *block({1, 0}));
    EXPECT_EQ(*m.cellAddress(0, 0), 1);
    EXPECT_EQ(*m.cellAddress(1, 0), 2);
    EXPECT_EQ(*m.cellAddress(0, 1), -0.5);

    // A nonlinear block needs numeric cells only where its own cells are unset.
    RPNArray n;
    add(n, {"Y1=C(1)+C(2)*Y2+X", "Y2=C(3)*Y1^2+Z"});
    n.ensureJacobian(*block({1}), 0);
    EXPECT_EQ(n.blockNumeric(), 0);
    n.ensureJacobian(both, 0);
    EXPECT_EQ(n.blockNumeric(), 1);
    n.evaluateJacobianBlockAt(both, 3, 1e-5, 1e-9, 0);
    EXPECT_NEAR(jacobian(n, 1, 0), -8.1, 1e-6);
}

TEST_F(EquationArrays, RangeCheckAndCopiesReachResidualForms) {
    RPNArray a;
    add(a, {"Y1 = Y2 + X", "Y2 = Z*2"});
    a.compileResidualForms();
    ASSERT_FALSE(errorPending());
    ASSERT_NE(a.equationAt(0)->residual, nullptr);
    a.setRangeCheck(0);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(a.equationAt(k)->outOfRangeNA, 0);
        EXPECT_EQ(a.equationAt(k)->residual->outOfRangeNA, 0);
    }
    RPNArray b;
    b.copyFrom(a);
    ASSERT_EQ(b.count(), 2);
    EXPECT_NE(b.equationAt(0), a.equationAt(0));
    EXPECT_NE(b.equationAt(0)->residual, a.equationAt(0)->residual);
    EXPECT_STREQ(b.equationAt(1)->text.text(), "Y2 = Z*2");
    const auto* members = b.equationSeries(0, 1);
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->size(), 3u); // Y1, Y2, X
}

TEST(IntLists, RemoveAtShiftsAndRefusesOutsideTheList) {
    clearError();
    List<int> list;
    for (int v : {4, 5, 6})
        list.add(v);
    removeIntAt(list, 1);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.at(1), 6);
    removeIntAt(list, 2);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
}

TEST(SplitEquationText, PartsAndBracketErrors) {
    clearError();
    vstring left, right, bracket, tail;
    splitEquationText(vstring("Y = C(1) + X, [AR(1) = C(2)] @ Z W"), left, right, bracket, tail);
    EXPECT_STREQ(left.text(), "Y");
    EXPECT_STREQ(right.text(), "C(1) + X");
    EXPECT_STREQ(bracket.text(), "AR(1) = C(2)");
    EXPECT_STREQ(tail.text(), "Z W");
    splitEquationText(vstring("Y = X + [AR(1)"), left, right, bracket, tail);
    EXPECT_EQ(pendingErrorCode(), err::UnmatchedBrackets);
    clearError();
    splitEquationText(vstring("Y = [AR(1)] + X"), left, right, bracket, tail);
    EXPECT_EQ(pendingErrorCode(), err::IllegalBracketSyntax);
    clearError();
}

} // namespace
