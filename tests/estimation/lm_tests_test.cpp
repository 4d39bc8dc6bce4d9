// lm_tests_test.cpp - the White, ARCH LM and Breusch-Godfrey serial correlation tests of
// equations.
//
// The fixture is the quarterly workfile 1980Q1 to 1999Q4 of
// equation_tests_test.cpp (the series X, Z and Y) with ZP = Z + 4 and a
// dummy DUM, 1 from 1990Q1; lm_tests_reference.py computes every reference
// value below with statsmodels' het_white, het_arch and
// acorr_breusch_godfrey or numpy least squares with scipy probabilities.
#include "core/na.h"
#include "core/pending_error.h"
#include "estimation/equation.h"
#include "estimation/equation_tests.h"
#include "estimation/estimation_output.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "numeric/matrix.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::vector<double> FixtureX = {
    -1.2016, 1.6245, 1.6617, 2.5631, 1.6827, 3.8553, 2.2454, 2.3979, 1.6129, 2.4268, 0.9132, 1.6971,
    2.5147,  1.1092, 0.3063, 1.8553, 3.4401, 3.5316, 0.7187, 2.3808, 1.8228, 1.7441, 3.4712, 1.9233,
    2.0137,  3.2432, 1.6707, 2.0146, 2.5115, 2.7253, 2.1984, 1.4068, 1.4693, 0.4027, 0.4558, 2.0513,
    2.2892,  1.7559, 2.5490, 1.8121, 2.0282, 2.6218, 2.2514, 2.1989, 3.1828, 2.9101, 1.3571, 1.7840,
    1.0380,  2.8695, 2.7566, 2.0347, 2.2217, 3.3118, 3.4663, 1.0980, 2.4641, 0.7691, 2.6096, 0.7828,
    1.3990,  1.8889, 0.6752, 0.6161, 3.8455, 3.5217, 2.0099, 1.3445, 1.7067, 1.6272, 1.2242, 2.0453,
    0.5489,  1.5222, 3.1696, 2.7140, 1.0950, 0.9871, 2.0534, 1.6953};
const std::vector<double> FixtureZ = {
    -1.0483, -1.4879, -0.7034, -0.7150, -0.0218, -1.7432, -0.1130, 1.0922,  0.4534,  -1.8008,
    0.5681,  0.5086,  -3.0184, 1.4440,  -1.1869, -0.4354, 0.0424,  -0.9971, -1.5569, 0.2022,
    -1.4638, -1.6608, 1.1181,  -0.9696, -1.2565, 0.3237,  -1.9485, -0.2054, 1.3497,  0.7669,
    0.6395,  -1.8210, 3.0784,  0.2188,  1.2575,  -1.1144, -0.2399, -1.7338, -1.7097, 1.5893,
    0.0270,  1.8475,  0.6819,  -0.8752, 1.9447,  -0.1699, -0.2203, 0.6543,  0.6611,  -0.5749,
    -0.2986, 2.0984,  0.2671,  -1.6297, -1.7301, 0.0684,  -0.1088, -1.4233, -1.3427, 0.0036,
    -3.2744, -2.0689, -0.8345, -1.7639, -0.9543, -0.3383, 2.7087,  -2.7102, 1.2587,  0.1404,
    -1.0228, 1.9534,  0.7483,  -1.2119, -0.3368, -0.8762, -1.2146, -0.0840, -2.1701, -1.8367};
const std::vector<double> FixtureY = {
    -0.0016, 2.1598, 4.1523, 2.2230, 2.1736, 5.0241, 2.3607, 3.6877, 1.9779, 3.0171, 1.5458, 3.1482,
    1.6989,  3.9316, 0.5016, 2.0385, 3.7826, 3.2746, 1.7227, 3.4300, 1.6769, 1.9991, 3.7623, 1.3173,
    1.3321,  4.0549, 1.4011, 2.8058, 2.9108, 3.4897, 1.6179, 1.1471, 2.7531, 1.8082, 1.5737, 2.8541,
    2.3803,  1.9582, 3.0137, 1.1792, 2.8308, 4.3809, 2.5483, 3.1439, 3.2388, 3.7551, 2.0237, 2.6588,
    3.4022,  3.1288, 4.4415, 3.1161, 3.7119, 3.9896, 4.5917, 1.9752, 2.9889, 2.7617, 2.9155, 2.5544,
    1.5357,  3.6089, 1.2862, 1.2513, 3.8678, 3.3276, 3.2660, 2.4487, 2.6231, 3.8446, 2.5792, 3.1645,
    1.2544,  2.8456, 3.1499, 2.5489, 2.3958, 2.6219, 3.4854, 1.5157};

