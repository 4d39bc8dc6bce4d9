// text_derivatives_test.cpp - derivatives of equation texts through the symbolic layer: printed
// back as texts the compiler reads, recompiled, evaluated and compared with central differences
// computed here; the numeric fallback where the layer gives no derivative.
//
// A quarterly workfile 1990:1 to 1991:4 with X = 1..8, Z, and the coefficient vector C.
#include "core/na.h"
#include "core/pending_error.h"
#include "expr/compiled_code.h"
#include "expr/expression_compiler.h"
#include "expr/stack_evaluator.h"
#include "expr/symbolic_services.h"
#include "numeric/matrix.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quarterly_workfile_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class TextDerivatives : public QuarterlyWorkfileTest {
  protected:
    void SetUp() override {
        QuarterlyWorkfileTest::SetUp();
        if (HasFatalFailure()) return;
        x_ = makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8});
        z_ = makeSeries("Z", {0.5, -1.25, 2, 0.75, -0.3, 1.5, 3, -2});
        makeSeries("Y", {2, 4, 5, 9, 11, 12, 15, 17});
        c_ = static_cast<coefficient*>(wf_->findObject("C", 0, false))->elements();
        c_[0] = 0.7;
        c_[1] = -1.3;
        c_[2] = 0.45;
    }
    // The element a symbol names: C(k), or X or Z at observation t (with X(-1) the
    // element one observation before).
    double* element(const std::string& by, int t) {
        if (by[0] == 'C') return &c_[std::stoi(by.substr(2)) - 1];
        series* s = by[0] == 'X' ? x_ : z_;
        const int lag = by.size() > 1 ? std::stoi(by.substr(2)) : 0;
        return s->values() + t + lag;
    }
    // (f(v + h) - f(v - h)) / 2h of the compiled formula, h = 1e-5 max(1, |v|).
    double centralDifference(const std::string& formula, const std::string& by, int t) {
        RPNequation eq;
        parseAndCompile(eq, vstring(formula.c_str()), 0);
        eq.bindData();
        double* e = element(by, t);
        const double v = *e, h = 1e-5 * std::max(1.0, std::fabs(v));
        *e = v + h;
        const double up = evaluateAt(eq, t);
        *e = v - h;
        const double down = evaluateAt(eq, t);
        *e = v;
        return (up - down) / (2 * h);
    }
    double valueOf(const std::string& text, int t) {
        RPNequation eq;
        parseAndCompile(eq, vstring(text.c_str()), 0);
        if (errorPending()) return NA;
        eq.bindData();
        return evaluateAt(eq, t);
    }

    series* x_ = nullptr;
    series* z_ = nullptr;
    double* c_ = nullptr;
};

// Hand-derived: d/dC(3) of C(2)*X^C(3) is C(2)*X^C(3)*LOG(X); d/dX is C(2)*C(3)*X^(C(3)-1).
TEST_F(TextDerivatives, TheNonlinearRegressionPrintsCompilableTexts) {
    const vstring f("Y = C(1)+C(2)*X^C(3)");
    struct Case {
        const char* by;
        const char* text;
        int kind;
    } cases[] = {
        {"C(1)", "1", 2},
        {"C(2)", "X^C(3)", 5},
        {"C(3)", "C(2)*X^C(3)*LOG(X)", 5},
        {"X", "C(2)*C(3)*X^(C(3)-1)", 5},
        {"Z", "0", 2},
    };
    for (const Case& c : cases) {
        const TextDerivative d = derivativeText(f, c.by);
        ASSERT_TRUE(d.available) << c.by;
        EXPECT_EQ(d.text, c.text) << c.by;
        EXPECT_EQ(d.kind, c.kind) << c.by;
        for (int t = 1; t < 6; ++t) {
            const double analytic = valueOf(d.text, t);
            ASSERT_FALSE(errorPending()) << d.text;
            const double numeric = centralDifference("C(1)+C(2)*X^C(3)", c.by, t);
            EXPECT_NEAR(analytic, numeric, 1e-6 * std::max(1.0, std::fabs(numeric)))
                << c.by << " at " << t;
        }
    }
    // The list form gives the same texts in the list's order.
    const std::vector<TextDerivative> all = derivativeTexts(f, {"C(1)", "C(2)", "C(3)"});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].text, "1");
    EXPECT_EQ(all[1].text, "X^C(3)");
    EXPECT_EQ(all[2].text, "C(2)*X^C(3)*LOG(X)");
}

