// equation_views_test.cpp - data members, views and procedures of an equation whose estimates are
// filled by hand (Y C X over four observations: coefficients 1.5 and 2, variances 0.25 and 1,
// covariance -0.1).
#include "core/eval_value.h"
#include "core/keyword_table.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/text_object.h"
#include "core/views.h"
#include "estimation/equation.h"
#include "estimation/equation_views.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "expr/compiled_code.h"
#include "expr/quarterly_workfile_fixture.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "numeric/simulation_coef.h"
#include "table/table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class EquationResults : public QuarterlyWorkfileTest {
  protected:
    void SetUp() override {
        QuarterlyWorkfileTest::SetUp();
        if (HasFatalFailure()) return;
        eq_ = new Equation;
        ASSERT_TRUE(eq_->rename(vstring("EQ1"), 1, 1));
        eq_->specText = "Y C X";
        eq_->sampleText = "1990:1 1991:4";
        eq_->methodCode = eq_->familyCode = MethodCode::LeastSquares;
        eq_->dependentText = std::make_unique<vstring>("Y");
        eq_->coefficientNames = std::make_unique<vstring>("C(1) C(2)");
        eq_->meanCoefficientNames = std::make_unique<vstring>("C X ");
        eq_->setEstimationSpec(vstring("Y = C(1) + C(2)*X"));
        eq_->setRepresentationSpecToEstimationSpec();
        auto* e = new EqEstimates(eq_, 2, 2);
        e->elements()[0] = 1.5;
        e->elements()[1] = 2.0;
        *e->covariance->cellAddress(0, 0) = 0.25;
        *e->covariance->cellAddress(1, 1) = 1.0;
        *e->covariance->cellAddress(0, 1) = -0.1;
        const double stats[] = {0.9,   10.5, 0.85, 3.2,  1.25, 3.456789,
                                3.125, 3.3,  -4.5, 18.0, 2.1,  0.051};
        for (int i = 0; i < 12; ++i)
            e->statistics->setValue(i, stats[i]);
        e->statistics->setValue(Stat::CoefficientCount, 2);
        e->statistics->setValue(Stat::Observations, 4);
        eq_->estimates = e;
        eq_->hasEstimates = 1;
    }
    void TearDown() override {
        clearError();
        delete eq_;
        QuarterlyWorkfileTest::TearDown();
    }

    // The member's value as a list of numbers (a scalar is one number).
    std::vector<double> member(const char* word) {
        EvalValue v = eq_->evalMember(vstring(word));
        std::vector<double> out;
        if (auto* s = dynamic_cast<Scalar*>(v.value)) out.push_back(s->value);
        if (auto* m = dynamic_cast<BaseMatrix*>(v.value))
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    out.push_back(*m->cellAddress(c, r));
        if (v.owned) delete v.value;
        return out;
    }

    static std::vector<std::string> lines(nobject* view) {
        std::vector<std::string> out;
        auto* text = dynamic_cast<TextObject*>(view);
        if (text == nullptr) return out;
        std::string line;
        for (const char* p = text->text(); *p != '\0'; ++p) {
            if (*p == '\r') continue;
            if (*p == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += *p;
            }
        }
        if (!line.empty()) out.push_back(line);
        return out;
    }

    coefficient* c() { return static_cast<coefficient*>(wf_->findObject("C", 0, false)); }

    Equation* eq_ = nullptr;
};

TEST_F(EquationResults, ScalarMembersReadTheSummaryStatistics) {
    struct Case {
        const char* word;
        double value;
    } cases[] = {
        {"@R2", 0.9},
        {"@rbar2", 0.85},
        {"@SE", 1.25},
        {"@SSR", 3.125},
        {"@DW", 2.1},
        {"@F", 18.0},
        {"@LOGL", -4.5},
        {"@AIC", 3.456789},
        {"@SC", 3.3},
        {"@SCHWARZ", 3.3},
        {"@MEANDEP", 10.5},
        {"@SDDEP", 3.2},
        {"@REGOBS", 4},
        {"@NCOEF", 2},
        {"@NCOEFS", 2},
        // (2 k ln ln n - 2 L) / n with n = 4, k = 2, L = -4.5.
        {"@HQ", (4 * std::log(std::log(4.0)) + 9) / 4},
        {"C(2)", 2.0},
        {"c(1+1)", 2.0},
        {"C(1)", 1.5},
    };
    for (const Case& k : cases) {
        const std::vector<double> v = member(k.word);
        ASSERT_EQ(v.size(), 1u) << k.word;
        EXPECT_DOUBLE_EQ(v[0], k.value) << k.word;
        EXPECT_EQ(pendingErrorCode(), 0) << k.word;
    }
    EXPECT_NEAR(member("@HQ")[0], 2.576634, 1e-6);
    // A statistic the estimation left missing (no constant: no F).
    eq_->estimates->statistics->setValue(Stat::FStatistic, NA);
    EXPECT_TRUE(isNA(member("@F")[0]));
    EXPECT_TRUE(isNA(member("@JSTAT")[0]));
}

