// arch_model.h - the conditional-variance recursions of ARCH equations and their normal likelihood.
//
// An ARCH equation (method family 5) has a mean equation whose residuals
// e(t) have the conditional variance h(t) of one of five variance models:
// GARCH (0), EGARCH (1), the component model (2), threshold ARCH (16) and
// the asymmetric component model (18). The variance coefficients stand
// after the mean coefficients in the order of the variance terms
// (equation_representations.h): omega first, then the ARCH, threshold and
// GARCH terms of the model, then the variance regressors (in the component
// models the permanent regressors stand after phi, the transitory ones at
// the end).
//
// The kernel here is pure: it runs one pass of the recursion over n
// consecutive observations (the sample of an ARCH estimation is always
// continuous), given the residuals, the regressor values and the
// presample variance, and gives the log likelihood with the contributions
// of every observation. A variance that is missing or below the floor is
// an unusable observation (contribution -1e100, the problem flag set), not
// an error; a variance above 1e150 sets the overflow flag, which the caller
// turns into error 60. The same pass forecasts the variance: lags at or
// after `expectedFrom` take the expected values of the squared residual
// (the variance itself), of |z| (sqrt(2/pi)) and of the threshold term
// (half of it).
//
// The analytic scores of the same recursions are `arch::scoreColumns`
// (arch_scores.cpp). The estimation of an ARCH equation (start values, the
// optimiser, the robust covariance) is `EqHandler::estimateARCH` in
// arch_estimation.cpp.
#pragma once

#include <vector>

struct ArmaPolynomials;

namespace arch {

// 0.5 ln(2 pi), the constant of the normal log density.
inline constexpr double HalfLogTwoPi = 0.91893853320467274178;
// E|z| for a standard normal z: sqrt(2/pi).
inline constexpr double ExpectedAbsNormal = 0.79788456080286535588;
// The contribution of an unusable observation, and the bound at or below
// which a log likelihood marks a failed evaluation.
inline constexpr double Unusable = -1e100;
inline constexpr double OverflowBound = 1e150;
// The presample backcast reads at most this many residuals.
inline constexpr int BackcastReach = 97;

namespace Model {
inline constexpr int Garch = 0;
inline constexpr int Egarch = 1;
inline constexpr int Component = 2;
inline constexpr int Threshold = 16;
inline constexpr int AsymmetricComponent = 18;
} // namespace Model

// Where the variance coefficients stand, counted from omega (index 0).
struct VarianceLayout {
    int model = Model::Garch;
    int q = 1; // ARCH order (1 in the component models)
    int p = 1; // GARCH order (1 in the component models)
    int permanentCount = 0; // component models: permanent regressors
    int regressorCount = 0; // every variance regressor, permanent ones included