struct Expected {
    double lm, lmProbability, f, fProbability;
    int n, k;
};

class LmTests : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqQuarterly, vstring("1980:1"), vstring("1999:4")), 1);
        makeSeries("X", FixtureX);
        makeSeries("Z", FixtureZ);
        makeSeries("Y", FixtureY);
        std::vector<double> zp(FixtureZ), dum(FixtureZ.size(), 0.0), gap(FixtureY);
        for (std::size_t t = 0; t < zp.size(); ++t) {
            zp[t] += 4;
            dum[t] = t >= 40 ? 1.0 : 0.0;
        }
        gap[30] = NA;
        makeSeries("ZP", zp);
        makeSeries("DUM", dum);
        makeSeries("YG", gap);
        ASSERT_FALSE(errorPending());
    }
    void TearDown() override {
        clearError();
        eq_.reset();
        WorkfileList::forget(wf_);
        delete wf_;
        clearError();
    }
    series* makeSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
        return s;
    }
    Equation& estimate(const char* spec, int method = MethodCode::LeastSquares,
                       const char* instruments = nullptr, const char* sampleText = nullptr,
                       const char* option = nullptr) {
        eq_ = std::make_unique<Equation>();
        const vstring extra(instruments != nullptr ? instruments : "");
        const vstring range(sampleText != nullptr ? sampleText : "");
        vstring words[EquationOptionCount];
        if (option != nullptr) words[0] = option;
        eq_->setSpecificationAndEstimate(method, vstring(spec), words,
                                         instruments != nullptr ? &extra : nullptr,
                                         sampleText != nullptr ? &range : nullptr, nullptr);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        return *eq_;
    }
    coefficient* c() { return static_cast<coefficient*>(wf_->findObject("C", 0, false)); }
    std::vector<double> resid() {
        auto* s = static_cast<series*>(wf_->findObject("RESID", 0, false));
        return std::vector<double>(s->values(), s->values() + s->observationCount());
    }
    void markCoefficients() {
        for (int i = 0; i < 99 && i < c()->length(); ++i)
            c()->elements()[i] = 1000.0 + i;
    }
    // After a test: C(1) to C(99), the estimates and RESID as before, and
    // none of the test's series left in the workfile.
    void expectUntouched(const std::vector<double>& estimates,
                         const std::vector<double>& residuals) {
        ASSERT_GE(c()->length(), 99);
        for (int i = 0; i < 99; ++i)
            EXPECT_EQ(c()->elements()[i], 1000.0 + i) << "C(" << i + 1 << ")";
        ASSERT_EQ(eq_->estimates->length(), static_cast<int>(estimates.size()));
        for (std::size_t i = 0; i < estimates.size(); ++i)
            EXPECT_EQ(eq_->estimates->elements()[i], estimates[i]);
        const std::vector<double> now = resid();
        ASSERT_EQ(now.size(), residuals.size());
        for (std::size_t t = 0; t < now.size(); ++t) {
            if (isNA(residuals[t]))
                EXPECT_TRUE(isNA(now[t])) << t;
            else
                EXPECT_EQ(now[t], residuals[t]) << t;
        }
        for (const char* name : {"RESID^0", "RESID^1", "RESID^2", "RESID^3", "STD_RESID^2"})
            EXPECT_EQ(wf_->findObject(name, 0, false), nullptr) << name;
    }
    std::vector<double> estimatesNow() {
        return std::vector<double>(eq_->estimates->elements(),
                                   eq_->estimates->elements() + eq_->estimates->length());
    }
    static std::string tableText(DenseTable* table) {
        std::string out;
        for (const std::string& line : table->textLines())
            out += line + "\n";
        return out;
    }

    workfile* wf_ = nullptr;
    std::unique_ptr<Equation> eq_;
};

using TestRun = std::function<ExtendedRegTable*(Equation&, TestStatistics*)>;