TEST_F(EquationResults, VectorAndMatrixMembers) {
    EXPECT_EQ(member("@COEFS"), (std::vector<double>{1.5, 2.0}));
    EXPECT_EQ(member("@STDERRS"), (std::vector<double>{0.5, 1.0}));
    EXPECT_EQ(member("@TSTATS"), (std::vector<double>{3.0, 2.0}));
    // Two-sided with n - k = 2 degrees of freedom, where the tail is
    // 1/2 - t/(2 sqrt(2 + t^2)): 1 - 3/sqrt(11) and 1 - 2/sqrt(6).
    const std::vector<double> p = member("@PVALS");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NEAR(p[0], 1 - 3 / std::sqrt(11.0), 1e-14);
    EXPECT_NEAR(p[1], 1 - 2 / std::sqrt(6.0), 1e-14);
    EXPECT_EQ(member("@COV"), (std::vector<double>{0.25, -0.1, -0.1, 1.0}));
    EvalValue cov = eq_->evalMember(vstring("@COEFCOV"));
    ASSERT_NE(cov.value, nullptr);
    EXPECT_EQ(static_cast<nobject*>(cov.value)->typeCode(), TypeSym);
    delete cov.value;
    EvalValue name = eq_->evalMember(vstring("@NAME"));
    ASSERT_NE(dynamic_cast<vstring*>(name.value), nullptr);
    EXPECT_STREQ(static_cast<vstring*>(name.value)->text(), "EQ1");
    delete name.value;

    const KeywordEntry* table = eq_->memberTable();
    EXPECT_EQ(lookupKeywordText(table, "@NAME"), MatrixMemberToken);
    EXPECT_EQ(lookupKeywordText(table, "@COEFS"), MatrixMemberToken);
    EXPECT_EQ(lookupKeywordText(table, "@R2"), ScalarMemberToken);
    EXPECT_EQ(lookupKeywordText(table, "@NOTHING"), 0);
}

TEST_F(EquationResults, MemberErrors) {
    // A standard error of 0, as of an exact fit: the t-statistic and its
    // probability are NA, as the output table shows them, and no error.
    *eq_->estimates->covariance->cellAddress(1, 1) = 0;
    for (const char* word : {"@TSTATS", "@PVALS"}) {
        const std::vector<double> v = member(word);
        ASSERT_EQ(v.size(), 2u) << word;
        EXPECT_FALSE(isNA(v[0])) << word;
        EXPECT_TRUE(isNA(v[1])) << word;
        EXPECT_EQ(pendingErrorCode(), 0) << word;
    }

    member("C(3)");
    EXPECT_EQ(pendingErrorCode(), err::NotMemberOrProcedure);
    EXPECT_STREQ(pendingError.argument1.text(), "C(3)");
    EXPECT_STREQ(pendingError.argument2.text(), "EQ1");
    clearError();
    member("@WHATEVER");
    EXPECT_EQ(pendingErrorCode(), err::NotMemberOrProcedure);
    clearError();

    eq_->hasEstimates = 0;
    for (const char* word : {"@COEFS", "@R2", "@COV", "@STDERRS", "C(1)"}) {
        member(word);
        EXPECT_EQ(pendingErrorCode(), std::string(word) == "C(1)" ? 105 : 186) << word;
        clearError();
    }
    EXPECT_EQ(member("@NAME").size(), 0u);
    EXPECT_EQ(pendingErrorCode(), 0);
}

