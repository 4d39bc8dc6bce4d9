// arch_model.cpp - the variance recursions, presample variance and log likelihood of ARCH
// equations, and their variance forecast.
//
// The kernel (`arch::varianceRecursion`) runs over consecutive
// observations indexed from 0; the handler's entries below map the
// estimation sample onto it: `EqHandler::archLikelihood` forms the mean
// residuals into the residual series (ARMA innovations when the mean
// equation has ARMA terms), the presample values, and runs one pass;
// `EqHandler::archVarianceForecast` runs the same pass over the estimation
// sample and on to the end of a forecast range, with expected values from
// the forecast's first observation on.
#include "estimation/arch_model.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "workfile/series.h"

#include <algorithm>
#include <cmath>

namespace arch {

int VarianceLayout::archEnd() const {
    int a = q;
    if (model == Model::Threshold || model == Model::AsymmetricComponent) ++a;
    if (model == Model::Egarch || isComponent()) a += q;
    return a;
}

int VarianceLayout::garchEnd() const {
    const int a = archEnd();
    return isComponent() ? a + 2 * p + permanentCount : a + p;
}

namespace {

// Finishes observation t: the variance into h, its contribution.
inline void finish(double v, int t, const RecursionInput& in, const RecursionOutput& out,
                   RecursionResult& r) {
    double term;
    if (!(v == v)) {
        out.h[t] = NA;
        term = Unusable;
        r.problem = true;
    } else if (v > OverflowBound) {
        out.h[t] = v;
        term = Unusable;
        r.problem = true;
        r.overflow = true;
    } else if (!(v >= in.floor)) {
        out.h[t] = in.backcastValue;
        term = Unusable;
        r.problem = true;
    } else {
        out.h[t] = v;
        term = t < in.expectedFrom ? -0.5 * (std::log(v) + out.e2[t] / v) - HalfLogTwoPi : 0.0;
        // A missing residual leaves no usable term either.
        if (!(term == term)) {
            term = Unusable;
            r.problem = true;
        }
    }
    if (t >= in.expectedFrom) return;
    r.logLikelihood += term;
    if (out.contributions != nullptr) out.contributions[t] = term;
}

// The sum of the regressor terms at t for coefficients c[0..count-1] and
// columns x[0..count-1].
inline double regressorSum(const double* c, const double* const* x, int count, int t) {
    double s = 0.0;
    for (int k = 0; k < count; ++k)
        s += c[k] * x[k][t];
    return s;
}

void garchPass(const RecursionInput& in, const RecursionOutput& out, RecursionResult& r) {
    const VarianceLayout& lay = in.layout;
    const double* c = in.coef;
    const double omega = c[0];
    const double* alpha = c + 1;
    const bool threshold = lay.model == Model::Threshold;
    const double gamma = threshold ? c[lay.q + 1] : 0.0;
    const double* beta = c + lay.archEnd() + 1;
    const double* delta = c + lay.garchEnd() + 1;
    const int ef = in.expectedFrom;
    for (int t = 0; t < in.n; ++t) {
        if (t < ef) out.e2[t] = in.e[t] * in.e[t];
        double v = omega;
        for (int i = 1; i <= lay.q; ++i) {
            const int lag = t - i;
            v += alpha[i - 1] * (lag < 0 ? in.h0 : lag >= ef ? out.h[lag] : out.e2[lag]);
        }
        if (threshold) {
            const int lag = t - 1;
            if (lag < 0) {
                if (in.forecasting) v += 0.5 * gamma * in.h0;
            } else if (lag >= ef) {
                v += 0.5 * gamma * out.h[lag];
            } else if (in.e[lag] < 0) {
                v += gamma * out.e2[lag];
            }
        }
        for (int j = 1; j <= lay.p; ++j) {
            const int lag = t - j;
            v += beta[j - 1] * (lag < 0 ? in.h0 : out.h[lag]);
        }
        if (lay.regressorCount > 0) v += regressorSum(delta, in.x, lay.regressorCount, t);
        finish(v, t, in, out, r);
    }
}

void egarchPass(const RecursionInput& in, const RecursionOutput& out, RecursionResult& r) {
    const VarianceLayout& lay = in.layout;
    const double* c = in.coef;
    const double* beta = c + lay.archEnd() + 1;
    const double* delta = c + lay.garchEnd() + 1;
    const int ef = in.expectedFrom;
    const double logH0 = std::log(in.h0);
    for (int t = 0; t < in.n; ++t) {
        if (t < ef) out.e2[t] = in.e[t] * in.e[t];
        double v = c[0];
        for (int i = 1; i <= lay.q; ++i) {
            const int lag = t - i;
            const double a = c[2 * i - 1];
            if (lag < 0 || lag >= ef) {
                v += a * ExpectedAbsNormal;
            } else {
                const double z = in.e[lag] / std::sqrt(out.h[lag]);
                v += a * std::fabs(z) + c[2 * i] * z;
            }
        }
        for (int j = 1; j <= lay.p; ++j) {
            const int lag = t - j;
            v += beta[j - 1] * (lag < 0 ? logH0 : std::log(out.h[lag]));
        }
        if (lay.regressorCount > 0) v += regressorSum(delta, in.x, lay.regressorCount, t);
        finish(std::exp(v), t, in, out, r);
    }
}

void componentPass(const RecursionInput& in, const RecursionOutput& out, RecursionResult& r) {
    const VarianceLayout& lay = in.layout;
    const double* c = in.coef;
    const double omega = c[0], rho = c[1], phi = c[2];
    const int permanent = lay.permanentCount;
    const double* deltaP = c + 3;
    const bool asymmetric = lay.model == Model::AsymmetricComponent;
    const int g = lay.garchEnd();
    const double alpha = c[asymmetric ? g - 2 : g - 1];
    const double gamma = asymmetric ? c[g - 1] : 0.0;
    const double beta = c[g];
    const double* deltaT = c + g + 1;
    const int transitory = lay.regressorCount - permanent;
    const double* const* xP = in.x;
    const double* const* xT = in.x + permanent;
    const int ef = in.expectedFrom;
    for (int t = 0; t < in.n; ++t) {
        if (t < ef) out.e2[t] = in.e[t] * in.e[t];
        const int lag = t - 1;
        const double qPrev = lag < 0 ? in.q0 : out.q[lag];
        double qt = omega + rho * (qPrev - omega);
        if (lag >= 0 && lag < ef) qt += phi * (out.e2[lag] - out.h[lag]);
        if (permanent > 0) qt += regressorSum(deltaP, xP, permanent, t);
        out.q[t] = qt;
        double v = qt;
        if (lag < 0) {
            const double d = in.h0 - in.q0;
            v += alpha * d + beta * d;
            if (asymmetric && in.forecasting) v += 0.5 * gamma * d;
        } else {
            const double hPrev = out.h[lag];
            const double square = lag >= ef ? hPrev : out.e2[lag];
            v += alpha * (square - qPrev) + beta * (hPrev - qPrev);
            if (asymmetric) {
                if (lag >= ef)
                    v += 0.5 * gamma * (hPrev - qPrev);
                else if (in.e[lag] < 0)
                    v += gamma * (out.e2[lag] - qPrev);
            }
        }
        if (transitory > 0) v += regressorSum(deltaT, xT, transitory, t);
        finish(v, t, in, out, r);
    }
}

} // namespace

RecursionResult varianceRecursion(const RecursionInput& in, const RecursionOutput& out) {
    RecursionResult r;
    for (int t = std::max(in.expectedFrom, 0); t < in.n; ++t)
        out.e2[t] = NA;
    switch (in.layout.model) {
    case Model::Egarch:
        egarchPass(in, out, r);
        break;
    case Model::Component:
    case Model::AsymmetricComponent:
        componentPass(in, out, r);
        break;
    default:
        garchPass(in, out, r);
        break;
    }
    return r;
}

double presampleVariance(const double* e, int count, double lambda, double sigma2, bool backcast) {
    if (!backcast) return sigma2;
    const int reach = std::min(count, BackcastReach);
    int m = 0;
    while (m < reach && !isNA(e[m]) && e[m] == e[m])
        ++m;
    double v = sigma2;
    for (int t = m - 1; t >= 0; --t)
        v = lambda * v + (1 - lambda) * e[t] * e[t];
    return v;
}

bool orderComponents(const VarianceLayout& layout, double* coef) {
    if (!layout.isComponent()) return false;
    const int g = layout.garchEnd();
    const int alphaAt = layout.model == Model::AsymmetricComponent ? g - 2 : g - 1;
    const double rho = coef[1], phi = coef[2], alpha = coef[alphaAt], beta = coef[g];
    if (!(alpha + beta > rho && alpha + beta < 1 && rho < 1)) return false;
    coef[1] = alpha + beta;
    coef[alphaAt] = phi;
    coef[g] = rho - phi;
    coef[2] = alpha;
    return true;
}

} // namespace arch