struct StatisticsCase {
    const char* name;
    const char* spec;
    TestRun run;
    Expected want;
    // Texts the table shows, one per line of the list.
    std::vector<const char*> shows;
    // Texts it does not show.
    std::vector<const char*> hides;
};

TEST_F(LmTests, StatisticsMatchTheReferenceAndLeaveTheWorkfileAlone) {
    auto white = [](int kind) {
        return [kind](Equation& e, TestStatistics* s) {
            return heteroskedasticityTest(e, kind, vstring(), s);
        };
    };
    auto bg = [](const char* lags) {
        return [lags](Equation& e, TestStatistics* s) {
            return serialCorrelationTest(e, vstring(lags), s);
        };
    };
    const StatisticsCase cases[] = {
        {"white",
         "Y C X LOG(ZP)",
         white(1),
         {1.8408883211522564, 0.7649937098126447, 0.44162037259881082, 0.77813402669949716, 80, 5},
         {"White Heteroskedasticity Test:", "Dependent Variable: RESID^2", " X^2 ",
          " (LOG(ZP))^2 "},
         {"X*"}},
        {"white cross",
         "Y C X LOG(ZP)",
         white(2),
         {3.9697113473205548, 0.55378499045009155, 0.77274108755173987, 0.57243290986423245, 80, 6},
         {" X*(LOG(ZP)) ", " (LOG(ZP))^2 "},
         {}},
        {"white dummy",
         "Y C X DUM",
         white(1),
         {3.0258431909615968, 0.38765780185040288, 0.9958497416372637, 0.39948710531793652, 80, 4},
         {" DUM "},
         {"DUM^2"}},
        {"arch 4",
         "Y C X LOG(ZP)",
         [](Equation& e, TestStatistics* s) {
             return heteroskedasticityTest(e, 0, vstring("4"), s);
         },
         {2.858753533111043, 0.58173397884475719, 0.69376552443213169, 0.59873005054464778, 76, 5},
         {"ARCH Test:", " RESID^2(-4) ", "Included observations: 76"},
         {"RESID^2(-5)"}},
        {"bg 2",
         "Y C X LOG(ZP)",
         bg(""),
         {3.1942412760455774, 0.20247868889005266, 1.5595711811430939, 0.21696634644069082, 80, 5},
         {"Breusch-Godfrey Serial Correlation LM Test:", "Dependent Variable: RESID",
          "Presample missing value lagged residuals set to zero.", " RESID(-2) ",
          "Included observations: 80"},
         {"RESID(-3)", "RESID^", "interior"}},
        {"bg 3",
         "Y C X LOG(ZP)",
         bg("3"),
         {5.8571983149639273, 0.11876834543822815, 1.9486390472473345, 0.1291491096150314, 80, 6},
         {" RESID(-3) "},
         {}},
        {"bg gap",
         "YG X LOG(ZP)",
         bg("2"),
         {2.1943598858975677, 0.33381112400546714, 1.2259595309470135, 0.29928883574454695, 79, 4},
         {"Presample and interior missing value lagged residuals set"},
         {}},
    };
    for (const StatisticsCase& test : cases) {
        SCOPED_TRACE(test.name);
        Equation& eq = estimate(test.spec);
        ASSERT_TRUE(eq.hasEstimates);
        markCoefficients();
        const std::vector<double> before = estimatesNow();
        const std::vector<double> residuals = resid();
        TestStatistics got;
        std::unique_ptr<ExtendedRegTable> table(test.run(eq, &got));
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        ASSERT_NE(table, nullptr);
        EXPECT_NEAR(got.statistic, test.want.lm, 1e-9 * test.want.lm);
        EXPECT_NEAR(got.statisticProbability(), test.want.lmProbability, 1e-9);
        EXPECT_NEAR(got.f, test.want.f, 1e-9 * test.want.f);
        EXPECT_NEAR(got.fProbability(), test.want.fProbability, 1e-9);
        EXPECT_EQ(got.n, test.want.n);
        EXPECT_EQ(got.k1, test.want.k);
        expectUntouched(before, residuals);
        const std::string text = tableText(table.get());
        EXPECT_NE(text.find("Obs*R-squared"), std::string::npos) << text;
        EXPECT_NE(text.find("Test Equation:"), std::string::npos) << text;
        EXPECT_NE(text.find("Method: Least Squares"), std::string::npos) << text;
        for (const char* shown : test.shows)
            EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
        for (const char* hidden : test.hides)
            EXPECT_EQ(text.find(hidden), std::string::npos) << hidden << "\n" << text;
    }
}