TEST_F(EquationResults, StandardErrorForModels) {
    EXPECT_EQ(eq_->equationStdError(0), 1.25);
    eq_->estimates->statistics->setValue(Stat::StdError, NA);
    EXPECT_DOUBLE_EQ(eq_->equationStdError(0), std::sqrt(3.125 / 4));
    eq_->hasEstimates = 0;
    EXPECT_TRUE(isNA(eq_->equationStdError(0)));
}

TEST_F(EquationResults, SimulationCoefficientsHoldTheEstimates) {
    std::unique_ptr<nobject> made(eq_->makeSimulationCoef(0));
    auto* c = dynamic_cast<SimulationCoef*>(made.get());
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->length(), 2);
    EXPECT_EQ(c->elements()[0], 1.5);
    EXPECT_EQ(c->elements()[1], 2.0);
    // [[0.25, -0.1], [-0.1, 1]] = L L' with L = [[0.5, 0], [-0.2, sqrt 0.96]].
    ASSERT_NE(c->factor(), nullptr);
    EXPECT_NEAR(*c->factor()->cellAddress(0, 0), 0.5, 1e-15);
    EXPECT_NEAR(*c->factor()->cellAddress(0, 1), -0.2, 1e-15);
    EXPECT_NEAR(*c->factor()->cellAddress(1, 1), std::sqrt(0.96), 1e-15);
    eq_->hasEstimates = 0;
    EXPECT_EQ(eq_->makeSimulationCoef(0), nullptr);
    EXPECT_EQ(pendingErrorCode(), 0);
}

TEST_F(EquationResults, WordsReachTheirCodes) {
    struct Case {
        const char* word;
        int code;
    } cases[] = {
        {"REPRESENTATIONS", 0},
        {"spec", 0},
        {"OUTPUT", 1},
        {"results", 1},
        {"STATS", 1},
        {"DEFAULT", 1},
        {"", 1},
        {"RESID", 3},
        {"TABLE", 2},
        {"COEFCOV", 4},
        {"COV", 4},
        {"CHOWFORECAST", 12},
        {"TEST", 99},
        {"LS", 101},
        {"NLS", 101},
        {"TSLS", 102},
        {"LOGIT", 103},
        {"PROBIT", 104},
        {"EXTREME", 126},
        {"TOBIT", 112},
        {"FORECAST", 150},
        {"FIT", 151},
        {"MAKERESID", 153},
        {"MAKERESIDS", 153},
        {"UPDATECOEF", 158},
        {"MAKEDERIV", 160},
        {"LABEL", LabelProcCode},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(viewCode(*eq_, vstring(k.word)), k.code) << k.word;
        EXPECT_EQ(pendingErrorCode(), 0) << k.word;
    }
    EXPECT_EQ(viewCode(*eq_, vstring("BOGUS")), -1);
    EXPECT_EQ(pendingErrorCode(), err::NotValidView);
}

TEST_F(EquationResults, OutputRepresentationsAndCovarianceViews) {
    std::unique_ptr<nobject> output(eq_->makeView(EqView::Output, 1));
    ASSERT_NE(dynamic_cast<Table*>(output.get()), nullptr);
    EXPECT_EQ(static_cast<Table*>(output.get())->textLines()[1], "Dependent Variable: Y");

    std::unique_ptr<nobject> spec(eq_->makeView(EqView::Representations, 1));
    const std::vector<std::string> expected = {
        "Estimation Command:",       "=====================", "LS Y C X",          "",
        "Estimation Equation:",      "=====================", "Y = C(1) + C(2)*X", "",
        "Substituted Coefficients:", "=====================", "Y = 1.5 + 2*X",     "",
    };
    EXPECT_EQ(lines(spec.get()), expected);
    // The coefficients are back to what they held before the view.
    EXPECT_EQ(c()->elements()[0], 0.0);

    std::unique_ptr<nobject> cov(eq_->makeView(EqView::Covariance, 1));
    auto* table = dynamic_cast<Table*>(cov.get());
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->title().text(), "Coefficient Covariance Matrix");
    vstring text;
    table->getCellText(0, 2, 0, text);
    EXPECT_STREQ(text.text(), "C(2)");
    table->getCellText(2, 0, 0, text);
    EXPECT_STREQ(text.text(), "C(2)");
    table->getCellText(2, 1, 1, text);
    EXPECT_STREQ(text.text(), "-0.1");
    EXPECT_EQ(pendingErrorCode(), 0);
}

