// arch_scores.cpp - analytic scores of the normal log likelihood of ARCH equations.
//
// The derivatives of the variances with respect to the coefficients obey
// the variance recursion itself: for GARCH and TARCH
//   dh(t) = d[omega + sum alpha(i) E(t-i) + gamma I(t) e(t-1)^2 + sum delta x(t)]
//           + sum beta(j) dh(t-j),
// where a mean coefficient moves E(s) = e(s)^2 through de(s) = -x(j, s), and
// for EGARCH the same holds for log h(t), whose terms |z| and z move with
// z(s) = e(s) / sqrt h(s); the component models carry the derivatives of
// the permanent component q(t) beside those of h(t). A lag before the
// sample stands for the presample values, whose derivatives are those of
// the backcasts (weighted sums of the first squared residuals) or 0
// without them. The derivative vectors of the
// last lags live in a ring of fixed slots, so one pass over the sample
// with work proportional to the coefficient count per observation gives
// every score; nothing is allocated per observation.
//
// Each observation's score is
//   dl(t)/dtheta = 0.5 (e(t)^2 / h(t) - 1) dh(t) / h(t) - (e(t) / h(t)) de(t).
// The pass is sequential and the same on any number of threads.
#include "estimation/arch_model.h"

#include "core/na.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace arch {

