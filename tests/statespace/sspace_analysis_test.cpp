// sspace_analysis_test.cpp - the analysis of state space specifications into their system
// matrices: the messages of every rule, the order of the error and state columns, the
// combined disturbance variance, the coefficient and regressor lists, and the system
// matrices with their stationary initial state.
#include "workfile_file_fixture.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "statespace/ss_spec.h"
#include "statespace/sspace_analysis.h"
#include "statespace/state_space.h"
#include "workfile/series.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

class SspaceAnalysisTest : public WorkfileFileTest {
  protected:
    SspaceAnalysisTest() : WorkfileFileTest("quarix-sspace-analysis-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        annualWorkfile("1951", "2000");
        for (const char* name : {"Y", "X", "Z", "W"})
            new series(vstring(name), 1, 1);
        ASSERT_EQ(pendingErrorCode(), 0);
    }
    void setCoefs(std::initializer_list<double> values) {
        auto* c = static_cast<coefficient*>(currentWorkfile()->findObject("C", 0, false));
        ASSERT_NE(c, nullptr);
        int i = 0;
        for (double v : values)
            c->elements()[i++] = v;
    }
    // Analyses the text and builds the system matrices at observation 0;
    // the message of the pending error (cleared), "" when none.
    std::string build(const char* text) {
        ss_.setText(text, static_cast<std::uint32_t>(std::strlen(text)));
        analysis_ = std::make_unique<SspaceAnalysis>(ss_);
        analysis_->analyse();
        spec_ = analysis_->makeSystem(0);
        std::string message = errorMessageText().text();
        code_ = pendingErrorCode();
        clearError();
        return message;
    }
    StateSpace ss_;
    std::unique_ptr<SspaceAnalysis> analysis_;
    std::unique_ptr<ss_spec> spec_;
    int code_ = 0;
};

