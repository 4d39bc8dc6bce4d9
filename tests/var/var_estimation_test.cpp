// var_estimation_test.cpp - VAR specification, least squares against statsmodels, members,
// rollback, the coefficient matrices and AR roots, and the graph and spreadsheet views.
//
// The reference values come from tests/var/var_reference_values.py (statsmodels
// VAR(...).fit(2) on the fixture below, run offline).
#include "core/na.h"
#include "core/pending_error.h"
#include "core/eval_value.h"
#include "core/record_classes.h"
#include "core/text_object.h"
#include "graph/draw_object.h"
#include "graph/graph_attributes.h"
#include "graph/graph_kinds.h"
#include "graph/graph_series.h"
#include "graph/graph_text.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "table/dense_table.h"
#include "table/spreadsheet.h"
#include "var/lag_text.h"
#include "var/var.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// statsmodels: rows Y1(-1), Y1(-2), Y2(-1), Y2(-2), C; columns Y1, Y2.
const double RefParams[5][2] = {{0.9774409070033558, 0.03780869777281296},
                                {-0.5416728303313194, -0.02838604100001906},
                                {-0.06560152665324312, 0.9578272975258116},
                                {-0.006188105723431363, -0.5199699000823563},
                                {0.7150312403961859, -0.0092397541773109}};
const double RefStderr[5][2] = {{0.13457835373795066, 0.10022454957384079},
                                {0.13314248844003523, 0.09915521748041586},
                                {0.17512686671818015, 0.13042224731983806},
                                {0.17560809406586225, 0.1307806318060829},
                                {0.17524827645302063, 0.13051266480266716}};
const double RefSigma[2][2] = {{0.4924714898253768, 0.034065385901838656},
                               {0.034065385901838656, 0.2731359697274419}};
// numpy's eigenvalues of the companion matrix, by modulus.
const double RefRoots[4][2] = {{0.4903080706488492, 0.5764689950973056},
                               {0.4903080706488492, -0.5764689950973056},
                               {0.47732603161573484, 0.5134556959628525},
                               {0.47732603161573484, -0.5134556959628525}};

class VarTest : public WorkfileFileTest {
  protected:
    VarTest() : WorkfileFileTest("quarix-var-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installVarServices();
        annualWorkfile("1951", "2000");
        auto* y1 = new series(vstring("Y1"), 1, 1);
        auto* y2 = new series(vstring("Y2"), 1, 1);
        for (int t = 0; t < 50; ++t) {
            y1->values()[t] = std::sin(1.3 * t) + 0.05 * t;
            y2->values()[t] = std::cos(0.7 * t) + 0.5 * std::sin(0.37 * t * t);
        }
    }
    VAR* estimated(const char* spec) {
        auto* v = new VAR;
        v->specifyAndEstimate(0, vstring(spec), nullptr);
        EXPECT_EQ(pendingErrorCode(), 0) << spec;
        return v;
    }
    double member(VAR& v, const char* word) {
        EvalValue r = v.evalMember(vstring(word));
        EXPECT_EQ(pendingErrorCode(), 0) << word;
        auto* s = dynamic_cast<Scalar*>(r.value);
        const double x = s != nullptr ? s->value : NA;
        if (r.owned) delete r.value;
        return x;
    }
    int memberError(VAR& v, const char* word) {
        EvalValue r = v.evalMember(vstring(word));
        if (r.owned) delete r.value;
        const int code = pendingErrorCode();
        clearError();
        return code;
    }
};

TEST_F(VarTest, LeastSquaresEqualsTheReference) {
    std::unique_ptr<VAR> v(estimated("1 2 Y1 Y2"));
    ASSERT_EQ(v->estimated, 1);
    EXPECT_EQ(v->regressorCount, 5);
    EXPECT_EQ(v->equationCount, 2);
    EXPECT_EQ(v->observationCount, 48);
    EXPECT_STREQ(v->regressorNames.text(), "Y1(-1) Y1(-2) Y2(-1) Y2(-2) C");
    for (int j = 0; j < 5; ++j)
        for (int e = 0; e < 2; ++e) {
            EXPECT_NEAR(*v->coefficients->cellAddress(e, j), RefParams[j][e], 1e-10);
            EXPECT_NEAR(*v->standardErrors->cellAddress(e, j), RefStderr[j][e], 1e-10);
        }
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_NEAR(*v->residualCovariance->cellAddress(i, j), RefSigma[i][j], 1e-10);
}

