// arch_model_test.cpp - the conditional-variance recursions of ARCH equations: presample
// backcast, the five variance models at their first observations, unusable variances, the
// component swap, expected values of a variance forecast, and a pass over 4,000,000
// observations.
#include "core/na.h"
#include "estimation/arch_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using arch::Model::AsymmetricComponent;
using arch::Model::Component;
using arch::Model::Egarch;
using arch::Model::Garch;
using arch::Model::Threshold;

const double HalfLog2Pi = 0.5 * std::log(2 * 3.14159265358979323846);

double term(double h, double e) {
    return -0.5 * (std::log(h) + e * e / h) - HalfLog2Pi;
}

// One estimation pass (or a forecast pass from expectedFrom) over e.
struct Pass {
    arch::RecursionInput in;
    std::vector<double> h, e2, q, contributions;
    std::vector<std::vector<double>> columns;
    std::vector<const double*> x;
    arch::RecursionResult result;

    Pass(int model, int q, int p, std::vector<double> coef, const std::vector<double>& e,
         double h0, double q0 = 0.0, std::vector<std::vector<double>> regressors = {},
         int permanent = 0)
        : coefficients(std::move(coef)), residuals(e) {
        in.layout.model = model;
        in.layout.q = q;
        in.layout.p = p;
        in.layout.permanentCount = permanent;
        in.layout.regressorCount = static_cast<int>(regressors.size());
        columns = std::move(regressors);
        for (const auto& c : columns)
            x.push_back(c.data());
        in.coef = coefficients.data();
        in.e = residuals.data();
        in.n = static_cast<int>(residuals.size());
        in.x = x.data();
        in.h0 = h0;
        in.q0 = q0;
        in.floor = 1e-10;
        in.backcastValue = 1.0;
        in.expectedFrom = in.n;
    }
    void run() {
        const std::size_t n = residuals.size();
        h.assign(n, 0.0);
        e2.assign(n, 0.0);
        q.assign(n, 0.0);
        contributions.assign(n, 0.0);
        arch::RecursionOutput out{h.data(), e2.data(), q.data(), contributions.data()};
        result = arch::varianceRecursion(in, out);
    }
    std::vector<double> coefficients;
    std::vector<double> residuals;
};

TEST(ArchPresample, BackcastOverAtMost97Residuals) {
    const double sigma2 = 2.0;
    // m = 3: 0.7^3 * 2 + 0.3 * (1 + 0.7 * 4 + 0.49 * 0.25).
    const std::vector<double> e = {1.0, -2.0, 0.5};
    EXPECT_NEAR(arch::presampleVariance(e.data(), 3, 0.7, sigma2, true),
                0.686 + 0.3 * (1.0 + 2.8 + 0.1225), 1e-15);
    // Option Z: the mean squared residual itself.
    EXPECT_EQ(arch::presampleVariance(e.data(), 3, 0.7, sigma2, false), sigma2);
    // A missing residual ends the scan: m = 1.
    const std::vector<double> gap = {1.0, NA, 5.0};
    EXPECT_NEAR(arch::presampleVariance(gap.data(), 3, 0.7, sigma2, true), 0.7 * 2 + 0.3, 1e-15);

    // Of 200 residuals the first 97 count, the 98th does not.
    std::vector<double> many(200, 1.0);
    const double expected = std::pow(0.7, 97) * sigma2 + (1 - std::pow(0.7, 97));
    EXPECT_NEAR(arch::presampleVariance(many.data(), 200, 0.7, sigma2, true), expected, 1e-14);
    many[97] = 100.0;
    EXPECT_NEAR(arch::presampleVariance(many.data(), 200, 0.7, sigma2, true), expected, 1e-14);
    many[96] = 100.0;
    EXPECT_GT(arch::presampleVariance(many.data(), 200, 0.7, sigma2, true), expected + 1e-13);
}

