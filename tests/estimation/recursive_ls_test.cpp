// Recursive least squares of an equation: the recursion, its saved series, its graphs and errors.
//
// The numbers come from recursive_ls_reference.py, which refits each
// expanding window directly with numpy instead of updating the inverse.

#include "core/na.h"
#include "core/session.h"
#include "core/views.h"
#include "estimation/equation.h"
#include "graph/graph_attributes.h"
#include "numeric/matrix.h"
#include "estimation/estimation_results.h"
#include "estimation/recursive_ls.h"
#include "graph/graph_series.h"
#include "graph/rls_graph.h"
#include "stats/procedure_test_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// y on C, x and z over t = 0 .. 19 with a break of 3 at t = 14.
const char* const DataLines[] = {
    "create u 1 20",
    "series x = @trend^2/10 + sin(@trend)",
    "series z = 2*cos(0.7*@trend)",
    "series y = 1 + 0.5*x - 0.8*z + sin(3*@trend) + 3*(@trend>=14)",
    "equation e.ls y c x z",
};

const std::vector<double> W = {
    0.3926783694121336,  -0.5714950287217124, 0.599271060489702,   -0.6069199026168526,
    0.8795557816730164,  -0.9461534959454504, 0.9867887032626153,  -0.9915176087394874,
    0.9860953955464994,  -0.9674840530714846, 0.9954885715117028,  1.3683044433563756,
    2.247020297198027,   0.07327421632908336, 1.050094937203036,   -0.6747412376326656,
    -0.07511710876359928};
const std::vector<double> S = {
    0.39267836941213397, 0.4903074900803595, 0.5291277960311215, 0.5496090523705707,
    0.6295869780840666,  0.6924720515124221, 0.7417024044763163, 0.7773323264603521,
    0.8032121966205517,  0.8211195947088173, 0.8384710860823962, 0.8946893517615925,
    1.0617376414265747,  1.0233033958936792, 1.0251112829933786, 1.0067917136741535,
    0.9769013272948064};
const std::vector<double> B2 = {
    0.19705679426925204, 0.5952689548263188, 0.8410882624989064, 0.24659103557408824,
    0.5970422841450655,  0.4488292064977344, 0.5288858319539586, 0.4678476929997871,
    0.5286928755257325,  0.4764806293236304, 0.5144673186089899, 0.551764989103841,
    0.601950701502168,   0.6033677053097755, 0.6198541594175299, 0.6114924325705289,
    0.610688138116659};
const std::vector<double> SE3 = {
    0.224378666386208,  0.16981692637352153, 0.1780330834170985,  0.160223001418988,
    0.16172372560814083, 0.1670428266593814, 0.17501374360862412, 0.18341510276091175,
    0.18167402533867597, 0.16680990324751277, 0.1565293728798407, 0.16307603478520527,
    0.19348346581804454, 0.18126908462666802, 0.1709280878828225, 0.16031521599048654,
    0.1541220129343185};
const std::vector<double> Cusum = {
    0.4069257491614171, -0.18530458696012875, 0.43570956669850613, -0.19323094872400126,
    0.7182373756514148, -0.26224499911164867, 0.7603469326525341,  -0.267145481424363,
    0.7547279876391566, -0.247858871645263,   0.7837485819317598,  2.2016986246785866,
    4.5302465892305745, 4.606179382316596,    5.694374460776533,   4.995151878119832,
    4.91730932772871};
const std::vector<double> CusumSquares = {
    0.00950437661620756, 0.029635805125758675, 0.05177165957435105, 0.07447618550126471,
    0.12216060003576568, 0.17733947939542646,  0.23735975943250262, 0.29795667825367,
    0.3578926486409344,  0.41558753336136167,  0.4766707974707915,  0.5920732806339812,
    0.9032905372383141,  0.9036214793577896,   0.9715898421016699,  0.999652201738594,
    1.0};