TEST_F(VarTest, SystemMembersFollowTheDeterminantOfTheCovariance) {
    std::unique_ptr<VAR> v(estimated("1 2 Y1 Y2"));
    const double pi2 = 2 * 3.14159265358979323846;
    const double d = RefSigma[0][0] * RefSigma[1][1] - RefSigma[0][1] * RefSigma[1][0];
    const double T = 48, c = 10;
    const double L = -T / 2 * (2 * std::log(pi2) + std::log(d) + 2);
    EXPECT_NEAR(member(*v, "@DETRESID"), d, 1e-12);
    EXPECT_NEAR(member(*v, "@LOGL"), L, 1e-9);
    EXPECT_NEAR(member(*v, "@AIC"), -2 * L / T + 2 * c / T, 1e-10);
    EXPECT_NEAR(member(*v, "@SC"), -2 * L / T + c / T * std::log(T), 1e-10);
    EXPECT_NEAR(member(*v, "@HQ"), -2 * L / T + 2 * c / T * std::log(std::log(T)), 1e-10);
    EXPECT_EQ(member(*v, "@NEQN"), 2);
    EXPECT_EQ(member(*v, "@NCOEF"), 10);
    EXPECT_EQ(member(*v, "@TOTALOBS"), 96);
    // The equation likelihood with the full 2 pi: SSR = sigma_11 (T - k).
    const double ssr = RefSigma[0][0] * (T - 5);
    EXPECT_NEAR(member(*v, "@EQLOGL(1)"), -T / 2 * (std::log(ssr / T) + std::log(pi2) + 1), 1e-9);
    EXPECT_NEAR(member(*v, "@SSR(1)"), ssr, 1e-10);
    EXPECT_NEAR(member(*v, "C(2,1)"), RefParams[0][1], 1e-10);
    EXPECT_NEAR(member(*v, "C(1,5)"), RefParams[4][0], 1e-10);
}

TEST_F(VarTest, MemberErrors) {
    std::unique_ptr<VAR> v(estimated("1 2 Y1 Y2"));
    const struct {
        const char* word;
        int code;
    } cases[] = {{"@R2", err::InvalidEquationNumber},    {"@R2(3)", err::InvalidEquationNumber},
                 {"@NEQN(1)", err::NoEquationIndexOrOption}, {"A(1,1)", err::OnlyInVecModels},
                 {"C(1,6)", err::InvalidCoefficientOrMatrixIndex},
                 {"@NOSUCH", err::NotMemberOrProcedure}};
    for (const auto& c : cases)
        EXPECT_EQ(memberError(*v, c.word), c.code) << c.word;
    VAR fresh;
    EXPECT_EQ(memberError(fresh, "@R2(1)"), err::EstimatesNotValid);
}

TEST_F(VarTest, SpecificationTexts) {
    workfile* wf = currentWorkfile();
    auto* x = new series(vstring("X"), 1, 1);
    for (int t = 0; t < 50; ++t)
        x->values()[t] = std::log(t + 2.0);
    (void)wf;
    const struct {
        const char* spec;
        int code;
        int k;
    } cases[] = {{"1 2 Y1 Y2", 0, 5},        {"1 2 4 4 Y1 Y2 @ C X", 0, 8},
                 {"0 0 Y1 Y2 @ C", 0, 1},    {"1 Y1 Y2", err::IllegalLagSpecification, 0},
                 {"2 1 Y1", err::IllegalLagSpecification, 0},
                 {"1 2 2 3 Y1", err::IllegalLagSpecification, 0},
                 {"1 2 0 5 Y1", err::IllegalLagSpecification, 0}};
    for (const auto& c : cases) {
        VAR v;
        v.specifyAndEstimate(0, vstring(c.spec), nullptr);
        EXPECT_EQ(pendingErrorCode(), c.code) << c.spec;
        clearError();
        if (c.code == 0) {
            EXPECT_EQ(v.regressorCount, c.k) << c.spec;
        } else {
            EXPECT_EQ(v.estimated, 0) << c.spec;
        }
    }
}

