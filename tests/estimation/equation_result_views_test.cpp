// An equation's result views: residual correlograms and histogram, the conditional standard
// deviation graph and MAKEGARCH of ARCH models, and MAKEREGS.
//
// The correlogram values come from equation_result_views_reference.py
// (statsmodels' acf with Ljung-Box Q statistics of the same residuals).

#include "core/na.h"
#include "core/views.h"
#include "estimation/equation.h"
#include "stats/procedure_test_fixture.h"
#include "stats/seriesviews.h"
#include "workfile/series_group.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const DataLines[] = {
    "create u 1 20",
    "series x = @trend^2/10 + sin(@trend)",
    "series z = 2*cos(0.7*@trend)",
    "series y = 1 + 0.5*x - 0.8*z + sin(3*@trend) + 3*(@trend>=14)",
    "equation e.ls y c x z",
};

class ResultViewsTest : public ProcedureTest<ui::HeadlessUi> {
  protected:
    void SetUp() override {
        ProcedureTest::SetUp();
        reported = {err::NotAvailableForMethod};
        for (const char* line : DataLines)
            ASSERT_EQ(run(line), 0) << line;
    }
    static Equation* equation(const char* name) {
        return dynamic_cast<Equation*>(currentWorkfile()->findObject(name, 0, false));
    }
};

TEST_F(ResultViewsTest, CorrelogramsOfTheResidualsAndTheirSquares) {
    struct Case {
        int squared;
        const char* title;
        double ac[3], q[3];
    };
    const Case cases[] = {
        {0,
         "Correlogram of Residuals",
         {-0.22985011248000417, 0.5249786558013373, -0.4701325360154034},
         {1.223456455321634, 7.960408632025565, 13.681045374667965}},
        {1,
         "Correlogram of Residuals Squared",
         {-0.3298993722871411, 0.24575148907681246, 0.20416892681694906},
         {2.520356956189362, 3.996649707785312, 5.075554313558092}},
    };
    // CORREL(3) keeps the lag count in the equation.
    ASSERT_EQ(run("e.correl(3)"), 0);
    EXPECT_EQ(equation("E")->displayOption(1), 3);
    for (const Case& c : cases) {
        std::unique_ptr<nobject> view(equation("E")->residualCorrelogramView(c.squared));
        auto* table = dynamic_cast<IdentTable*>(view.get());
        ASSERT_NE(table, nullptr) << pendingErrorCode();
        EXPECT_EQ(std::string(table->title().text()), c.title);
        ASSERT_GE(table->values().ac.size(), 3u);
        EXPECT_EQ(table->values().n, 20);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(table->values().ac[std::size_t(k)], c.ac[k], 1e-12) << c.title << k;
            EXPECT_NEAR(table->values().q[std::size_t(k)], c.q[k], 1e-10) << c.title << k;
        }
    }
}

TEST_F(ResultViewsTest, HistogramNamesTheResiduals) {
    std::unique_ptr<nobject> view(equation("E")->residualHistogramView());
    auto* graph = dynamic_cast<HistGraph*>(view.get());
    ASSERT_NE(graph, nullptr) << pendingErrorCode();
    const std::string& text = graph->statsText();
    EXPECT_NE(text.find("Residuals"), std::string::npos) << text;
    EXPECT_EQ(text.find("Standardized"), std::string::npos) << text;
    // The standard deviation of the residuals, 0.924056 to six places.
    EXPECT_NE(text.find("0.924056"), std::string::npos) << text;
}

// GARCH(1,1) of simulated data: the variances MAKEGARCH keeps follow the
// variance equation with the estimated coefficients, and the graph of
// view 19 shows their square roots.
TEST_F(ResultViewsTest, ConditionalVarianceFollowsTheVarianceEquation) {
    for (const char* line :
         {"create u 1 400", "rndseed 11", "series h = 1", "series u = nrnd", "smpl 2 400",
          "h = 0.2 + 0.15*u(-1)^2 + 0.7*h(-1)", "u = @sqrt(h)*nrnd", "smpl @all",
          "equation eg.arch(1,1) u c", "eg.makegarch gv", "eg.makeresid r"})
        ASSERT_EQ(run(line), 0) << line;
    const std::vector<double> v = values("GV"), r = values("R");
    auto* c = dynamic_cast<Vector*>(currentWorkfile()->findObject("C", 0, false));
    ASSERT_NE(c, nullptr);
    const double omega = c->elements()[1], alpha = c->elements()[2], beta = c->elements()[3];
    ASSERT_EQ(v.size(), 400u);
    for (int t = 1; t < 400; ++t)
        EXPECT_NEAR(v[std::size_t(t)], omega + alpha * r[std::size_t(t - 1)] * r[std::size_t(t - 1)] +
                                           beta * v[std::size_t(t - 1)],
                    1e-10 * v[std::size_t(t)]) << t;

    // Standardized ARCH residuals are the residuals over the conditional
    // standard deviations.
    ASSERT_EQ(run("eg.makeresid(s) rs"), 0);
    const std::vector<double> rs = values("RS");
    for (int t = 0; t < 400; t += 37)
        EXPECT_NEAR(rs[std::size_t(t)], r[std::size_t(t)] / std::sqrt(v[std::size_t(t)]), 1e-12) << t;

    std::unique_ptr<nobject> view(equation("EG")->conditionalSDGraph());
    auto* graph = dynamic_cast<Graph*>(view.get());
    ASSERT_NE(graph, nullptr) << pendingErrorCode();
    EXPECT_EQ(graph->seriesCount, 1);
    EXPECT_EQ(graph->observationCount, 400);
    EXPECT_TRUE(graph->attributes().legendShown);
    // The list the graph was drawn from is gone: the graph's template is the
    // equation's own attributes, which the window syncs with and writes back
    // to after the call (the command's path below does it under the
    // address checks).
    EXPECT_EQ(graph->templateAttributes(), equation("EG")->graphAttributes(0, 1));
    graph->syncWithTemplate(1);
    graph->pushToTemplate();
    EXPECT_EQ(run("eg.garch"), 0);

    // Another name gets the next GARCH number; a name held by a matrix
    // is refused by the rename.
    ASSERT_EQ(run("eg.makegarch"), 0);
    EXPECT_NE(find("GARCH01"), nullptr);
    ASSERT_EQ(run("matrix(2,2) m"), 0);
    EXPECT_NE(run("eg.makegarch m"), 0);
    // Not an ARCH equation.
    ASSERT_EQ(run("equation el.ls u c"), 0);
    EXPECT_EQ(run("el.makegarch"), err::NotAvailableForMethod);
    EXPECT_EQ(equation("EL")->conditionalSDGraph(), nullptr);
}