// Answers "RLS" with the graph letter asked for, or cancels.
struct RlsDialogUi : ui::HeadlessUi {
    using HeadlessUi::HeadlessUi;
    char letter = 0;
    int calls = 0;
    std::string shownList;
    int runDialog(std::string_view resource) override {
        if (resource != "RLS") return HeadlessUi::runDialog(resource);
        ++calls;
        auto* dialog = dynamic_cast<RLSDialog*>(ResourceDialog::current());
        if (dialog == nullptr || letter == 0) return int(ui::IdCancel);
        RLSOptions& r = dialog->record();
        shownList = r.displayList.text();
        r.residuals = 0;
        r.cusum = letter == 'Q';
        return int(ui::IdOk);
    }
};

class RecursiveLsTest : public ProcedureTest<RlsDialogUi> {
  protected:
    void SetUp() override {
        ProcedureTest::SetUp();
        reported = {err::RecursiveEstimatesOlsOnly, err::IncompleteCommandInBatch,
                    err::NearSingularMatrix};
        for (const char* line : DataLines)
            ASSERT_EQ(run(line), 0) << line;
    }
    static Equation* equation(const char* name) {
        return dynamic_cast<Equation*>(currentWorkfile()->findObject(name, 0, false));
    }
    // The view of e.rls with the options and coefficient text.
    std::unique_ptr<nobject> view(const char* name, std::vector<const char*> words,
                                  const char* text = "") {
        vstring options[CommandOptionCount];
        for (std::size_t i = 0; i < words.size(); ++i)
            options[i] = vstring(words[i]);
        clearError();
        std::unique_ptr<nobject> out(equation(name)->recursiveLeastSquares(options, vstring(text)));
        return out;
    }
};

// The value of graph series i at graph observation j, decoded.
double valueAt(Graph& g, int i, int j) {
    GrSeries* s = g.series(i);
    const std::uint16_t code = s->codeAt(j);
    if (code == NACode) return NA;
    return s->minimum + code * codeStep(s->minimum, s->maximum);
}
double codeTolerance(Graph& g, int i) {
    GrSeries* s = g.series(i);
    return 1.5 * codeStep(s->minimum, s->maximum);
}
std::string legendOf(Graph& g, int i) {
    const GrSeriesAttr* a = g.attributes().seriesAttr(i, 0);
    return a ? std::string(a->legendText.text()) : std::string();
}

TEST_F(RecursiveLsTest, SavedResidualsAndStandardErrorsMatchDirectRefits) {
    ASSERT_EQ(run("e.rls(r,s)"), 0);
    const std::vector<double> w = values("R_RES"), s = values("R_RESSE");
    ASSERT_EQ(w.size(), 20u);
    ASSERT_EQ(s.size(), 20u);
    // The first window is the first k = 3 observations: NA there.
    for (int t = 0; t < 3; ++t) {
        EXPECT_TRUE(isNA(w[std::size_t(t)])) << t;
        EXPECT_TRUE(isNA(s[std::size_t(t)])) << t;
    }
    for (int t = 3; t < 20; ++t) {
        EXPECT_NEAR(w[std::size_t(t)], W[std::size_t(t - 3)], 1e-10) << t;
        EXPECT_NEAR(s[std::size_t(t)], S[std::size_t(t - 3)], 1e-10) << t;
    }
    // A window of exactly k observations: the first s is |w|.
    EXPECT_NEAR(s[3], std::fabs(w[3]), 1e-13);
}

