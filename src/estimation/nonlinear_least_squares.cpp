// nonlinear_least_squares.cpp - nonlinear least squares through the optimiser, and linear GMM.
//
// Nonlinear least squares minimises the (weighted) sum of squared residuals
// with the shared optimiser (`Maximizer::minimizeSSR`): the objective
// evaluates the residuals at the coefficient cells; the derivatives
// callback fills the bordered cross product of the residual and the
// derivatives of the right side (analytic where the symbolic layer gives
// them, numeric otherwise). The optimiser leaves (D'D)^-1 of its last step
// in the covariance and its convergence messages in the estimates; the
// covariance is then scaled (or made robust) as for linear least squares,
// with the derivatives at the solution as the regressors.
//
// Nonlinear two-stage least squares minimises e'Z (Z'Z)^-1 Z'e: the
// optimiser's criterion is that projected sum of squares, and its bordered
// cross product that of the residual and the derivatives projected on the
// instruments (the Gauss-Newton step of the TSLS moment conditions
// D'Z (Z'Z)^-1 Z'e = 0).
//
// GMM of a linear specification with instruments Z: a two-stage least
// squares first step gives residuals e; the weighting matrix is the inverse
// of S = sum e_t^2 z_t z_t' (option W, White weighting) or of its
// Bartlett-kernel HAC form (the default: lags 1 to L weighted 1 - j/(L+1),
// L = n of B=n or the Newey-West lag of the sample size); the second step
// solves (X'Z S^-1 Z'X) b = X'Z S^-1 Z'y, whose inverse matrix is the
// coefficient covariance. The J-statistic is the criterion (1/n) e'Z S^-1 Z'e at the
// solution.
#include "estimation/eq_handler.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "estimation/equation.h"
#include "estimation/estimation_option_words.h"
#include "estimation/estimation_options.h"
#include "estimation/estimation_results.h"
#include "estimation/iterative_estimation.h"
#include "estimation/method_codes.h"
#include "expr/stack_evaluator.h"
#include "numeric/dense_kernels.h"
#include "numeric/maximizer.h"
#include "workfile/series.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

double nlsObjective(BaseHandler* base, double* criterion) {
    auto* handler = static_cast<EqHandler*>(base);
    const double ssr = residualSumCriterion(*handler, criterion);
    if (isNA(ssr)) return NA;
    if (!handler->instrumentInverse.empty()) {
        // Nonlinear TSLS: the criterion is e'Z (Z'Z)^-1 Z'e.
        const double projected = handler->projectedCrossProducts(nullptr, 0);
        *criterion = isNA(projected) || errorPending() ? NoCriterion : -projected;
    }
    return ssr;
}

void nlsDerivatives(BaseHandler* base, TriangularMatrix& m) {
    auto* handler = static_cast<EqHandler*>(base);
    std::vector<double> sums;
    int p = 0;
    if (!derivativeCrossProducts(*handler, true, sums, p)) return;
    if (!handler->instrumentInverse.empty()) {
        // Nonlinear TSLS: the residual and the derivatives projected on
        // the instruments.
        handler->projectedCrossProducts(&sums, p);
        if (errorPending()) return;
    }
    storeCrossProducts(sums, p, m);
}

// The messages of the SHOWOPTS word for a nonlinear specification: the
// convergence tolerance, the kind of derivatives, and the start values.
void reportEstimationSettings(EqHandler& handler) {
    if (!settingsWanted(handler)) return;
    handler.prepareAnalyticDerivatives(0);
    if (errorPending()) return;
    const std::string speed = handler.fastDerivatives ? "fast " : "accurate ";
    std::string derivatives;
    if (!handler.analyticDerivatives) {
        derivatives = speed + "numeric";
    } else {
        bool allAnalytic = true;
        for (const DerivativeElement& d : handler.firstDerivatives)
            allAnalytic = allAnalytic && d.kind != 0;
        derivatives = allAnalytic ? "analytic" : speed + "mixed";
    }
    addSettingsMessages(handler, derivatives);
}


// The quadratic-spectral kernel at x (1 at 0).
double quadraticSpectral(double x) {
    if (x == 0.0) return 1.0;
    const double pi = 3.14159265358979323846;
    const double a = 6 * pi * x / 5;
    return 25 / (12 * pi * pi * x * x) * (std::sin(a) / a - std::cos(a));
}