TEST(ArchRecursion, GarchByHand) {
    // omega 0.1, alpha 0.2, beta 0.7, h0 1.5.
    Pass pass(Garch, 1, 1, {0.1, 0.2, 0.7}, {1.0, -2.0, 0.5}, 1.5);
    pass.run();
    EXPECT_NEAR(pass.h[0], 1.45, 1e-15);
    EXPECT_NEAR(pass.h[1], 1.315, 1e-15);
    EXPECT_NEAR(pass.h[2], 1.8205, 1e-15);
    EXPECT_NEAR(pass.result.logLikelihood,
                term(1.45, 1.0) + term(1.315, -2.0) + term(1.8205, 0.5), 1e-13);
    EXPECT_NEAR(pass.contributions[1], term(1.315, -2.0), 1e-15);
    EXPECT_FALSE(pass.result.problem);
}

TEST(ArchRecursion, ThresholdTermNotAtTheFirstObservation) {
    // omega 0.1, alpha 0.2, gamma 0.3, beta 0.5, h0 1; every residual < 0.
    Pass pass(Threshold, 1, 1, {0.1, 0.2, 0.3, 0.5}, {-1.0, -2.0, 3.0, 0.5}, 1.0);
    pass.run();
    EXPECT_NEAR(pass.h[0], 0.1 + 0.2 + 0.5, 1e-15);
    EXPECT_NEAR(pass.h[1], 0.1 + 0.2 + 0.3 + 0.5 * 0.8, 1e-15);
    EXPECT_NEAR(pass.h[2], 0.1 + 0.2 * 4 + 0.3 * 4 + 0.5 * 1.0, 1e-15);
    // e(2) > 0: no threshold term at observation 3.
    EXPECT_NEAR(pass.h[3], 0.1 + 0.2 * 9 + 0.5 * 2.6, 1e-15);
}

TEST(ArchRecursion, EgarchFirstObservationUsesTheExpectedAbsoluteValue) {
    // omega -0.1, (alpha, gamma) lag 1 (0.2, -0.1), lag 2 (0.05, 0.02),
    // beta 0.9, delta 0.3 on x = 2, 1; h0 = 2.
    const double r = std::sqrt(2 / 3.14159265358979323846);
    Pass pass(Egarch, 2, 1, {-0.1, 0.2, -0.1, 0.05, 0.02, 0.9, 0.3}, {0.5, -1.0}, 2.0, 0.0,
              {{2.0, 1.0}});
    pass.run();
    const double log0 = -0.1 + 0.2 * r + 0.05 * r + 0.9 * std::log(2.0) + 0.3 * 2.0;
    EXPECT_NEAR(std::log(pass.h[0]), log0, 1e-14);
    const double z = 0.5 / std::sqrt(pass.h[0]);
    const double log1 = -0.1 + 0.2 * std::fabs(z) - 0.1 * z + 0.05 * r + 0.9 * log0 + 0.3;
    EXPECT_NEAR(std::log(pass.h[1]), log1, 1e-14);
}

TEST(ArchRecursion, ComponentFirstObservationUsesPresampleDifferences) {
    // omega 1, rho 0.9, phi 0.1, alpha 0.2, beta 0.6; h0 1.5, q0 1.2.
    Pass pass(Component, 1, 1, {1.0, 0.9, 0.1, 0.2, 0.6}, {1.0, -0.5}, 1.5, 1.2);
    pass.run();
    const double q0 = 1.0 + 0.9 * 0.2;
    EXPECT_NEAR(pass.q[0], q0, 1e-15);
    EXPECT_NEAR(pass.h[0], q0 + 0.8 * 0.3, 1e-15);
    const double q1 = 1.0 + 0.9 * (q0 - 1.0) + 0.1 * (1.0 - pass.h[0]);
    EXPECT_NEAR(pass.q[1], q1, 1e-15);
    EXPECT_NEAR(pass.h[1], q1 + 0.2 * (1.0 - q0) + 0.6 * (pass.h[0] - q0), 1e-15);
}