namespace {

inline double meanRegressor(const double* const* x, int j, int t) {
    return x[j] == nullptr ? 1.0 : x[j][t];
}

// The derivatives of a presample value with respect to the mean
// coefficients into d0[0..meanCount-1] (the rest stay 0): the backcast
// lambda^m sigma2 + (1 - lambda) sum lambda^s e(s)^2 over the residuals
// presampleVariance reads moves by (1 - lambda) sum lambda^s 2 e(s) de(s).
void presampleDerivatives(const ScoreInput& in, double lambda, double* d0) {
    if (!in.backcast) return;
    const int reach = std::min(in.n, BackcastReach);
    int m = 0;
    while (m < reach && !isNA(in.e[m]) && in.e[m] == in.e[m])
        ++m;
    double w = 1 - lambda;
    for (int s = 0; s < m; ++s) {
        const double v = -2 * w * in.e[s];
        for (int j = 0; j < in.meanCount; ++j)
            d0[j] += v * meanRegressor(in.meanX, j, s);
        w *= lambda;
    }
}

// Observation t's scores from the derivative vector d of h(t) (GARCH) or
// of log h(t) (EGARCH, logScale): true when they are finite numbers.
inline bool storeScores(const ScoreInput& in, const double* d, int k, int t, bool logScale,
                        double* scores, double* dh) {
    const double h = in.h[t], e = in.e[t];
    const double r = e * e / h - 1;
    const double a = logScale ? 0.5 * r : 0.5 * r / h;
    const double b = e / h;
    const std::size_t n = static_cast<std::size_t>(in.n);
    double check = 0.0;
    for (int i = 0; i < k; ++i) {
        double s = a * d[i];
        if (i < in.meanCount) s += b * meanRegressor(in.meanX, i, t);
        scores[static_cast<std::size_t>(i) * n + static_cast<std::size_t>(t)] = s;
        check += s;
        if (dh != nullptr)
            dh[static_cast<std::size_t>(i) * n + static_cast<std::size_t>(t)] = logScale ? h * d[i] : d[i];
    }
    return check - check == 0.0;
}

bool garchScores(const ScoreInput& in, double* scores, double* dh) {
    const VarianceLayout& lay = in.layout;
    const int km = in.meanCount, k = km + lay.count(), n = in.n, q = lay.q, p = lay.p;
    const bool threshold = lay.model == Model::Threshold;
    const double* c = in.coef;
    const double* alpha = c + 1;
    const double gamma = threshold ? c[q + 1] : 0.0;
    const double* beta = c + lay.archEnd() + 1;
    const int alphaAt = km + 1, gammaAt = km + q + 1;
    const int betaAt = km + lay.archEnd() + 1, deltaAt = km + lay.garchEnd() + 1;
    const double* e = in.e;
    const double* h = in.h;
    // dh0, the derivative of h(t), then p slots for those of h(t-1..t-p).
    thread_local std::vector<double> work;
    work.assign(static_cast<std::size_t>(k) * static_cast<std::size_t>(p + 2), 0.0);
    double* dh0 = work.data();
    double* d = dh0 + k;
    double* ring = d + k;
    presampleDerivatives(in, 0.7, dh0);
    bool finite = true;
    for (int t = 0; t < n; ++t) {
        const bool negative = threshold && t > 0 && e[t - 1] < 0;
        for (int j = 0; j < km; ++j) {
            double v = 0.0;
            for (int i = 1; i <= q; ++i) {
                const int lag = t - i;
                v += alpha[i - 1] * (lag < 0 ? dh0[j] : -2 * e[lag] * meanRegressor(in.meanX, j, lag));
            }
            if (negative) v -= gamma * 2 * e[t - 1] * meanRegressor(in.meanX, j, t - 1);
            d[j] = v;
        }
        d[km] = 1.0;
        for (int i = 1; i <= q; ++i) {
            const int lag = t - i;
            d[alphaAt + i - 1] = lag < 0 ? in.h0 : e[lag] * e[lag];
        }
        if (threshold) d[gammaAt] = negative ? e[t - 1] * e[t - 1] : 0.0;
        for (int j = 1; j <= p; ++j) {
            const int lag = t - j;
            d[betaAt + j - 1] = lag < 0 ? in.h0 : h[lag];
        }
        for (int r = 0; r < lay.regressorCount; ++r)
            d[deltaAt + r] = in.x[r][t];
        for (int j = 1; j <= p; ++j) {
            const int lag = t - j;
            const double* previous = lag < 0 ? dh0 : ring + static_cast<std::ptrdiff_t>(lag % p) * k;
            const double b = beta[j - 1];
            for (int i = 0; i < k; ++i)
                d[i] += b * previous[i];
        }
        if (p > 0) std::copy(d, d + k, ring + static_cast<std::ptrdiff_t>(t % p) * k);
        finite = storeScores(in, d, k, t, false, scores, dh) && finite;
    }
    return finite;
}

bool egarchScores(const ScoreInput& in, double* scores, double* dh) {
    const VarianceLayout& lay = in.layout;
    const int km = in.meanCount, k = km + lay.count(), n = in.n, q = lay.q, p = lay.p;
    const double* c = in.coef;
    const double* beta = c + lay.archEnd() + 1;
    const int betaAt = km + lay.archEnd() + 1, deltaAt = km + lay.garchEnd() + 1;
    const double* e = in.e;
    const double* h = in.h;
    const double logH0 = std::log(in.h0);
    const int slots = std::max(1, std::max(p, q));
    // g0 = d log h0, the derivative g of log h(t), dz for one lag, then the
    // slots of the g of the last lags.
    thread_local std::vector<double> work;
    work.assign(static_cast<std::size_t>(k) * static_cast<std::size_t>(slots + 3), 0.0);
    double* g0 = work.data();
    double* g = g0 + k;
    double* dz = g + k;
    double* ring = dz + k;
    presampleDerivatives(in, 0.7, g0);
    for (int j = 0; j < km; ++j)
        g0[j] /= in.h0;
    auto slot = [&](int lag) { return ring + static_cast<std::ptrdiff_t>(lag % slots) * k; };
    bool finite = true;
    for (int t = 0; t < n; ++t) {
        std::fill(g, g + k, 0.0);
        g[km] = 1.0;
        for (int i = 1; i <= q; ++i) {
            const int lag = t - i;
            const double a = c[2 * i - 1], gm = c[2 * i];
            if (lag < 0) {
                g[km + 2 * i - 1] += ExpectedAbsNormal;
                continue;
            }
            // z = e / sqrt h moves with e and with log h of its observation.
            const double root = std::sqrt(h[lag]);
            const double z = e[lag] / root;
            const double slope = a * (z > 0 ? 1.0 : z < 0 ? -1.0 : 0.0) + gm;
            const double* gl = slot(lag);
            for (int j = 0; j < k; ++j)
                dz[j] = -0.5 * z * gl[j];
            for (int j = 0; j < km; ++j)
                dz[j] -= meanRegressor(in.meanX, j, lag) / root;
            for (int j = 0; j < k; ++j)
                g[j] += slope * dz[j];
            g[km + 2 * i - 1] += std::fabs(z);
            g[km + 2 * i] += z;
        }
        for (int jj = 1; jj <= p; ++jj) {
            const int lag = t - jj;
            const double b = beta[jj - 1];
            const double* previous = lag < 0 ? g0 : slot(lag);
            for (int j = 0; j < k; ++j)
                g[j] += b * previous[j];
            g[betaAt + jj - 1] += lag < 0 ? logH0 : std::log(h[lag]);
        }
        for (int r = 0; r < lay.regressorCount; ++r)
            g[deltaAt + r] += in.x[r][t];
        std::copy(g, g + k, slot(t));
        finite = storeScores(in, g, k, t, true, scores, dh) && finite;
    }
    return finite;
}

// The component models: q(t) and h(t) move together,
//   dq(t) = d[omega (1 - rho) + rho Q + phi (e^2 - h) + sum deltaP xP]
//           + rho dq(t-1) + phi (dE(t-1) - dh(t-1)),
//   dh(t) = dq(t) + d[alpha (E - Q) + gamma I (e^2 - Q) + beta (H - Q)
//           + sum deltaT xT] + a (dE(t-1) - dq(t-1)) + beta (dh(t-1) - dq(t-1)),
// a = alpha (+ gamma after a negative residual in model 18); the first
// observation has no phi or threshold term and takes both differences at
// the presample values h0 - q0, whose backcasts move with the residuals.
bool componentScores(const ScoreInput& in, double* scores, double* dh) {
    const VarianceLayout& lay = in.layout;
    const int km = in.meanCount, k = km + lay.count(), n = in.n;
    const int permanent = lay.permanentCount, transitory = lay.regressorCount - permanent;
    const double* c = in.coef;
    const double omega = c[0], rho = c[1], phi = c[2];
    const bool asymmetric = lay.model == Model::AsymmetricComponent;
    const int g = lay.garchEnd();
    const int alphaAt = asymmetric ? g - 2 : g - 1;
    const double alpha = c[alphaAt], gamma = asymmetric ? c[g - 1] : 0.0, beta = c[g];
    const int omegaIx = km, rhoIx = km + 1, phiIx = km + 2, permanentIx = km + 3;
    const int alphaIx = km + alphaAt, gammaIx = km + g - 1, betaIx = km + g, transitoryIx = km + g + 1;
    const double* e = in.e;
    const double* h = in.h;
    const double* q = in.q;
    // dh0, dq0, then the derivatives of h and q at t - 1 and at t.
    thread_local std::vector<double> work;
    work.assign(static_cast<std::size_t>(k) * 6, 0.0);
    double* dh0 = work.data();
    double* dq0 = dh0 + k;
    double* dhPrev = dq0 + k;
    double* dqPrev = dhPrev + k;
    double* dhNow = dqPrev + k;
    double* dqNow = dhNow + k;
    presampleDerivatives(in, 0.7, dh0);
    presampleDerivatives(in, 0.8, dq0);
    bool finite = true;
    for (int t = 0; t < n; ++t) {
        if (t == 0) {
            const double a = alpha + beta;
            for (int j = 0; j < k; ++j) {
                dqNow[j] = rho * dq0[j];
                dhNow[j] = dqNow[j] + a * (dh0[j] - dq0[j]);
            }
            dqNow[rhoIx] += in.q0 - omega;
            dhNow[rhoIx] += in.q0 - omega;
            dhNow[alphaIx] += in.h0 - in.q0;
            dhNow[betaIx] += in.h0 - in.q0;
        } else {
            const int lag = t - 1;
            const double e2 = e[lag] * e[lag], qPrev = q[lag], hPrev = h[lag];
            const bool negative = asymmetric && e[lag] < 0;
            const double a = alpha + (negative ? gamma : 0.0);
            for (int j = 0; j < k; ++j) {
                const double dE = j < km ? -2 * e[lag] * meanRegressor(in.meanX, j, lag) : 0.0;
                dqNow[j] = rho * dqPrev[j] + phi * (dE - dhPrev[j]);
                dhNow[j] = a * (dE - dqPrev[j]) + beta * (dhPrev[j] - dqPrev[j]);
            }
            dqNow[rhoIx] += qPrev - omega;
            dqNow[phiIx] += e2 - hPrev;
            for (int j = 0; j < k; ++j)
                dhNow[j] += dqNow[j];
            dhNow[alphaIx] += e2 - qPrev;
            if (negative) dhNow[gammaIx] += e2 - qPrev;
            dhNow[betaIx] += hPrev - qPrev;
        }
        // omega and the permanent regressors enter q(t) directly, and h(t)
        // through it.
        dqNow[omegaIx] += 1 - rho;
        dhNow[omegaIx] += 1 - rho;
        for (int r = 0; r < permanent; ++r) {
            dqNow[permanentIx + r] += in.x[r][t];
            dhNow[permanentIx + r] += in.x[r][t];
        }
        for (int r = 0; r < transitory; ++r)
            dhNow[transitoryIx + r] += in.x[permanent + r][t];
        finite = storeScores(in, dhNow, k, t, false, scores, dh) && finite;
        std::swap(dhPrev, dhNow);
        std::swap(dqPrev, dqNow);
    }
    return finite;
}

} // namespace

bool scoreColumns(const ScoreInput& in, double* scores, double* dh) {
    if (in.n <= 0) return true;
    switch (in.layout.model) {
    case Model::Garch:
    case Model::Threshold:
        return garchScores(in, scores, dh);
    case Model::Egarch:
        return egarchScores(in, scores, dh);
    default:
        return componentScores(in, scores, dh);
    }
}

} // namespace arch
