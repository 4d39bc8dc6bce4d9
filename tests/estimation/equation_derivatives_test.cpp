// equation_derivatives_test.cpp - derivatives of explicit specifications by their coefficients:
// analytic (through the symbolic layer) and numeric (central differences, with or without the
// Richardson step) against closed forms derived by hand, the matrix layout with the residual
// column, the kinds of the analytic elements and the numeric step rule.
//
// A quarterly workfile 1990:1 to 1991:4 with X = 1..8, Y and the coefficient vector C.
#include "core/na.h"
#include "core/pending_error.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "expr/quarterly_workfile_fixture.h"
#include "numeric/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

class EquationDerivatives : public QuarterlyWorkfileTest {
  protected:
    void SetUp() override {
        QuarterlyWorkfileTest::SetUp();
        if (HasFatalFailure()) return;
        makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8});
        makeSeries("Y", {2, 4, 5, 9, 11, 12, 15, 17});
        c_ = static_cast<coefficient*>(wf_->findObject("C", 0, false))->elements();
        c_[0] = 0.7;
        c_[1] = -0.3;
    }
    // An equation over the whole range with the derivative option given
    // ("" for the defaults), its handler built with the data prepared.
    EqHandler* handlerFor(Equation& eq, const char* spec, const char* derivOption) {
        eq.specText = spec;
        eq.sampleText = "1990:1 1991:4";
        eq.options[0] = derivOption;
        eq.newEstimator(1, 0, 1);
        EXPECT_EQ(pendingErrorCode(), 0);
        return eq.handler;
    }
    double* c_ = nullptr;
};

// The closed forms: d/dC(1) and d/dC(2) at x, with a = C(1), b = C(2).
struct DerivativeCase {
    const char* spec;
    std::function<double(double a, double b, double x)> d1, d2;
};

const std::vector<DerivativeCase>& cases() {
    static const std::vector<DerivativeCase> table = {
        {"Y = C(1) + C(2)*X", [](double, double, double) { return 1.0; },
         [](double, double, double x) { return x; }},
        {"Y = C(1)*EXP(C(2)*X)", [](double, double b, double x) { return std::exp(b * x); },
         [](double a, double b, double x) { return a * x * std::exp(b * x); }},
        {"Y = C(1)*X^C(2)", [](double, double b, double x) { return std::pow(x, b); },
         [](double a, double b, double x) { return a * std::pow(x, b) * std::log(x); }},
        {"Y = LOG(C(1) + C(2)*X + 5)",
         [](double a, double b, double x) { return 1 / (a + b * x + 5); },
         [](double a, double b, double x) { return x / (a + b * x + 5); }},
        {"Y = C(1)/(1 + C(2)^2*X)", [](double, double b, double x) { return 1 / (1 + b * b * x); },
         [](double a, double b, double x) {
             return -a * 2 * b * x / ((1 + b * b * x) * (1 + b * b * x));
         }},
    };
    return table;
}

TEST_F(EquationDerivatives, AnalyticAndNumericDerivativesAgreeWithTheClosedForms) {
    for (const char* option : {"DERIV=AA", "DERIV=AN", "DERIV=FN"}) {
        for (const DerivativeCase& c : cases()) {
            SCOPED_TRACE(std::string(option) + " " + c.spec);
            Equation eq;
            EqHandler* h = handlerFor(eq, c.spec, option);
            ASSERT_NE(h, nullptr);
            ASSERT_EQ(h->structuralCoefCount, 2);
            h->derivativeMatrix(0);
            // Analytic derivatives exist for every case; numeric choices
            // keep only the constant ones.
            for (const DerivativeElement& d : h->firstDerivatives) {
                if (std::string(option) == "DERIV=AA")
                    EXPECT_NE(d.kind, 0);
                else
                    EXPECT_TRUE(d.kind == 0 || d.kind == 2);
            }
            ASSERT_EQ(pendingErrorCode(), 0);
            Matrix& m = *h->derivatives;
            // Fast numeric derivatives carry the central difference's O(h^2)
            // error; the others are accurate to rounding.
            const double tolerance = std::string(option) == "DERIV=FN" ? 1e-5 : 1e-6;
            for (int t = 0; t < 8; ++t) {
                const double x = t + 1;
                const double d1 = c.d1(c_[0], c_[1], x), d2 = c.d2(c_[0], c_[1], x);
                EXPECT_NEAR(*m.cellAddress(0, t), d1, tolerance * std::max(1.0, std::fabs(d1)))
                    << "t=" << t;
                EXPECT_NEAR(*m.cellAddress(1, t), d2, tolerance * std::max(1.0, std::fabs(d2)))
                    << "t=" << t;
            }
            // The coefficients have their values back.
            EXPECT_EQ(c_[0], 0.7);
            EXPECT_EQ(c_[1], -0.3);
            eq.releaseHandler();
        }
    }
}