// The estimation sample skips t = 3, 4 right after the first window: the
// recursion resumes at t = 5 and the skipped observations stay NA.
TEST_F(RecursiveLsTest, AGapRightAfterTheWindowIsSkipped) {
    for (const char* line : {"smpl 1 3 6 20", "equation g.ls y c x z", "g.rls(r,s)"})
        ASSERT_EQ(run(line), 0) << line;
    const std::vector<double> w = values("R_RES"), s = values("R_RESSE");
    ASSERT_EQ(w.size(), 20u);
    for (int t = 0; t < 5; ++t)
        EXPECT_TRUE(isNA(w[std::size_t(t)])) << t;
    struct Case {
        int t;
        double w, s;
    };
    for (const Case& c : {Case{5, 0.4462139038050942, 0.4462139038050941},
                          Case{6, -0.14733973646319867, 0.3322768769340011},
                          Case{14, 1.3586888573563658, 0.9523391016206306},
                          Case{19, -0.12370769276227318, 1.0209479185673445}}) {
        EXPECT_NEAR(w[std::size_t(c.t)], c.w, 1e-10) << c.t;
        EXPECT_NEAR(s[std::size_t(c.t)], c.s, 1e-10) << c.t;
    }
}

TEST_F(RecursiveLsTest, SavedCoefficientsAndTheirStandardErrors) {
    ASSERT_EQ(run("e.rls(c,s)"), 0);
    for (const char* name : {"R_C1", "R_C1SE", "R_C2", "R_C2SE", "R_C3", "R_C3SE"})
        ASSERT_NE(find(name), nullptr) << name;
    const std::vector<double> b2 = values("R_C2"), se3 = values("R_C3SE");
    for (int t = 3; t < 20; ++t) {
        EXPECT_NEAR(b2[std::size_t(t)], B2[std::size_t(t - 3)], 1e-10) << t;
        EXPECT_NEAR(se3[std::size_t(t)], SE3[std::size_t(t - 3)], 1e-10) << t;
    }
    EXPECT_TRUE(isNA(b2[2]));
    // The user's coefficient vector keeps the full-sample estimates.
    auto* c = dynamic_cast<Vector*>(currentWorkfile()->findObject("C", 0, false));
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->elements()[1], 0.610688138116659, 1e-10);
}

TEST_F(RecursiveLsTest, CollinearFirstRowsWidenTheWindow) {
    ASSERT_EQ(run("series zc = z"), 0);
    ASSERT_EQ(run("smpl 1 4"), 0);
    ASSERT_EQ(run("zc = 1"), 0);
    ASSERT_EQ(run("smpl @all"), 0);
    ASSERT_EQ(run("equation ec.ls y c x zc"), 0);
    ASSERT_EQ(run("ec.rls(r,s)"), 0);
    const std::vector<double> w = values("R_RES"), s = values("R_RESSE");
    for (int t = 0; t < 5; ++t)
        EXPECT_TRUE(isNA(w[std::size_t(t)])) << t;
    EXPECT_NEAR(w[5], 0.21197289158576774, 1e-10);
    EXPECT_NEAR(s[5], 1.0184699271094613, 1e-10);
}

TEST_F(RecursiveLsTest, RecursiveResidualGraphHasItsBand) {
    auto v = view("E", {"R"});
    auto* g = dynamic_cast<RLSGraph*>(v.get());
    ASSERT_NE(g, nullptr) << pendingErrorCode();
    EXPECT_EQ(g->seriesCount, 3);
    EXPECT_EQ(g->graphSample()->includedCount, 17);
    EXPECT_EQ(legendOf(*g, 0), "Recursive Residuals");
    EXPECT_EQ(legendOf(*g, 1), "\xB1 2 S.E.");
    for (int j = 0; j < 17; ++j) {
        EXPECT_NEAR(valueAt(*g, 0, j), W[std::size_t(j)], codeTolerance(*g, 0)) << j;
        EXPECT_NEAR(valueAt(*g, 1, j), -2 * S[std::size_t(j)], codeTolerance(*g, 1)) << j;
        EXPECT_NEAR(valueAt(*g, 2, j), 2 * S[std::size_t(j)], codeTolerance(*g, 2)) << j;
    }
    EXPECT_NEAR(g->sumSquaredResiduals(), [] {
        double sum = 0;
        for (double w : W) sum += w * w;
        return sum;
    }(), 1e-10);
    // Nothing is saved without S.
    EXPECT_EQ(find("R_RES"), nullptr);
}

