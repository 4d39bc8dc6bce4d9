// equation_operations_test.cpp - queries and derived forms of compiled equations: linearity in
// the coefficients, lags of the dependent variable, numeric derivatives, residual forms and
// series, spaced texts and the symbols an equation names.
//
// Each test works in a quarterly workfile 1990:1 to 1991:4 of its own with X = 1..8, Y, a
// series N with NAs, and the coefficient vector C. Values are computed by hand.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "expr/compiled_code.h"
#include "expr/expression_compiler.h"
#include "expr/stack_evaluator.h"
#include "numeric/matrix.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quarterly_workfile_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class EquationOperations : public QuarterlyWorkfileTest {
  protected:
    void SetUp() override {
        QuarterlyWorkfileTest::SetUp();
        if (HasFatalFailure()) return;
        makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8});
        makeSeries("Y", {2, 4, 5, 9, 11, 12, 15, 17});
        makeSeries("N", {1, NA, 3, 0, 5, NA, 7, 8});
        c_ = static_cast<coefficient*>(wf_->findObject("C", 0, false))->elements();
    }
    series* found(const char* name) {
        return static_cast<series*>(wf_->findObject(name, 0, false));
    }
    void compile(RPNequation& eq, const char* text, int flags = 0) {
        parseAndCompile(eq, vstring(text), flags);
        ASSERT_FALSE(errorPending()) << text << ": error " << pendingErrorCode();
        eq.bindData();
    }

    double* c_ = nullptr;
};

TEST_F(EquationOperations, LinearityInTheCoefficients) {
    struct Case {
        const char* formula;
        int nonlinear;
    } cases[] = {
        {"X", 0},
        {"C(1)+C(2)*X", 0},
        {"C(1)-X*C(2)", 0},
        {"-C(1)*X+X^2", 0},
        {"C(1)/X", 0},
        {"(C(1)+C(2))*X", 0},
        {"C(1)*C(2)", 1},
        {"X/C(1)", 1},
        {"LOG(C(1))", 1},
        {"C(1)^2", 1},
        {"X^C(1)", 1},
        {"C(1)*X^C(2)", 1},
        {"@MOD(C(1), 2)", 1},
        {"C(1) > X", 1},
        {"(C(1)+X)*(C(2)+X)", 1},
    };
    for (const Case& c : cases) {
        RPNequation eq;
        compile(eq, c.formula);
        EXPECT_EQ(eq.isNonlinearInCoefs(), c.nonlinear) << c.formula;
    }
}

TEST_F(EquationOperations, LongestLagOfTheDependent) {
    struct Case {
        const char* text;
        int lag;
    } cases[] = {
        {"Y = X", 0},
        {"Y = Y(-1) + Y(-3) + X(-5)", 3},
        {"Y = X(-2) + Y(-1)", 1},
    };
    for (const Case& c : cases) {
        RPNequation eq;
        compile(eq, c.text, CompileFlag::SeriesAssignment);
        EXPECT_EQ(eq.maxLagOfDependent(), c.lag) << c.text;
        EXPECT_EQ(eq.targetObject(), found("Y"));
    }
    RPNequation plain;
    compile(plain, "X + 1");
    EXPECT_EQ(plain.targetObject(), nullptr);
}

// f = C(1)^3 at C(1) = 1 with a relative step of 0.1: h = 0.1, the central difference
// is 3 b^2 + h^2 = 3.01, with h/2 it is 3.0025, and Richardson gives (4 * 3.0025 - 3.01) / 3 = 3.
TEST_F(EquationOperations, NumericDerivativeByCoefficient) {
    RPNequation eq;
    compile(eq, "C(1)^3 + 0*X");
    c_[0] = 1;
    EXPECT_NEAR(eq.numericDerivative(vstring("C(1)"), 0, 0.1, 1e-9, true), 3.01, 1e-12);
    EXPECT_NEAR(eq.numericDerivative(vstring("c(1)"), 0, 0.1, 1e-9, false), 3.0, 1e-12);
    EXPECT_EQ(c_[0], 1.0); // the element has its value back
    // At 0 the step is the minimum step: ((h)^3 - (-h)^3) / 2h = h^2.
    c_[0] = 0;
    EXPECT_NEAR(eq.numericDerivative(vstring("C(1)"), 0, 0.1, 0.5, true), 0.25, 1e-12);
    // A coefficient the code does not read, and an NA coefficient, give NA.
    EXPECT_TRUE(isNA(eq.numericDerivative(vstring("C(2)"), 0, 1e-5, 1e-9, true)));
    c_[0] = NA;
    EXPECT_TRUE(isNA(eq.numericDerivative(vstring("C(1)"), 0, 1e-5, 1e-9, true)));
    EXPECT_FALSE(errorPending());
}