// The Bartlett kernel at x.
double bartlett(double x) {
    return std::fabs(x) < 1 ? 1 - std::fabs(x) : 0.0;
}

} // namespace

// The GMM weighting matrix S (q x q, column-major, sums over the sample)
// of the moments v(t) = z(t) e(t). With White weighting S = sum v v'.
// Otherwise a HAC matrix: optionally prewhitened by a VAR(1) of the moments
// (option N; S of the VAR residuals recoloured by (I - A)^-1), the Bartlett
// or the quadratic-spectral kernel (option Q), and the bandwidth: fixed
// (B=n, lags 1 to n, that is the Bartlett bandwidth n + 1; without B the
// Newey-West lag of the sample size), Andrews' AR(1) plug-in (B=A, unit
// weights on the moments) or the Newey-West variable bandwidth (B=V, the
// summed moments). The kernel and bandwidth chosen go into the messages.
bool EqHandler::weightInstrumentsByCrossProduct(int k) {
    const sample& over = *estimationSample;
    const int q = static_cast<int>(instruments.size());
    if (q < k) {
        raiseError(err::OrderConditionViolated);
        return false;
    }
    // With weights the instruments are weighted as the residuals and the
    // derivatives are: every cross product takes w^2.
    std::vector<double> zz(static_cast<std::size_t>(q) * q, 0.0);
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        const double w2 = squaredWeightAt(t);
        for (int i = 0; i < q; ++i)
            for (int j = 0; j < q; ++j)
                zz[static_cast<std::size_t>(j) * q + i] +=
                    instruments[static_cast<std::size_t>(i)].at(t) *
                    instruments[static_cast<std::size_t>(j)].at(t) * w2;
    }
    if (!dense::luInvert(zz.data(), q, dense::conditionAboveEstimatorFloor)) {
        raiseError(err::NearSingularMatrix);
        return false;
    }
    instrumentInverse = std::move(zz);
    return true;
}

void EqHandler::gmmSecondStep(std::vector<double> weights, ObjectiveCallback objective,
                              DerivativesCallback derivatives) {
    const int q = static_cast<int>(instruments.size());
    if (!errorPending() && !dense::luInvert(weights.data(), q, dense::conditionAboveEstimatorFloor))
        raiseError(err::NearSingularMatrix);
    if (errorPending()) return;
    instrumentInverse = std::move(weights);
    Maximizer optimiser(this, objective, derivatives);
    optimiser.minimizeSSR(1.0, 0.001, 0.001, 1);
}

bool EqHandler::covarianceFromCurvature(const Matrix& curvatureInverse, int k) {
    TriangularMatrix* v = coefCovariance();
    if (errorPending() || v == nullptr) return false;
    for (int c = 0; c < k; ++c)
        for (int r = c; r < k; ++r)
            *v->cellAddress(c, r) = *curvatureInverse.cellAddress(c, r);
    return true;
}