TEST_F(VarTest, AFailedEstimationLeavesTheVarAsItWas) {
    std::unique_ptr<VAR> v(estimated("1 2 Y1 Y2"));
    const double b = *v->coefficients->cellAddress(0, 0);
    std::string names;
    for (int i = 0; i < 31; ++i)
        names += "Y1 ";
    v->specifyAndEstimate(0, vstring(("1 2 " + names).c_str()), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::TooManyVarEndogenous);
    clearError();
    ASSERT_EQ(v->estimated, 1);
    EXPECT_STREQ(v->endogenousText.text(), "Y1 Y2");
    EXPECT_EQ(*v->coefficients->cellAddress(0, 0), b);
    EXPECT_EQ(v->regressorCount, 5);
    // Collinear regressors: Y1 twice.
    v->specifyAndEstimate(0, vstring("1 1 Y1 Y1"), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
    clearError();
    EXPECT_EQ(*v->coefficients->cellAddress(0, 0), b);
}

TEST_F(VarTest, OneObservationMoreThanCoefficientsEstimates) {
    // Two observations go to the lags: 7 leave T = 5 = k, 8 leave T = 6.
    for (const char* smpl : {"1951 1957", "1951 1958"}) {
        VAR v;
        const vstring sampleText(smpl), exogenous("C");
        v.setSpecification(vstring("Y1 Y2"), vstring("1 2"), 0, &exogenous, 0, 1, &sampleText);
        v.estimate();
        const bool enough = std::string(smpl) == "1951 1958";
        EXPECT_EQ(pendingErrorCode(), enough ? 0 : err::InsufficientObservations) << smpl;
        if (!enough) {
            EXPECT_STREQ(pendingError.argument2.text(),
                         "to estimate 5 coefficients per equation in VAR.");
        }
        clearError();
        EXPECT_EQ(v.estimated, enough ? 1 : 0);
    }
}

TEST_F(VarTest, RepresentationsAndSubstitutedCoefficients) {
    std::unique_ptr<VAR> v(estimated("1 2 Y1 Y2"));
    std::unique_ptr<TextObject> text(v->representationsText());
    const std::string all(text->text());
    EXPECT_NE(all.find("LS 1 2 Y1 Y2 @ C\r\n"), std::string::npos) << all;
    EXPECT_NE(all.find("Y1 = C(1,1)*Y1(-1) + C(1,2)*Y1(-2) + C(1,3)*Y2(-1) + C(1,4)*Y2(-2) + "
                       "C(1,5)\r\n"),
              std::string::npos)
        << all;
    // Y1 on Y1(-1) and C with 0.5 and -2.
    VAR small;
    small.estimated = 1;
    small.equationCount = 1;
    small.regressorCount = 2;
    small.endogenousNames = "Y1";
    small.regressorNames = "Y1(-1) C";
    small.coefficients = std::make_unique<Matrix>(1, 2);
    *small.coefficients->cellAddress(0, 0) = 0.5;
    *small.coefficients->cellAddress(0, 1) = -2;
    std::unique_ptr<TextObject> line(small.representationText(0));
    EXPECT_STREQ(line->text(), "Y1 = 0.5*Y1(-1) - 2\r\n\r\n");
    std::unique_ptr<TextObject> byNumber(small.representationText(1));
    EXPECT_STREQ(byNumber->text(), "Y1 = @COEF(1)*Y1(-1) + @COEF(2)\r\n\r\n");
    // The relation text of a cointegrating relation.
    small.normalizedRelations = std::make_unique<Matrix>(1, 3);
    *small.normalizedRelations->cellAddress(0, 0) = 1;
    *small.normalizedRelations->cellAddress(0, 1) = -0.52;
    *small.normalizedRelations->cellAddress(0, 2) = 1.3;
    small.cointVariableNames = "Y1(-1) Y2(-1) C";
    EXPECT_STREQ(small.relationText(vstring("CointEq1")).text(), "( Y1(-1) - 0.52*Y2(-1) + 1.3 )");
}

TEST_F(VarTest, AnExactFitLeavesTheLikelihoodCellsEmpty) {
    // Z(t) = 0.5 Z(t-1) + 1 with Z = 2 - 2^-t: fits exactly; W does not.
    auto* z = new series(vstring("Z"), 1, 1);
    auto* w = new series(vstring("W"), 1, 1);
    for (int t = 0; t < 50; ++t) {
        z->values()[t] = 2 - std::ldexp(1.0, -t);
        w->values()[t] = std::sin(1.7 * t);
    }
    std::unique_ptr<VAR> v(estimated("1 1 Z W"));
    ASSERT_LT(*v->equationSums->cellAddress(0, 2), 1e-22);
    std::unique_ptr<DenseTable> table(v->estimationOutputTable());
    ASSERT_NE(table, nullptr);
    int found = 0;
    for (int row = 0; row < table->rowCount; ++row) {
        vstring label;
        if (!table->getCellText(0, row, 0, label)) continue;
        const std::string l(label.text());
        if (l != " Log likelihood" && l != " Akaike AIC" && l != " Schwarz SC" &&
            l != " Sum sq. resids")
            continue;
        ++found;
        vstring cell;
        EXPECT_EQ(table->getCellText(1, row, 0, cell), l == " Sum sq. resids") << l;
        EXPECT_TRUE(table->getCellText(2, row, 0, cell)) << l;
    }
    EXPECT_EQ(found, 4);
}

TEST_F(VarTest, CompanionMatrixHasZeroBlocksForSkippedLags) {
    VAR v;
    v.estimated = 1;
    v.equationCount = 2;
    v.lagText = "1 1 4 4";
    v.lagCount = 2;
    v.maxLag = 4;
    v.regressorCount = 5;
    v.coefficients = std::make_unique<Matrix>(2, 5);
    // Row j * 2 + l: series j at lag index l; value 10 (e+1) + row.
    for (int e = 0; e < 2; ++e)
        for (int r = 0; r < 5; ++r)
            *v.coefficients->cellAddress(e, r) = 10.0 * (e + 1) + r;
    Matrix c(8, 8);
    v.companionMatrix(c);
    ASSERT_EQ(c.rowCount(), 8);
    auto at = [&](int row, int col) { return *c.cellAddress(col, row); };
    // A_1[e][j] = B[j*2 + 0][e], A_4[e][j] = B[j*2 + 1][e].
    EXPECT_EQ(at(0, 0), 10);
    EXPECT_EQ(at(0, 1), 12);
    EXPECT_EQ(at(1, 0), 20);
    EXPECT_EQ(at(0, 6), 11);
    EXPECT_EQ(at(1, 7), 23);
    for (int row = 0; row < 2; ++row)
        for (int col = 2; col < 6; ++col)
            EXPECT_EQ(at(row, col), 0) << row << "," << col;
    for (int i = 2; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(at(i, j), j == i - 2 ? 1 : 0) << i << "," << j;
}

TEST_F(VarTest, MovingAverageWithoutLagsIsIdentityThenZeros) {
    VAR v;
    v.estimated = 1;
    v.equationCount = 2;
    v.lagText = "0";
    v.regressorCount = 1;
    v.coefficients = std::make_unique<Matrix>(2, 1);
    Matrix phi(2, 6);
    v.maCoefficients({0, 1}, phi, 3);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(*phi.cellAddress(c, r), r == c ? 1 : 0);
}

TEST_F(VarTest, VecCompanionFirstBlockRow) {
    // n = 2, r = 1, one lagged difference; alpha = (0.1, 0.2), beta = (1, -0.5).
    VAR v;
    v.varType = 1;
    v.estimated = 1;
    v.equationCount = 2;
    v.cointRank = 1;
    v.lagText = "1 1";
    v.lagCount = 1;
    v.maxLag = 1;
    v.regressorCount = 3;
    v.coefficients = std::make_unique<Matrix>(2, 3);
    const double alpha[2] = {0.1, 0.2};
    const double gamma[2][2] = {{0.3, 0.4}, {0.5, 0.6}}; // gamma[e][j]
    for (int e = 0; e < 2; ++e) {
        *v.coefficients->cellAddress(e, 0) = alpha[e];
        for (int j = 0; j < 2; ++j)
            *v.coefficients->cellAddress(e, 1 + j) = gamma[e][j];
    }
    v.normalizedRelations = std::make_unique<Matrix>(1, 2);
    *v.normalizedRelations->cellAddress(0, 0) = 1;
    *v.normalizedRelations->cellAddress(0, 1) = -0.5;
    const double beta[2] = {1, -0.5};
    Matrix c;
    v.companionMatrix(c);
    ASSERT_EQ(c.rowCount(), 4);
    for (int e = 0; e < 2; ++e)
        for (int j = 0; j < 2; ++j) {
            const double pi = alpha[e] * beta[j];
            EXPECT_NEAR(*c.cellAddress(j, e), (e == j ? 1 : 0) + pi + gamma[e][j], 1e-15);
            EXPECT_NEAR(*c.cellAddress(2 + j, e), -gamma[e][j], 1e-15);
            EXPECT_EQ(*c.cellAddress(j, 2 + e), e == j ? 1 : 0);
        }
}

TEST_F(VarTest, ArRootsEqualNumpysEigenvalues) {
    std::unique_ptr<VAR> v(estimated("1 2 Y1 Y2"));
    Matrix c(4, 4);
    v->companionMatrix(c);
    Matrix roots(2, 4);
    Matrix::generalEigenvalues(c, roots, 1);
    ASSERT_EQ(pendingErrorCode(), 0);
    // Equal moduli of the pairs differ past the tenth digit: compare as sets of pairs.
    for (int i = 0; i < 4; ++i) {
        bool found = false;
        for (int j = 0; j < 4; ++j)
            found = found || (std::fabs(*roots.cellAddress(0, i) - RefRoots[j][0]) < 1e-9 &&
                              std::fabs(*roots.cellAddress(1, i) - RefRoots[j][1]) < 1e-9);
        EXPECT_TRUE(found) << i;
    }
    std::unique_ptr<nobject> table(v->arRootsView(nullptr, false));
    ASSERT_NE(table, nullptr);
    VAR none;
    none.estimated = 1;
    none.maxLag = 0;
    EXPECT_EQ(none.arRootsView(nullptr, false), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NeedsVarLag);
    clearError();
}

std::vector<const DrawObj*> linesOf(const Graph& g) {
    std::vector<const DrawObj*> out;
    for (int i = 0; i < g.children().count(); ++i)
        if (auto* d = dynamic_cast<const DrawObj*>(g.children().at(i))) out.push_back(d);
    return out;
}

// A graph keeps its data as 16-bit codes over each series' range: values
// come back to within a step of range / 61439.
double valueAt(Graph& g, int i, int t) {
    GrSeries* s = g.series(i);
    const std::uint16_t code = s->codeAt(t);
    if (code == NACode) return NA;
    return s->minimum + code * codeStep(s->minimum, s->maximum);
}

const GrTextObject* firstText(const Graph& g) {
    for (int i = 0; i < g.children().count(); ++i)
        if (auto* t = dynamic_cast<const GrTextObject*>(g.children().at(i))) return t;
    return nullptr;
}

// The graph of the roots: its axes run to +-1.5 while every part is below
// 1.4, else 0.1 past the largest part; the circle closes on itself and the
// roots follow it as (imaginary, real) pairs.
TEST_F(VarTest, ArRootsGraphScalesItsAxesToTheLargestRoot) {
    struct Case {
        const char* spec;
        double ownLag; // overrides the first coefficient when not NA
        double limit;
    };
    const Case cases[] = {{"1 2 Y1 Y2", NA, 1.5}, {"1 1 Y1", 2.0, 2.1}, {"1 1 Y1", -1.45, 1.55}, {"1 1 Y1", 1.3, 1.5}};
    for (const Case& c : cases) {
        std::unique_ptr<VAR> v(estimated(c.spec));
        if (!isNA(c.ownLag)) *v->coefficients->cellAddress(0, 0) = c.ownLag;
        const vstring graphOption[20] = {vstring("G")};
        std::unique_ptr<nobject> made(v->arRootsView(graphOption, false));
        ASSERT_EQ(pendingErrorCode(), 0) << c.spec;
        auto* g = dynamic_cast<Graph*>(made.get());
        ASSERT_NE(g, nullptr);
        for (int axis : {0, 2}) {
            const AxisScale& scale = g->axisScale(axis, 0);
            EXPECT_EQ(scale.rangeMode, RangeNumbers) << c.spec;
            EXPECT_DOUBLE_EQ(scale.lowerLimit, -c.limit) << c.spec;
            EXPECT_DOUBLE_EQ(scale.upperLimit, c.limit) << c.spec;
        }
        EXPECT_EQ(g->attributes().typeCode, 2);
        // The circle a red line without symbols, the roots blue symbols
        // without a line (colours kept as 0x00BBGGRR).
        const GrSeriesAttr* circle = g->attributes().seriesAttr(0, 0);
        const GrSeriesAttr* points = g->attributes().seriesAttr(1, 0);
        ASSERT_TRUE(circle != nullptr && points != nullptr);
        EXPECT_EQ(circle->lineColour, 0x0000FFu);
        EXPECT_EQ(circle->lineByte, 0);
        EXPECT_EQ(circle->symbolByte, 0x80);
        EXPECT_EQ(points->lineColour, 0xFF0000u);
        EXPECT_EQ(points->lineByte, 0x80);
        EXPECT_EQ(points->symbolByte, 4);
        ASSERT_EQ(g->seriesCount, 4);
        ASSERT_EQ(g->observationCount, 128);
        EXPECT_NEAR(valueAt(*g, 0, 0), -1, 2e-4);
        EXPECT_NEAR(valueAt(*g, 1, 0), 0, 2e-4);
        EXPECT_NEAR(valueAt(*g, 0, 127), -1, 2e-4);
        EXPECT_NEAR(valueAt(*g, 1, 127), 0, 2e-4);
        EXPECT_NEAR(std::hypot(valueAt(*g, 0, 40), valueAt(*g, 1, 40)), 1, 2e-4);
        if (!isNA(c.ownLag)) {
            EXPECT_EQ(valueAt(*g, 2, 0), 0);
            EXPECT_EQ(valueAt(*g, 3, 0), c.ownLag);
            EXPECT_TRUE(isNA(valueAt(*g, 3, 1)));
        } else {
            for (int i = 0; i < 4; ++i) {
                bool found = false;
                for (int j = 0; j < 4; ++j)
                    found = found ||
                            (std::fabs(valueAt(*g, 3, i) - RefRoots[j][0]) < 2e-4 &&
                             std::fabs(valueAt(*g, 2, i) - RefRoots[j][1]) < 2e-4);
                EXPECT_TRUE(found) << i;
            }
        }
        const auto lines = linesOf(*g);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]->axis, 0);
        EXPECT_EQ(lines[1]->axis, 2);
        EXPECT_EQ(lines[0]->from, 0);
        EXPECT_EQ(lines[0]->dashed, 1);
        ASSERT_NE(firstText(*g), nullptr);
        EXPECT_STREQ(firstText(*g)->text.text(), "Inverse Roots of AR Characteristic Polynomial");
        EXPECT_EQ(g->widthHundredths(), 300);
        EXPECT_EQ(g->heightHundredths(), 300);
    }
}