TEST_F(EquationResults, ViewsOfAnEquationWithoutEstimates) {
    eq_->hasEstimates = 0;
    // The output needs estimates: error 53, cleared here (report 0), and
    // the representations instead.
    std::unique_ptr<nobject> view(eq_->makeView(EqView::Output, 0));
    EXPECT_EQ(pendingErrorCode(), 0);
    const std::vector<std::string> shown = lines(view.get());
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Equation does not have estimates");
    EXPECT_EQ(shown[2], "Estimation Command:");

    eq_->specText.clear();
    view.reset(eq_->makeView(EqView::Representations, 1));
    EXPECT_EQ(lines(view.get()),
              (std::vector<std::string>{"Equation does not have estimates", ""}));

    // Procedures that need estimates say so; views that need them show nothing.
    for (int code : {150, 151, 153, 154, 156, 157}) {
        int c = code;
        eq_->runProc(c, nullptr, vstring());
        EXPECT_EQ(pendingErrorCode(), err::EquationEstimatesNotValid) << code;
        clearError();
    }
    for (int code : {3, 5, 7, 10, 99}) {
        int c = code;
        eq_->runProc(c, nullptr, vstring());
        EXPECT_EQ(c, -1) << code;
        EXPECT_EQ(pendingErrorCode(), 0) << code;
    }
}

TEST_F(EquationResults, ProcedureWordsChooseTheirViews) {
    struct Case {
        int code;
        const char* option;
        int after;
        int error;
    } cases[] = {
        {3, "T", 2, 0},
        {3, "s", 30, 0},
        {3, "N", 29, 0},
        {3, "G", 3, 0},
        {3, "", 3, 0},
        {99, "X", 1, 0},
        // TEST(Q) runs recursive least squares, which finds no data for Y.
        {99, "Q", 17, err::NotDefined},
        {99, "W", -1, 0}, // WALD without restrictions shows nothing
        {37, "", 41, 0},
        {37, "G", 38, 0},
        {37, "t", 37, 0},
        {39, "", 42, 0},
        {39, "G", 40, 0},
        {39, "T", 39, 0},
        {152, "", -1, err::NotAvailableForMethod},
    };
    for (const Case& k : cases) {
        vstring options[CommandOptionCount];
        options[0] = k.option;
        int code = k.code;
        eq_->runProc(code, options, vstring());
        EXPECT_EQ(code, k.after) << k.code << k.option;
        EXPECT_EQ(pendingErrorCode(), k.error) << k.code << k.option;
        clearError();
    }
    vstring both[CommandOptionCount];
    both[0] = "G";
    both[1] = "T";
    int code = 37;
    eq_->runProc(code, both, vstring());
    EXPECT_EQ(pendingErrorCode(), err::SyntaxError);
    EXPECT_STREQ(pendingError.argument2.text(), "in options");
    clearError();

    // Tests refused for the limited-dependent families.
    eq_->familyCode = MethodCode::BinaryFamily;
    code = 9;
    eq_->runProc(code, nullptr, vstring());
    EXPECT_EQ(pendingErrorCode(), err::NotAvailableForMethod);
    clearError();
    EXPECT_EQ(eq_->makeView(9, 1), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotAvailableForMethod);
    clearError();
}

TEST_F(EquationResults, UpdateCoefficientsCopiesTheEstimates) {
    c()->elements()[0] = 7;
    c()->elements()[2] = 9;
    int code = viewCode(*eq_, vstring("UPDATECOEF"));
    eq_->runProc(code, nullptr, vstring());
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(c()->elements()[0], 1.5);
    EXPECT_EQ(c()->elements()[1], 2.0);
    EXPECT_EQ(c()->elements()[2], 9.0);

    // Mode 2 lists C(1) to C(99) after the names and saves what they held.
    std::vector<CoefMember>* list = nullptr;
    Vector* saved = nullptr;
    c()->elements()[0] = 4;
    eq_->coefficientList(2, list, saved);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(list->size(), 99u);
    EXPECT_EQ(saved->elements()[0], 4.0);
    EXPECT_EQ(c()->elements()[0], 1.5);
    Equation::restoreCoefficientList(list, saved);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(c()->elements()[0], 4.0);
}

} // namespace