std::vector<double> EqHandler::gmmWeightingMatrix(const std::vector<double>& e,
                                                  const GmmWeighting& weighting) {
    const sample& over = *estimationSample;
    const int q = static_cast<int>(instruments.size());
    // The moments of the included observations, in order; gaps break the
    // products of lagged pairs.
    std::vector<double> v;
    std::vector<int> obs;
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        const double u = e[static_cast<std::size_t>(t - over.first)];
        for (int i = 0; i < q; ++i)
            v.push_back(instruments[static_cast<std::size_t>(i)].at(t) * u);
        obs.push_back(t);
    }
    int n = static_cast<int>(obs.size());
    auto at = [&](int r, int i) -> double& {
        return v[static_cast<std::size_t>(r) * q + static_cast<std::size_t>(i)];
    };
    std::vector<double> s(static_cast<std::size_t>(q) * q, 0.0);
    if (weighting.white) {
        for (int r = 0; r < n; ++r)
            for (int i = 0; i < q; ++i)
                for (int j = 0; j < q; ++j)
                    s[static_cast<std::size_t>(j) * q + i] += at(r, i) * at(r, j);
        return s;
    }
    // Prewhitening: v(t) = A v(t-1) + eta(t) over consecutive pairs.
    std::vector<double> recolour;
    if (weighting.prewhitening) {
        if (n < q + 2) {
            raiseError(err::InsufficientObservations);
            return s;
        }
        std::vector<double> vv(static_cast<std::size_t>(q) * q, 0.0),
            lag(static_cast<std::size_t>(q) * q, 0.0);
        for (int r = 1; r < n; ++r)
            for (int i = 0; i < q; ++i)
                for (int j = 0; j < q; ++j) {
                    vv[static_cast<std::size_t>(j) * q + i] += at(r, i) * at(r - 1, j);
                    lag[static_cast<std::size_t>(j) * q + i] += at(r - 1, i) * at(r - 1, j);
                }
        if (!dense::luInvert(lag.data(), q, dense::conditionAboveEstimatorFloor)) {
            raiseError(err::NearSingularMatrix);
            return s;
        }
        std::vector<double> a(static_cast<std::size_t>(q) * q, 0.0);
        for (int i = 0; i < q; ++i)
            for (int j = 0; j < q; ++j) {
                double sum = 0.0;
                for (int l = 0; l < q; ++l)
                    sum += vv[static_cast<std::size_t>(l) * q + i] *
                           lag[static_cast<std::size_t>(j) * q + l];
                a[static_cast<std::size_t>(j) * q + i] = sum;
            }
        std::vector<double> eta(static_cast<std::size_t>(n - 1) * q);
        for (int r = 1; r < n; ++r)
            for (int i = 0; i < q; ++i) {
                double sum = at(r, i);
                for (int j = 0; j < q; ++j)
                    sum -= a[static_cast<std::size_t>(j) * q + i] * at(r - 1, j);
                eta[static_cast<std::size_t>(r - 1) * q + i] = sum;
            }
        v = std::move(eta);
        obs.erase(obs.begin());
        --n;
        recolour.assign(static_cast<std::size_t>(q) * q, 0.0);
        for (int i = 0; i < q; ++i)
            for (int j = 0; j < q; ++j)
                recolour[static_cast<std::size_t>(j) * q + i] =
                    (i == j ? 1.0 : 0.0) - a[static_cast<std::size_t>(j) * q + i];
        if (!dense::luInvert(recolour.data(), q, dense::conditionAboveEstimatorFloor)) {
            raiseError(err::NearSingularMatrix);
            return s;
        }
    }
    const bool qs = weighting.quadraticKernel;
    double bandwidth = 0.0;
    std::string rule;
    if (weighting.bandwidthMethod == 1) {
        // Andrews: an AR(1) for each moment, unit weights.
        double top = 0.0, bottom = 0.0;
        for (int i = 0; i < q; ++i) {
            double xy = 0.0, xx = 0.0;
            for (int r = 1; r < n; ++r) {
                xy += at(r, i) * at(r - 1, i);
                xx += at(r - 1, i) * at(r - 1, i);
            }
            const double rho = xx > 0 ? xy / xx : 0.0;
            double ss = 0.0;
            for (int r = 1; r < n; ++r) {
                const double d = at(r, i) - rho * at(r - 1, i);
                ss += d * d;
            }
            const double s2 = n > 1 ? ss / (n - 1) : 0.0;
            const double s4 = s2 * s2;
            top += qs ? 4 * rho * rho * s4 / std::pow(1 - rho, 8)
                      : 4 * rho * rho * s4 / (std::pow(1 - rho, 6) * std::pow(1 + rho, 2));
            bottom += s4 / std::pow(1 - rho, 4);
        }
        const double alpha = bottom > 0 ? top / bottom : 0.0;
        bandwidth = qs ? 1.3221 * std::pow(alpha * n, 0.2) : 1.1447 * std::pow(alpha * n, 1.0 / 3);
        rule = "Andrews";
    } else if (weighting.bandwidthMethod == 2) {
        // Newey-West (1994): the autocovariances of the summed moments up to
        // the lag of the sample size.
        const int m = static_cast<int>(
            std::floor(4 * std::pow(n / 100.0, qs ? 2.0 / 25 : 2.0 / 9)));
        std::vector<double> f(static_cast<std::size_t>(n), 0.0);
        for (int r = 0; r < n; ++r)
            for (int i = 0; i < q; ++i)
                f[static_cast<std::size_t>(r)] += at(r, i);
        double s0 = 0.0, s1 = 0.0, s2 = 0.0;
        for (int j = 0; j <= m && j < n; ++j) {
            double sigma = 0.0;
            for (int r = j; r < n; ++r)
                sigma += f[static_cast<std::size_t>(r)] * f[static_cast<std::size_t>(r - j)];
            sigma /= n;
            s0 += j == 0 ? sigma : 2 * sigma;
            s1 += 2.0 * j * sigma;
            s2 += 2.0 * j * j * sigma;
        }
        bandwidth = qs ? 1.3221 * std::pow((s2 / s0) * (s2 / s0), 0.2) * std::pow(n, 0.2)
                       : 1.1447 * std::pow((s1 / s0) * (s1 / s0), 1.0 / 3) * std::pow(n, 1.0 / 3);
        rule = "Newey-West variable";
    } else {
        const int lag = weighting.fixedBandwidth >= 0 ? weighting.fixedBandwidth : neweyWestLag(n);
        bandwidth = lag + 1.0;
        rule = weighting.fixedBandwidth >= 0 ? "fixed" : "Newey-West fixed";
    }
    if (isNA(bandwidth) || !(bandwidth > 0)) {
        raiseError(err::NearSingularMatrix);
        return s;
    }
    auto kernel = [&](int j) { return qs ? quadraticSpectral(j / bandwidth) : bartlett(j / bandwidth); };
    const int maxLag = qs ? n - 1 : std::min(n - 1, static_cast<int>(std::ceil(bandwidth)));
    for (int j = 0; j <= maxLag; ++j) {
        const double w = kernel(j);
        if (w == 0.0) continue;
        for (int r = j; r < n; ++r) {
            if (obs[static_cast<std::size_t>(r)] - obs[static_cast<std::size_t>(r - j)] != j &&
                !weighting.prewhitening)
                continue; // a gap inside the pair
            for (int i = 0; i < q; ++i)
                for (int l = 0; l < q; ++l) {
                    double value = at(r, i) * at(r - j, l);
                    if (j > 0) value += at(r - j, i) * at(r, l);
                    s[static_cast<std::size_t>(l) * q + i] += w * value;
                }
        }
    }
    if (weighting.prewhitening) {
        // S := (I - A)^-1 S (I - A)^-T.
        std::vector<double> left(static_cast<std::size_t>(q) * q, 0.0);
        for (int i = 0; i < q; ++i)
            for (int j = 0; j < q; ++j) {
                double sum = 0.0;
                for (int l = 0; l < q; ++l)
                    sum += recolour[static_cast<std::size_t>(l) * q + i] *
                           s[static_cast<std::size_t>(j) * q + l];
                left[static_cast<std::size_t>(j) * q + i] = sum;
            }
        for (int i = 0; i < q; ++i)
            for (int j = 0; j < q; ++j) {
                double sum = 0.0;
                for (int l = 0; l < q; ++l)
                    sum += left[static_cast<std::size_t>(l) * q + i] *
                           recolour[static_cast<std::size_t>(l) * q + j];
                s[static_cast<std::size_t>(j) * q + i] = sum;
            }
    }
    const std::string message = std::string(qs ? "Quadratic-spectral" : "Bartlett") +
                                " kernel, " + rule + " bandwidth = " + settingText(bandwidth);
    equation->estimates->addMessage(vstring(message.c_str()));
    if (weighting.prewhitening) equation->estimates->addMessage(vstring("VAR(1) prewhitening"));
    return s;
}