    bool isComponent() const {
        return model == Model::Component || model == Model::AsymmetricComponent;
    }
    // The last coefficient of the ARCH (and threshold) block.
    int archEnd() const;
    // The last coefficient before the (transitory) regressors.
    int garchEnd() const;
    // The number of variance coefficients.
    int count() const { return garchEnd() + 1 + (regressorCount - permanentCount); }
};

struct RecursionInput {
    VarianceLayout layout;
    const double* coef = nullptr; // layout.count() values, omega first
    // The residuals of the n observations; with an in-mean term they are
    // corrected in place for the in-mean regressor the pass computes.
    double* e = nullptr;
    int n = 0;
    // layout.regressorCount columns of n values each: the permanent
    // regressors first.
    const double* const* x = nullptr;
    double h0 = 0.0; // presample variance
    double q0 = 0.0; // presample permanent component (component models)
    double floor = 0.0;
    double backcastValue = 0.0; // stands for a variance below the floor
    // Lags at or after this observation take expected values (a variance
    // forecast); n for an estimation pass.
    int expectedFrom = 0;
    // A forecast pass: the threshold term of a presample lag is half the
    // presample variance instead of nothing.
    bool forecasting = false;
    // An in-mean term (1 sqrt h, 2 h) with coefficient lambda: e(t), formed
    // with the regressor values inMeanValues(t), becomes
    // e(t) + lambda (inMeanValues(t) - s(t)) with s(t) the term's value at
    // h(t) (at the floor when h(t) is below it).
    int inMean = 0;
    double lambda = 0.0;
    const double* inMeanValues = nullptr;
    // The in-mean correction applies from this observation on (a forecast
    // pass corrects only the residuals after the estimation sample).
    int inMeanFrom = 0;
    // ARMA terms of the mean equation with an in-mean term, in a forecast
    // pass (null otherwise): from inMeanFrom on, e(t) holds the structural
    // residual without the in-mean term; the pass makes it
    // u(t) = e(t) - lambda s(t), stores it in armaU(t) and replaces e(t) by
    // the innovation u(t) - sum arCoefs(k) u(t - arLags(k))
    // - sum maCoefs(k) e(t - maLags(k)). armaU holds the structural
    // residuals before inMeanFrom; both arrays reach back over the largest
    // lag (negative indexes).
    const std::vector<int>* arLags = nullptr;
    const std::vector<double>* arCoefs = nullptr;
    const std::vector<int>* maLags = nullptr;
    const std::vector<double>* maCoefs = nullptr;
    double* armaU = nullptr;
    // Points the ARMA terms at the polynomials' lags and coefficients and
    // armaU at u.
    void takeArma(const ArmaPolynomials& poly, double* u);
    // The pass over `count` residuals at `coefficients` with the regressor
    // columns.
    void setData(const double* coefficients, double* residuals, int count,
                 const double* const* columns);
    // The presample variance and permanent component, and the backcast
    // value that stands for a variance below the floor, 1e-10 of it.
    void setPresample(double variance, double permanent, double backcast);
    // False: only the variances and squared residuals are wanted (the log
    // likelihood is left 0); the problem and overflow flags still come back.
    bool termsWanted = true;
};

struct RecursionOutput {
    double* h = nullptr;             // n variances
    double* e2 = nullptr;            // n squared residuals (NA from expectedFrom)
    double* q = nullptr;             // n permanent components, component models only
    double* contributions = nullptr; // n log likelihood terms, or null
};

struct RecursionResult {
    double logLikelihood = 0.0;
    bool problem = false;  // some observation had an unusable variance
    bool overflow = false; // some variance exceeded 1e150
};

RecursionResult varianceRecursion(const RecursionInput& in, const RecursionOutput& out);

// Four estimation passes of GARCH(1,1) or TARCH(1,1) without an in-mean
// term that differ only in their coefficients (coef[l] for lane l, in.coef
// unused), over the same residuals: the variances of lane l into h[l] and
// the squared residuals into e2. The lanes run side by side, each with the
// arithmetic of varianceRecursion. False when some variance of some lane
// is missing, below the floor or above 1e150: the caller then evaluates
// the lanes one at a time, which handles those observations.
bool garch11Lanes(const RecursionInput& in, const double* const coef[4], double* const h[4],
                  double* e2);

// The analytic scores of an estimation pass (no in-mean term): the
// derivatives of each observation's log likelihood term
// l(t) = -0.5 (log h(t) + e(t)^2 / h(t)) - 0.5 log(2 pi) with respect to the
// mean coefficients, whose residuals are e(t) = y(t) - sum b(j) x(j, t),
// and the variance coefficients. The derivatives of h follow the variance
// recursion itself, started from those of the presample variance: with
// the backcast that is a function of the first residuals, so of the mean
// coefficients; without it (and at any lag before the sample) the fixed
// mean squared residual sigma2 has none.
struct ScoreInput {
    VarianceLayout layout; // any of the five models
    const double* coef = nullptr; // layout.count() values, omega first
    const double* e = nullptr;    // n residuals of the pass
    const double* h = nullptr;    // n variances of the pass, all usable
    const double* q = nullptr;    // component models: n permanent components
    int n = 0;
    const double* const* x = nullptr; // variance regressors, as RecursionInput
    double h0 = 0.0;                  // presample variance
    double q0 = 0.0;                  // presample permanent component
    // The regressors of the mean equation: de(t)/db(j) = -meanX[j][t]
    // (a null column is the constant).
    int meanCount = 0;
    const double* const* meanX = nullptr;
    // The presample variance and permanent component are the backcasts of
    // the residuals with the weights 0.7 and 0.8 (presampleVariance);
    // false: both are sigma2.
    bool backcast = false;
};

// The scores of the meanCount + layout.count() coefficients, coefficient i
// in scores[i n .. i n + n - 1]; with dh, also dh(t)/dtheta(i) in the same
// arrangement. False when some score is not a finite number.
bool scoreColumns(const ScoreInput& in, double* scores, double* dh);

// The presample variance of residuals e[0..count-1]: without the backcast
// sigma2 itself; with it lambda^m sigma2 + (1 - lambda) sum lambda^j e(j)^2
// over the first m residuals (m at most 97, ending before the first NA).
double presampleVariance(const double* e, int count, double lambda, double sigma2, bool backcast);

// Swaps the permanent and transitory parts of a component model when the
// transitory part is the more persistent (alpha + beta > rho, alpha + beta
// < 1 and rho < 1): rho := alpha + beta, alpha := phi, beta := rho - phi,
// phi := alpha. coef is omega first. True when it swapped.
bool orderComponents(const VarianceLayout& layout, double* coef);

} // namespace arch