TEST_F(EquationOperations, NumericDerivativeByVariable) {
    RPNequation eq;
    compile(eq, "N^2 + X(-1)");
    // d/dN of N^2 at N = 3 (observation 2) is 6; d/dX(-1) is 1.
    EXPECT_NEAR(eq.numericDerivativeByVariable(0, 2, 1e-5, 1e-9, false), 6.0, 1e-8);
    EXPECT_NEAR(eq.numericDerivativeByVariable(1, 2, 1e-5, 1e-9, false), 1.0, 1e-8);
    EXPECT_EQ(found("N")->values()[2], 3.0);
    EXPECT_TRUE(isNA(eq.numericDerivativeByVariable(0, 1, 1e-5, 1e-9, false)));
    EXPECT_EQ(pendingErrorCode(), err::MissingValueFound);
    EXPECT_STREQ(pendingError.argument2.text(), "in computation of numeric derivative");
}

TEST_F(EquationOperations, ResidualFormAndResidualSeries) {
    RPNequation eq;
    compile(eq, "Y = C(1) + C(2)*X", CompileFlag::SeriesAssignment);
    // A model line keeps its " @ " tail and may carry a comment.
    eq.text = vstring("Y = C(1) + C(2)*X @ tail text 'fitted");
    compileResidualForm(eq);
    ASSERT_FALSE(errorPending());
    EXPECT_STREQ(eq.atTail.text(), "tail text");
    RPNequation& r = eq.residualForm();
    ASSERT_NE(&r, &eq);
    EXPECT_STREQ(r.text.text(), "Y -( C(1) + C(2)*X )");
    c_[0] = 1;
    c_[1] = 2;
    r.bindData();
    // Y - (1 + 2 X) at observation 3: 9 - 9 = 0; at observation 6: 15 - 15 = 0; at 0: 2 - 3.
    EXPECT_EQ(evaluateAt(r, 0), -1.0);
    EXPECT_EQ(evaluateAt(r, 3), 0.0);

    // An equation without "=" is its own residual form.
    RPNequation own;
    compile(own, "Y - C(1)");
    compileResidualForm(own);
    EXPECT_EQ(&own.residualForm(), &own);

    // The residual series over 1990:2 1991:3: target minus value, NA outside.
    std::unique_ptr<series> out(series::makeUnnamed(8, 0.0));
    sample s(*wf_->currentSample());
    ASSERT_EQ(s.setFromText(vstring("1990:2 1991:3"), 0), 1);
    eq.residualSeries(*out, s);
    const double expected[] = {NA, 4 - 5.0, 5 - 7.0, 9 - 9.0, 11 - 11.0, 12 - 13.0, 15 - 15.0, NA};
    for (int t = 0; t < 8; ++t) {
        if (isNA(expected[t]))
            EXPECT_TRUE(isNA(out->values()[t])) << t;
        else
            EXPECT_EQ(out->values()[t], expected[t]) << t;
    }
}

TEST_F(EquationOperations, SpacedText) {
    struct Case {
        const char* text;
        const char* spaced;
    } cases[] = {
        {"Y=C(1)+C(2)*X", "Y = C(1) + C(2) * X"},
        {"Y=-X/2", "Y = - X / 2"},
        {"LOG(-X)+1E-3*X(-1)", "LOG(-X) + 1E-3 * X(-1)"},
        {"@MOD(X,2)>=1  AND   X<=3", "@MOD(X , 2)>=1 AND X<=3"},
        {"Y = \"a+b\"+X", "Y = \"a+b\" + X"},
    };
    for (const Case& c : cases) {
        RPNequation eq;
        eq.text = vstring(c.text);
        EXPECT_STREQ(eq.spacedText().text(), c.spaced) << c.text;
    }
}

TEST_F(EquationOperations, SymbolsOfClass) {
    RPNequation eq;
    compile(eq, "Y = C(2)*X(-1) + C(1) + LOG(X) + N", CompileFlag::SeriesAssignment);
    EXPECT_STREQ(eq.symbolsOfClass(TypeSeries).text(), "N X Y");
    EXPECT_STREQ(eq.symbolsOfClass(TypeCoef).text(), "C");
    EXPECT_STREQ(eq.symbolsOfClass(TypeScalar).text(), "");
}

} // namespace