TEST(ArchRecursion, UnusableVariancesAreNotErrors) {
    struct Case {
        double omega;
        bool overflow;
    } cases[] = {{-5.0, false}, {1e200, true}};
    for (const Case& c : cases) {
        Pass pass(Garch, 1, 1, {c.omega, 0.1, 0.1}, {1.0, 1.0, 1.0}, 1.0);
        pass.run();
        EXPECT_TRUE(pass.result.problem) << c.omega;
        EXPECT_EQ(pass.result.overflow, c.overflow) << c.omega;
        for (double v : pass.contributions)
            EXPECT_EQ(v, -1e100);
        // A variance below the floor stands as the backcast value.
        if (!c.overflow) {
            EXPECT_EQ(pass.h[0], 1.0);
        }
    }
    // A missing residual makes the variances after it missing.
    Pass gap(Garch, 1, 1, {0.1, 0.1, 0.8}, {1.0, NA, 1.0}, 1.0);
    gap.run();
    EXPECT_TRUE(gap.result.problem);
    EXPECT_EQ(gap.contributions[0], term(1.0, 1.0));
    EXPECT_TRUE(isNA(gap.h[2]));
}

TEST(ArchRecursion, ComponentPartsSwapWhenTheTransitoryIsMorePersistent) {
    arch::VarianceLayout asym;
    asym.model = AsymmetricComponent;
    // omega, rho, phi, alpha, gamma, beta.
    std::vector<double> c = {1.0, 0.8, 0.05, 0.5, 0.1, 0.4};
    EXPECT_TRUE(arch::orderComponents(asym, c.data()));
    EXPECT_DOUBLE_EQ(c[1], 0.9);
    EXPECT_DOUBLE_EQ(c[2], 0.5);
    EXPECT_DOUBLE_EQ(c[3], 0.05);
    EXPECT_DOUBLE_EQ(c[4], 0.1);
    EXPECT_DOUBLE_EQ(c[5], 0.75);
    // Swapped once, the order stands.
    EXPECT_FALSE(arch::orderComponents(asym, c.data()));

    // With a permanent regressor the transitory part moves one place.
    arch::VarianceLayout plain;
    plain.model = Component;
    plain.permanentCount = 1;
    plain.regressorCount = 1;
    std::vector<double> d = {1.0, 0.5, 0.1, 7.0, 0.3, 0.6};
    EXPECT_TRUE(arch::orderComponents(plain, d.data()));
    EXPECT_NEAR(d[1], 0.9, 1e-15);
    EXPECT_EQ(d[3], 7.0);
    EXPECT_EQ(d[4], 0.1);
    EXPECT_NEAR(d[5], 0.4, 1e-15);
    // No swap when alpha + beta reaches 1.
    std::vector<double> e = {1.0, 0.5, 0.1, 0.5, 0.5};
    arch::VarianceLayout none;
    none.model = Component;
    EXPECT_FALSE(arch::orderComponents(none, e.data()));
}

TEST(ArchRecursion, ForecastTakesExpectedValuesFromItsStart) {
    // GARCH(1,1): from observation 2 on, e^2 is replaced by h.
    Pass garch(Garch, 1, 1, {0.1, 0.2, 0.7}, {1.0, -2.0, NA, NA, NA}, 1.5);
    garch.in.expectedFrom = 2;
    garch.in.forecasting = true;
    garch.run();
    EXPECT_NEAR(garch.h[1], 1.315, 1e-15);
    EXPECT_NEAR(garch.h[2], 1.8205, 1e-15);
    EXPECT_NEAR(garch.h[3], 0.1 + 0.9 * 1.8205, 1e-15);
    EXPECT_NEAR(garch.h[4], 0.1 + 0.9 * garch.h[3], 1e-15);
    EXPECT_TRUE(isNA(garch.e2[3]));
    EXPECT_FALSE(garch.result.problem);

    // TARCH forecast from the first observation: half the threshold term
    // on the presample variance, then on the forecast variance.
    Pass tarch(Threshold, 1, 1, {0.1, 0.2, 0.3, 0.5}, {NA, NA}, 1.0);
    tarch.in.expectedFrom = 0;
    tarch.in.forecasting = true;
    tarch.run();
    EXPECT_NEAR(tarch.h[0], 0.1 + 0.2 + 0.15 + 0.5, 1e-15);
    EXPECT_NEAR(tarch.h[1], 0.1 + 0.85 * 0.95, 1e-15);

    // EGARCH: the lag before the start is actual, later ones take alpha
    // sqrt(2/pi) without the sign term.
    const double r = std::sqrt(2 / 3.14159265358979323846);
    Pass egarch(Egarch, 1, 1, {-0.1, 0.2, -0.5, 0.9}, {0.5, NA, NA}, 2.0);
    egarch.in.expectedFrom = 1;
    egarch.in.forecasting = true;
    egarch.run();
    const double z = 0.5 / std::sqrt(egarch.h[0]);
    const double log1 = -0.1 + 0.2 * z - 0.5 * z + 0.9 * std::log(egarch.h[0]);
    EXPECT_NEAR(std::log(egarch.h[1]), log1, 1e-14);
    EXPECT_NEAR(std::log(egarch.h[2]), -0.1 + 0.2 * r + 0.9 * log1, 1e-14);
}