// Two-stage, explicit and ARMA equations: the residuals on the columns of
// the fit at the estimates (first-stage fits, derivatives of the right
// side, the derivatives of the fitted value by every ARMA coefficient) and
// their lags. The reference of the nonlinear and the AR(1) equation is
// fitted by scipy; the equations are estimated with the convergence
// criterion 1e-12 (the AR(1) estimates then agree to about 1e-9, its
// statistics to 1e-8).
TEST_F(LmTests, FitFormsOfTwoStageExplicitAndArmaEquations) {
    struct Case {
        const char* name;
        const char* spec;
        int method;
        const char* instruments;
        Expected want;
        double tolerance;
        std::vector<const char*> shows;
        std::vector<const char*> hides;
    } cases[] = {
        {"two-stage",
         "Y C X",
         MethodCode::TwoStage,
         "C Z",
         {2.0899143785239538, 0.35170687588669886, NA, NA, 80, 4},
         1e-9,
         {"Dependent Variable: RESID", " RESID(-2) ", "Method: Least Squares"},
         {"F-statistic", "GRAD^"}},
        {"explicit linear",
         "Y = C(1) + C(2)*X + C(3)*LOG(ZP)",
         MethodCode::LeastSquares,
         nullptr,
         {3.1942412760455774, 0.20247868889005266, 1.5595711811430939, 0.21696634644069082, 80, 5},
         1e-9,
         {" C(3) ", " CX(1) ", " CX(2) ", "Presample missing value lagged residuals set to zero."},
         {"RESID(-1)", "GRAD^"}},
        {"explicit nonlinear",
         "Y = C(1)*EXP(C(2)*X) + C(3)*Z",
         MethodCode::LeastSquares,
         nullptr,
         {3.7217648108391543, 0.15553532458387409, 1.8303220523172898, 0.167452329002311, 80, 5},
         1e-9,
         {" CX(2) "},
         {}},
        {"nonlinear two-stage",
         "Y = C(1)*EXP(C(2)*X) + C(3)*Z",
         MethodCode::TwoStage,
         "C X X^2 Z",
         {3.716537427923754, 0.15594237765695163, NA, NA, 80, 5},
         1e-8,
         {" CX(1) ", " C(3) "},
         {"F-statistic"}},
        {"AR(1)",
         "Y C X AR(1)",
         MethodCode::LeastSquares,
         nullptr,
         {5.2510431982100227, 0.072401982374285995, 2.6344589369032816, 0.078481128130129793, 79,
          5},
         1e-8,
         {" AR(1) ", " RESID(-2) ", "Included observations: 79"},
         {"GRAD^", "interior"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The nonlinear equation starts where scipy starts.
        if (c() != nullptr && c()->length() >= 3) {
            c()->elements()[0] = 1.0;
            c()->elements()[1] = 0.2;
            c()->elements()[2] = 0.1;
        }
        Equation& eq = estimate(test.spec, test.method, test.instruments, nullptr, "C=1e-12");
        ASSERT_TRUE(eq.hasEstimates);
        markCoefficients();
        const std::vector<double> before = estimatesNow();
        const std::vector<double> residuals = resid();
        TestStatistics got;
        std::unique_ptr<ExtendedRegTable> table(serialCorrelationTest(eq, vstring("2"), &got));
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        ASSERT_NE(table, nullptr);
        EXPECT_NEAR(got.statistic, test.want.lm, test.tolerance * test.want.lm);
        EXPECT_NEAR(got.statisticProbability(), test.want.lmProbability, test.tolerance);
        if (isNA(test.want.f)) {
            EXPECT_TRUE(isNA(got.f));
        } else {
            EXPECT_NEAR(got.f, test.want.f, test.tolerance * test.want.f);
            EXPECT_NEAR(got.fProbability(), test.want.fProbability, test.tolerance);
        }
        EXPECT_EQ(got.n, test.want.n);
        EXPECT_EQ(got.k1, test.want.k);
        EXPECT_EQ(got.k0, test.want.k - 2);
        expectUntouched(before, residuals);
        for (const char* name : {"GRAD^1", "GRAD^2", "GRAD^3"})
            EXPECT_EQ(wf_->findObject(name, 0, false), nullptr) << name;
        const std::string text = tableText(table.get());
        for (const char* shown : test.shows)
            EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
        for (const char* hidden : test.hides)
            EXPECT_EQ(text.find(hidden), std::string::npos) << hidden << "\n" << text;
    }
}

TEST_F(LmTests, TheDummysSquareIsReportedDropped) {
    Equation& eq = estimate("Y C X DUM");
    std::vector<std::string> dropped;
    TestStatistics got;
    std::unique_ptr<ExtendedRegTable> table(
        heteroskedasticityTest(eq, 2, vstring(), &got, &dropped));
    ASSERT_NE(table, nullptr) << pendingErrorCode();
    // With cross terms: X X^2 X*DUM DUM DUM^2; the square goes.
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], "DUM^2");
    EXPECT_EQ(got.k1, 5);
}