namespace {
} // namespace

double EqHandler::nonlinearResiduals() {
    if (errorPending()) return NA;
    const sample& over = *estimationSample;
    dependentCode->bindData();
    residualCode->bindData();
    double sum = 0.0;
    for (int t = over.first; t <= over.last && !errorPending(); ++t) {
        if (!over.isIncluded(t)) continue;
        const double y = evaluateAt(*dependentCode, t);
        const double f = evaluateAt(*residualCode, t);
        if (isNA(y) || isNA(f)) return NA;
        const double e = (y - f) * (hasWeights ? weightSeries.at(t) : 1.0);
        sum += e * e;
    }
    return errorPending() ? NA : sum;
}

void EqHandler::nonlinearLeastSquares() {
    if (errorPending()) return;
    const int k = coefCount;
    instrumentInverse.clear();
    const bool gmm = familyCode == MethodCode::Gmm;
    if (familyCode == MethodCode::TwoStage || gmm) {
        // Nonlinear TSLS (and the first step of nonlinear GMM): (Z'Z)^-1 of
        // the instruments over the sample.
        if (!weightInstrumentsByCrossProduct(k)) return;
    }
    if (!bindCoefficientCells(*this, err::InternalError)) return;
    // S=x starts from x times the current values; S alone, or no S word,
    // from the current values themselves.
    const double scale = startValueScale(equation->options);
    if (scale >= 0 && scale < 1)
        for (double* cell : coefficientCells.cells)
            *cell *= scale;
    reportEstimationSettings(*this);
    if (errorPending()) return;
    parameterCount = k;
    BaseHandler::coefficients = &coefficientCells;
    Matrix curvatureInverse(k, k);
    BaseHandler::covariance = &curvatureInverse;
    {
        Maximizer optimiser(this, nlsObjective, nlsDerivatives);
        optimiser.minimizeSSR(1.0, 0.001, 0.001, instrumentInverse.empty() ? 0 : 1);
    }
    std::vector<double> gmmWeights;
    if (gmm && !errorPending()) {
        // Nonlinear GMM: the weighting matrix S^-1 of the first step's
        // residuals in place of (Z'Z)^-1, and the optimiser again from the
        // first step's estimates.
        const sample& over = *estimationSample;
        std::vector<double> e(static_cast<std::size_t>(over.last - over.first + 1), 0.0);
        for (int t = over.first; t <= over.last; ++t)
            if (over.isIncluded(t)) e[static_cast<std::size_t>(t - over.first)] = residualAt(t);
        gmmSecondStep(gmmWeightingMatrix(e, readGmmWeighting(equation->options)), nlsObjective,
                      nlsDerivatives);
        gmmWeights = instrumentInverse;
    }
    BaseHandler::covariance = nullptr;
    if (errorPending()) {
        instrumentInverse.clear();
        return;
    }

    // The derivatives at the solution are the regressors of the robust
    // covariances.
    derivativeMatrix(1);
    if (errorPending()) return;
    const sample& over = *estimationSample;
    std::vector<DataColumn> gradient;
    for (int j = 0; j <= k; ++j) {
        DataColumn column;
        column.own(over.first, over.last);
        for (int t = over.first; t <= over.last; ++t)
            if (over.isIncluded(t))
                column.owned[static_cast<std::size_t>(t - over.first)] =
                    *derivatives->cellAddress(j, t - over.first);
        gradient.push_back(std::move(column));
    }
    if (!instrumentInverse.empty()) {
        // The robust covariances take the derivatives projected on the
        // instruments: Z (Z'Z)^-1 Z'd for each column (the cross products
        // weighted, the projection unweighted, as the derivatives are).
        const int q = static_cast<int>(instruments.size());
        for (int j = 1; j <= k; ++j) {
            std::vector<double> g(static_cast<std::size_t>(q), 0.0), h(static_cast<std::size_t>(q), 0.0);
            DataColumn& column = gradient[static_cast<std::size_t>(j)];
            for (int t = over.first; t <= over.last; ++t)
                if (over.isIncluded(t)) {
                    const double w2 = squaredWeightAt(t);
                    for (int i = 0; i < q; ++i)
                        g[static_cast<std::size_t>(i)] +=
                            instruments[static_cast<std::size_t>(i)].at(t) * column.at(t) * w2;
                }
            for (int i = 0; i < q; ++i)
                for (int l = 0; l < q; ++l)
                    h[static_cast<std::size_t>(i)] +=
                        instrumentInverse[static_cast<std::size_t>(l) * q + i] *
                        g[static_cast<std::size_t>(l)];
            for (int t = over.first; t <= over.last; ++t) {
                if (!over.isIncluded(t)) continue;
                double fitted = 0.0;
                for (int i = 0; i < q; ++i)
                    fitted += instruments[static_cast<std::size_t>(i)].at(t) *
                              h[static_cast<std::size_t>(i)];
                column.owned[static_cast<std::size_t>(t - over.first)] = fitted;
            }
        }
        instrumentInverse.clear();
    }
    instrumentFit = std::move(gradient);
    regressorData = &instrumentFit;

    computeFitStatistics();
    if (!covarianceFromCurvature(curvatureInverse, k)) return;
    if (!gmm) {
        finishCovariance(1);
        return;
    }
    // GMM: the covariance is (D'Z S^-1 Z'D)^-1 itself; J = (1/n) e'Z S^-1 Z'e.
    instrumentInverse = std::move(gmmWeights);
    const double j = projectedCrossProducts(nullptr, 0);
    instrumentInverse.clear();
    equation->estimates->statistics->setValue(Stat::JStatistic,
                                              obsCount > 0 && !isNA(j) ? j / obsCount : NA);
}