// The residual page: one member per equation over the estimation sample,
// its values y - Xb with the reference coefficients, bands at the
// equation's standard error.
TEST_F(VarTest, ResidualGraphsShowEachEquationsResiduals) {
    std::unique_ptr<VAR> v(estimated("1 2 Y1 Y2"));
    std::unique_ptr<nobject> made(v->makeView(3, 0));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* page = dynamic_cast<MultipleResidGraph*>(made.get());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->memberCount(), 2);
    auto y = [](int e, int t) {
        return e == 0 ? std::sin(1.3 * t) + 0.05 * t
                      : std::cos(0.7 * t) + 0.5 * std::sin(0.37 * t * t);
    };
    for (int e = 0; e < 2; ++e) {
        auto* member = static_cast<Graph*>(page->children().at(e));
        // The graph spans the sample's text (1951 to 2000); the two
        // observations the lags take are NA.
        ASSERT_EQ(member->observationCount, 48) << e;
        EXPECT_TRUE(isNA(valueAt(*member, 0, 1)));
        for (int t : {2, 3, 49}) {
            const int j = t;
            const double fit = RefParams[0][e] * y(0, t - 1) + RefParams[1][e] * y(0, t - 2) +
                               RefParams[2][e] * y(1, t - 1) + RefParams[3][e] * y(1, t - 2) +
                               RefParams[4][e];
            EXPECT_NEAR(valueAt(*member, 0, j), y(e, t) - fit, 2e-4) << e << " " << j;
        }
        const auto lines = linesOf(*member);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_NEAR(lines[0]->from, std::sqrt(RefSigma[e][e]), 1e-10);
        EXPECT_NEAR(lines[1]->from, -std::sqrt(RefSigma[e][e]), 1e-10);
        EXPECT_STREQ(firstText(*member)->text.text(), e == 0 ? "Y1 Residuals" : "Y2 Residuals");
    }
    VAR none;
    EXPECT_EQ(none.residualGraphView(), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::EstimatesNotValid);
    clearError();
}

