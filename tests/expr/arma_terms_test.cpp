// arma_terms_test.cpp - the ARMA error terms: lag and coefficient expansion, the AR and MA
// filters with the backcast, the inverted roots and the bracketed form, against hand
// computation and the values of tests/estimation/arma_reference.py.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "expr/arma_terms.h"
#include "expr/expression_compiler.h"
#include "expr/stack_evaluator.h"
#include "numeric/matrix.h"
#include "quarterly_workfile_fixture.h"
#include "workfile/series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Lag tables of setLags: four blocks of 25 (AR, MA, SAR, SMA).
struct Terms {
    std::vector<int> ar, ma, sar, sma;
};

void setTerms(ARMAstruct& arma, const Terms& t, nobject* c) {
    int table[100] = {};
    for (std::size_t i = 0; i < t.ar.size(); ++i)
        table[i] = t.ar[i];
    for (std::size_t i = 0; i < t.ma.size(); ++i)
        table[25 + i] = t.ma[i];
    for (std::size_t i = 0; i < t.sar.size(); ++i)
        table[50 + i] = t.sar[i];
    for (std::size_t i = 0; i < t.sma.size(); ++i)
        table[75 + i] = t.sma[i];
    arma.setLags(static_cast<int>(t.ar.size()), static_cast<int>(t.ma.size()),
                 static_cast<int>(t.sar.size()), static_cast<int>(t.sma.size()), table, 0, c);
}

class ArmaTermsTest : public QuarterlyWorkfileTest {
  protected:
    coefficient& c() {
        nobject* found = wf_->findObject("C", 0, false);
        EXPECT_NE(found, nullptr);
        return *static_cast<coefficient*>(found);
    }
    void setC(const std::vector<double>& values) {
        for (std::size_t i = 0; i < values.size(); ++i)
            c().elements()[i] = values[i];
    }
};

TEST_F(ArmaTermsTest, SeasonalFactorsMultiplyOut) {
    struct Case {
        Terms terms;
        std::vector<double> values;
        std::vector<int> lags;
        std::vector<double> expanded;
    } cases[] = {
        // (1 - 0.5L)(1 - 0.4L^4): lags 1, 4, 5 with phi, Phi, -Phi phi.
        {{{1}, {}, {4}, {}}, {0.5, 0.4}, {1, 4, 5}, {0.5, 0.4, -0.2}},
        // (1 + 0.3L)(1 + 0.2L^12): theta, Theta, +Theta theta.
        {{{}, {1}, {}, {12}}, {0.3, 0.2}, {1, 12, 13}, {0.3, 0.2, 0.06}},
        // Two AR terms with one SAR: the products of each.
        {{{1, 2}, {}, {4}, {}}, {0.5, 0.1, 0.4}, {1, 2, 4, 5, 6}, {0.5, 0.1, 0.4, -0.2, -0.04}},
        // SAR alone is AR at the same lag.
        {{{}, {}, {4}, {}}, {0.4}, {4}, {0.4}},
    };
    for (const Case& k : cases) {
        ARMAstruct arma(1);
        setTerms(arma, k.terms, &c());
        ASSERT_FALSE(errorPending());
        setC(k.values);
        arma.expandCoefficients();
        const int total = arma.arExpandedCount + arma.maExpandedCount;
        ASSERT_EQ(total, static_cast<int>(k.lags.size()));
        for (int i = 0; i < total; ++i) {
            EXPECT_EQ(arma.lags[i], k.lags[static_cast<std::size_t>(i)]) << i;
            EXPECT_NEAR(arma.expandedCoefficient(i), k.expanded[static_cast<std::size_t>(i)],
                        1e-15)
                << i;
        }
    }
    // SAR alone behaves as AR: no seasonal count is left.
    ARMAstruct seasonal(1);
    setTerms(seasonal, {{}, {}, {4}, {}}, &c());
    EXPECT_EQ(seasonal.arCount, 1);
    EXPECT_EQ(seasonal.sarCount, 0);
    EXPECT_EQ(seasonal.maxARLag, 4);
}