double EqHandler::projectedCrossProducts(std::vector<double>* sums, int p) {
    if (errorPending() || (sums != nullptr && derivatives == nullptr)) return NA;
    const sample& over = *derivativeSample();
    const int q = static_cast<int>(instruments.size());
    const int columns = sums != nullptr ? p : 1;
    // G = Z'[e d1 .. dk], then G' (Z'Z)^-1 G.
    std::vector<double> g(static_cast<std::size_t>(q) * columns, 0.0);
    if (sums == nullptr) {
        // The residuals alone, at the current coefficients.
        dependentCode->bindData();
        residualCode->bindData();
        for (int t = over.first; t <= over.last; ++t) {
            if (!over.isIncluded(t)) continue;
            const double e = evaluateAt(*dependentCode, t) - evaluateAt(*residualCode, t);
            if (isNA(e)) return NA;
            const double w2 = squaredWeightAt(t);
            for (int i = 0; i < q; ++i)
                g[static_cast<std::size_t>(i)] += instruments[static_cast<std::size_t>(i)].at(t) * e * w2;
        }
    } else {
        for (int t = over.first; t <= over.last; ++t) {
            if (!over.isIncluded(t)) continue;
            const double w2 = squaredWeightAt(t);
            for (int c = 0; c < columns; ++c) {
                const double v = *derivatives->cellAddress(c, t - over.first) * w2;
                for (int i = 0; i < q; ++i)
                    g[static_cast<std::size_t>(c) * q + i] +=
                        instruments[static_cast<std::size_t>(i)].at(t) * v;
            }
        }
    }
    std::vector<double> h(g.size(), 0.0);
    for (int c = 0; c < columns; ++c)
        for (int i = 0; i < q; ++i)
            for (int l = 0; l < q; ++l)
                h[static_cast<std::size_t>(c) * q + i] +=
                    instrumentInverse[static_cast<std::size_t>(l) * q + i] *
                    g[static_cast<std::size_t>(c) * q + l];
    double first = 0.0;
    for (int a = 0; a < columns; ++a)
        for (int b = a; b < columns; ++b) {
            double sum = 0.0;
            for (int i = 0; i < q; ++i)
                sum += g[static_cast<std::size_t>(a) * q + i] * h[static_cast<std::size_t>(b) * q + i];
            if (sums != nullptr) (*sums)[static_cast<std::size_t>(a) * p + b] = sum;
            if (a == 0 && b == 0) first = sum;
        }
    return first;
}