// The endogenous spreadsheet and page need no estimates; an empty list is
// error 636.
TEST_F(VarTest, EndogenousViewsShowTheEndogenousSeries) {
    VAR v;
    v.endogenousText = vstring("Y1 Y2");
    std::unique_ptr<nobject> sheet(v.endogenousTable());
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_NE(dynamic_cast<GroupSpreadSheet*>(sheet.get()), nullptr);
    std::unique_ptr<nobject> made(v.endogenousGraph());
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* page = dynamic_cast<DynamicMultipleGraph*>(made.get());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->memberCount(), 2);
    auto* second = static_cast<Graph*>(page->children().at(1));
    ASSERT_EQ(second->observationCount, 50);
    EXPECT_NEAR(valueAt(*second, 0, 3), std::cos(2.1) + 0.5 * std::sin(0.37 * 9), 2e-4);

    // ENDOG: an option that begins with G asks for the graph (view 8);
    // any other keeps the spreadsheet (view 5).
    const struct {
        const char* option;
        int code;
    } words[] = {{"G", 8}, {"GRAPH", 8}, {"", 5}, {"T", 5}};
    for (const auto& w : words) {
        vstring options[20] = {vstring(w.option)};
        int code = 5;
        EXPECT_EQ(v.runProc(code, options, vstring()), 1);
        EXPECT_EQ(code, w.code) << w.option;
        std::unique_ptr<nobject> shown(v.makeView(code, 0));
        EXPECT_EQ(dynamic_cast<DynamicMultipleGraph*>(shown.get()) != nullptr, w.code == 8)
            << w.option;
    }

    VAR empty;
    empty.endogenousText = vstring("");
    for (int view : {5, 8}) {
        std::unique_ptr<nobject> refused(view == 5 ? empty.endogenousTable()
                                                   : empty.endogenousGraph());
        EXPECT_EQ(refused, nullptr);
        EXPECT_EQ(pendingErrorCode(), err::InvalidEndogenousSpecification) << view;
        clearError();
    }
}