// Over the workfile's limit of observations: a constant residual drives
// h(t) to (omega + alpha e^2) / (1 - beta).
TEST(ArchRecursion, FourMillionObservations) {
    const int n = 4000000;
    std::vector<double> e(static_cast<std::size_t>(n), 1.0);
    std::vector<double> x(static_cast<std::size_t>(n), 0.5);
    Pass pass(Threshold, 1, 1, {0.1, 0.1, 0.2, 0.8, 0.4}, e, 1.0, 0.0, {x});
    pass.run();
    const double stationary = (0.1 + 0.1 + 0.2) / (1 - 0.8);
    EXPECT_NEAR(pass.h[static_cast<std::size_t>(n) - 1], stationary, 1e-12);
    EXPECT_FALSE(pass.result.problem);
    EXPECT_NEAR(pass.result.logLikelihood / (n * term(stationary, 1.0)), 1.0, 1e-6);
}

} // namespace

// Four GARCH(1,1) passes side by side over residuals of 1: from h(0) =
// w + (a + b) h0 each lane follows h(t) = (w + a) + b h(t-1), so
// h(t) = c (1 - b^t) / (1 - b) + b^t h(0) with c = w + a. A lane whose
// variance falls below the floor (a negative w) stops the pass.
TEST(ArchRecursion, FourLanesOverFourMillionObservations) {
    constexpr int n = 4000000;
    std::vector<double> e(n, 1.0), e2(n, 0.0);
    std::vector<std::vector<double>> h(4, std::vector<double>(n, 0.0));
    const double lanes[4][3] = {{0.1, 0.2, 0.5}, {0.2, 0.1, 0.0}, {0.05, 0.05, 0.9}, {0.3, 0.0, 0.25}};
    arch::RecursionInput in;
    in.layout.model = Garch;
    in.e = e.data();
    in.n = n;
    in.h0 = 2.0;
    in.floor = 1e-10;
    in.backcastValue = 1.0;
    in.expectedFrom = n;
    const double* coef[4] = {lanes[0], lanes[1], lanes[2], lanes[3]};
    double* out[4] = {h[0].data(), h[1].data(), h[2].data(), h[3].data()};
    ASSERT_TRUE(arch::garch11Lanes(in, coef, out, e2.data()));
    for (int l = 0; l < 4; ++l) {
        const double w = lanes[l][0], a = lanes[l][1], b = lanes[l][2], c = w + a;
        const double first = w + (a + b) * 2.0;
        EXPECT_DOUBLE_EQ(h[l][0], first) << l;
        for (int t : {1, 2, 10}) {
            const double bt = std::pow(b, t);
            EXPECT_NEAR(h[l][t], c * (1 - bt) / (1 - b) + bt * first, 1e-15) << l << " " << t;
        }
        EXPECT_NEAR(h[l][n - 1], c / (1 - b), 1e-14) << l;
    }
    EXPECT_EQ(e2[n - 1], 1.0);
    const double negative[3] = {-0.5, 0.1, 0.1};
    coef[2] = negative;
    EXPECT_FALSE(arch::garch11Lanes(in, coef, out, e2.data()));
}