TEST_F(RecursiveLsTest, CusumAndCusumOfSquaresWithTheirLines) {
    const double n = 17, a = 0.948 * std::sqrt(n);
    auto q = view("E", {"Q"});
    auto* cusum = dynamic_cast<RLSGraph*>(q.get());
    ASSERT_NE(cusum, nullptr);
    EXPECT_EQ(legendOf(*cusum, 0), "CUSUM");
    EXPECT_EQ(legendOf(*cusum, 1), "5% Significance");
    for (int r = 0; r < 17; ++r) {
        EXPECT_NEAR(valueAt(*cusum, 0, r), Cusum[std::size_t(r)], codeTolerance(*cusum, 0)) << r;
        EXPECT_NEAR(valueAt(*cusum, 2, r), a + r * 2 * a / (n - 1), codeTolerance(*cusum, 2)) << r;
    }
    // The lines end at three times their start.
    EXPECT_NEAR(valueAt(*cusum, 1, 16), -3 * a, codeTolerance(*cusum, 1));

    auto v = view("E", {"V"});
    auto* squares = dynamic_cast<RLSGraph*>(v.get());
    ASSERT_NE(squares, nullptr);
    EXPECT_EQ(legendOf(*squares, 0), "CUSUM of Squares");
    // t = 17/2 + 1 = 9.5 < 20: the small-sample critical value.
    const double t = 9.5;
    const double c0 = 2.78845 / t + 0.12219 - 12.7339 / (t * t) + 32.522 / (t * t * t) -
                      40.3152 / std::pow(t, 4) + 18.0665 / std::pow(t, 5);
    for (int r = 0; r < 17; ++r) {
        EXPECT_NEAR(valueAt(*squares, 0, r), CusumSquares[std::size_t(r)],
                    codeTolerance(*squares, 0)) << r;
        EXPECT_NEAR(valueAt(*squares, 1, r), (r + 1) / n - c0, codeTolerance(*squares, 1)) << r;
        EXPECT_NEAR(valueAt(*squares, 2, r), (r + 1) / n + c0, codeTolerance(*squares, 2)) << r;
    }
}

TEST_F(RecursiveLsTest, ForecastTestsShowOnlyProbabilitiesUpTo15Percent) {
    struct Case {
        const char* letter;
        const char* legend;
        std::vector<std::pair<int, double>> shown; // the rest are NA
    };
    const Case cases[] = {
        {"O", "One-Step Probability", {{11, 0.13097068235109036}, {12, 0.02733200546879208}}},
        {"N",
         "N-Step Probability",
         {{2, 0.14335695177413546},
          {3, 0.10261015831139043},
          {4, 0.11724558776409295},
          {5, 0.13279128821011102},
          {6, 0.1471767855094663},
          {10, 0.14906979915187318}}},
    };
    for (const Case& c : cases) {
        auto v = view("E", {c.letter});
        auto* g = dynamic_cast<RLSGraph*>(v.get());
        ASSERT_NE(g, nullptr) << c.letter;
        EXPECT_EQ(g->seriesCount, 4);
        EXPECT_EQ(legendOf(*g, 0), c.legend);
        EXPECT_EQ(legendOf(*g, 1), "Recursive Residuals");
        EXPECT_EQ(g->attributes().seriesAttr(1, 0)->requestedAxis, AxisRight);
        for (int j = 0; j < 17; ++j) {
            double expected = NA;
            for (const auto& [at, p] : c.shown)
                if (at == j) expected = p;
            if (isNA(expected))
                EXPECT_TRUE(isNA(valueAt(*g, 0, j))) << c.letter << " " << j;
            else
                EXPECT_NEAR(valueAt(*g, 0, j), expected, codeTolerance(*g, 0)) << c.letter << " " << j;
            EXPECT_NEAR(valueAt(*g, 1, j), W[std::size_t(j)], codeTolerance(*g, 1)) << j;
        }
    }
}