TEST_F(ArmaTermsTest, TermLimits) {
    std::vector<int> twelve, eleven;
    for (int i = 1; i <= 12; ++i)
        twelve.push_back(i);
    eleven.assign(twelve.begin(), twelve.end() - 1);
    ARMAstruct accepted(1);
    setTerms(accepted, {eleven, twelve, {}, {}}, &c());
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(accepted.termCount, 23);
    ARMAstruct refused(1);
    setTerms(refused, {twelve, twelve, {}, {}}, &c());
    EXPECT_EQ(pendingErrorCode(), err::TooManyArmaTerms);
    clearError();
    // Products count: 4 AR with 4 SAR expand to 24 lags.
    ARMAstruct products(1);
    setTerms(products, {{1, 2, 3, 4}, {}, {12, 24, 36, 48}, {}}, &c());
    EXPECT_EQ(pendingErrorCode(), err::TooManyArmaTerms);
    clearError();
}

TEST_F(ArmaTermsTest, RootsFactorByFactor) {
    // AR(1) with SAR(4): phi = 0.5 gives the root 0.5, Phi = 0.8^4 the four
    // roots 0.8, 0.8i, -0.8i and -0.8, all in one sorted column pair.
    ARMAstruct arma(1);
    setTerms(arma, {{1}, {}, {4}, {}}, &c());
    setC({0.5, std::pow(0.8, 4)});
    std::unique_ptr<Matrix> roots = arma.invertedRoots(false);
    ASSERT_NE(roots, nullptr);
    EXPECT_EQ(roots->columnCount(), 4);
    EXPECT_EQ(roots->rowCount(), 6);
    EXPECT_EQ(arma.arRootCount(), 5);
    const double re[5] = {0.8, 0.5, 0.0, 0.0, -0.8};
    const double im[5] = {0.0, 0.0, 0.8, 0.8, 0.0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(*roots->cellAddress(0, i), re[i], 1e-12) << i;
        EXPECT_NEAR(std::fabs(*roots->cellAddress(1, i)), im[i], 1e-12) << i;
    }
    EXPECT_EQ(*roots->cellAddress(0, 5), 0.0);

    // AR(2) with phi1 = 0, phi2 = -0.25 and MA(2) with theta1 = 0,
    // theta2 = 0.25: the inverted roots +-0.5i have a zero real part and
    // still count (two of each).
    ARMAstruct zero(1);
    setTerms(zero, {{1, 2}, {1, 2}, {}, {}}, &c());
    setC({0.0, -0.25, 0.0, 0.25});
    roots = zero.invertedRoots(false);
    ASSERT_NE(roots, nullptr);
    EXPECT_EQ(zero.arRootCount(), 2);
    EXPECT_EQ(zero.maRootCount(), 2);
    for (int column : {0, 2}) {
        EXPECT_NEAR(*roots->cellAddress(column, 0), 0.0, 1e-12);
        EXPECT_NEAR(std::fabs(*roots->cellAddress(column + 1, 0)), 0.5, 1e-12);
        EXPECT_NEAR(*roots->cellAddress(column + 1, 0) + *roots->cellAddress(column + 1, 1), 0.0,
                    1e-12);
    }

    // A lag of 100: the roots cannot be computed, and that is no error.
    ARMAstruct far(1);
    setTerms(far, {{100}, {}, {}, {}}, &c());
    setC({0.1});
    EXPECT_EQ(far.invertedRoots(false), nullptr);
    EXPECT_FALSE(errorPending());
}

TEST_F(ArmaTermsTest, ArFilterLeavesNaOutsideTheSample) {
    // x = 1..8, AR(1) with phi 0.5 over 1990:3 to 1991:4 without 1991:2:
    // x(t) - 0.5 x(t-1), NA at the excluded observation and at 1990:2.
    ARMAstruct arma(0);
    setTerms(arma, {{1}, {}, {}, {}}, &c());
    setC({0.5});
    sample over(8, wf_->dateBase());
    over.setRange(2, 7);
    over.flags()[5] = 0;
    over.recount();
    std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8};
    arma.applyARFilter(x.data(), over);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(x[0], 1.0);
    EXPECT_TRUE(isNA(x[1]));
    EXPECT_DOUBLE_EQ(x[2], 2.0);
    EXPECT_DOUBLE_EQ(x[3], 2.5);
    EXPECT_DOUBLE_EQ(x[4], 3.0);
    EXPECT_TRUE(isNA(x[5]));
    EXPECT_DOUBLE_EQ(x[6], 4.0);
    EXPECT_DOUBLE_EQ(x[7], 4.5);
    // The MA filter refuses the gap.
    ARMAstruct ma(1);
    setTerms(ma, {{}, {1}, {}, {}}, &c());
    std::vector<double> e(8);
    ma.applyMAFilter(x.data(), over, e.data());
    EXPECT_EQ(pendingErrorCode(), err::MaNeedsContinuousSample);
    clearError();
}

