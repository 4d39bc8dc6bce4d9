// equation_representations_test.cpp - representation texts of list and explicit specifications,
// the ARCH variance terms, the start-value scale and coefficient substitution.
#include "core/na.h"
#include "core/pending_error.h"
#include "estimation/equation.h"
#include "estimation/equation_representations.h"
#include "estimation/method_codes.h"
#include "expr/quarterly_workfile_fixture.h"
#include "numeric/matrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string str(const vstring& s) {
    return s.text();
}

TEST(Representations, OfListSpecifications) {
    struct Case {
        const char* list;
        int method;
        const char* estimation;
        const char* terms;
        const char* coefficients;
    } cases[] = {
        {"Y C X AR(1)", 1, "Y = C(1) + C(2)*X + [AR(1)=C(3)]", "C X AR(1) ", "C(1) C(2) C(3) "},
        {"y c x", 4, "y = 1-@CNORM(-(C(1) + C(2)*x))", "c x ", "C(1) C(2) "},
        {"y c x", 3, "y = 1-@LOGIT(-(C(1) + C(2)*x))", "c x ", "C(1) C(2) "},
        {"y c x", 26, "y = 1-@CEXTREME(-(C(1) + C(2)*x))", "c x ", "C(1) C(2) "},
        {"Y C LOG(X) X*Z", 33, "Y = @EXP(C(1) + C(2)*LOG(X) + C(3)*(X*Z))", "C LOG(X) X*Z ",
         "C(1) C(2) C(3) "},
        // ARMA terms in the order AR, SAR, MA, SMA whatever the list's order.
        {"Y X MA(1) SAR(4) AR(1)", 1, "Y = C(1)*X + [AR(1)=C(2),SAR(4)=C(3),MA(1)=C(4)]",
         "X AR(1) SAR(4) MA(1) ", "C(1) C(2) C(3) C(4) "},
        {"Y", 1, "Y = 0", "", ""},
        {"Y X(-1) C", 2, "Y = C(1)*X(-1) + C(2)", "X(-1) C ", "C(1) C(2) "},
    };
    for (const Case& c : cases) {
        const EqRepresentations r =
            listRepresentations(splitListSpecification(vstring(c.list), c.method));
        EXPECT_EQ(str(r.estimationText), c.estimation) << c.list;
        EXPECT_EQ(str(r.termNamesText), c.terms) << c.list;
        EXPECT_EQ(str(r.coefNamesText), c.coefficients) << c.list;
        EXPECT_TRUE(r.forecastIsEstimation) << c.list;
        EXPECT_TRUE(r.hasTermNames);
        EXPECT_FALSE(r.hasExtraNames);
    }
}

TEST(Representations, PdlTermsMakeASeparateForecastingEquation) {
    ListSpecTerms terms = splitListSpecification(vstring("y c"), MethodCode::Logit);
    terms.pdlTerms.push_back({"x", 0, 3, 2});
    terms.armaTerms.push_back("AR(1)");
    const EqRepresentations r = listRepresentations(terms);
    EXPECT_EQ(str(r.estimationText),
              "y = 1-@LOGIT(-(C(1) + C(2)*PDL01 + C(3)*PDL02)) + [AR(1)=C(4)]");
    EXPECT_FALSE(r.forecastIsEstimation);
    EXPECT_EQ(str(r.forecastText),
              "y = 1-@LOGIT(-(C(1) + C(5)*x + C(6)*x(-1) + C(7)*x(-2) + C(8)*x(-3))) + "
              "[AR(1)=C(4)]");
    EXPECT_EQ(str(r.termNamesText), "c PDL01 PDL02 AR(1) @ x x(-1) x(-2) x(-3) ");
    EXPECT_EQ(str(r.coefNamesText), "C(1) C(2) C(3) C(4) C(5) C(6) C(7) C(8) ");

    // Two terms of 3 and 2 lags: 4 + 3 implied lag coefficients after the
    // estimated ones; the polynomial variables are numbered on across terms.
    ListSpecTerms two = splitListSpecification(vstring("Y C"), MethodCode::LeastSquares);
    two.pdlTerms.push_back({"X", 0, 3, 2});
    two.pdlTerms.push_back({"Z", 1, 2, 1});
    const EqRepresentations t = listRepresentations(two);
    EXPECT_EQ(str(t.estimationText), "Y = C(1) + C(2)*PDL01 + C(3)*PDL02 + C(4)*PDL03");
    EXPECT_EQ(str(t.coefNamesText), "C(1) C(2) C(3) C(4) C(5) C(6) C(7) C(8) C(9) C(10) C(11) ");
    EXPECT_EQ(str(t.termNamesText),
              "C PDL01 PDL02 PDL03 @ X X(-1) X(-2) X(-3) @ Z(-1) Z(-2) Z(-3) ");
}