// Lag counts: an empty text or 0 takes the default (1 for ARCH, 2 for the
// serial correlation test), a negative count 1.
TEST_F(LmTests, LagCountsDefaultAndRiseToOne) {
    struct Case {
        bool arch;
        const char* text;
        int k;
    } cases[] = {{true, "", 2},  {true, "0", 2},  {true, "-3", 2},  {true, "3", 4},
                 {false, "", 5}, {false, "0", 5}, {false, "-1", 4}, {false, "4", 7}};
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.arch ? "arch " : "bg ") + test.text);
        Equation& eq = estimate("Y C X LOG(ZP)");
        TestStatistics got;
        std::unique_ptr<ExtendedRegTable> table(
            test.arch ? heteroskedasticityTest(eq, 0, vstring(test.text), &got)
                      : serialCorrelationTest(eq, vstring(test.text), &got));
        ASSERT_NE(table, nullptr) << pendingErrorCode();
        EXPECT_EQ(got.k1, test.k);
        if (!test.arch) {
            EXPECT_EQ(got.k0, 3);
        }
    }
}

TEST_F(LmTests, RefusalsRaiseTheirErrorAndRestoreEverything) {
    struct Case {
        const char* name;
        const char* spec;
        int method;
        const char* instruments;
        TestRun run;
        int error;
        const char* sampleText = nullptr;
    } cases[] = {
        // (Explicit equations with ARMA terms are checked by their text.)
        {"explicit with ARMA", "Y = C(1) + C(2)*X", MethodCode::LeastSquares, nullptr,
         [](Equation& e, TestStatistics* s) {
             const vstring spec(e.specText);
             e.specText = vstring("Y = C(1) + C(2)*X + [AR(1) = C(3)]");
             ExtendedRegTable* out = serialCorrelationTest(e, vstring(), s);
             e.specText = spec;
             return out;
         },
         err::NeedsListWithoutArma},
        {"GMM", "Y C X", MethodCode::Gmm, "C Z",
         [](Equation& e, TestStatistics* s) { return serialCorrelationTest(e, vstring(), s); },
         err::NotAvailableForMethod},
        {"White of an explicit equation", "Y = C(1) + C(2)*X", MethodCode::LeastSquares, nullptr,
         [](Equation& e, TestStatistics* s) { return heteroskedasticityTest(e, 1, vstring(), s); },
         err::NeedsListSpecification},
        // The auxiliary regression itself fails: five coefficients on one
        // observation.
        {"ARCH 4 over five observations", "Y C X", MethodCode::LeastSquares, nullptr,
         [](Equation& e, TestStatistics* s) {
             return heteroskedasticityTest(e, 0, vstring("4"), s);
         },
         err::InsufficientObservations, "1980Q1 1981Q1"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Equation& eq = estimate(test.spec, test.method, test.instruments, test.sampleText);
        ASSERT_TRUE(eq.hasEstimates);
        markCoefficients();
        const std::vector<double> before = estimatesNow();
        const std::vector<double> residuals = resid();
        TestStatistics got;
        std::unique_ptr<ExtendedRegTable> table(test.run(eq, &got));
        EXPECT_EQ(table, nullptr);
        ASSERT_TRUE(errorPending());
        EXPECT_EQ(pendingErrorCode(), test.error);
        clearError();
        expectUntouched(before, residuals);
    }
    // Without estimates: 53 from every test.
    for (int kind = -1; kind <= 2; ++kind) {
        Equation never;
        std::unique_ptr<ExtendedRegTable> table(
            kind < 0 ? serialCorrelationTest(never, vstring())
                     : heteroskedasticityTest(never, kind, vstring()));
        EXPECT_EQ(table, nullptr);
        EXPECT_EQ(pendingErrorCode(), err::EquationEstimatesNotValid);
        clearError();
    }
}

TEST_F(LmTests, ArchEquationsTestTheStandardizedResiduals) {
    Equation& eq = estimate("Y C X", MethodCode::Arch);
    ASSERT_TRUE(eq.hasEstimates) << pendingErrorCode();
    std::unique_ptr<ExtendedRegTable> table(heteroskedasticityTest(eq, 0, vstring("2"), nullptr));
    ASSERT_NE(table, nullptr) << pendingErrorCode();
    const std::string text = tableText(table.get());
    EXPECT_NE(text.find("Dependent Variable: STD_RESID^2"), std::string::npos) << text;
    EXPECT_NE(text.find(" STD_RESID^2(-2) "), std::string::npos) << text;
}

// The auxiliary regressions at the workfile's limit of observations: the
// squared and lagged residual series cover every observation.
TEST(LmTestsAtTheLimit, FourMillionObservations) {
    clearError();
    constexpr int n = 4000000;
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    ASSERT_EQ(wf->create(FreqUndated, vstring("1"), vstring(std::to_string(n).c_str())), 1);
    auto* x = new series(vstring("X"), 1, 1);
    auto* y = new series(vstring("Y"), 1, 1);
    std::uint64_t seed = 11;
    for (int t = 0; t < n; ++t) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const double u = double(seed >> 11) / double(1ull << 53) - 0.5;
        x->values()[t] = (t % 1000) / 1000.0;
        // Errors with a variance that grows with X: White sees it.
        y->values()[t] = 1 + 2 * x->values()[t] + u * (0.5 + x->values()[t]);
    }
    {
        Equation eq;
        eq.setSpecificationAndEstimate(MethodCode::LeastSquares, vstring("Y C X"), nullptr, nullptr,
                                       nullptr, nullptr);
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        TestStatistics got;
        std::unique_ptr<ExtendedRegTable> white(heteroskedasticityTest(eq, 1, vstring(), &got));
        ASSERT_NE(white, nullptr) << pendingErrorCode();
        EXPECT_EQ(got.n, n);
        EXPECT_EQ(got.k1, 3);
        EXPECT_LT(got.statisticProbability(), 1e-6);
        std::unique_ptr<ExtendedRegTable> arch(heteroskedasticityTest(eq, 0, vstring("2"), &got));
        ASSERT_NE(arch, nullptr) << pendingErrorCode();
        EXPECT_EQ(got.n, n - 2);
        std::unique_ptr<ExtendedRegTable> bg(serialCorrelationTest(eq, vstring("2"), &got));
        ASSERT_NE(bg, nullptr) << pendingErrorCode();
        EXPECT_EQ(got.n, n);
        EXPECT_EQ(got.k1, 4);
        // Independent errors: no serial correlation to find.
        EXPECT_GT(got.statisticProbability(), 1e-4);
    }
    {
        // Two-stage least squares: the residuals on the first-stage fits.
        auto* z = new series(vstring("Z"), 1, 1);
        for (int t = 0; t < n; ++t)
            z->values()[t] = x->values()[t] * x->values()[t] + 0.001 * (t % 7);
        Equation eq;
        const vstring instruments("C Z");
        eq.setSpecificationAndEstimate(MethodCode::TwoStage, vstring("Y C X"), nullptr,
                                       &instruments, nullptr, nullptr);
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        TestStatistics got;
        std::unique_ptr<ExtendedRegTable> bg(serialCorrelationTest(eq, vstring("2"), &got));
        ASSERT_NE(bg, nullptr) << pendingErrorCode();
        EXPECT_EQ(got.n, n);
        EXPECT_EQ(got.k1, 4);
        EXPECT_TRUE(isNA(got.f));
        EXPECT_GT(got.statisticProbability(), 1e-4);
    }
    WorkfileList::forget(wf);
    delete wf;
    clearError();
}

} // namespace
