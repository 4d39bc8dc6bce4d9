// least_squares_test.cpp - linear least squares against the NIST StRD linear regression sets,
// and the estimators' statistics, covariances, sample adjustment, weights, instruments and
// errors against hand computation.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "estimation/nist_sets.h"
#include "platform/worker_pool.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::string text(const vstring& v) {
    return std::string(v.text());
}

// An undated workfile of n observations, current, with series from columns.
class EstimationWorkfile : public ::testing::Test {
  protected:
    void TearDown() override {
        clearError();
        if (wf_ != nullptr) {
            WorkfileList::forget(wf_);
            delete wf_;
        }
        clearError();
    }
    void makeWorkfile(int frequency, const char* start, const char* end) {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(frequency, vstring(start), vstring(end)), 1);
    }
    void makeUndated(int n) { makeWorkfile(FreqUndated, "1", std::to_string(n).c_str()); }
    series* makeSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
        return s;
    }
    // Estimates into eq with the method, specification, options and
    // instruments; the sample is the workfile's current one.
    void estimate(Equation& eq, int method, const char* spec,
                  const std::vector<const char*>& options = {}, const char* instruments = nullptr) {
        vstring words[EquationOptionCount];
        for (std::size_t i = 0; i < options.size(); ++i)
            words[i] = options[i];
        const vstring extra(instruments != nullptr ? instruments : "");
        eq.setSpecificationAndEstimate(method, vstring(spec), words,
                                       instruments != nullptr ? &extra : nullptr, nullptr, nullptr);
    }
    static double coef(const Equation& eq, int i) { return eq.estimates->elements()[i]; }
    static double standardError(const Equation& eq, int i) {
        return std::sqrt(*eq.estimates->covariance->cellAddress(i, i));
    }
    static double stat(const Equation& eq, int i) { return eq.estimates->statistics->value(i); }
    static bool hasMessage(const Equation& eq, const std::string& text) {
        for (int i = 0; i < eq.estimates->messageCount; ++i)
            if (text == eq.estimates->messages[i].text()) return true;
        return false;
    }

    workfile* wf_ = nullptr;
};

// ---------------------------------------------------------------------------
// NIST StRD linear regressions

// The regression list of a set's terms: const C, x X, x^k X^k, x1 X1.
std::string listOfTerms(const nist::Set& set) {
    std::string spec = "Y";
    std::stringstream terms(set.cert.at("terms"));
    for (std::string term; terms >> term;) {
        std::string upper;
        for (char c : term)
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        spec += " " + (upper == "CONST" ? std::string("C") : upper);
    }
    return spec;
}

class NistLinearRegression : public EstimationWorkfile {};

TEST_F(NistLinearRegression, CertifiedValuesToTheRequiredDigits) {
    struct Case {
        const char* name;
        // The log relative error every coefficient, standard error, standard
        // error of the regression and R-squared reaches (the least of them
        // as estimated, rounded down to a tenth): a change that loses digits
        // on any set fails here.
        double digits;
        bool mayRefuse;
    } cases[] = {
        {"Norris", 13.9, false},   {"Pontius", 13.5, false},  {"Longley", 14.6, false},
        {"NoInt1", 14.7, false},   {"NoInt2", 14.9, false},   {"Wampler1", 13.6, false},
        {"Wampler2", 13.2, false}, {"Wampler3", 13.4, false}, {"Wampler4", 12.7, false},
        {"Wampler5", 9.7, false},  {"Filip", 7.3, true},
        // Filip has a regressor share of about 5e-8: it is estimated, to
        // about 7.4 digits; were it refused, the refusal must be error 15.
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nist::Set set = nist::read(c.name);
        ASSERT_FALSE(set.data.empty());
        const int n = static_cast<int>(set.data[0].size());
        ASSERT_EQ(std::to_string(n), set.cert.at("nobs"));
        makeUndated(n);
        for (std::size_t j = 0; j < set.columns.size(); ++j) {
            std::string upper;
            for (char ch : set.columns[j])
                upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            makeSeries(upper.c_str(), set.data[j]);
        }
        Equation eq;
        estimate(eq, MethodCode::LeastSquares, listOfTerms(set).c_str());
        if (c.mayRefuse && pendingErrorCode() == err::NearSingularMatrix) {
            // Refused: no estimates are left behind.
            EXPECT_EQ(eq.hasEstimates, 0);
            EXPECT_EQ(eq.estimates, nullptr);
        } else {
            ASSERT_FALSE(errorPending()) << errorMessageText().text();
            ASSERT_EQ(eq.hasEstimates, 1);
            const int k = std::stoi(set.cert.at("nparams"));
            const int first = set.cert.count("B0") ? 0 : 1;
            for (int i = 0; i < k; ++i) {
                const std::string b = "B" + std::to_string(i + first);
                EXPECT_GE(nist::logRelativeError(coef(eq, i), std::stod(set.cert.at(b))), c.digits)
                    << b << " = " << coef(eq, i);
                EXPECT_GE(
                    nist::logRelativeError(standardError(eq, i), std::stod(set.cert.at(b + ".sd"))),
                    c.digits)
                    << b << ".sd = " << standardError(eq, i);
            }
            EXPECT_GE(nist::logRelativeError(stat(eq, Stat::StdError),
                                             std::stod(set.cert.at("resid_sd"))),
                      c.digits);
            // The certified R-squared of a regression without a constant is
            // the uncentred one; ours is always centred about the mean.
            if (set.cert.at("constant") == "yes") {
                EXPECT_GE(
                    nist::logRelativeError(stat(eq, Stat::R2), std::stod(set.cert.at("r_squared"))),
                    c.digits);
            }

            EXPECT_EQ(stat(eq, Stat::Observations), n);
            EXPECT_EQ(stat(eq, Stat::CoefficientCount), k);
        }
        clearError();
        eq.clearAll();
        WorkfileList::forget(wf_);
        delete wf_;
        wf_ = nullptr;
    }
}