TEST_F(ArmaTermsTest, BackcastWithTwoMaLags) {
    // w over the six observations 1990:2 to 1991:3, theta = 0.3, -0.2 at
    // lags 1 and 2: the presample E(-2) = w^(-2), E(-1) = w^(-1) - theta1
    // E(-2), and the innovations, from arma_reference.py.
    ARMAstruct arma(1);
    setTerms(arma, {{}, {1, 2}, {}, {}}, &c());
    setC({0.3, -0.2});
    sample over(8, wf_->dateBase());
    over.setRange(1, 6);
    over.recount();
    std::vector<double> w = {NA, 0.5, -1.0, 2.0, 0.25, -0.75, 1.5, NA};
    std::vector<double> e(8, NA), work;
    arma.applyMAFilter(w.data(), over, e.data(), &work);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(arma.backcastUsed, 1);
    ASSERT_EQ(work.size(), 6u + 4u);
    EXPECT_NEAR(work[0], -0.235326, 1e-14);
    EXPECT_NEAR(work[1], 0.6764068, 1e-14);
    const double expected[6] = {0.25001276,     -0.939722468,        2.3319192924,
                                -0.63752028132, -0.0923600571240001, 1.4002039608732};
    for (int j = 0; j < 6; ++j)
        EXPECT_NEAR(e[static_cast<std::size_t>(j) + 1], expected[j], 1e-13) << j;
    EXPECT_TRUE(isNA(e[0]));

    // MA(1) with theta = 1: the inverted root has modulus 1, so the
    // presample innovation is zero: e = w - e(-1) from 0.
    ARMAstruct unit(1);
    setTerms(unit, {{}, {1}, {}, {}}, &c());
    setC({1.0});
    unit.applyMAFilter(w.data(), over, e.data());
    EXPECT_EQ(unit.backcastUsed, 0);
    EXPECT_EQ(unit.backcastRequested, 1);
    EXPECT_DOUBLE_EQ(e[1], 0.5);
    EXPECT_DOUBLE_EQ(e[2], -1.5);
    EXPECT_DOUBLE_EQ(e[3], 3.5);
}