TEST_F(VarTest, ARecordReadsBackByteForByte) {
    workfile* wf = currentWorkfile();
    auto* v = new VAR;
    v->specifyAndEstimate(0, vstring("1 2 Y1 Y2"), nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_EQ(v->rename(vstring("V"), 1, 1), 1);
    const std::string first = path("a.wf1");
    const std::string second = path("b.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(first.c_str())), 1) << pendingErrorCode();
    const Bytes a = readBytes(first);
    const std::size_t entry = entryOf(a, "V");
    ASSERT_NE(entry, 0u);
    EXPECT_EQ(le16(a, entry), RecordClassVar);
    // The fixed part: total less the trailing block.
    EXPECT_EQ(le32(a, entry + 2) - le32(a, entry + 6), VarRecordSize);
    workfile* back = nullptr;
    ASSERT_EQ(open(first, back), 0);
    auto* read = dynamic_cast<VAR*>(back->findObject("V", 0, false));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->estimated, 1);
    EXPECT_EQ(read->lagCount, 2);
    EXPECT_EQ(*read->coefficients->cellAddress(1, 4), *v->coefficients->cellAddress(1, 4));
    ASSERT_EQ(saveToFile(*back, vstring(second.c_str())), 1) << pendingErrorCode();
    EXPECT_EQ(readBytes(second), a);
}

// Offsets in record 36: the 16-bit counts from 378 (regressor count at
// 392, equation count at 396), the lag count at 552.
TEST_F(VarTest, ARecordWhoseCountsDisagreeIsDamaged) {
    workfile* wf = currentWorkfile();
    auto* v = new VAR;
    v->specifyAndEstimate(0, vstring("1 2 Y1 Y2"), nullptr);
    ASSERT_EQ(v->rename(vstring("V"), 1, 1), 1);
    const std::string p = path("good.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
    const Bytes good = readBytes(p);
    const std::size_t e = entryOf(good, "V");
    ASSERT_NE(e, 0u);
    const std::size_t at = std::size_t(le32(good, e + 10));
    const struct {
        const char* what;
        std::size_t offset;
        std::int16_t value;
    } cases[] = {{"more equations than coefficient columns", at + 396, 3},
                 {"fewer regressors than coefficient rows", at + 392, 4},
                 {"a negative equation count", at + 396, -2},
                 {"a lag count the lag text does not give", at + 552, 3},
                 {"a largest lag the lag text does not give", at + 554, 7},
                 {"an estimated flag of 2", at + 398, 2}};
    const char* seeds = std::getenv("QUARIX_VAR_SEEDS");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        put16(bad, c.offset, c.value);
        const std::string q = path("bad.wf1");
        writeBytes(q, bad);
        if (seeds != nullptr)
            writeBytes(std::string(seeds) + "/var_record_" + std::to_string(++n) + ".wf1", bad);
        workfile* back = nullptr;
        EXPECT_EQ(open(q, back), err::NotWorkfileFormat);
        clearError();
        EXPECT_EQ(back->findObject("V", 0, false), nullptr);
    }
}

TEST_F(VarTest, AFailedEstimationSavesTheSameBytes) {
    workfile* wf = currentWorkfile();
    auto* v = new VAR;
    v->specifyAndEstimate(0, vstring("1 2 Y1 Y2"), nullptr);
    ASSERT_EQ(v->rename(vstring("V"), 1, 1), 1);
    const std::string before = path("before.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(before.c_str())), 1);
    std::string names = "1 2 ";
    for (int i = 0; i < 31; ++i)
        names += "Y1 ";
    for (const std::string& spec : {names, std::string("1 1 Y1 Y1"), std::string("1 2 NOSUCH")}) {
        v->specifyAndEstimate(0, vstring(spec.c_str()), nullptr);
        EXPECT_NE(pendingErrorCode(), 0) << spec;
        clearError();
        const std::string after = path("after.wf1");
        ASSERT_EQ(saveToFile(*wf, vstring(after.c_str())), 1);
        EXPECT_EQ(readBytes(after), readBytes(before)) << spec;
    }
}

// A VAR that was never estimated (new, or after failed first estimations)
// saves a record that opens, and saving what opened gives the same bytes.
TEST_F(VarTest, AVarWithoutEstimatesSavesWhatReopens) {
    workfile* wf = currentWorkfile();
    const struct {
        const char* what;
        const char* spec; // null: declared only
    } cases[] = {{"declared only", nullptr},
                 {"a lag text the estimation refuses", "3 1 Y1 Y2"},
                 {"a series that does not exist", "1 2 Y1 NOSUCH"},
                 {"more lags than observations", "1 30 Y1 Y2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* v = new VAR;
        ASSERT_EQ(v->rename(vstring("V"), 1, 1), 1);
        if (c.spec != nullptr) {
            v->specifyAndEstimate(0, vstring(c.spec), nullptr);
            EXPECT_NE(pendingErrorCode(), 0);
            clearError();
        }
        ASSERT_EQ(v->estimated, 0);
        const std::string first = path("new.wf1");
        const std::string second = path("again.wf1");
        ASSERT_EQ(saveToFile(*wf, vstring(first.c_str())), 1) << pendingErrorCode();
        workfile* back = nullptr;
        ASSERT_EQ(open(first, back), 0);
        auto* read = dynamic_cast<VAR*>(back->findObject("V", 0, false));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->estimated, 0);
        EXPECT_STREQ(read->lagText.text(), v->lagText.text());
        ASSERT_EQ(saveToFile(*back, vstring(second.c_str())), 1) << pendingErrorCode();
        EXPECT_EQ(readBytes(second), readBytes(first));
        setCurrentWorkfile(wf);
        delete v;
    }
}

// Files written before the counts of a VAR without estimates followed its
// lag text hold 0 and 0 beside the text "1 2": they open, the counts taken
// from the text.
TEST_F(VarTest, ANewVarsZeroCountsOpen) {
    workfile* wf = currentWorkfile();
    auto* v = new VAR;
    ASSERT_EQ(v->rename(vstring("V"), 1, 1), 1);
    const std::string p = path("zero.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
    Bytes b = readBytes(p);
    const std::size_t e = entryOf(b, "V");
    ASSERT_NE(e, 0u);
    const std::size_t at = std::size_t(le32(b, e + 10));
    EXPECT_EQ(le16(b, at + 552), 2);
    EXPECT_EQ(le16(b, at + 554), 2);
    put16(b, at + 552, 0);
    put16(b, at + 554, 0);
    writeBytes(p, b);
    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    auto* read = dynamic_cast<VAR*>(back->findObject("V", 0, false));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->lagCount, 2);
    EXPECT_EQ(read->maxLag, 2);
}

TEST_F(VarTest, AnOldRecordRecountsItsLagsAndDropsVecEstimates) {
    workfile* wf = currentWorkfile();
    auto* v = new VAR;
    v->varType = 1;
    v->lagText = "1 4 6 6";
    v->endogenousText = "Y1 Y2";
    v->estimated = 1;
    v->lagCount = 0; // the tail of an old file is not read
    v->maxLag = 0;
    ASSERT_EQ(v->rename(vstring("V"), 1, 1), 1);
    const std::string p = path("old.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1);
    Bytes b = readBytes(p);
    put16(b, 36, 429); // format version 800429
    const std::string q = path("old800429.wf1");
    writeBytes(q, b);
    if (const char* seeds = std::getenv("QUARIX_VAR_SEEDS"))
        writeBytes(std::string(seeds) + "/var_record_version_800429.wf1", b);
    workfile* back = nullptr;
    ASSERT_EQ(open(q, back), 0);
    auto* read = dynamic_cast<VAR*>(back->findObject("V", 0, false));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->lagCount, 5);
    EXPECT_EQ(read->maxLag, 6);
    EXPECT_EQ(read->varType, 1);
    EXPECT_EQ(read->estimated, 0);
    EXPECT_EQ(read->currentView(), 0);
}

TEST_F(VarTest, ACopyOwnsItsMatrices) {
    std::unique_ptr<VAR> v(estimated("1 2 Y1 Y2"));
    std::unique_ptr<VAR> copy(v->duplicate());
    EXPECT_EQ(copy->currentView(), 1);
    EXPECT_NE(copy->coefficients.get(), v->coefficients.get());
    EXPECT_EQ(*copy->coefficients->cellAddress(0, 0), *v->coefficients->cellAddress(0, 0));
    v->clearResults();
    EXPECT_EQ(copy->equationCount, 2);
}

// The fold and the pass of sums at the workfile's limit of observations: a
// VAR(1) of two series made from known coefficients with small shocks.
TEST(VarLimit, FourMillionObservations) {
    clearError();
    constexpr int N = 4000000;
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    ASSERT_EQ(wf->create(FreqUndated, vstring("1"), vstring(std::to_string(N).c_str())), 1);
    auto* a = new series(vstring("A"), 1, 1);
    auto* b = new series(vstring("B"), 1, 1);
    std::uint64_t seed = 7;
    auto draw = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (double(seed >> 11) / double(1ull << 53) - 0.5) * 0.01;
    };
    a->values()[0] = 1;
    b->values()[0] = 2;
    for (int t = 1; t < N; ++t) {
        a->values()[t] = 0.5 * a->values()[t - 1] + 0.2 * b->values()[t - 1] + 1 + draw();
        b->values()[t] = -0.3 * a->values()[t - 1] + 0.4 * b->values()[t - 1] + 2 + draw();
    }
    {
        VAR v;
        v.specifyAndEstimate(0, vstring("1 1 A B"), nullptr);
        ASSERT_EQ(pendingErrorCode(), 0);
        EXPECT_EQ(v.observationCount, N - 1);
        const double want[3][2] = {{0.5, -0.3}, {0.2, 0.4}, {1, 2}};
        for (int j = 0; j < 3; ++j)
            for (int e = 0; e < 2; ++e)
                EXPECT_NEAR(*v.coefficients->cellAddress(e, j), want[j][e], 2e-3) << j << e;
        // Uniform shocks of width 0.01 have variance 1e-4 / 12.
        EXPECT_NEAR(*v.residualCovariance->cellAddress(0, 0), 1e-4 / 12, 1e-7);
        // The residual page fills every observation but the first.
        std::unique_ptr<nobject> page(v.residualGraphView());
        ASSERT_EQ(pendingErrorCode(), 0);
        auto* first = static_cast<Graph*>(static_cast<Graph*>(page.get())->children().at(0));
        EXPECT_EQ(first->observationCount, N - 1);
        EXPECT_TRUE(isNA(valueAt(*first, 0, 0)));
        EXPECT_NEAR(valueAt(*first, 0, N - 1), 0, 0.006);
    }
    WorkfileList::forget(wf);
    delete wf;
    setCurrentWorkfile(nullptr);
    clearError();
}

TEST(LagText, ParseAndDisplay) {
    const struct {
        const char* text;
        int code;
        std::vector<int> lags;
        const char* shown;
    } cases[] = {{"1 2 4 4", 0, {1, 2, 4}, "1 to 2, 4 to 4"},
                 {"0", 0, {}, "No lags"},
                 {"00", 0, {}, "00 to "},
                 {"0 0", 0, {}, "No lags"},
                 {"", 0, {}, ""},
                 {"1", err::IllegalLagSpecification, {9}, "1 to "},
                 {"1 2 3", err::IllegalLagSpecification, {9}, "1 to 2, 3 to "},
                 {"3 2", err::IllegalLagSpecification, {9}, "3 to 2"},
                 {"1 2 0 5", err::IllegalLagSpecification, {9}, "1 to 2, 0 to 5"},
                 {"4 4 1 2", 0, {4, 1, 2}, "4 to 4, 1 to 2"},
                 {"-1 1", 0, {-1, 0, 1}, "-1 to 1"}};
    for (const auto& c : cases) {
        clearError();
        std::vector<int> lags{9};
        parseLagIntervals(vstring(c.text), lags);
        EXPECT_EQ(pendingErrorCode(), c.code) << c.text;
        EXPECT_EQ(lags, c.lags) << c.text;
        EXPECT_EQ(formatLagIntervals(vstring(c.text)), c.shown) << c.text;
    }
    clearError();
    EXPECT_TRUE(matchesSeriesName("DB1::GDP", "GDP"));
    EXPECT_TRUE(matchesSeriesName("GDP", "GDP"));
    EXPECT_FALSE(matchesSeriesName("GDP", "DB1::GDP"));
    EXPECT_FALSE(matchesSeriesName("DB1::GDPX", "GDP"));
}

} // namespace