TEST(Representations, ArchVarianceLabelsFormTheSecondBlock) {
    ListSpecTerms terms = splitListSpecification(vstring("Y C X"), MethodCode::Arch);
    int permanent = 0;
    for (const VarianceTerm& v :
         buildVarianceTerms(VarianceModel::Garch, 1, 1, vstring(), permanent))
        terms.varianceLabels.push_back(v.label);
    const EqRepresentations r = listRepresentations(terms);
    EXPECT_EQ(str(r.estimationText), "Y = C(1) + C(2)*X");
    EXPECT_TRUE(r.hasExtraNames);
    EXPECT_EQ(str(r.extraNamesText), "C ARCH(1) GARCH(1) ");
    EXPECT_EQ(str(r.coefNamesText), "C(1) C(2) C(3) C(4) C(5) ");
}

TEST(Representations, OfExplicitEquations) {
    const vstring text("Y = C(1) + C(2)*X + c(1)*Z + B(1)");
    const EqRepresentations r =
        expressionRepresentations(text, {"C(1)", "C(2)", "c(1)", "B(1)"}, 1, 0, {});
    EXPECT_EQ(str(r.estimationText), str(text));
    EXPECT_TRUE(r.forecastIsEstimation);
    EXPECT_EQ(str(r.coefNamesText), "C(1) C(2) B(1)");
    EXPECT_FALSE(r.hasTermNames);
    EXPECT_FALSE(r.hasExtraNames);

    const EqRepresentations arch =
        expressionRepresentations(vstring("Y = C(1) + C(2)*X"), {"C(1)", "C(2)", "C(3)", "C(4)"},
                                  MethodCode::Arch, 2, {"C", "ARCH(1)"});
    EXPECT_EQ(str(arch.termNamesText), "C(1) C(2) ");
    EXPECT_EQ(str(arch.extraNamesText), "C ARCH(1) ");
}

TEST(Representations, AppliedToAnEquation) {
    Equation eq;
    eq.specText = "Y C X AR(1)";
    applyRepresentations(
        eq, listRepresentations(splitListSpecification(eq.specText, MethodCode::LeastSquares)),
        false);
    ASSERT_NE(eq.estimationSpec(), nullptr);
    EXPECT_EQ(str(*eq.estimationSpec()), "Y = C(1) + C(2)*X + [AR(1)=C(3)]");
    EXPECT_EQ(eq.representationSpec(), eq.estimationSpec());
    EXPECT_EQ(str(*eq.dependentText), "Y");
    EXPECT_EQ(str(*eq.meanCoefficientNames), "C X AR(1) ");
    EXPECT_EQ(eq.varianceCoefficientNames, nullptr);

    Equation nonlinear;
    nonlinear.specText = "Y = C(1)*X^C(2)";
    EqRepresentations r = expressionRepresentations(nonlinear.specText, {"C(1)", "C(2)"}, 1, 0, {});
    r.dependentName = "Y";
    applyRepresentations(nonlinear, r, true);
    EXPECT_EQ(nonlinear.estimationSpec(), &nonlinear.specText);
    EXPECT_EQ(nonlinear.meanCoefficientNames, nullptr);
}