TEST_F(ArmaTermsTest, BracketedForm) {
    setC({0.0, 0.0, 0.6, 0.3});
    ARMAstruct arma(0);
    arma.parseTerms(vstring("AR(1)=C(3),SAR(4)=-0.5,MA(1)=C(4),BACKCAST=1990Q3"), nullptr);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(arma.arCount, 1);
    EXPECT_EQ(arma.sarCount, 1);
    EXPECT_EQ(arma.maCount, 1);
    EXPECT_EQ(arma.backcastRequested, 1);
    EXPECT_EQ(arma.firstObservation, 2);
    EXPECT_DOUBLE_EQ(arma.expandedCoefficient(0), 0.6);
    EXPECT_DOUBLE_EQ(arma.expandedCoefficient(1), -0.5);
    EXPECT_DOUBLE_EQ(arma.expandedCoefficient(2), 0.3);
    EXPECT_DOUBLE_EQ(arma.expandedCoefficient(3), 0.3);
    // A number stays fixed; a coefficient reference follows its element.
    c().elements()[2] = 0.7;
    arma.expandCoefficients();
    EXPECT_DOUBLE_EQ(arma.expandedCoefficient(0), 0.7);
    EXPECT_DOUBLE_EQ(arma.expandedCoefficient(1), -0.5);
    EXPECT_DOUBLE_EQ(arma.expandedCoefficient(2), 0.35);

    ARMAstruct fixed(1);
    fixed.parseTerms(vstring("MA(1)=0.5,INITMA=1990Q2"), nullptr);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(fixed.backcastRequested, 0);
    EXPECT_EQ(fixed.firstObservation, 1);
    setC({9, 9, 9, 9});
    fixed.expandCoefficients();
    EXPECT_DOUBLE_EQ(fixed.expandedCoefficient(0), 0.5);

    struct Bad {
        const char* text;
        int code;
    } bad[] = {
        {"MA(0)=C(2)", err::SyntaxError},   {"MA(1)C(2)", err::SyntaxError},
        {"MA(1)=", err::SyntaxError},       {"AR(1=C(2)", err::SyntaxError},
        {"XR(1)=C(2)", err::SyntaxError},   {"AR(x)=C(2)", err::SyntaxError},
        {"AR(1)=ZZ(2)", err::SyntaxError},  {"AR(99999999999)=0.1", err::SyntaxError},
        {"AR(1)=C(2),BACKCAST=1990Q9", err::IllegalDate},
        {"", err::SyntaxError},
        {"BACKCAST=1990Q1", err::SyntaxError},
    };
    for (const Bad& b : bad) {
        ARMAstruct terms(1);
        terms.parseTerms(vstring(b.text), nullptr);
        EXPECT_EQ(pendingErrorCode(), b.code) << b.text;
        clearError();
    }
    std::string many;
    for (int i = 1; i <= 12; ++i)
        many += "AR(" + std::to_string(i) + ")=0.01,MA(" + std::to_string(i) + ")=0.01,";
    many.pop_back();
    ARMAstruct tooMany(1);
    tooMany.parseTerms(vstring(many.c_str()), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::TooManyArmaTerms);
    clearError();
}

TEST_F(ArmaTermsTest, BracketTermCompiles) {
    makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8});
    setC({1.0, 2.0, 0.5, 0.25});
    RPNequation code;
    parseAndCompile(code, vstring("1 + 2*X + [AR(1)=C(3),MA(1)=C(4),BACKCAST=1990Q2]"), 0);
    ASSERT_FALSE(errorPending());
    ASSERT_TRUE(static_cast<bool>(code.armaTerms));
    EXPECT_EQ(code.armaTerms->backcastRequested, 1);
    // Without a forecast of the error the term is 0; with one, its value.
    code.bindData();
    EXPECT_DOUBLE_EQ(evaluateAt(code, 2), 7.0);
    code.armaTerms->setHistory({0.5, -0.25}, 2);
    EXPECT_DOUBLE_EQ(evaluateAt(code, 2), 7.5);
    EXPECT_DOUBLE_EQ(evaluateAt(code, 3), 8.75);
    EXPECT_TRUE(isNA(evaluateAt(code, 4)));
    // A copy of the code owns a copy of the term.
    RPNequation copy(code);
    EXPECT_NE(copy.armaTerms.get(), code.armaTerms.get());
    EXPECT_DOUBLE_EQ(copy.armaTerms->historyValue(3), -0.25);

    for (const char* text : {"X + [AR(1)=C(3)", "X + [AR(1)=C(3)] + [MA(1)=C(4)]",
                             "X [AR(1)=C(3)]", "X + [MA(0)=C(4)]"}) {
        RPNequation bad;
        parseAndCompile(bad, vstring(text), 0);
        EXPECT_EQ(pendingErrorCode(), err::SyntaxError) << text;
        clearError();
    }
}