// One row per message of the analysis.
TEST_F(SspaceAnalysisTest, EachRuleHasItsMessage) {
    const struct {
        const char* text;
        int code;
        const char* message;
    } cases[] = {
        {"@state log(sv1) = sv1(-1)\r\ny = sv1 + [var = 1]\r\n", err::NotAllowed,
         "Expressions not allowed for state dependent variable in equation "
         "\"@STATE LOG(SV1) = SV1(-1)\""},
        {"@state sv1 = sv1(-1)\r\n@state sv1 = 0.5*sv1(-1)\r\ny = sv1 + [var = 1]\r\n",
         err::InvalidOrDuplicateSpecification,
         "Invalid or duplicate specification for state dependent variable in equation "
         "\"@STATE SV1 = 0.5*SV1(-1)\""},
        {"@state sv1(-1) = sv1(-1)\r\ny = sv1 + [var = 1]\r\n", err::InvalidLagsOrLeads,
         "Invalid lags or leads for state dependent variable in equation "
         "\"@STATE SV1(-1) = SV1(-1)\""},
        {"@state c = c(-1) + [var = 1]\r\ny = c + [var = 1]\r\n", err::ExistsWithDifferentType,
         "State variable \"C\" already exists and is a different type in the workfile"},
        {"@ename e1+\r\n@state sv1 = sv1(-1)\r\ny = sv1 + [var = 1]\r\n", err::SyntaxError,
         "Syntax error in named error definition"},
        {"@ename 1\r\n@state sv1 = sv1(-1)\r\ny = sv1 + [var = 1]\r\n", err::IsNotA,
         "\"1\" is not a valid name for error term"},
        {"@ename sv1\r\n@state sv1 = sv1(-1)\r\ny = sv1 + [var = 1]\r\n", err::IsNotA,
         "\"SV1\" is not a valid name for error term"},
        {"@state sv1 = sv1(-1)\r\ny = sv1 + * 2 + [var = 1]\r\n", err::SyntaxError,
         "Syntax error in equation \"Y = SV1 + * 2 + [VAR = 1]\""},
        {"@ename e1\r\n@state sv1 = sv1(-1)\r\ny = sv1 + e1 + [var = 1]\r\n",
         err::IllegalSpecification, "Illegal specification  contains both named and inline errors"},
        {"@ename e1\r\n@state sv1 = sv1(-1) + e1\r\ny = sv1 + [var = 1]\r\n"
         "@evar var(e1) = 1\r\n@evar var(e1) = 2\r\n",
         err::InvalidOrDuplicateSpecification,
         "Invalid or duplicate specification in covariance assignment \"@EVAR VAR(E1) = 2\""},
        {"@state sv1 = sv1(-1) + [ename = e1, var = 1]\r\ny = sv1 + [ename = e1, var = 2]\r\n",
         err::InvalidOrDuplicateSpecification,
         "Invalid or duplicate specification in equation \"@STATE SV1 = SV1(-1) + [ENAME = E1, "
         "VAR = 1]\""},
        {"@ename e1\r\n@state sv1 = sv1(-1) + e1\r\ny = sv1 + [var = 1]\r\n"
         "@evar sd(e1) = 1\r\n",
         err::SyntaxError, "Syntax error in \"@EVAR SD(E1) = 1\""},
        {"@ename e1\r\n@state sv1 = sv1(-1) + e1\r\ny = sv1 + [var = 1]\r\n"
         "@evar var(e2) = 1\r\n",
         err::InvalidOrDuplicateSpecification,
         "Invalid or duplicate specification \"@EVAR VAR(E2) = 1\""},
        {"@state sv1 = sv1(-1)\r\n@signal sv1 = 2 + [var = 1]\r\n", err::NotAllowed,
         "State variables not allowed for signal dependent variable in equation "
         "\"@SIGNAL SV1 = 2 + [VAR = 1]\""},
        {"@ename e1\r\n@state sv1 = sv1(-1) + [var = 1]\r\ne1 = sv1 + [var = 1]\r\n",
         err::NotAllowed,
         "Named errors not allowed for signal dependent variable in equation "
         "\"E1 = SV1 + [VAR = 1]\""},
        {"@state sv1 = sv1(-1)\r\nc(1) = sv1 + [var = 1]\r\n", err::NotAllowed,
         "Coefficients not allowed for signal dependent variable in equation "
         "\"C(1) = SV1 + [VAR = 1]\""},
        {"@state sv1 = sv1(-1)\r\ny(1) = sv1 + [var = 1]\r\n", err::InvalidLagsOrLeads,
         "Invalid lags or leads for signal dependent variable in equation "
         "\"Y(1) = SV1 + [VAR = 1]\""},
        {"@ename e1\r\n@state sv1 = sv1(-1) + e1\r\ny = sv1 + [var = 1]\r\n"
         "@evar var(e1) = 1 +\r\n",
         err::SyntaxError, "Syntax error in specification for equation \"@EVAR VAR(E1) = 1 +\""},
        {"@state sv1 = sv1(-1)\r\ny = sv1 + [var = 1 +]\r\n", err::SyntaxError,
         "Syntax error in variance specification for equation \"Y = SV1 + [VAR = 1 +]\""},
        {"@state sv1 = sv1(-1)\r\ny = sv1 + [var = 1]\r\nx = y + sv1 + [var = 1]\r\n",
         err::NotAllowed,
         "Current and future signal variables not allowed in signal equation "
         "\"X = Y + SV1 + [VAR = 1]\""},
        {"@state sv1 = sv1(-1)\r\ny = y(1) + sv1 + [var = 1]\r\n", err::NotAllowed,
         "Current and future signal variables not allowed in signal equation "
         "\"Y = Y(1) + SV1 + [VAR = 1]\""},
        {"@state sv1 = sv1(-1)\r\ny = sv1(-1) + [var = 1]\r\n", err::InvalidLagsOrLeads,
         "Invalid lags or leads for state variables in signal equation "
         "\"Y = SV1(-1) + [VAR = 1]\""},
        {"@state sv1 = sv1(-1)\r\n@state sv2 = sv2(-1)\r\ny = sv1*sv2 + [var = 1]\r\n",
         err::IsNonlinear,
         "Equation \"Y = SV1*SV2 + [VAR = 1]\" is nonlinear in the state variables"},
        {"@ename e1\r\n@state sv1 = sv1(-1) + [var = 1]\r\ny = sv1 + e1^2\r\n", err::IsNonlinear,
         "Equation \"Y = SV1 + E1^2\" is nonlinear in the named errors"},
        {"@state sv1 = sv1(-1) + y + [var = 1]\r\nx = sv1 + [var = 1]\r\ny = sv1\r\n",
         err::NotAllowed,
         "Signal variables not allowed in state equation \"@STATE SV1 = SV1(-1) + Y + [VAR = 1]\""},
        {"@state sv1 = sv1(-2) + [var = 1]\r\ny = sv1\r\n", err::InvalidLagsOrLeads,
         "Invalid lags or leads for state variables in state equation "
         "\"@STATE SV1 = SV1(-2) + [VAR = 1]\""},
        {"@state sv1 = sv1 + [var = 1]\r\ny = sv1\r\n", err::InvalidLagsOrLeads,
         "Invalid lags or leads for state variables in state equation "
         "\"@STATE SV1 = SV1 + [VAR = 1]\""},
        {"@state sv1 = sv1(-1)*sv2(-1) + [var = 1]\r\n@state sv2 = sv2(-1)\r\ny = sv1\r\n",
         err::IsNonlinear,
         "Equation \"@STATE SV1 = SV1(-1)*SV2(-1) + [VAR = 1]\" is nonlinear in the lagged "
         "state variables"},
        {"@ename e1\r\n@state sv1 = sv1(-1) + exp(e1)\r\ny = sv1 + [var = 1]\r\n", err::IsNonlinear,
         "Equation \"@STATE SV1 = SV1(-1) + EXP(E1)\" is nonlinear in the named errors"},
        {"@state sv1 = sv1(-1)\r\ny = sv1 + [var = sv1^2]\r\n", err::NotAllowed,
         "State and signal variables not allowed in variance specification for equation "
         "\"Y = SV1 + [VAR = SV1^2]\""},
        {"@state sv1 = sv1(-1)\r\nx = sv1 + [var = y]\r\ny = sv1\r\n", err::NotAllowed,
         "State and signal variables not allowed in variance specification for equation "
         "\"X = SV1 + [VAR = Y]\""},
        {"@state sv1 = sv1(-1)\r\ny = na*sv1 + [var = 1]\r\n", err::InvalidOrDuplicateSpecification,
         "Invalid or duplicate specification in equation \"Y = NA*SV1 + [VAR = 1]\""},
        {"@state sv1 = sv1(-1) + [var = 0]\r\ny = sv1 + [var = 0]\r\n",
         err::NoNonzeroErrorVariances, "System contains no nonzero error variances"},
        {"@state sv1 = sv1(-1)\r\ny = sv1\r\n", err::NoNonzeroErrorVariances,
         "System contains no nonzero error variances"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(build(c.text), c.message) << c.text;
        EXPECT_EQ(code_, c.code) << c.text;
    }
}

// A lag of another signal's dependent is a regressor; its current value is
// not allowed (above).
TEST_F(SspaceAnalysisTest, ALaggedSignalIsARegressor) {
    ASSERT_EQ(build("@state sv1 = sv1(-1) + [var = 1]\r\ny = sv1 + [var = 1]\r\n"
                    "x = 0.5*y(-1) + w + sv1 + [var = 1]\r\n"),
              "");
    EXPECT_EQ(analysis_->signalSeries, "{X, Y}");
    EXPECT_STREQ(analysis_->signalRegressors.text(), "W Y(-1) ");
    EXPECT_STREQ(analysis_->stateRegressors.text(), "");
    EXPECT_EQ(spec_->signalConstant.cellKind(1), 4);
}

TEST_F(SspaceAnalysisTest, ALocalLevelModel) {
    ASSERT_EQ(build("@signal y = c(1) + sv1 + [var = exp(c(2))]\r\n"
                    "@state sv1 = sv1(-1) + [ename = e1, var = exp(c(3))]\r\n"),
              "");
    EXPECT_EQ(analysis_->sortedStateNames, "{SV1}");
    EXPECT_EQ(analysis_->sortedLaggedStateNames, "{SV1(-1)}");
    EXPECT_EQ(analysis_->errorList, "{E1}");
    EXPECT_EQ(analysis_->signalSymbols, "{Y}");
    EXPECT_EQ(analysis_->signalSeries, "{Y}");
    EXPECT_STREQ(ss_.coefficientNames.text(), "C(1) C(2) C(3) ");
    EXPECT_EQ(analysis_->coefficients(), (std::vector<std::string>{"C(1)", "C(2)", "C(3)"}));
    EXPECT_EQ(analysis_->states(), (std::vector<std::string>{"SV1"}));
    EXPECT_EQ(analysis_->signals(), (std::vector<std::string>{"Y"}));
    EXPECT_EQ(analysis_->errors(), (std::vector<std::string>{"E1"}));
    EXPECT_STREQ(analysis_->signalRegressors.text(), "");
    // The named error E1 first, then the signal's inline error.
    EXPECT_EQ(analysis_->combinedVarianceText(0, 0), "EXP(C(2))");
    EXPECT_EQ(analysis_->combinedVarianceText(1, 1), "EXP(C(3))");
    EXPECT_EQ(analysis_->combinedVarianceText(1, 0), "0");
    ASSERT_NE(spec_, nullptr);
    setCoefs({1.5, std::log(2.0), 0});
    spec_->evaluateFormulas();
    EXPECT_DOUBLE_EQ(spec_->signalConstant.value(0), 1.5);
    EXPECT_DOUBLE_EQ(spec_->signalLoading.value(0, 0), 1);
    EXPECT_DOUBLE_EQ(spec_->transition.value(0, 0), 1);
    EXPECT_DOUBLE_EQ(spec_->stateConstant.value(0), 0);
    EXPECT_DOUBLE_EQ(spec_->signalVariance.value(0, 0), 2);
    EXPECT_DOUBLE_EQ(spec_->stateVariance.value(0, 0), 1);
    EXPECT_DOUBLE_EQ(spec_->crossCovariance.value(0, 0), 0);
    EXPECT_EQ(spec_->signalHasVariance[0], 1);
    EXPECT_EQ(spec_->stateHasVariance[0], 1);
    EXPECT_EQ(spec_->checkValues(1), 1);
}

// Named errors take their columns in the order of their names: E2 declared
// first still comes after E1. The variances of E1 and E2 and their
// covariance reach H, Q and G through the loadings.
TEST_F(SspaceAnalysisTest, NamedErrorsTakeColumnsInNameOrder) {
    ASSERT_EQ(build("@ename e2\r\n@ename e1\r\n"
                    "@state sv1 = sv1(-1) + e2\r\n"
                    "y = sv1 + 2*e1\r\n"
                    "@evar var(e1) = 3\r\n@evar var(e2) = 5\r\n@evar cov(e2, e1) = 0.5\r\n"),
              "");
    EXPECT_EQ(analysis_->errorList, "{E1, E2}");
    spec_->evaluateFormulas();
    // H = 2^2 var(E1), Q = var(E2), G = 2 cov(E1, E2).
    EXPECT_DOUBLE_EQ(spec_->signalVariance.value(0, 0), 12);
    EXPECT_DOUBLE_EQ(spec_->stateVariance.value(0, 0), 5);
    EXPECT_DOUBLE_EQ(spec_->crossCovariance.value(0, 0), 1);
    EXPECT_DOUBLE_EQ(spec_->signalLoading.value(0, 0), 1);
}

// One named error in two terms, its variance given once, is common to
// both disturbances.
TEST_F(SspaceAnalysisTest, ANamedErrorSharedByTwoTerms) {
    ASSERT_EQ(build("@state sv1 = sv1(-1) + [ename = e1, var = 2]\r\ny = sv1 + [ename = e1]\r\n"),
              "");
    spec_->evaluateFormulas();
    EXPECT_DOUBLE_EQ(spec_->signalVariance.value(0, 0), 2);
    EXPECT_DOUBLE_EQ(spec_->stateVariance.value(0, 0), 2);
    EXPECT_DOUBLE_EQ(spec_->crossCovariance.value(0, 0), 2);
    EXPECT_EQ(spec_->checkValues(1), 1);
    EXPECT_EQ(spec_->hasCrossCovariance, 1);
}

// Columns of Z and T follow the states in the order of their equations,
// not their sorted order.
TEST_F(SspaceAnalysisTest, StateColumnsFollowTheTextOrder) {
    ASSERT_EQ(build("@state sv2 = 0.5*sv2(-1) + [var = 1]\r\n"
                    "@state sv1 = 0.3*sv2(-1) + 0.2*sv1(-1) + 1 + [var = 2]\r\n"
                    "y = 2*sv1 + 3*sv2 + x + [var = 1]\r\n"
                    "w = [var = 1]\r\n"),
              "");
    EXPECT_EQ(analysis_->stateOrder, (std::vector<int>{1, 0}));
    EXPECT_EQ(analysis_->states(), (std::vector<std::string>{"SV2", "SV1"}));
    EXPECT_DOUBLE_EQ(spec_->signalLoading.value(0, 0), 3);
    EXPECT_DOUBLE_EQ(spec_->signalLoading.value(0, 1), 2);
    EXPECT_DOUBLE_EQ(spec_->transition.value(0, 0), 0.5);
    EXPECT_DOUBLE_EQ(spec_->transition.value(0, 1), 0);
    EXPECT_DOUBLE_EQ(spec_->transition.value(1, 0), 0.3);
    EXPECT_DOUBLE_EQ(spec_->transition.value(1, 1), 0.2);
    EXPECT_DOUBLE_EQ(spec_->stateConstant.value(1), 1);
    EXPECT_DOUBLE_EQ(spec_->stateVariance.value(1, 1), 2);
    // X is a regressor of the first signal; the error-only signal has no
    // loadings and constant 0.
    EXPECT_STREQ(analysis_->signalRegressors.text(), "X ");
    EXPECT_NE(analysis_->signalEquationSymbols[0].find("X"), std::string::npos);
    EXPECT_EQ(spec_->signalConstant.cellKind(0), 4);
    EXPECT_DOUBLE_EQ(spec_->signalLoading.value(1, 0), 0);
    EXPECT_DOUBLE_EQ(spec_->signalLoading.value(1, 1), 0);
    EXPECT_DOUBLE_EQ(spec_->signalConstant.value(1), 0);
}

// A stationary state from the text reaches its steady state: T = 0.5,
// Q = 1, d = 1 give a0 = 1/(1 - 0.5) = 2 and P0 = 1/(1 - 0.25).
TEST_F(SspaceAnalysisTest, TheSystemStartsAtItsSteadyState) {
    ASSERT_EQ(build("@state sv1 = 1 + c(1)*sv1(-1) + z + [var = 1]\r\ny = sv1 + [var = 1]\r\n"),
              "");
    EXPECT_STREQ(analysis_->stateRegressors.text(), "Z ");
    // A series in the state equation: not time invariant, so no steady state.
    EXPECT_EQ(spec_->prepareInitialState(1), 1);
    EXPECT_TRUE(isNA(spec_->initialVariance.value(0, 0)));
    ASSERT_EQ(build("@state sv1 = 1 + c(1)*sv1(-1) + [var = 1]\r\ny = sv1 + [var = 1]\r\n"), "");
    setCoefs({0.5});
    ASSERT_EQ(spec_->prepareInitialState(1), 1);
    EXPECT_DOUBLE_EQ(spec_->initialMean.value(0), 2);
    EXPECT_DOUBLE_EQ(spec_->initialVariance.value(0, 0), 1.3333333333333333);
}

// A state variance that is 0 for one equation still leaves the system with a
// nonzero variance; a zero-variance specification is refused only when
// every variance is 0.
TEST_F(SspaceAnalysisTest, OneNonzeroVarianceIsEnough) {
    ASSERT_EQ(build("@state sv1 = sv1(-1) + [var = 0]\r\ny = sv1 + [var = c(1)^2]\r\n"), "");
    EXPECT_EQ(spec_->stateHasVariance[0], 0);
    EXPECT_EQ(spec_->signalHasVariance[0], 1);
}

} // namespace

namespace {

// The class callback of the analysis' symbol table asks the workfile,
// without regard to case; a declared name takes precedence.
TEST_F(SspaceAnalysisTest, NamesAreClassedByTheWorkfile) {
    EXPECT_EQ(symbolClassOrUndefined("c"), TypeCoef);
    EXPECT_EQ(symbolClassOrUndefined("y"), TypeSeries);
    EXPECT_EQ(symbolClassOrUndefined("@Year"), TypeSeries);
    EXPECT_EQ(symbolClassOrUndefined("SV1"), platform::symbolic::ClassUndefined);
    MathSymTable table(0);
    table.declare("sv1", TypeSeries);
    const MathExpr e(table, "c(2)*sv1(-1)");
    const MathExpr series(platform::symbolic::mathexpr_symlist(e.get(), 1));
    EXPECT_EQ(platform::symbolic::mathexpr_text(series.get()), "{SV1(-1)}");
    EXPECT_EQ(pendingErrorCode(), 0);
}

} // namespace