TEST_F(ResultViewsTest, RegressorGroupKeepsSeriesWithoutTheConstant) {
    ASSERT_EQ(run("equation e2.ls y c x z(-1) log(z+3)"), 0);
    ASSERT_EQ(run("e2.makeregs g"), 0);
    auto* g = dynamic_cast<series_list*>(currentWorkfile()->findObject("G", 0, false));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->count(), 2);
    EXPECT_EQ(std::string(g->memberName(0).text()), "X");
    EXPECT_EQ(g->memberLag(1), -1);
    // An existing group receives the members.
    ASSERT_EQ(run("e.makeregs g"), 0);
    EXPECT_EQ(g->count(), 2);
    EXPECT_EQ(std::string(g->memberName(1).text()), "Z");
}

// MAKERESID's kinds by family: least squares without weights makes only
// ordinary residuals, whatever is asked; names are generated in a program
// without a dialog; the history line names the kind made.
TEST_F(ResultViewsTest, MakeResidualsKindsAndNames) {
    ASSERT_EQ(run("e.makeresid"), 0);
    ASSERT_EQ(run("e.makeresid"), 0);
    EXPECT_NE(find("RESID01"), nullptr);
    EXPECT_NE(find("RESID02"), nullptr);
    ASSERT_EQ(run("e.makeresid(g, s) r"), 0);
    const std::vector<double> r = values("R"), first = values("RESID01");
    for (int t = 0; t < 20; ++t)
        EXPECT_EQ(r[std::size_t(t)], first[std::size_t(t)]) << t;
    EXPECT_NE(lastHistory(*find("R")).find("e.makeresid"), std::string::npos)
        << lastHistory(*find("R"));
    EXPECT_EQ(lastHistory(*find("R")).find("(s)"), std::string::npos);
    // The ordinary residuals: y less the fit, with a mean of zero.
    double sum = 0;
    for (double e : r)
        sum += e;
    EXPECT_NEAR(sum, 0, 1e-12);
}

// A weighted estimation's standardized residuals are its weighted residuals
// w e, w the weights scaled to a mean of 1 (statsmodels' WLS with weights
// w^2, equation_result_views_reference.py);
// MAKERESID makes them, and the histogram shows them under their name.
TEST_F(ResultViewsTest, WeightedEquationsStandardizeByTheirWeights) {
    ASSERT_EQ(run("series wt = 1 + @trend/10"), 0);
    ASSERT_EQ(run("equation ew.ls(w=wt) y c x z"), 0);
    ASSERT_EQ(run("ew.makeresid r"), 0);
    ASSERT_EQ(run("ew.makeresid(s) rs"), 0);
    const std::vector<double> r = values("R"), rs = values("RS");
    const struct {
        int t;
        double ordinary, standardized;
    } cases[] = {{0, 0.87678562, 0.44963365},
                 {7, 0.88313044, 0.76990859},
                 {19, -0.21366127, -0.31775266}};
    for (const auto& c : cases) {
        EXPECT_NEAR(r[std::size_t(c.t)], c.ordinary, 1e-7) << c.t;
        EXPECT_NEAR(rs[std::size_t(c.t)], c.standardized, 1e-7) << c.t;
    }
    EXPECT_NE(lastHistory(*find("RS")).find("(s)"), std::string::npos);
    std::unique_ptr<nobject> view(equation("EW")->residualHistogramView());
    auto* graph = dynamic_cast<HistGraph*>(view.get());
    ASSERT_NE(graph, nullptr) << pendingErrorCode();
    const std::string& text = graph->statsText();
    EXPECT_NE(text.find("Standardized Residuals"), std::string::npos) << text;
    EXPECT_NE(text.find("1.000176"), std::string::npos) << text;
}

} // namespace