// The filters at the workfile's limit of observations: AR(1) and MA(1)
// without backcast against the recursions written out.
TEST(ArmaTermsLimit, FourMillionObservations) {
    clearError();
    constexpr int N = 4000000;
    workfile* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    ASSERT_EQ(wf->create(FreqUndated, vstring("1"), vstring(std::to_string(N).c_str())), 1);
    auto* cv = static_cast<coefficient*>(wf->findObject("C", 0, false));
    ASSERT_NE(cv, nullptr);
    cv->elements()[0] = 0.6;
    cv->elements()[1] = 0.4;
    ARMAstruct arma(0);
    setTerms(arma, {{1}, {1}, {}, {}}, cv);
    sample over(N, wf->dateBase());
    over.setRange(1, N - 1);
    over.recount();
    std::vector<double> w(N), e(N, NA);
    for (int t = 0; t < N; ++t)
        w[static_cast<std::size_t>(t)] = std::sin(0.001 * t) + 0.5 * std::cos(1.7 * t);
    const std::vector<double> u = w;
    arma.applyARFilter(w.data(), over);
    arma.applyMAFilter(w.data(), over, e.data());
    ASSERT_FALSE(errorPending());
    double previous = 0.0, worst = 0.0;
    for (int t = 1; t < N; ++t) {
        const double filtered =
            u[static_cast<std::size_t>(t)] - 0.6 * u[static_cast<std::size_t>(t) - 1];
        const double innovation = filtered - 0.4 * previous;
        worst = std::max(worst, std::fabs(innovation - e[static_cast<std::size_t>(t)]));
        previous = innovation;
    }
    EXPECT_LT(worst, 1e-12);
    EXPECT_TRUE(isNA(w[0]));
    clearError();
    WorkfileList::forget(wf);
    delete wf;
    clearError();
}

// Several MA(1) filterings at once give the single filterings' innovations,
// the backcast of each chain its own (off past the 0.995 bound), in place
// too, at the workfile's limit of observations.
TEST(ArmaTermsLimit, InterleavedMA1FilteringsAtFourMillionObservations) {
    clearError();
    constexpr int N = 4000000;
    workfile* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    ASSERT_EQ(wf->create(FreqUndated, vstring("1"), vstring(std::to_string(N).c_str())), 1);
    auto* cv = static_cast<coefficient*>(wf->findObject("C", 0, false));
    ASSERT_NE(cv, nullptr);
    cv->elements()[0] = 0.6;
    ARMAstruct arma(0);
    setTerms(arma, {{1}, {1}, {}, {}}, cv);
    arma.backcastRequested = 1;
    ASSERT_TRUE(arma.singleMA1());
    sample over(N, wf->dateBase());
    over.setRange(1, N - 1);
    over.recount();
    const int n = N - 1;
    std::vector<double> w(N);
    for (int t = 0; t < N; ++t)
        w[static_cast<std::size_t>(t)] = std::sin(0.001 * t) + 0.5 * std::cos(1.7 * t);
    const double thetas[3] = {0.4, -0.3, 0.999};
    const bool expectBackcast[3] = {true, true, false};
    std::vector<std::vector<double>> single(3, std::vector<double>(N, NA));
    double theta[4];
    unsigned char backcast[4];
    for (int i = 0; i < 3; ++i) {
        cv->elements()[1] = thetas[i];
        arma.applyMAFilter(w.data(), over, single[static_cast<std::size_t>(i)].data());
        EXPECT_EQ(arma.backcastUsed != 0, expectBackcast[i]) << i;
        arma.expandCoefficients();
        theta[i] = arma.expandedCoefficient(arma.arExpandedCount);
        backcast[i] = arma.maBackcastAllowed(n) ? 1 : 0;
        EXPECT_EQ(backcast[i] != 0, expectBackcast[i]) << i;
    }
    // The fourth chain filters a copy in place.
    std::vector<double> copy(w.begin() + 1, w.end());
    theta[3] = theta[0];
    backcast[3] = backcast[0];
    std::vector<std::vector<double>> out(3, std::vector<double>(static_cast<std::size_t>(n)));
    const double* in[4] = {w.data() + 1, w.data() + 1, w.data() + 1, copy.data()};
    double* into[4] = {out[0].data(), out[1].data(), out[2].data(), copy.data()};
    const long before = arma.maFilterPasses;
    arma.applyMA1Chains(in, into, theta, backcast, 4, n);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(arma.maFilterPasses - before, 4);
    for (int i = 0; i < 4; ++i) {
        const std::vector<double>& expected = single[static_cast<std::size_t>(i == 3 ? 0 : i)];
        const double* got = into[i];
        int differing = 0;
        for (int j = 0; j < n; ++j)
            differing += got[j] != expected[static_cast<std::size_t>(j) + 1];
        EXPECT_EQ(differing, 0) << i;
    }
    clearError();
    WorkfileList::forget(wf);
    delete wf;
    clearError();
}

} // namespace