TEST_F(EquationDerivatives, TheLinearSpecificationHasTheResidualOneAndX) {
    Equation eq;
    EqHandler* h = handlerFor(eq, "Y = C(1) + C(2)*X", "");
    ASSERT_NE(h, nullptr);
    h->prepareAnalyticDerivatives(0);
    ASSERT_EQ(h->firstDerivatives.size(), 2u);
    EXPECT_EQ(h->firstDerivatives[0].kind, 2);
    EXPECT_EQ(h->firstDerivatives[0].number, 1.0);
    EXPECT_EQ(h->firstDerivatives[1].kind, 4);
    const double ssr = h->derivativeMatrix(1);
    ASSERT_EQ(pendingErrorCode(), 0);
    const double y[] = {2, 4, 5, 9, 11, 12, 15, 17};
    double expected = 0;
    for (int t = 0; t < 8; ++t) {
        const double e = y[t] - (0.7 - 0.3 * (t + 1));
        expected += e * e;
        EXPECT_NEAR(*h->derivatives->cellAddress(0, t), e, 1e-12);
        EXPECT_EQ(*h->derivatives->cellAddress(1, t), 1.0);
        EXPECT_EQ(*h->derivatives->cellAddress(2, t), t + 1.0);
    }
    EXPECT_NEAR(ssr, expected, 1e-9);
}

// With numeric derivatives chosen, a derivative that is a number stays
// analytic; the others are numeric (no element).
TEST_F(EquationDerivatives, NumericChoiceKeepsConstantDerivatives) {
    Equation eq;
    EqHandler* h = handlerFor(eq, "Y = C(1) + EXP(C(2)*X)", "DERIV=AN");
    ASSERT_NE(h, nullptr);
    h->prepareAnalyticDerivatives(0);
    ASSERT_EQ(h->firstDerivatives.size(), 2u);
    EXPECT_EQ(h->firstDerivatives[0].kind, 2);
    EXPECT_EQ(h->firstDerivatives[1].kind, 0);
}

TEST_F(EquationDerivatives, ExcludedObservationsHoldZero) {
    Equation eq;
    eq.specText = "Y = C(1)*EXP(C(2)*X)";
    eq.sampleText = "1990:1 1991:4 IF X <> 3";
    eq.newEstimator(1, 0, 1);
    ASSERT_EQ(pendingErrorCode(), 0);
    eq.handler->derivativeMatrix(0);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(*eq.handler->derivatives->cellAddress(0, 2), 0.0);
    EXPECT_EQ(*eq.handler->derivatives->cellAddress(1, 2), 0.0);
    EXPECT_NEAR(*eq.handler->derivatives->cellAddress(0, 3), std::exp(-0.3 * 4), 1e-12);
}

// Step h = max(|b| 1e-5, 1e-9); fast: (f(b+h) - f(b-h)) / 2h; accurate:
// (4 D(h/2) - D(h)) / 3, with f computed here from the closed form. The
// sine of 1000 b x curves enough over h = 1e-5 that the two forms differ
// by far more than the tolerance.
TEST_F(EquationDerivatives, FastAndAccurateNumericForms) {
    c_[1] = 1.0;
    auto f = [](double b, double x) { return 0.7 * std::sin(b * x * 1000); };
    const double b = 1.0, step = 1e-5;
    auto central = [&](double hh, double x) { return (f(b + hh, x) - f(b - hh, x)) / (2 * hh); };
    const char* spec = "Y = C(1)*SIN(C(2)*X*1000)";
    for (const char* option : {"DERIV=FN", "DERIV=AN"}) {
        SCOPED_TRACE(option);
        const bool fast = option[6] == 'F';
        Equation eq;
        EqHandler* h = handlerFor(eq, spec, option);
        ASSERT_NE(h, nullptr);
        h->derivativeMatrix(0);
        ASSERT_EQ(pendingErrorCode(), 0);
        for (int t = 0; t < 8; ++t) {
            const double x = t + 1.0;
            const double richardson = (4 * central(step / 2, x) - central(step, x)) / 3;
            const double expected = fast ? central(step, x) : richardson;
            ASSERT_GT(std::fabs(central(step, x) - richardson), 1e-3);
            EXPECT_NEAR(*h->derivatives->cellAddress(1, t), expected, 1e-7) << "t=" << t;
        }
        EXPECT_EQ(c_[1], 1.0);
    }
}