TEST(VarianceTerms, OfEachModel) {
    struct Case {
        int model, q, p;
        const char* regressors;
        std::vector<std::string> labels;
        int permanent;
    } cases[] = {
        {VarianceModel::Garch, 1, 1, "", {"C", "ARCH(1)", "GARCH(1)"}, 0},
        {VarianceModel::Threshold, 1, 1, "", {"C", "ARCH(1)", "(RESID<0)*ARCH(1)", "GARCH(1)"}, 0},
        {VarianceModel::Egarch,
         2,
         1,
         "",
         {"C", "|RES|/SQR[GARCH](1)", "RES/SQR[GARCH](1)", "|RES|/SQR[GARCH](2)",
          "RES/SQR[GARCH](2)", "EGARCH(1)"},
         0},
        {VarianceModel::Component,
         3,
         2,
         "z1 @ z2",
         {"Perm:C", "Perm:[Q-C]", "Perm:[ARCH-GARCH]", "Perm:z1", "Tran:[ARCH-Q]", "Tran:[GARCH-Q]",
          "Tran:z2"},
         1},
        {VarianceModel::AsymmetricComponent,
         1,
         1,
         "",
         {"Perm:C", "Perm:[Q-C]", "Perm:[ARCH-GARCH]", "Tran:[ARCH-Q]", "Tran:(RES<0)*[ARCH-Q]",
          "Tran:[GARCH-Q]"},
         0},
        // "C" among the regressors is not added a second time.
        {VarianceModel::Garch, 2, 0, "C Z", {"C", "ARCH(1)", "ARCH(2)", "Z"}, 0},
    };
    for (const Case& c : cases) {
        int permanent = -1;
        const std::vector<VarianceTerm> terms =
            buildVarianceTerms(c.model, c.q, c.p, vstring(c.regressors), permanent);
        std::vector<std::string> labels;
        for (const VarianceTerm& t : terms)
            labels.push_back(t.label);
        EXPECT_EQ(labels, c.labels) << c.model;
        EXPECT_EQ(permanent, c.permanent) << c.model;
    }
    int permanent = 0;
    const std::vector<VarianceTerm> garch =
        buildVarianceTerms(VarianceModel::Garch, 2, 1, vstring(), permanent);
    ASSERT_EQ(garch.size(), 4u);
    EXPECT_EQ(garch[2].source, VarianceSource::SquaredResidual);
    EXPECT_EQ(garch[2].lag, -2);
    EXPECT_EQ(garch[3].source, VarianceSource::Variance);
    EXPECT_EQ(garch[3].lag, -1);
}

TEST(StartValues, ScaleFromTheOptions) {
    struct Case {
        std::vector<const char*> options;
        double scale;
    } cases[] = {
        {{}, 1.0},
        {{"S"}, -1.0},
        {{"S=2"}, 1.0},
        {{"S=0.5"}, 0.5},
        {{"S=-1"}, 1.0},
        {{"S=NA"}, 1.0},
        {{"S=0.5", "S="}, 0.5},
        {{"S=0.3", "M=10", "s=0.7"}, 0.7},
        {{"SHOWOPTS"}, 1.0},
    };
    for (const Case& c : cases) {
        vstring options[EquationOptionCount];
        for (std::size_t i = 0; i < c.options.size(); ++i)
            options[i] = c.options[i];
        EXPECT_EQ(startValueScale(options, EquationOptionCount), c.scale)
            << (c.options.empty() ? "" : c.options[0]);
    }
}

class Substitution : public QuarterlyWorkfileTest {};

TEST_F(Substitution, ValuesAndNumbers) {
    auto* c = static_cast<coefficient*>(wf_->findObject("C", 0, false));
    ASSERT_NE(c, nullptr);
    c->elements()[0] = 2.5;
    c->elements()[1] = -1;
    EXPECT_EQ(
        str(substituteCoefficients(vstring("Y = C(1) + C(2)*X"), vstring("C(1) C(2)"), false)),
        "Y = 2.5 - 1*X");
    EXPECT_EQ(
        str(substituteCoefficients(vstring("Y = C(1) - C(2)*X"), vstring("C(1) C(2)"), false)),
        "Y = 2.5 + 1*X");
    EXPECT_EQ(str(substituteCoefficients(vstring("Y = C(1) + C(2)*X"), vstring("C(1) C(2)"), true)),
              "Y = @(1) + @(2)*X");
    auto* ac = new coefficient(vstring("AC"), 2, 1, 1);
    ASSERT_EQ(pendingErrorCode(), 0);
    ac->elements()[0] = 3;
    EXPECT_EQ(str(substituteCoefficients(vstring("Y = BAC(1) + AC(1)"), vstring("AC(1)"), false)),
              "Y = BAC(1) + 3");
    c->elements()[2] = NA;
    EXPECT_EQ(str(substituteCoefficients(vstring("Y = C(3)*X"), vstring("C(3)"), false)),
              "Y = NA*X");
}

} // namespace