TEST_F(RecursiveLsTest, CoefficientGraphsSkipTheirStartAndPageSeveral) {
    EXPECT_EQ(recursiveCoefficientSkip(50, 3), 5);
    // d = 17: m = int(0.2 sqrt(17) + 0.85 + 2) = 3.
    EXPECT_EQ(recursiveCoefficientSkip(20, 3), 3);
    ASSERT_EQ(run("expand 1 50"), 0);
    ASSERT_EQ(run("smpl @all"), 0);
    for (const char* line : {"series x = @trend^2/10 + sin(@trend)", "series z = 2*cos(0.7*@trend)",
                             "series y = 1 + 0.5*x - 0.8*z + sin(3*@trend)", "equation e.ls y c x z"})
        ASSERT_EQ(run(line), 0) << line;
    // 50 observations, 3 in the first window, 5 skipped: 42 shown.
    auto one = view("E", {"C"}, "c(2)");
    auto* g = dynamic_cast<RLSGraph*>(one.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->graphSample()->includedCount, 42);
    EXPECT_EQ(legendOf(*g, 0), "Recursive C(2) Estimates");

    auto two = view("E", {"C"}, "c(1) zz c(3)");
    auto* page = dynamic_cast<Graph*>(two.get());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isMultiple());
    EXPECT_EQ(page->memberCount(), 2);

    auto none = view("E", {"C"}, "zz");
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(pendingErrorCode(), 0);
}

TEST_F(RecursiveLsTest, OnlyLinearLeastSquaresWithoutArmaRecurses) {
    for (const char* line : {"equation en.ls y = c(1) + exp(c(2))*x + c(3)*z", "equation ea.ls y c x ar(1)",
                             "equation et.tsls y c x @ c z"})
        ASSERT_EQ(run(line), 0) << line;
    for (const char* name : {"EN", "EA", "ET"}) {
        auto v = view(name, {"R"});
        EXPECT_EQ(v, nullptr);
        EXPECT_EQ(pendingErrorCode(), err::RecursiveEstimatesOlsOnly) << name;
    }
    // No graph switch in a program: the dialog cannot ask.
    EXPECT_EQ(run("e.rls"), err::IncompleteCommandInBatch);
}

TEST_F(RecursiveLsTest, TheMenuAsksWithTheDialog) {
    const int flag = interactiveCallFlag;
    interactiveCallFlag = 1;
    ui_.letter = 'Q';
    std::unique_ptr<nobject> shown(equation("E")->recursiveLeastSquares(nullptr, vstring()));
    auto* g = dynamic_cast<RLSGraph*>(shown.get());
    ASSERT_NE(g, nullptr) << pendingErrorCode();
    EXPECT_EQ(legendOf(*g, 0), "CUSUM");
    EXPECT_EQ(ui_.calls, 1);
    EXPECT_EQ(ui_.shownList, "c(1) c(2) c(3) ");
    // Cancel: no view and no error.
    ui_.letter = 0;
    shown.reset(equation("E")->recursiveLeastSquares(nullptr, vstring()));
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(pendingErrorCode(), 0);
    interactiveCallFlag = flag;
}

} // namespace