// Wampler1 and Wampler2 are exact polynomial fits: the residuals are
// rounding, so the certified standard errors, the standard error of the
// regression and SSR are 0 and R-squared is 1; nothing that divides by SSR
// (Durbin-Watson, F, the log likelihood) is computed.
TEST_F(NistLinearRegression, ExactFitsHaveZeroStandardErrors) {
    for (const char* name : {"Wampler1", "Wampler2"}) {
        SCOPED_TRACE(name);
        const nist::Set set = nist::read(name);
        ASSERT_FALSE(set.data.empty());
        makeUndated(static_cast<int>(set.data[0].size()));
        makeSeries("Y", set.data[0]);
        makeSeries("X", set.data[1]);
        Equation eq;
        estimate(eq, MethodCode::LeastSquares, listOfTerms(set).c_str());
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        for (int i = 0; i < 6; ++i) {
            const std::string b = "B" + std::to_string(i);
            EXPECT_GE(nist::logRelativeError(coef(eq, i), std::stod(set.cert.at(b))), 13)
                << b << " = " << coef(eq, i);
            EXPECT_EQ(standardError(eq, i), 0.0) << b;
        }
        EXPECT_EQ(stat(eq, Stat::Ssr), 0.0);
        EXPECT_EQ(stat(eq, Stat::StdError), 0.0);
        EXPECT_EQ(stat(eq, Stat::R2), 1.0);
        EXPECT_EQ(stat(eq, Stat::AdjustedR2), 1.0);
        EXPECT_TRUE(isNA(stat(eq, Stat::DurbinWatson)));
        EXPECT_TRUE(isNA(stat(eq, Stat::FStatistic)));
        EXPECT_TRUE(isNA(stat(eq, Stat::LogLikelihood)));
        EXPECT_TRUE(hasMessage(eq, "Exact fit: the residuals are zero to rounding"));
        eq.clearAll();
        WorkfileList::forget(wf_);
        delete wf_;
        wf_ = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Statistics and covariances by hand

class LeastSquares : public EstimationWorkfile {
  protected:
    void SetUp() override {
        makeUndated(5);
        makeSeries("X", {1, 2, 3, 4, 5});
        makeSeries("Y", {1, 3, 2, 5, 4});
    }
};

TEST_F(LeastSquares, SimpleRegressionStatistics) {
    // mean x = mean y = 3, Sxx = 10, Sxy = 8: b = 0.8, a = 0.6; residuals
    // -0.4 0.8 -1 1.2 -0.6, SSR = 3.6, TSS = 10.
    Equation eq;
    estimate(eq, MethodCode::LeastSquares, "Y C X");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_NEAR(coef(eq, 0), 0.6, 1e-14);
    EXPECT_NEAR(coef(eq, 1), 0.8, 1e-14);
    EXPECT_NEAR(stat(eq, Stat::Ssr), 3.6, 1e-13);
    EXPECT_NEAR(stat(eq, Stat::R2), 0.64, 1e-14);
    EXPECT_NEAR(stat(eq, Stat::AdjustedR2), 1 - (3.6 / 3) / (10.0 / 4), 1e-14);
    EXPECT_NEAR(stat(eq, Stat::StdError), std::sqrt(1.2), 1e-14);
    EXPECT_NEAR(stat(eq, Stat::MeanDep), 3, 1e-14);
    EXPECT_NEAR(stat(eq, Stat::SdDep), std::sqrt(2.5), 1e-14);
    // F = (TSS - SSR)(n - k) / ((k - 1) SSR) = 6.4 * 3 / 3.6.
    EXPECT_NEAR(stat(eq, Stat::FStatistic), 6.4 * 3 / 3.6, 1e-12);
    EXPECT_GT(stat(eq, Stat::FProbability), 0.0);
    // DW = sum of squared differences of the residuals / SSR.
    const double e[] = {-0.4, 0.8, -1, 1.2, -0.6};
    double d = 0;
    for (int t = 1; t < 5; ++t)
        d += (e[t] - e[t - 1]) * (e[t] - e[t - 1]);
    EXPECT_NEAR(stat(eq, Stat::DurbinWatson), d / 3.6, 1e-12);
    const double logL = -2.5 * (1 + std::log(2 * M_PI) + std::log(3.6 / 5));
    EXPECT_NEAR(stat(eq, Stat::LogLikelihood), logL, 1e-12);
    EXPECT_NEAR(stat(eq, Stat::Akaike), (-2 * logL + 4) / 5, 1e-12);
    EXPECT_NEAR(stat(eq, Stat::Schwarz), (2 * std::log(5.0) - 2 * logL) / 5, 1e-12);
    // s^2 (X'X)^-1 with X'X = [[5, 15], [15, 55]], det 50.
    EXPECT_NEAR(*eq.estimates->covariance->cellAddress(0, 0), 1.2 * 55 / 50, 1e-13);
    EXPECT_NEAR(*eq.estimates->covariance->cellAddress(0, 1), -1.2 * 15 / 50, 1e-13);
    EXPECT_NEAR(*eq.estimates->covariance->cellAddress(1, 1), 1.2 * 5 / 50, 1e-13);
    // The residual series holds the residuals.
    auto* resid = static_cast<series*>(wf_->findObject("RESID", 0, false));
    ASSERT_NE(resid, nullptr);
    for (int t = 0; t < 5; ++t)
        EXPECT_NEAR(resid->values()[t], e[t], 1e-14);
    EXPECT_EQ(text(eq.estimates->messages[0]), "Sample: 1 5");
    EXPECT_EQ(text(eq.estimates->messages[1]), "Included observations: 5");
}

TEST_F(LeastSquares, ADeletedResidualSeriesIsMadeAgain) {
    nobject* resid = wf_->findObject("RESID", 0, false);
    ASSERT_NE(resid, nullptr);
    resid->removeFromWorkfile();
    delete resid;
    ASSERT_EQ(wf_->findObject("RESID", 0, false), nullptr);
    Equation eq;
    estimate(eq, MethodCode::LeastSquares, "Y C X");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    auto* made = static_cast<series*>(wf_->findObject("RESID", 0, false));
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(made->values()[0], -0.4, 1e-14);
}

TEST_F(LeastSquares, ExplicitLinearEquationMatchesTheList) {
    Equation eq;
    estimate(eq, MethodCode::LeastSquares, "Y = C(1) + C(2)*X");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_NEAR(coef(eq, 0), 0.6, 1e-14);
    EXPECT_NEAR(coef(eq, 1), 0.8, 1e-14);
    // An explicit equation shows no F-statistic.
    EXPECT_TRUE(isNA(stat(eq, Stat::FStatistic)));
    Equation noConstant;
    estimate(noConstant, MethodCode::LeastSquares, "Y X");
    ASSERT_FALSE(errorPending());
    EXPECT_NEAR(coef(noConstant, 0), 53.0 / 55, 1e-14);
    EXPECT_TRUE(isNA(stat(noConstant, Stat::FStatistic)));
}

TEST_F(LeastSquares, WhiteCovarianceIsTheScaledSandwich) {
    Equation eq;
    estimate(eq, MethodCode::LeastSquares, "Y C X", {"H"});
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    // (X'X)^-1 = [[55, -15], [-15, 5]] / 50; S = sum e^2 x x'.
    const double x[] = {1, 2, 3, 4, 5};
    const double e[] = {-0.4, 0.8, -1, 1.2, -0.6};
    double s00 = 0, s01 = 0, s11 = 0;
    for (int t = 0; t < 5; ++t) {
        s00 += e[t] * e[t];
        s01 += e[t] * e[t] * x[t];
        s11 += e[t] * e[t] * x[t] * x[t];
    }
    const double a00 = 55 / 50.0, a01 = -15 / 50.0, a11 = 5 / 50.0;
    // V = A S A, times n / (n - k) = 5/3.
    const double as00 = a00 * s00 + a01 * s01, as01 = a00 * s01 + a01 * s11;
    const double as10 = a01 * s00 + a11 * s01, as11 = a01 * s01 + a11 * s11;
    const double v00 = (as00 * a00 + as01 * a01) * 5 / 3;
    const double v01 = (as00 * a01 + as01 * a11) * 5 / 3;
    const double v11 = (as10 * a01 + as11 * a11) * 5 / 3;
    EXPECT_NEAR(*eq.estimates->covariance->cellAddress(0, 0), v00, 1e-13);
    EXPECT_NEAR(*eq.estimates->covariance->cellAddress(0, 1), v01, 1e-13);
    EXPECT_NEAR(*eq.estimates->covariance->cellAddress(1, 1), v11, 1e-13);
    EXPECT_TRUE(hasMessage(eq, "White Heteroskedasticity-Consistent Standard Errors & Covariance"));
    // With both H and N, White wins.
    Equation both;
    estimate(both, MethodCode::LeastSquares, "Y C X", {"N", "H"});
    EXPECT_NEAR(*both.estimates->covariance->cellAddress(0, 0), v00, 1e-13);
}

TEST_F(LeastSquares, NeweyWestLagTruncation) {
    EXPECT_EQ(neweyWestLag(100), 4);
    EXPECT_EQ(neweyWestLag(99), 3);
    EXPECT_EQ(neweyWestLag(1000), 6);
    EXPECT_EQ(neweyWestLag(30), 3);
    // At n = 5 the lag is 2; the estimate by hand: S = sum over lags i = 0..2
    // of (1 - i/3) sum_t e_t e_{t-i} (x_t x_{t-i}' + x_{t-i} x_t'), once for i = 0.
    Equation eq;
    estimate(eq, MethodCode::LeastSquares, "Y C X", {"N"});
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_TRUE(hasMessage(eq, "Newey-West HAC Standard Errors & Covariance (lag truncation=2)"));
    const double x[] = {1, 2, 3, 4, 5};
    const double e[] = {-0.4, 0.8, -1, 1.2, -0.6};
    double s[2][2] = {{0, 0}, {0, 0}};
    for (int i = 0; i <= 2; ++i) {
        const double f = 1 - i / 3.0;
        for (int t = i; t < 5; ++t) {
            const double xt[] = {1, x[t]}, xl[] = {1, x[t - i]};
            for (int p = 0; p < 2; ++p)
                for (int q = 0; q < 2; ++q) {
                    double v = xt[p] * xl[q];
                    if (i > 0) v += xl[p] * xt[q];
                    s[p][q] += f * e[t] * e[t - i] * v;
                }
        }
    }
    const double a[2][2] = {{55 / 50.0, -15 / 50.0}, {-15 / 50.0, 5 / 50.0}};
    double v[2][2] = {{0, 0}, {0, 0}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int l = 0; l < 2; ++l)
                for (int m = 0; m < 2; ++m)
                    v[i][j] += a[i][l] * s[l][m] * a[m][j] * 5 / 3;
    EXPECT_NEAR(*eq.estimates->covariance->cellAddress(0, 0), v[0][0], 1e-13);
    EXPECT_NEAR(*eq.estimates->covariance->cellAddress(0, 1), v[0][1], 1e-13);
    EXPECT_NEAR(*eq.estimates->covariance->cellAddress(1, 1), v[1][1], 1e-13);
}

TEST_F(LeastSquares, NeweyWestMessageNamesTheLagOfTheSampleSize) {
    struct Case {
        int n;
        const char* message;
    } cases[] = {
        {100, "Newey-West HAC Standard Errors & Covariance (lag truncation=4)"},
        {99, "Newey-West HAC Standard Errors & Covariance (lag truncation=3)"},
        {1000, "Newey-West HAC Standard Errors & Covariance (lag truncation=6)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        WorkfileList::forget(wf_);
        delete wf_;
        makeUndated(c.n);
        std::vector<double> x, y;
        for (int t = 0; t < c.n; ++t) {
            x.push_back(t);
            y.push_back(1 + 0.5 * t + ((t * 7) % 5) - 2);
        }
        makeSeries("X", x);
        makeSeries("Y", y);
        Equation eq;
        estimate(eq, MethodCode::LeastSquares, "Y C X", {"N"});
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        EXPECT_TRUE(hasMessage(eq, c.message));
    }
}

TEST_F(LeastSquares, WeightsAverageOneAndGiveBothStatistics) {
    // Equal weights are the unweighted fit.
    makeSeries("W2", {2, 2, 2, 2, 2});
    Equation equal;
    estimate(equal, MethodCode::LeastSquares, "Y C X", {"W=W2"});
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_NEAR(coef(equal, 0), 0.6, 1e-14);
    EXPECT_NEAR(coef(equal, 1), 0.8, 1e-14);
    EXPECT_TRUE(hasMessage(equal, "Weighting series: W2"));

    // Weights 1..5 (mean 3): minimise sum w^2 e^2, by the weighted normal
    // equations with w = t/3.
    makeSeries("W", {1, 2, 3, 4, 5});
    Equation eq;
    estimate(eq, MethodCode::LeastSquares, "Y C X", {"W=W"});
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    const double x[] = {1, 2, 3, 4, 5}, y[] = {1, 3, 2, 5, 4};
    double s0 = 0, s1 = 0, s2 = 0, t0 = 0, t1 = 0;
    for (int t = 0; t < 5; ++t) {
        const double w2 = (x[t] / 3) * (x[t] / 3);
        s0 += w2;
        s1 += w2 * x[t];
        s2 += w2 * x[t] * x[t];
        t0 += w2 * y[t];
        t1 += w2 * x[t] * y[t];
    }
    const double det = s0 * s2 - s1 * s1;
    const double a = (s2 * t0 - s1 * t1) / det, b = (s0 * t1 - s1 * t0) / det;
    EXPECT_NEAR(coef(eq, 0), a, 1e-13);
    EXPECT_NEAR(coef(eq, 1), b, 1e-13);
    ASSERT_NE(eq.estimates->unweightedStatistics, nullptr);
    double ssr = 0;
    for (int t = 0; t < 5; ++t)
        ssr += (y[t] - a - b * x[t]) * (y[t] - a - b * x[t]);
    EXPECT_NEAR(eq.estimates->unweightedStatistics->value(Stat::Ssr), ssr, 1e-12);
    EXPECT_TRUE(isNA(eq.estimates->unweightedStatistics->value(Stat::FStatistic)));
    EXPECT_TRUE(isNA(eq.estimates->unweightedStatistics->value(Stat::LogLikelihood)));
    // The residual series keeps the unweighted residuals.
    auto* resid = static_cast<series*>(wf_->findObject("RESID", 0, false));
    EXPECT_NEAR(resid->values()[0], y[0] - a - b * x[0], 1e-13);
}

TEST_F(LeastSquares, InstrumentsAndGmmExactlyIdentified) {
    // With one instrument besides C: b = (Z'X)^-1 Z'y, the same for GMM.
    makeSeries("Z", {2, 1, 4, 3, 6});
    const double x[] = {1, 2, 3, 4, 5}, y[] = {1, 3, 2, 5, 4}, z[] = {2, 1, 4, 3, 6};
    double n = 5, sz = 0, sx = 0, szx = 0, sy = 0, szy = 0;
    for (int t = 0; t < 5; ++t) {
        sz += z[t];
        sx += x[t];
        szx += z[t] * x[t];
        sy += y[t];
        szy += z[t] * y[t];
    }
    // Z'X = [[n, sx], [sz, szx]], Z'y = [sy, szy].
    const double det = n * szx - sx * sz;
    const double a = (szx * sy - sx * szy) / det, b = (n * szy - sz * sy) / det;
    for (int method : {MethodCode::TwoStage, MethodCode::Gmm}) {
        SCOPED_TRACE(method);
        Equation eq;
        estimate(eq, method, "Y C X", {}, "Z");
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        EXPECT_NEAR(coef(eq, 0), a, 1e-12);
        EXPECT_NEAR(coef(eq, 1), b, 1e-12);
    }
}

TEST_F(LeastSquares, GmmWeightingFromTheOptionWords) {
    // y = a + b x with the instruments C Z1 Z2 over six observations. The
    // expected values were worked out in exact rational arithmetic apart
    // from this code: 2SLS residuals e, S = sum over lags j = 0..L of
    // (1 - j/(L+1)) e_t e_{t-j} (z_t z_{t-j}' + z_{t-j} z_t', once at j = 0),
    // b = (X'Z S^-1 Z'X)^-1 X'Z S^-1 Z'y, se from the diagonal of
    // (X'Z S^-1 Z'X)^-1 and J = (1/n) e'Z S^-1 Z'e at b. The Newey-West lag
    // of n = 6 is floor(4 (6/100)^(2/9)) = 2.
    WorkfileList::forget(wf_);
    delete wf_;
    makeUndated(6);
    makeSeries("X", {1, 2, 3, 4, 5, 6});
    makeSeries("Y", {2, 1, 4, 3, 7, 5});
    makeSeries("Z1", {1, 3, 2, 5, 4, 6});
    makeSeries("Z2", {3, 1, 4, 1, 5, 9});
    struct Expected {
        double a, b, seA, seB, j;
    };
    const Expected white{1.6701660378456737, 0.6456463437979234, 0.6467070324314907,
                         0.1677439306295863, 0.44111530001393723};
    const Expected lag1{1.3268219708150295, 0.6833220505511205, 0.5155981091777789,
                        0.11354368198240708, 0.3052816862508672};
    const Expected lag2{1.2942869662425027, 0.6975635545905752, 0.4835307865028745,
                        0.07471034110358009, 0.2415070641466318};
    const struct {
        std::vector<const char*> options;
        Expected expected;
    } cases[] = {
        {{"W"}, white},
        {{"B=0"}, white},
        {{"B=-3"}, white}, // a negative bandwidth counts as 0
        {{"B=1"}, lag1},
        {{}, lag2},       // the Newey-West lag
        {{"B=NW"}, lag2}, // not an integer: the Newey-West lag
        {{"B=2"}, lag2},
        {{"W", "Q", "N"}, white}, // kernel and prewhitening shape no White matrix
        {{"W", "B=A"}, white},
        {{"B=1", "B=0"}, white}, // the last B= wins
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const char* o : c.options)
            trace += std::string(o) + " ";
        SCOPED_TRACE(trace);
        Equation eq;
        estimate(eq, MethodCode::Gmm, "Y C X", c.options, "Z1 Z2");
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        EXPECT_NEAR(coef(eq, 0), c.expected.a, 1e-12);
        EXPECT_NEAR(coef(eq, 1), c.expected.b, 1e-12);
        EXPECT_NEAR(standardError(eq, 0), c.expected.seA, 1e-12);
        EXPECT_NEAR(standardError(eq, 1), c.expected.seB, 1e-12);
        EXPECT_NEAR(stat(eq, Stat::JStatistic), c.expected.j, 1e-12);
    }
}

TEST_F(LeastSquares, NonlinearLeastSquaresFindsTheExactCurve) {
    WorkfileList::forget(wf_);
    delete wf_;
    makeUndated(10);
    std::vector<double> x, y;
    for (int t = 1; t <= 10; ++t) {
        x.push_back(t);
        y.push_back(1 + 2 * std::pow(t, 1.5) + (t % 3 - 1) * 0.01);
    }
    makeSeries("X", x);
    makeSeries("Y", y);
    auto* c = static_cast<coefficient*>(wf_->findObject("C", 0, false));
    ASSERT_NE(c, nullptr);
    c->elements()[0] = 1;
    c->elements()[1] = 1;
    c->elements()[2] = 1;
    Equation eq;
    estimate(eq, MethodCode::LeastSquares, "Y = C(1) + C(2)*X^C(3)");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_NEAR(coef(eq, 0), 1, 0.05);
    EXPECT_NEAR(coef(eq, 1), 2, 0.01);
    EXPECT_NEAR(coef(eq, 2), 1.5, 0.001);
    // At the minimum the residuals are orthogonal to the derivatives; the
    // gradient of the SSR in C(1) is minus twice the sum of the residuals.
    auto* resid = static_cast<series*>(wf_->findObject("RESID", 0, false));
    double sum = 0;
    for (int t = 0; t < 10; ++t)
        sum += resid->values()[t];
    EXPECT_NEAR(sum, 0.0, 1e-6);
    EXPECT_GT(*eq.estimates->covariance->cellAddress(2, 2), 0.0);
    EXPECT_EQ(std::string(eq.estimates->messages[3].text()).rfind("Convergence achieved after ", 0),
              0u);
}

// ---------------------------------------------------------------------------
// Polynomial distributed lags

class PolynomialLags : public EstimationWorkfile {
  protected:
    void SetUp() override {
        makeUndated(30);
        for (int t = 0; t < 30; ++t)
            x_.push_back(std::sin(t * 1.7) * 3 + (t % 4));
        makeSeries("X", x_);
    }
    // y_t = 1 + sum over lags i of beta(i) x_{t-i}, NA where a lag is missing.
    void makeDependent(int lags, double (*beta)(int)) {
        std::vector<double> y(30, NA);
        for (int t = lags; t < 30; ++t) {
            double v = 1.0;
            for (int i = 0; i <= lags; ++i)
                v += beta(i) * x_[static_cast<std::size_t>(t - i)];
            y[static_cast<std::size_t>(t)] = v;
        }
        auto* existing = static_cast<series*>(wf_->findObject("Y", 0, false));
        if (existing == nullptr) existing = makeSeries("Y", y);
        for (int t = 0; t < 30; ++t)
            existing->values()[t] = y[static_cast<std::size_t>(t)];
    }
    double c(int i) const {
        auto* vector = static_cast<coefficient*>(wf_->findObject("C", 0, false));
        return vector->elements()[i - 1];
    }
    std::vector<double> x_;
};

TEST_F(PolynomialLags, QuadraticWithoutConstraints) {
    // beta(s) = 0.5 + 0.2 s - 0.1 s^2 at s = i - 2.
    makeDependent(4, [](int i) {
        const double s = i - 2;
        return 0.5 + 0.2 * s - 0.1 * s * s;
    });
    Equation eq;
    estimate(eq, MethodCode::LeastSquares, "Y C PDL(X,4,2,0)");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    ASSERT_EQ(eq.estimates->covariance->columnCount(), 4);
    EXPECT_NEAR(coef(eq, 0), 1.0, 1e-10);
    EXPECT_NEAR(coef(eq, 1), 0.5, 1e-10);
    EXPECT_NEAR(coef(eq, 2), 0.2, 1e-10);
    EXPECT_NEAR(coef(eq, 3), -0.1, 1e-10);
    // The lag coefficients follow the estimated ones in C.
    double sum = 0;
    for (int i = 0; i <= 4; ++i) {
        const double s = i - 2;
        const double beta = 0.5 + 0.2 * s - 0.1 * s * s;
        EXPECT_NEAR(c(5 + i), beta, 1e-10) << "lag " << i;
        sum += beta;
    }
    ASSERT_NE(eq.estimates->pdlResults, nullptr);
    ASSERT_EQ(eq.estimates->pdlResults->rowCount(), 2 + 5 + 1);
    EXPECT_NEAR(eq.estimates->pdlResults->cells()[5], sum, 1e-10);
    // The first four observations lack lags.
    EXPECT_EQ(text(eq.estimates->messages[1]),
              "Included observations: 26 after adjusting endpoints");
}

TEST_F(PolynomialLags, EndPointConstraints) {
    // Near end (code 1): powers 1 and 2 at s = i + 1, zero at lag -1.
    makeDependent(4, [](int i) {
        const double s = i + 1;
        return 0.3 * s - 0.05 * s * s;
    });
    Equation near;
    estimate(near, MethodCode::LeastSquares, "Y C PDL(X,4,2,1)");
    ASSERT_FALSE(errorPending()) << pendingErrorCode() << " " << errorMessageText().text();
    ASSERT_EQ(near.estimates->covariance->columnCount(), 3);
    EXPECT_NEAR(coef(near, 1), 0.3, 1e-10);
    EXPECT_NEAR(coef(near, 2), -0.05, 1e-10);

    // Both ends (code 3): one power, w(s) = s - s^2 / 6 at s = 1..5, zero
    // at s = 0 and s = 6.
    makeDependent(4, [](int i) {
        const double s = i + 1;
        return 0.4 * (s - s * s / 6);
    });
    Equation both;
    estimate(both, MethodCode::LeastSquares, "Y C PDL(X,4,2,3)");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    ASSERT_EQ(both.estimates->covariance->columnCount(), 2);
    EXPECT_NEAR(coef(both, 1), 0.4, 1e-10);
    EXPECT_NEAR(c(3), 0.4 * (1 - 1 / 6.0), 1e-10);
    EXPECT_NEAR(c(7), 0.4 * (5 - 25 / 6.0), 1e-10);
}

TEST_F(PolynomialLags, IncompleteTermsAreRefused) {
    makeDependent(1, [](int) { return 1.0; });
    for (const char* spec : {"Y C PDL(X,0,2,0)", "Y C PDL(X,3,0,0)", "Y C PDL(X)"}) {
        Equation eq;
        estimate(eq, MethodCode::LeastSquares, spec);
        EXPECT_EQ(pendingErrorCode(), err::IncompletePdlSpecification) << spec;
        clearError();
    }
}

// ---------------------------------------------------------------------------
// Samples

class AdjustedSample : public EstimationWorkfile {
  protected:
    void SetUp() override { makeWorkfile(FreqQuarterly, "1990:1", "2000:4"); }
};

TEST_F(AdjustedSample, ResidualsAroundAGapAndAtTheEnds) {
    // y = 2 + 3 x + u with u orthogonal to 1 and x over the included
    // observations, so the fit is (2, 3) and the residuals are u. The lag
    // drops the first observation, the NA at 6 opens a gap; the residual
    // series held other numbers there before, which must become NA.
    std::vector<double> x, y;
    const double u[] = {1, -1, -1, 1};
    for (int t = 0; t < 44; ++t)
        x.push_back(t);
    x[6] = NA;
    std::vector<double> e(44, 0.0);
    for (int t = 1; t <= 4; ++t)
        e[static_cast<std::size_t>(t)] = u[t - 1]; // lagged x: 0, 1, 2, 3
    for (int t = 8; t <= 11; ++t)
        e[static_cast<std::size_t>(t)] = u[t - 8]; // lagged x: 7, 8, 9, 10
    for (int t = 0; t < 44; ++t)
        y.push_back(t == 0 || t == 7 ? 0.0
                                     : 2 + 3 * x[static_cast<std::size_t>(t - 1)] +
                                           e[static_cast<std::size_t>(t)]);
    makeSeries("X", x);
    makeSeries("Y", y);
    auto* resid = static_cast<series*>(wf_->findObject("RESID", 0, false));
    ASSERT_NE(resid, nullptr);
    std::fill(resid->values(), resid->values() + 44, 99.0);
    Equation eq;
    estimate(eq, MethodCode::LeastSquares, "Y C X(-1)");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_EQ(stat(eq, Stat::Observations), 42);
    EXPECT_NEAR(coef(eq, 0), 2, 1e-13);
    EXPECT_NEAR(coef(eq, 1), 3, 1e-14);
    EXPECT_NEAR(stat(eq, Stat::Ssr), 8, 1e-12);
    for (int t = 0; t < 44; ++t) {
        if (t == 0 || t == 7) {
            EXPECT_TRUE(isNA(resid->values()[t])) << t;
        } else {
            EXPECT_NEAR(resid->values()[t], e[static_cast<std::size_t>(t)], 1e-12) << t;
        }
    }
}

TEST_F(AdjustedSample, LagsAndMissingValuesNarrowTheSample) {
    std::vector<double> x, y;
    for (int t = 0; t < 44; ++t) {
        x.push_back(t % 7);
        y.push_back(t * 0.5 + (t % 3));
    }
    makeSeries("X", x);
    makeSeries("Y", y);
    // Two lags: the first two quarters go, at the ends.
    Equation lagged;
    estimate(lagged, MethodCode::LeastSquares, "Y C X(-2)");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_EQ(text(lagged.estimates->messages[0]), "Sample(adjusted): 1990:3 2000:4");
    EXPECT_EQ(text(lagged.estimates->messages[1]),
              "Included observations: 42 after adjusting endpoints");
    EXPECT_EQ(text(lagged.estimates->messages[2]), "");
    EXPECT_EQ(stat(lagged, Stat::DroppedAtEnds), 2);
    EXPECT_EQ(stat(lagged, Stat::ExcludedInside), 0);
    EXPECT_EQ(stat(lagged, Stat::Observations), 42);
    EXPECT_EQ(text(lagged.estimates->sampleText), "1990:3 2000:4");

    // A missing value inside the sample is excluded, not trimmed.
    auto* xs = static_cast<series*>(wf_->findObject("X", 0, false));
    xs->values()[22] = NA;
    Equation gap;
    estimate(gap, MethodCode::LeastSquares, "Y C X");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_EQ(text(gap.estimates->messages[0]), "Sample: 1990:1 2000:4");
    EXPECT_EQ(text(gap.estimates->messages[1]), "Included observations: 43");
    EXPECT_EQ(text(gap.estimates->messages[2]), "Excluded observations: 1");
    EXPECT_EQ(stat(gap, Stat::ExcludedInside), 1);
    EXPECT_EQ(stat(gap, Stat::DroppedAtEnds), 0);
}

// ---------------------------------------------------------------------------
// Samples at the workfile's limit, on the worker pool

// 4,000,000 observations: the passes over the rows run in chunks on the
// worker pool. One thread and seven give the same bits, and the sums agree
// with the residuals and the data summed apart from the estimator. NAs
// scattered through the data open gaps at many places; a lag shifts one
// column.
class LargeSample : public EstimationWorkfile {
  protected:
    static constexpr int N = 4000000;
    void SetUp() override {
        makeUndated(N);
        std::uint64_t seed = 35;
        auto draw = [&seed] {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            return double(seed >> 11) / double(1ull << 53) * 2 - 1;
        };
        std::vector<double> x1(N), x2(N), x3(N), y(N), z(N), wt(N);
        for (int t = 0; t < N; ++t) {
            const auto i = static_cast<std::size_t>(t);
            x1[i] = draw();
            x2[i] = x1[i] + 1e-4 * draw(); // nearly x1: the QR road
            x3[i] = draw();
            z[i] = x1[i] + 0.5 * draw();
            wt[i] = 1.5 + draw();
        }
        for (int t = 0; t < N; ++t) {
            const auto i = static_cast<std::size_t>(t);
            const double lagged = t > 0 ? x3[i - 1] : 0.0;
            y[i] = 1 + 2 * x1[i] - 3 * x3[i] + 0.5 * lagged + 0.1 * draw();
        }
        for (int t = 777; t < N; t += 99991)
            x1[static_cast<std::size_t>(t)] = NA;
        for (int t = 40000; t < N; t += 262147)
            for (int r = 0; r < 5; ++r)
                y[static_cast<std::size_t>(t + r)] = NA;
        makeSeries("Y", y);
        makeSeries("X1", x1);
        makeSeries("X2", x2);
        makeSeries("X3", x3);
        makeSeries("Z", z);
        makeSeries("WT", wt);
    }
    void TearDown() override {
        platform::setWorkerCount(0);
        EstimationWorkfile::TearDown();
    }
    // Every number an estimation leaves: coefficients, covariance cells,
    // both sets of statistics and the residual series.
    std::vector<double> outcome(const Equation& eq) {
        std::vector<double> out;
        const int k = static_cast<int>(stat(eq, Stat::CoefficientCount));
        for (int i = 0; i < k; ++i)
            out.push_back(coef(eq, i));
        for (int c = 0; c < k; ++c)
            for (int r = c; r < k; ++r)
                out.push_back(*eq.estimates->covariance->cellAddress(c, r));
        for (const summary_stat* s : {eq.estimates->statistics, eq.estimates->unweightedStatistics})
            if (s != nullptr) out.insert(out.end(), s->values.begin(), s->values.end());
        const double* e = residualValues();
        out.insert(out.end(), e, e + N);
        return out;
    }
    const double* residualValues() {
        return static_cast<series*>(wf_->findObject("RESID", 0, false))->values();
    }
    const double* values(const char* name) {
        return static_cast<series*>(wf_->findObject(name, 0, false))->values();
    }
};

TEST_F(LargeSample, OneThreadAndSevenGiveTheSameBits) {
    struct Case {
        int method;
        const char* spec;
        std::vector<const char*> options;
        const char* instruments;
    } cases[] = {
        {MethodCode::LeastSquares, "Y C X1 X3 X3(-1)", {}, nullptr},
        // X2 is nearly X1: the rows are folded by QR and the residuals
        // formed in long double.
        {MethodCode::LeastSquares, "Y C X1 X2 X3", {}, nullptr},
        {MethodCode::LeastSquares, "Y C X1 X3", {"W=WT"}, nullptr},
        {MethodCode::TwoStage, "Y C X1 X3", {}, "Z X3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        std::vector<double> first;
        for (std::size_t threads : {1, 7}) {
            SCOPED_TRACE(threads);
            platform::setWorkerCount(threads);
            Equation eq;
            estimate(eq, c.method, c.spec, c.options, c.instruments);
            ASSERT_FALSE(errorPending()) << errorMessageText().text();
            const std::vector<double> numbers = outcome(eq);
            if (first.empty()) {
                first = numbers;
                continue;
            }
            ASSERT_EQ(numbers.size(), first.size());
            EXPECT_EQ(std::memcmp(numbers.data(), first.data(), numbers.size() * sizeof(double)),
                      0);
        }
    }
}

TEST_F(LargeSample, StatisticsAgreeWithTheResidualsSummedApart) {
    platform::setWorkerCount(7);
    Equation eq;
    estimate(eq, MethodCode::LeastSquares, "Y C X1 X3 X3(-1)");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    const double* e = residualValues();
    const double* y = values("Y");
    const double* x1 = values("X1");
    const double* x3 = values("X3");
    // In long double, observation by observation: the sample is where the
    // residual exists.
    long double ssr = 0, sum = 0, differences = 0;
    long double orthogonal[4] = {0, 0, 0, 0}, lengths[4] = {0, 0, 0, 0};
    int n = 0, pairs = 0;
    for (int t = 0; t < N; ++t) {
        if (isNA(e[t])) continue;
        ++n;
        ssr += static_cast<long double>(e[t]) * e[t];
        sum += y[t];
        const double row[4] = {1.0, x1[t], x3[t], x3[t - 1]};
        for (int j = 0; j < 4; ++j) {
            orthogonal[j] += static_cast<long double>(row[j]) * e[t];
            lengths[j] += static_cast<long double>(row[j]) * row[j];
        }
        if (t > 0 && !isNA(e[t - 1])) {
            differences += static_cast<long double>(e[t] - e[t - 1]) * (e[t] - e[t - 1]);
            ++pairs;
        }
    }
    const long double mean = sum / n;
    long double tss = 0;
    for (int t = 0; t < N; ++t)
        if (!isNA(e[t])) tss += (y[t] - mean) * (y[t] - mean);
    // 40 NAs of X1, 16 runs of five of Y and the lag's first observation.
    EXPECT_EQ(n, N - 40 - 16 * 5 - 1);
    EXPECT_EQ(stat(eq, Stat::Observations), n);
    EXPECT_NEAR(stat(eq, Stat::Ssr) / ssr, 1.0, 1e-12);
    EXPECT_NEAR(stat(eq, Stat::MeanDep) / mean, 1.0, 1e-12);
    EXPECT_NEAR(stat(eq, Stat::SdDep) / std::sqrt(tss / (n - 1)), 1.0, 1e-12);
    EXPECT_NEAR((1 - stat(eq, Stat::R2)) / (ssr / tss), 1.0, 1e-12);
    // Durbin-Watson over the pairs that exist, scaled to the observations.
    EXPECT_NEAR(stat(eq, Stat::DurbinWatson) /
                    (static_cast<long double>(n) * differences / ((pairs + 1) * ssr)),
                1.0, 1e-12);
    // The residuals are orthogonal to every regressor.
    for (int j = 0; j < 4; ++j)
        EXPECT_LT(std::fabs(orthogonal[j]) / std::sqrt(lengths[j] * ssr), 1e-13) << j;
    EXPECT_NEAR(coef(eq, 0), 1, 1e-3);
    EXPECT_NEAR(coef(eq, 1), 2, 1e-3);
    EXPECT_NEAR(coef(eq, 2), -3, 1e-3);
    EXPECT_NEAR(coef(eq, 3), 0.5, 1e-3);
}

// Missing values where the sweeps over the rows change step: before the
// first observation kept (so the chunks count from later), at the ends of
// the 256- and 2048-row blocks and of the 32768-row chunks counted from it,
// a run of them across a chunk's end, and at the sample's end. The fit
// keeps exactly the other observations, solves the normal equations over
// them, and gives the same bits as the sample that leaves the same
// observations out by an IF condition on complete data.
TEST_F(EstimationWorkfile, MissingValuesAtBlockAndChunkEdges) {
    constexpr int N = 70000;
    constexpr int Lead = 10; // X2 is NA at the first ten observations
    makeUndated(N);
    std::uint64_t seed = 81;
    auto draw = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / double(1ull << 53) * 2 - 1;
    };
    std::vector<double> x1(N), x2(N), y(N), keep(N, 1.0);
    for (int t = 0; t < N; ++t) {
        const auto i = static_cast<std::size_t>(t);
        x1[i] = draw();
        x2[i] = draw();
        y[i] = 1 + 2 * x1[i] - x2[i] + 0.1 * draw();
    }
    // Observation indexes (from 0) of the NAs of each series.
    std::vector<int> naX1 = {Lead + 255, Lead + 2048, Lead + 32767, N - 3, N - 2, N - 1};
    std::vector<int> naX2 = {Lead + 256, Lead + 2047, Lead + 32768};
    for (int t = 0; t < Lead; ++t)
        naX2.push_back(t);
    std::vector<int> naY;
    for (int t = Lead + 65530; t <= Lead + 65540; ++t)
        naY.push_back(t);
    for (const auto& [name, column, missing] :
         {std::tuple<const char*, std::vector<double>*, std::vector<int>*>{"A1", &x1, &naX1},
          {"A2", &x2, &naX2},
          {"AY", &y, &naY}}) {
        makeSeries(name, *column);
        for (int t : *missing)
            keep[static_cast<std::size_t>(t)] = 0.0;
    }
    makeSeries("KEEP", keep);
    auto withNA = [](std::vector<double> v, const std::vector<int>& missing) {
        for (int t : missing)
            v[static_cast<std::size_t>(t)] = NA;
        return v;
    };
    makeSeries("X1", withNA(x1, naX1));
    makeSeries("X2", withNA(x2, naX2));
    makeSeries("Y", withNA(y, naY));

    auto residualValues = [this] {
        return static_cast<series*>(wf_->findObject("RESID", 0, false))->values();
    };
    Equation eq;
    estimate(eq, MethodCode::LeastSquares, "Y C X1 X2");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    const std::vector<double> e(residualValues(), residualValues() + N);
    // 13 dropped at the ends, 6 single NAs and the run of 11 inside.
    EXPECT_EQ(stat(eq, Stat::Observations), N - 13 - 17);
    EXPECT_EQ(text(eq.estimates->messages[0]), "Sample(adjusted): 11 69997");
    EXPECT_EQ(text(eq.estimates->messages[1]), "Included observations: 69970");
    EXPECT_EQ(text(eq.estimates->messages[2]),
              "Excluded observations: 17 after adjusting endpoints");
    // The normal equations over the observations kept, in long double.
    long double a[3][4] = {};
    for (int t = 0; t < N; ++t) {
        const auto i = static_cast<std::size_t>(t);
        EXPECT_EQ(isNA(e[i]), keep[i] == 0.0) << t;
        if (keep[i] == 0.0) continue;
        const long double row[4] = {1.0L, x1[i], x2[i], y[i]};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                a[r][c] += row[r] * row[c];
    }
    for (int p = 0; p < 3; ++p)
        for (int r = p + 1; r < 3; ++r) {
            const long double f = a[r][p] / a[p][p];
            for (int c = p; c < 4; ++c)
                a[r][c] -= f * a[p][c];
        }
    long double b[3];
    for (int r = 2; r >= 0; --r) {
        b[r] = a[r][3];
        for (int c = r + 1; c < 3; ++c)
            b[r] -= a[r][c] * b[c];
        b[r] /= a[r][r];
    }
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(coef(eq, j) / static_cast<double>(b[j]), 1.0, 1e-13) << j;

    // The same observations left out by the sample instead.
    wf_->currentSample()->setFromText(vstring("1 70000 if keep=1"), 0);
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    Equation narrowed;
    estimate(narrowed, MethodCode::LeastSquares, "AY C A1 A2");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_EQ(stat(narrowed, Stat::Observations), N - 13 - 17);
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(coef(narrowed, j), coef(eq, j)) << j;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j <= i; ++j)
            EXPECT_EQ(*narrowed.estimates->covariance->cellAddress(j, i),
                      *eq.estimates->covariance->cellAddress(j, i));
    for (int s : {Stat::Ssr, Stat::MeanDep, Stat::SdDep, Stat::DurbinWatson})
        EXPECT_EQ(stat(narrowed, s), stat(eq, s)) << s;
    EXPECT_EQ(std::memcmp(residualValues(), e.data(), e.size() * sizeof(double)), 0);
}

// ---------------------------------------------------------------------------
// Errors

TEST_F(LeastSquares, SpecificationAndDataErrors) {
    makeSeries("X2", {3, 3, 3, 3, 3});
    makeSeries("Z", {2, 1, 4, 3, 6});
    makeSeries("W0", {1, -1, 0, 1, -1});
    std::string many = "Y C X";
    for (int i = 1; i <= 25; ++i)
        many += " AR(" + std::to_string(i) + ")";
    struct Case {
        int method;
        std::string spec;
        std::vector<const char*> options;
        const char* instruments;
        int code;
        const char* argument;
    } cases[] = {
        {MethodCode::LeastSquares, "Y C X AR(0)", {}, nullptr, err::NonPositiveArmaTerm, ""},
        // A lag that is not a whole number is refused, not truncated.
        {MethodCode::LeastSquares, "Y C X AR(1.5)", {}, nullptr,
         err::IllegalLagSpecificationNamed, "AR(1.5)"},
        {MethodCode::LeastSquares, "Y C X MA(2/3)", {}, nullptr,
         err::IllegalLagSpecificationNamed, "MA(2/3)"},
        {MethodCode::LeastSquares, many, {}, nullptr, err::TooManyArmaTerms, ""},
        {MethodCode::LeastSquares,
         "Y C(1)*X",
         {},
         nullptr,
         err::ListContainsCoefficients,
         "C(1)*X"},
        {MethodCode::LeastSquares, "Y C X2", {}, nullptr, err::NearSingularMatrix, ""},
        {MethodCode::TwoStage, "Y C X X2", {}, "Z", err::OrderConditionViolated, ""},
        {MethodCode::LeastSquares, "Y C X", {"W=W0"}, nullptr, err::WeightMeanZero, ""},
        {MethodCode::LeastSquares, "Y C X", {"W=Z", "N"}, nullptr, err::NeweyWestWithWeighting, ""},
        {MethodCode::LeastSquares,
         "Y C X X2 Z X*Z X^2",
         {},
         nullptr,
         err::InsufficientObservations,
         ""},
        {MethodCode::LeastSquares, "Y C RESID", {}, nullptr, err::ResidNotAllowed, ""},
        // ARMA terms and explicit equations are for LS, TSLS, ARCH and GMM.
        {MethodCode::Probit, "Y C X AR(1)", {}, nullptr, err::ArmaTermsNotAllowedHere, ""},
        {MethodCode::Probit,
         "Y = C(1) + C(2)*X",
         {},
         nullptr,
         err::EstimatorWithExplicitEquation,
         ""},
        {MethodCode::TwoStage, "Y C X", {}, "Z AR(1)", err::ArmaTermsNotAllowedHere, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        Equation eq;
        estimate(eq, c.method, c.spec.c_str(), c.options, c.instruments);
        EXPECT_EQ(pendingErrorCode(), c.code) << errorMessageText().text();
        EXPECT_EQ(text(pendingError.argument2), c.argument);
        EXPECT_EQ(eq.hasEstimates, 0);
        EXPECT_EQ(eq.estimates, nullptr);
        clearError();
    }
}

} // namespace