TEST_F(EquationDerivatives, TheStepFollowsTheCoefficientsSize) {
    Equation eq;
    EqHandler* h = handlerFor(eq, "Y = C(1)*EXP(C(2)*X)", "DERIV=FN");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->numericStep(0, 0.0), 1e-9);
    EXPECT_DOUBLE_EQ(h->numericStep(0, 1000.0), 0.01);
    EXPECT_DOUBLE_EQ(h->numericStep(0, -0.3), 3e-6);
}

double noObjective(BaseHandler*, double*) {
    return 0.0;
}
void noDerivatives(BaseHandler*, TriangularMatrix&) {}

// Driven by the optimiser: from the third iteration with a small change the
// step follows the last search direction, max(h/10, |d|/2); the fixed
// columns are written at the first iteration and kept at later ones.
TEST_F(EquationDerivatives, UnderTheOptimiser) {
    Equation eq;
    EqHandler* h = handlerFor(eq, "Y = C(1)*X + EXP(C(2)*X)", "DERIV=AA");
    ASSERT_NE(h, nullptr);
    Maximizer optimiser(h, noObjective, noDerivatives);
    optimiser.direction.elements()[1] = 4e-5;
    struct Case {
        int iteration;
        double change;
        double step;
    } cases[] = {
        {3, 0.1, 2e-5},  // |d|/2
        {2, 0.1, 3e-6},  // too early
        {3, 0.25, 3e-6}, // too large a change
        {4, 0.01, 2e-5},
    };
    for (const Case& c : cases) {
        optimiser.iteration = c.iteration;
        optimiser.change = c.change;
        EXPECT_DOUBLE_EQ(h->numericStep(1, -0.3), c.step) << c.iteration << " " << c.change;
    }
    optimiser.direction.elements()[1] = 1e-8;
    optimiser.iteration = 3;
    optimiser.change = 0.1;
    EXPECT_DOUBLE_EQ(h->numericStep(1, -0.3), 3e-7); // h/10

    optimiser.iteration = 1;
    h->derivativeMatrix(0);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(h->firstDerivatives[0].kind, 4);
    EXPECT_EQ(*h->derivatives->cellAddress(0, 4), 5.0);
    // A fixed column is not written again at the second iteration; the
    // coefficient-dependent one is.
    *h->derivatives->cellAddress(0, 4) = -1;
    *h->derivatives->cellAddress(1, 4) = -1;
    optimiser.iteration = 2;
    h->derivativeMatrix(0);
    EXPECT_EQ(*h->derivatives->cellAddress(0, 4), -1.0);
    EXPECT_NEAR(*h->derivatives->cellAddress(1, 4), 5 * std::exp(-0.3 * 5), 1e-12);
    h->maximizer = nullptr;
    optimiser.handler = nullptr;
}

TEST_F(EquationDerivatives, ArmaCoefficientsChangeUnscaled) {
    Equation eq;
    EqHandler* h = handlerFor(eq, "Y = C(1) + C(2)*X", "");
    ASSERT_NE(h, nullptr);
    h->structuralCoefCount = 1;
    h->meanCoefCount = 2;
    EXPECT_EQ(h->convergenceScale(10, 20, 1), 1.0);
    EXPECT_EQ(h->convergenceScale(10, 20, 0), 15.0);
    EXPECT_EQ(h->convergenceScale(0.1, 0.2, 0), 0.5);
    h->structuralCoefCount = 2;
}

TEST_F(EquationDerivatives, RandomDrawsInTheSpecificationAreRefused) {
    Equation eq;
    eq.specText = "Y = C(1) + C(2)*NRND";
    eq.sampleText = "1990:1 1991:4";
    eq.newEstimator(1, 0, 1);
    EXPECT_EQ(pendingErrorCode(), err::RandomGeneratorsNotAllowed);
    clearError();
    eq.releaseHandler();
}

} // namespace