namespace {

// C and ten regressors over 700 observations less a gap of 50: the
// recursion runs over several blocks of rows and across the gap, and each
// residual and standard error is that of the direct refit.
TEST_F(RecursiveLsTest, ElevenRegressorsAcrossBlocksAndAGap) {
    std::string spec = "equation e.ls y c";
    std::string sum = "series y = 1 + sin(5*@trend)/2";
    ASSERT_EQ(run("create u 1 700"), 0);
    for (int j = 1; j <= 10; ++j) {
        const std::string name = "x" + std::to_string(j);
        const std::string a = std::to_string(0.37 * j), b = std::to_string(0.11 * j);
        ASSERT_EQ(run(("series " + name + " = sin(" + a + "*@trend) + cos(" + b + "*@trend)").c_str()), 0);
        spec += " " + name;
        sum += std::string(j % 2 == 0 ? " + " : " - ") + name + "/" + std::to_string(j);
    }
    for (const std::string& line : {sum, std::string("smpl 1 300 351 700"), spec,
                                    std::string("e.rls(r,s)")})
        ASSERT_EQ(run(line.c_str()), 0) << line;
    const std::vector<double> w = values("R_RES"), s = values("R_RESSE");
    ASSERT_EQ(w.size(), 700u);
    struct Case {
        int t;
        double w, s;
    };
    for (const Case& c : {Case{11, -0.3443341009813912, 0.34433410098138933},
                          Case{12, -0.006231591493471679, 0.24352084698358284},
                          Case{266, -0.4528535088689941, 0.3607949020133472},
                          Case{267, 0.10421683181163734, 0.3601509586521979},
                          Case{299, -0.1971080398551628, 0.3594934360973311},
                          Case{350, -0.06062359261265643, 0.3588907410462626},
                          Case{351, 0.4302357104952327, 0.3591601808319695},
                          Case{699, 0.4888390182601482, 0.3561862033544077}}) {
        EXPECT_NEAR(w[std::size_t(c.t)], c.w, 1e-9) << c.t;
        EXPECT_NEAR(s[std::size_t(c.t)], c.s, 1e-9) << c.t;
    }
    EXPECT_TRUE(isNA(w[10]));
    for (int t = 300; t < 350; ++t)
        EXPECT_TRUE(isNA(w[std::size_t(t)])) << t;
}

// At the workfile's limit: the recursion's last standard error equals the
// regression's, because the window's sum of squares and the squared
// recursive residuals add up to the full sample's.
TEST_F(RecursiveLsTest, FourMillionObservationsEndAtTheRegressionStandardError) {
    // C and ten regressors: rows of twelve doubles, three vectors of four.
    std::vector<std::string> lines = {"create u 1 4000000", "rndseed 7", "series x = nrnd"};
    std::string regressors = "x";
    for (int j = 2; j <= 10; ++j) {
        lines.push_back("series x" + std::to_string(j) + " = nrnd");
        regressors += " x" + std::to_string(j);
    }
    lines.push_back("series y = 1 + 2*x + x10 + nrnd");
    lines.push_back("equation e.ls y c " + regressors);
    lines.push_back("e.rls(r,s)");
    for (const std::string& line : lines)
        ASSERT_EQ(run(line), 0) << line;
    const std::vector<double> s = values("R_RESSE");
    ASSERT_EQ(s.size(), 4000000u);
    const double full = equation("E")->estimates->statistics->value(Stat::StdError);
    EXPECT_NEAR(s.back(), full, 1e-9 * full);
    // The first window is the first eleven observations.
    EXPECT_TRUE(isNA(s[10]));
    EXPECT_FALSE(isNA(s[11]));
    // Its graph spans the rest; with as many observations as coefficients
    // the window fits exactly, so the squared recursive residuals add up to
    // the regression's sum of squared residuals.
    auto v = view("E", {"R"});
    auto* g = dynamic_cast<RLSGraph*>(v.get());
    ASSERT_NE(g, nullptr) << pendingErrorCode();
    EXPECT_EQ(g->graphSample()->includedCount, 4000000 - 11);
    const double ssr = equation("E")->estimates->statistics->value(Stat::Ssr);
    EXPECT_NEAR(g->sumSquaredResiduals(), ssr, 1e-9 * ssr);
    const double last = s.back();
    EXPECT_NEAR(valueAt(*g, 1, 4000000 - 12), -2 * last, codeTolerance(*g, 1));
    EXPECT_NEAR(valueAt(*g, 2, 4000000 - 12), 2 * last, codeTolerance(*g, 2));
}

} // namespace