// The linear regression's derivatives: a number and the series itself, both fixed.
TEST_F(TextDerivatives, LinearRegressionDerivativesAreFixed) {
    const std::vector<TextDerivative> d =
        derivativeTexts(vstring("Y = C(1)+C(2)*X"), {"C(1)", "C(2)"});
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].text, "1");
    EXPECT_EQ(d[0].kind, 2);
    EXPECT_EQ(d[1].text, "X");
    EXPECT_EQ(d[1].kind, 4);
}

TEST_F(TextDerivatives, TenFormulasAgreeWithCentralDifferences) {
    const char* formulas[] = {
        "C(1)*EXP(C(2)*X/4)",
        "LOG(C(1)+C(2)^2*X)",
        "C(1)/(1+C(2)*Z)",
        "SIN(C(1)*X)+COS(C(2)*Z)",
        "@SQRT(C(1)*X+C(3)^2)",
        "ABS(C(2)-X)*C(1)",
        "C(1)*X(-1)+C(2)*Z^2-X(-1)/C(3)",
        "(C(1)+X)^C(3)",
        "C(1)*X/(C(3)+X)-Z*C(2)^3",
        "EXP(-C(1)*X)/(1+C(3)*LOG(X))+SQR(X)*C(2)",
    };
    const char* symbols[] = {"C(1)", "C(2)", "C(3)", "X", "Z", "X(-1)"};
    for (const char* f : formulas) {
        for (const char* by : symbols) {
            const TextDerivative d = derivativeText(vstring(f), by);
            ASSERT_TRUE(d.available) << f << " by " << by;
            for (int t = 1; t < 6; ++t) {
                const double analytic = valueOf(d.text, t);
                ASSERT_FALSE(errorPending()) << d.text << " error " << pendingErrorCode();
                const double numeric = centralDifference(f, by, t);
                EXPECT_NEAR(analytic, numeric, 1e-6 * std::max(1.0, std::fabs(numeric)))
                    << f << " by " << by << " at " << t << ": " << d.text;
            }
        }
    }
}

// @MOD has no analytic derivative in the layer: no text, and derivativeAt gives the numeric
// one. Away from its jumps @MOD(C(1)*X, 2) moves like C(1)*X: by C(1) it is X, by X it is C(1).
TEST_F(TextDerivatives, NumericFallbackWithoutAnAnalyticDerivative) {
    const vstring f("Y = @MOD(C(1)*X, 2)");
    EXPECT_FALSE(derivativeText(f, "C(1)").available);
    for (int t = 0; t < 4; ++t) {
        EXPECT_NEAR(derivativeAt(f, "C(1)", t), t + 1.0, 1e-8) << t;
        EXPECT_NEAR(derivativeAt(f, "X", t), 0.7, 1e-8) << t;
    }
    EXPECT_EQ(c_[0], 0.7);
    EXPECT_EQ(x_->values()[2], 3.0);
    // A derivative text the compiler cannot run (@DIGAMMA) falls back too, leaving no error:
    // the derivative of log Gamma at 4 is digamma(4) = 1 + 1/2 + 1/3 - 0.5772156649015329.
    EXPECT_NEAR(derivativeAt(vstring("@GAMMALOG(X)"), "X", 3),
                1 + 1 / 2.0 + 1 / 3.0 - 0.5772156649015329, 1e-7);
    // The analytic path through derivativeAt: d/dX of C(2)*X^2 is 2 C(2) X.
    EXPECT_NEAR(derivativeAt(vstring("C(2)*X^2"), "X", 2), 2 * -1.3 * 3, 1e-12);
    EXPECT_FALSE(errorPending());
}

TEST_F(TextDerivatives, TextsTheLayerCannotReadGiveNoDerivative) {
    EXPECT_FALSE(derivativeText(vstring("Y = C(1)+"), "C(1)").available);
    EXPECT_FALSE(derivativeText(vstring("C(1)*X"), "C(1)+X").available);
    EXPECT_FALSE(errorPending());
}

} // namespace