void EqHandler::gmmEstimate() {
    if (errorPending()) return;
    if (!isLinear) {
        // A nonlinear specification: its derivatives in place of X.
        nonlinearLeastSquares();
        return;
    }
    if (!isListSpec) zeroCoefficients();
    const int k = coefCount;
    std::vector<double> b;
    {
        const std::vector<DataColumn>& fitted = regressorsOrInstruments(false);
        if (errorPending()) return;
        qrSolve(fitted, b);
    }
    if (errorPending()) return;
    for (int i = 0; i < k; ++i)
        *coefficients[static_cast<std::size_t>(i)].cell() = b[static_cast<std::size_t>(i)];

    const sample& over = *estimationSample;
    const int q = static_cast<int>(instruments.size());
    const int n = obsCount;
    auto z = [&](int i, int t) { return instruments[static_cast<std::size_t>(i)].at(t); };
    auto x = [&](int j, int t) { return variables[static_cast<std::size_t>(j) + 1].at(t); };

    // The weighting matrix from the first-step residuals.
    std::vector<double> e(static_cast<std::size_t>(over.last - over.first + 1), 0.0);
    for (int t = over.first; t <= over.last; ++t)
        if (over.isIncluded(t)) e[static_cast<std::size_t>(t - over.first)] = residualAt(t);
    const GmmWeighting weighting = readGmmWeighting(equation->options);
    std::vector<double> s = gmmWeightingMatrix(e, weighting);
    if (errorPending()) return;
    if (!dense::luInvert(s.data(), q, dense::conditionAboveEstimatorFloor)) {
        raiseError(err::NearSingularMatrix);
        return;
    }
    // Z'X and Z'y.
    std::vector<double> zx(static_cast<std::size_t>(q) * k, 0.0),
        zy(static_cast<std::size_t>(q), 0.0);
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        const double y = variables[0].at(t);
        for (int i = 0; i < q; ++i) {
            const double zi = z(i, t);
            zy[static_cast<std::size_t>(i)] += zi * y;
            for (int j = 0; j < k; ++j)
                zx[static_cast<std::size_t>(j) * q + i] += zi * x(j, t);
        }
    }
    // wzx = S^-1 Z'X, then M = X'Z S^-1 Z'X and r = X'Z S^-1 Z'y.
    std::vector<double> wzx(static_cast<std::size_t>(q) * k, 0.0);
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < q; ++i) {
            double sum = 0.0;
            for (int l = 0; l < q; ++l)
                sum += s[static_cast<std::size_t>(l) * q + i] *
                       zx[static_cast<std::size_t>(j) * q + l];
            wzx[static_cast<std::size_t>(j) * q + i] = sum;
        }
    std::vector<double> m(static_cast<std::size_t>(k) * k, 0.0),
        r(static_cast<std::size_t>(k), 0.0);
    for (int a = 0; a < k; ++a) {
        for (int c = 0; c < k; ++c) {
            double sum = 0.0;
            for (int i = 0; i < q; ++i)
                sum += zx[static_cast<std::size_t>(a) * q + i] *
                       wzx[static_cast<std::size_t>(c) * q + i];
            m[static_cast<std::size_t>(c) * k + a] = sum;
        }
        double sum = 0.0;
        for (int i = 0; i < q; ++i)
            sum += wzx[static_cast<std::size_t>(a) * q + i] * zy[static_cast<std::size_t>(i)];
        r[static_cast<std::size_t>(a)] = sum;
    }
    if (!dense::luInvert(m.data(), k, dense::conditionAboveEstimatorFloor)) {
        raiseError(err::NearSingularMatrix);
        return;
    }
    for (int a = 0; a < k; ++a) {
        double sum = 0.0;
        for (int c = 0; c < k; ++c)
            sum += m[static_cast<std::size_t>(c) * k + a] * r[static_cast<std::size_t>(c)];
        *coefficients[static_cast<std::size_t>(a)].cell() = sum;
    }
    regressorData = &instrumentFit;
    computeFitStatistics();
    if (errorPending()) return;

    // J = (1/n) e'Z S^-1 Z'e at the solution.
    std::vector<double> ze(static_cast<std::size_t>(q), 0.0);
    const double* resid = residuals->values();
    for (int t = over.first; t <= over.last; ++t)
        if (over.isIncluded(t))
            for (int i = 0; i < q; ++i)
                ze[static_cast<std::size_t>(i)] += z(i, t) * resid[t];
    double j = 0.0;
    for (int a = 0; a < q; ++a)
        for (int c = 0; c < q; ++c)
            j += ze[static_cast<std::size_t>(a)] * s[static_cast<std::size_t>(c) * q + a] *
                 ze[static_cast<std::size_t>(c)];
    equation->estimates->statistics->setValue(Stat::JStatistic, n > 0 ? j / n : NA);

    TriangularMatrix* v = coefCovariance();
    if (v == nullptr) return;
    for (int c = 0; c < k; ++c)
        for (int row = c; row < k; ++row)
            *v->cellAddress(c, row) = m[static_cast<std::size_t>(c) * k + row];
}
